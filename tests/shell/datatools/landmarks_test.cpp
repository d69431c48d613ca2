// The landmark tools against R's shapes package, and their refusals.

#include "common/tolerance.h"

#include "base/format.h"
#include "base/messages.h"
#include "numlib/linalg.h"
#include "shell/datatools/procrustes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <map>
#include <string>
#include <vector>

namespace landmarkstest {

using numlib::Tmyarray;

namespace {

// A selection record of the given rows, data from sheet column 4 and row 3.
Tmyarray record(const std::vector<std::vector<double>>& rows)
{
    // Every array here is indexed from 1, as the tools read it: row 0 and column 0 of the data and
    // slot 0 of the column numbers are spare. The width comes from the first row, so each later
    // row needs at least as many values.
    Tmyarray a;
    a.numrows = static_cast<int>(rows.size());
    a.numcolumns = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    a.firstrow = 3;
    a.firstcol = 4;
    a.arr = TarrayDD(a.numrows + 1, a.numcolumns + 1);
    // Column j of the data maps to sheet column 3 + j, so j = 1 gives 4, which has to agree with
    // the first column set above. The expected cell addresses in the tests rest on this.
    a.datacolnums.assign(static_cast<std::size_t>(a.numcolumns) + 1, 0);
    for (int j = 1; j <= a.numcolumns; ++j)
        a.datacolnums[static_cast<std::size_t>(j)] = 3 + j;
    for (int i = 1; i <= a.numrows; ++i) {
        // Names are appended from index 0, unlike the data: specimen 2 is called s2 but sits at
        // index 1. The refusal messages quote these names.
        a.rownames.push_back("s" + std::to_string(i));
        for (int j = 1; j <= a.numcolumns; ++j)
            a.arr[i][j] = rows[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
    }
    return a;
}

// The table's numbers become the selection unchanged, one specimen per table row, so sheet
// positions follow from the table order: specimen i lies in sheet row 2 + i.
Tmyarray recordFromFile(const std::string& file)
{
    return record(testutil::readRefTable(testutil::dataPath(file)).rows);
}

// The written texts by (column, row).
std::map<std::pair<int, int>, std::string> byCell(const std::vector<shell::CellText>& cells)
{
    // The key is column first, the reverse of the row-first order of the data array. If two texts
    // address one cell the later one wins, so the map's size counts distinct cells.
    std::map<std::pair<int, int>, std::string> m;
    for (const auto& c : cells)
        m[{c.col, c.row}] = c.text;
    return m;
}

// Centres a configuration (k points of d coordinates) and scales it to unit size.
std::vector<double> unitShape(std::vector<double> x, int d)
{
    // Coordinates are interleaved: coordinate a of point l sits at d * l + a, so with d = 2 the y
    // of the fourth point is element 7. The points must not all coincide, since the sum of squares
    // divides at the end.
    const int k = static_cast<int>(x.size()) / d;
    for (int a = 0; a < d; ++a) {
        double s = 0.0;
        for (int l = 0; l < k; ++l)
            s += x[static_cast<std::size_t>(d * l + a)];
        for (int l = 0; l < k; ++l)
            x[static_cast<std::size_t>(d * l + a)] -= s / k;
    }
    // The size is taken after centring. Summed earlier, it would include the distance from the
    // origin and depend on where the specimen lies.
    double ss = 0.0;
    for (double v : x)
        ss += v * v;
    for (double& v : x)
        v /= std::sqrt(ss);
    return x;
}

// The largest coordinate difference between shape a, optimally rotated
// (reflections allowed) onto b, and b; both unit size first.
double shapeDistance(std::vector<double> a, std::vector<double> b, int d)
{
    // Position and size are removed first, so that only orientation is left for the rotation to
    // settle and the result compares shapes alone.
    a = unitShape(std::move(a), d);
    b = unitShape(std::move(b), d);
    const int k = static_cast<int>(a.size()) / d;
    TarrayDD m(d + 1, d + 1), v(d + 1, d + 1);
    TarrayE w(static_cast<std::size_t>(d) + 1);
    // This accumulates the d by d matrix a'b, whose singular vectors give the best rotation. The
    // arrays count from 1 while the vectors count from 0, hence the - 1 in each index.
    for (int p = 1; p <= d; ++p)
        for (int q = 1; q <= d; ++q)
            for (int l = 0; l < k; ++l)
                m[p][q] += a[static_cast<std::size_t>(d * l + p - 1)] * b[static_cast<std::size_t>(d * l + q - 1)];
    int err = 0;
    // The decomposition leaves U in m, replacing the product, and V in v. The sum below therefore
    // reads m as U. The sign of the determinant is not corrected, which is what lets a reflection
    // through.
    numlib::svdecomp(m, d, d, w, v, err, {}, true);
    double worst = 0.0;
    for (int l = 0; l < k; ++l)
        for (int q = 1; q <= d; ++q) {
            double s = 0.0;
            for (int p = 1; p <= d; ++p) {
                double r = 0.0; // R = U V'
                for (int c = 1; c <= d; ++c)
                    r += m[p][c] * v[q][c];
                // Point l of a is treated as a row vector, so coordinate q of the turned point is
                // the sum over p of a[p] * R[p][q].
                s += a[static_cast<std::size_t>(d * l + p - 1)] * r;
            }
            worst = std::max(worst, std::fabs(s - b[static_cast<std::size_t>(d * l + q - 1)]));
        }
    return worst;
}

// Averages the fitted coordinates column by column, without turning the specimens any further, so
// it is a mean shape only because the fit has already aligned them. The result counts from 0,
// ready for the shape helpers.
std::vector<double> meanShape(const shell::ProcrustesFit& fit, int n, int m)
{
    std::vector<double> mean(static_cast<std::size_t>(m), 0.0);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= m; ++j)
            mean[static_cast<std::size_t>(j - 1)] += fit.coords[i][j] / n;
    return mean;
}

// Measures the size from the fitted coordinates themselves, not from the sizes the fit reports, so
// the two can be checked separately. The centroid has room for three coordinates, so d may be 2 or
// 3.
double centroidSize(const shell::ProcrustesFit& fit, int i, int m, int d)
{
    std::vector<double> x(static_cast<std::size_t>(m));
    for (int j = 1; j <= m; ++j)
        x[static_cast<std::size_t>(j - 1)] = fit.coords[i][j];
    double ss = 0.0, cx[3] = {0, 0, 0};
    // The remainder j % d picks the coordinate axis and m / d is the number of landmarks: with m =
    // 16 and d = 2, elements 0, 2, 4 and so on are x values, each divided by 8.
    for (int j = 0; j < m; ++j)
        cx[j % d] += x[static_cast<std::size_t>(j)] / (m / d);
    for (int j = 0; j < m; ++j)
        ss += (x[static_cast<std::size_t>(j)] - cx[j % d]) * (x[static_cast<std::size_t>(j)] - cx[j % d]);
    return std::sqrt(ss);
}

// Joins the table rows end to end. Whether a table has one landmark per row or several, the result
// is the interleaved order that the shape comparison expects, as long as the landmarks follow one
// another.
std::vector<double> refRows(const std::string& file)
{
    std::vector<double> v;
    for (const auto& row : testutil::readRefTable(testutil::dataPath(file)).rows)
        v.insert(v.end(), row.begin(), row.end());
    return v;
}

} // namespace

// The mean is compared after an optimal rotation, so the same reference serves with and without
// turning to the major axis. The option may change the orientation of the fit but not its shape.
TEST(Procrustes, GorfMeanMatchesProcGPA)
{
    const Tmyarray arr = recordFromFile("shell/gorf.csv");
    ASSERT_EQ(arr.numrows, 30);
    for (bool major : {true, false}) {
        shell::ProcrustesOptions o;
        o.majorAxis = major;
        const shell::ProcrustesFit fit = shell::procrustesFit(arr, o);
        ASSERT_TRUE(fit.error.empty()) << fit.error;
        EXPECT_LT(fit.passes, 1000) << "the fit must converge";
        EXPECT_LE(shapeDistance(meanShape(fit, 30, 16), refRows("shell/gorf_procgpa_mean.csv"), 2), 1e-4);
        // Each specimen stays centred.
        for (int i = 1; i <= 30; ++i) {
            // In the fitted array the x and y of landmark l are columns 2l + 1 and 2l + 2, so l =
            // 7 reads columns 15 and 16. Sums near zero mean the centroid is at the origin.
            double cx = 0.0, cy = 0.0;
            for (int l = 0; l < 8; ++l) {
                cx += fit.coords[i][2 * l + 1];
                cy += fit.coords[i][2 * l + 2];
            }
            EXPECT_NEAR(cx, 0.0, 1e-12);
            EXPECT_NEAR(cy, 0.0, 1e-12);
        }
    }
}

namespace {

using Points = std::vector<std::complex<double>>;

// Landmarks x1, y1, x2, y2 ... as points of the complex plane, centred.
Points centredPoints(const double* xy, int k)
{
    // As complex numbers, a rotation together with a change of size is multiplication by one
    // number, and a reflection is conjugation. This lets the two-dimensional checks do without a
    // matrix decomposition.
    Points z(static_cast<std::size_t>(k));
    std::complex<double> c;
    for (int l = 0; l < k; ++l) {
        z[static_cast<std::size_t>(l)] = {xy[2 * l], xy[2 * l + 1]};
        c += z[static_cast<std::size_t>(l)] / static_cast<double>(k);
    }
    for (auto& p : z)
        p -= c;
    return z;
}

// std::norm is the squared modulus, so this is the sum of squared distances from the origin. For
// centred points that is the square of the centroid size.
double norm2(const Points& z)
{
    double s = 0.0;
    for (const auto& p : z)
        s += std::norm(p);
    return s;
}

// sum conj(a) b, or with `mirrored` sum a b (a reflected first).
std::complex<double> cross(const Points& a, const Points& b, bool mirrored)
{
    // The modulus of this sum measures how well a can be turned onto b, and its argument is the
    // angle needed. Reflecting a replaces it by its conjugate, and conjugating twice gives a back,
    // hence the plain product in the mirrored case.
    std::complex<double> s;
    for (std::size_t l = 0; l < a.size(); ++l)
        s += (mirrored ? a[l] : std::conj(a[l])) * b[l];
    return s;
}

// Riemannian shape distance of two configurations, reflections allowed.
double riemannian(const Points& a, const Points& b)
{
    // Dividing by both sizes makes the distance independent of scale. Rounding can push the ratio
    // for equal shapes just above 1, where acos returns NaN, so it is capped at 1.
    const double n = std::sqrt(norm2(a) * norm2(b));
    return std::acos(std::min(1.0, std::max(std::abs(cross(a, b, false)), std::abs(cross(a, b, true))) / n));
}

} // namespace

// The two-dimensional fit iterated to convergence equals shapes::procGPA with
// tight tolerances (tests/reference/procrustes2d.R) on two skull sets: each
// specimen's distance to the mean, its centroid size, and its fitted
// coordinates up to the one orientation and scale the two choose differently.
TEST(Procrustes, TwoDimensionalFitEqualsProcGPA)
{
    for (const std::string set : {"gorf", "panm"}) {
        const Tmyarray arr = recordFromFile("shell/" + set + ".csv");
        // In each reference row, column 0 is the centroid size, column 1 the distance to the mean,
        // and the coordinates start at column 2. Rows must be in the order of the specimens, as
        // they are matched by index.
        const auto ref = testutil::readRefTable(testutil::dataPath("shell/" + set + "_procgpa_fit.csv")).rows;
        const int n = arr.numrows, k = 8;
        ASSERT_EQ(static_cast<int>(ref.size()), n) << set;
        const shell::ProcrustesFit fit = shell::procrustesFit(arr, {});
        ASSERT_TRUE(fit.error.empty()) << fit.error;
        EXPECT_LT(fit.passes, 1000) << set;

        std::vector<Points> ours, theirs;
        Points ourMean(k), theirMean(k);
        for (int i = 1; i <= n; ++i) {
            // The + 1 skips the spare column 0 of the fitted array, and the + 2 skips the size and
            // the distance in the reference row. Both pointers then run over 16 consecutive
            // coordinates.
            ours.push_back(centredPoints(fit.coords.row(i) + 1, k));
            theirs.push_back(centredPoints(ref[static_cast<std::size_t>(i - 1)].data() + 2, k));
            for (int l = 0; l < k; ++l) {
                // The mean adds up specimens that are already centred, so it is centred too, as
                // the alignment of the two means requires.
                ourMean[static_cast<std::size_t>(l)] +=
                    ours.back()[static_cast<std::size_t>(l)] / static_cast<double>(n);
                theirMean[static_cast<std::size_t>(l)] +=
                    theirs.back()[static_cast<std::size_t>(l)] / static_cast<double>(n);
            }
        }
        // The similarity (reflection allowed) that takes our mean onto theirs.
        const bool mirrored = std::abs(cross(ourMean, theirMean, true)) > std::abs(cross(ourMean, theirMean, false));
        // This is the least squares factor: it makes the sum of |z p - q|² over the points of the
        // two means as small as possible. One factor serves all specimens, so a single specimen
        // turned differently shows up as an error instead of being aligned away.
        const std::complex<double> z = cross(ourMean, theirMean, mirrored) / norm2(ourMean);
        const double scale = std::sqrt(norm2(theirMean));

        // Sizes come straight from the data and are held to 1e-12. Distances and coordinates
        // depend on where the two iterations stop, so they are allowed 1e-8.
        testutil::WorstRow sizes(set + " centroid sizes", 1e-12), rho(set + " distances to the mean", 1e-8),
            coords(set + " coordinates (relative to the mean's size)", 1e-8);
        for (int i = 1; i <= n; ++i) {
            const auto& r = ref[static_cast<std::size_t>(i - 1)];
            const std::string row = "specimen " + std::to_string(i);
            sizes.addRel(row, fit.sizes[static_cast<std::size_t>(i)], r[0]);
            // The distance is to our own mean, not to the reference mean. It does not change with
            // orientation or scale, so no alignment is needed before comparing it.
            rho.addRel(row, riemannian(ours[static_cast<std::size_t>(i - 1)], ourMean), r[1]);
            for (int l = 0; l < k; ++l) {
                const std::complex<double> p = ours[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(l)];
                // The conjugate must be taken before multiplying, in step with how the mirrored
                // cross product was formed. Turning first and reflecting afterwards would apply
                // the angle the wrong way round.
                const std::complex<double> q = z * (mirrored ? std::conj(p) : p);
                const std::complex<double> e = theirs[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(l)];
                // The row shows only the x values, but the error is the distance in the plane. A
                // failing row whose two values agree therefore differs in y.
                coords.add(row + " x" + std::to_string(l + 1), q.real(), e.real(), std::abs(q - e) / scale);
            }
        }
        EXPECT_TRUE(sizes.check());
        EXPECT_TRUE(rho.check());
        EXPECT_TRUE(coords.check());
    }
}

TEST(Procrustes, ThreeDimensionalMeanMatchesProcGPA)
{
    const Tmyarray arr = recordFromFile("shell/lm3d.csv");
    // Thirty columns are ten landmarks of three coordinates, the layout that the literal sizes
    // further down assume.
    ASSERT_EQ(arr.numcolumns, 30);
    shell::ProcrustesOptions o;
    o.threeD = true;
    const shell::ProcrustesFit fit = shell::procrustesFit(arr, o);
    ASSERT_TRUE(fit.error.empty()) << fit.error;
    EXPECT_LE(shapeDistance(meanShape(fit, 20, 30), refRows("shell/lm3d_procgpa_mean.csv"), 3), 1e-3);
    // Mirrored copies are reflected onto the others: every specimen's shape lies near the mean's.
    const std::vector<double> mean = unitShape(meanShape(fit, 20, 30), 3);
    // Specimens are centred and scaled here but deliberately not rotated, so the check covers
    // orientation as well. A specimen left mirrored or turned would be far from the mean even
    // though its shape is right.
    double worst = 0.0;
    for (int i = 1; i <= 20; ++i) {
        std::vector<double> x(30);
        for (int j = 1; j <= 30; ++j)
            x[static_cast<std::size_t>(j - 1)] = fit.coords[i][j];
        x = unitShape(x, 3);
        for (int j = 0; j < 30; ++j)
            worst = std::max(worst, std::fabs(x[static_cast<std::size_t>(j)] - mean[static_cast<std::size_t>(j)]));
    }
    EXPECT_LT(worst, 2e-3);
}

// The rotation (reflections allowed) R with a R nearest b, for configurations
// of k points of d coordinates, centred.
TarrayDD bestRotation(const std::vector<double>& a, const std::vector<double>& b, int d)
{
    // The steps are those of the shape distance above, but the matrix is returned so that one
    // rotation, found from the means, can be applied to every specimen. Centring is left to the
    // caller.
    const int k = static_cast<int>(a.size()) / d;
    TarrayDD m(d + 1, d + 1), v(d + 1, d + 1), r(d + 1, d + 1);
    TarrayE w(static_cast<std::size_t>(d) + 1);
    for (int p = 1; p <= d; ++p)
        for (int q = 1; q <= d; ++q)
            for (int l = 0; l < k; ++l)
                m[p][q] += a[static_cast<std::size_t>(d * l + p - 1)] * b[static_cast<std::size_t>(d * l + q - 1)];
    int err = 0;
    numlib::svdecomp(m, d, d, w, v, err, {}, true);
    // With U in m after the decomposition, this forms U V'. Element [p][q] carries input
    // coordinate p into output coordinate q, so points multiply it from the left as row vectors.
    for (int p = 1; p <= d; ++p)
        for (int q = 1; q <= d; ++q)
            for (int c = 1; c <= d; ++c)
                r[p][q] += m[p][c] * v[q][c];
    return r;
}

// The Riemannian shape distance, reflections allowed, of two centred
// configurations in three dimensions: the arc cosine of the sum of the
// singular values of a'b over their sizes.
double riemannian3d(const std::vector<double>& a, const std::vector<double>& b)
{
    // Of all orthogonal matrices, the best one reaches a trace equal to the sum of the singular
    // values, so the rotation itself need not be built. With no sign given to the smallest value,
    // reflections count as rotations do.
    const int k = static_cast<int>(a.size()) / 3;
    TarrayDD m(4, 4), v(4, 4);
    TarrayE w(4);
    double na = 0.0, nb = 0.0;
    for (int l = 0; l < k; ++l)
        for (int p = 1; p <= 3; ++p) {
            const double ap = a[static_cast<std::size_t>(3 * l + p - 1)];
            na += ap * ap;
            nb += b[static_cast<std::size_t>(3 * l + p - 1)] * b[static_cast<std::size_t>(3 * l + p - 1)];
            for (int q = 1; q <= 3; ++q)
                m[p][q] += ap * b[static_cast<std::size_t>(3 * l + q - 1)];
        }
    int err = 0;
    numlib::svdecomp(m, 3, 3, w, v, err, {}, true);
    // The cap at 1 keeps acos defined when rounding makes the ratio for equal shapes slightly
    // larger. The product of the two sums of squares is under one root because both are squared
    // sizes.
    return std::acos(std::min(1.0, (w[1] + w[2] + w[3]) / std::sqrt(na * nb)));
}

// The three-dimensional fit iterated to convergence equals shapes::procGPA with
// tight tolerances (tests/reference/procrustes3d.R) on the macaque skulls: each
// specimen's distance to the mean, its centroid size, and its fitted
// coordinates up to the one orientation and scale the two choose differently.
TEST(Procrustes, ThreeDimensionalFitEqualsProcGPA)
{
    const Tmyarray arr = recordFromFile("shell/macaques.csv");
    const auto ref = testutil::readRefTable(testutil::dataPath("shell/macaques_procgpa_fit.csv")).rows;
    // Seven landmarks of three coordinates make 21 columns. A reference row thus needs 23 values,
    // two of them ahead of the coordinates.
    const int n = arr.numrows, k = 7, m = 21;
    ASSERT_EQ(static_cast<int>(ref.size()), n);
    shell::ProcrustesOptions o;
    o.threeD = true;
    const shell::ProcrustesFit fit = shell::procrustesFit(arr, o);
    ASSERT_TRUE(fit.error.empty()) << fit.error;

    std::vector<std::vector<double>> ours, theirs;
    std::vector<double> ourMean(m, 0.0), theirMean(m, 0.0);
    for (int i = 1; i <= n; ++i) {
        // Unlike the two-dimensional test, nothing is centred again here. Both the fitted and the
        // reference coordinates are used as they come, so the rotation relies on their being
        // centred already.
        ours.emplace_back(fit.coords.row(i) + 1, fit.coords.row(i) + 1 + m);
        const auto& r = ref[static_cast<std::size_t>(i - 1)];
        theirs.emplace_back(r.begin() + 2, r.begin() + 2 + m);
        for (int c = 0; c < m; ++c) {
            ourMean[static_cast<std::size_t>(c)] += ours.back()[static_cast<std::size_t>(c)] / n;
            theirMean[static_cast<std::size_t>(c)] += theirs.back()[static_cast<std::size_t>(c)] / n;
        }
    }
    // The similarity that takes our mean onto theirs.
    const TarrayDD R = bestRotation(ourMean, theirMean, 3);
    double ourSize = 0.0, theirSize = 0.0;
    for (int c = 0; c < m; ++c) {
        ourSize += ourMean[static_cast<std::size_t>(c)] * ourMean[static_cast<std::size_t>(c)];
        theirSize += theirMean[static_cast<std::size_t>(c)] * theirMean[static_cast<std::size_t>(c)];
    }
    // The scale is the ratio of the two mean sizes, taken separately from the rotation. In the
    // two-dimensional test one complex factor carries both.
    const double scale = std::sqrt(theirSize / ourSize);

    testutil::WorstRow sizes("centroid sizes", 1e-12), rho("distances to the mean", 1e-8),
        coords("coordinates (relative to the mean's size)", 1e-8);
    for (int i = 1; i <= n; ++i) {
        const auto& r = ref[static_cast<std::size_t>(i - 1)];
        const std::string row = "specimen " + std::to_string(i);
        sizes.addRel(row, fit.sizes[static_cast<std::size_t>(i)], r[0]);
        rho.addRel(row, riemannian3d(ours[static_cast<std::size_t>(i - 1)], ourMean), r[1]);
        for (int l = 0; l < k; ++l)
            for (int q = 1; q <= 3; ++q) {
                // Rotation first, then the common scale, brings our point into the reference
                // frame. Dividing the difference by the size of the reference mean makes the
                // tolerance independent of the reference's units.
                double v = 0.0;
                for (int p = 1; p <= 3; ++p)
                    v += ours[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(3 * l + p - 1)] * R[p][q];
                v *= scale;
                const double e = theirs[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(3 * l + q - 1)];
                coords.add(row + " landmark " + std::to_string(l + 1), v, e, std::fabs(v - e) / std::sqrt(theirSize));
            }
    }
    EXPECT_TRUE(sizes.check());
    EXPECT_TRUE(rho.check());
    EXPECT_TRUE(coords.check());
}

TEST(Procrustes, CopiesOfATriangleCoincideAfterOnePass)
{
    // One triangle shifted, scaled and turned.
    const double t[3][2] = {{0, 0}, {4, 0}, {1, 3}};
    std::vector<std::vector<double>> rows;
    // Specimen 0 is the triangle itself. In specimen 1 the corner (4, 0) becomes x = 2.5 * 4 * cos
    // 0.7 + 10, about 17.65, and y = 2.5 * 4 * sin 0.7 + 5, about 11.44. Angles are in radians.
    const double scale[3] = {1.0, 2.5, 0.3}, angle[3] = {0.0, 0.7, -2.1}, dx[3] = {0, 10, -3}, dy[3] = {0, 5, 8};
    for (int s = 0; s < 3; ++s) {
        std::vector<double> r;
        for (const auto& p : t) {
            r.push_back(scale[s] * (p[0] * std::cos(angle[s]) - p[1] * std::sin(angle[s])) + dx[s]);
            r.push_back(scale[s] * (p[0] * std::sin(angle[s]) + p[1] * std::cos(angle[s])) + dy[s]);
        }
        rows.push_back(r);
    }
    const Tmyarray arr = record(rows);
    const shell::ProcrustesFit fit = shell::procrustesFit(arr, {});
    ASSERT_TRUE(fit.error.empty());
    // Exact copies agree as soon as they have been aligned once, so a further pass would have
    // nothing to improve.
    EXPECT_EQ(fit.passes, 1);
    for (int i = 1; i <= 3; ++i) {
        // With the default options each specimen is brought to unit size, whatever its size on the
        // sheet. Comparing every row with the first then shows that position and orientation agree
        // too.
        EXPECT_NEAR(centroidSize(fit, i, 6, 2), 1.0, 1e-12);
        for (int j = 1; j <= 6; ++j)
            EXPECT_NEAR(fit.coords[i][j], fit.coords[1][j], 1e-12) << i << " " << j;
    }
    // Rotated to the major axis: the pooled points' x-y covariance is zero.
    double sxy = 0.0;
    // The products can be summed without subtracting means because the fitted points are centred.
    // The sum is the covariance up to a factor, which does not matter for a test against zero.
    for (int i = 1; i <= 3; ++i)
        for (int l = 0; l < 3; ++l)
            sxy += fit.coords[i][2 * l + 1] * fit.coords[i][2 * l + 2];
    EXPECT_NEAR(sxy, 0.0, 1e-12);
    // The reported sizes are those before scaling, so the second to the first is the factor 2.5
    // used to build the copies.
    EXPECT_NEAR(fit.sizes[2] / fit.sizes[1], 2.5, 1e-12);
}

TEST(Procrustes, MirrorImageCoincidesOnlyWithMirroringAllowed)
{
    const std::vector<double> a = {0, 0, 4, 0, 1, 3, 3, 2};
    std::vector<double> b = a;
    // The step of 2 touches only the x values, so (4, 0) becomes (-4, 0) and (1, 3) becomes (-1,
    // 3). The four points have no symmetry, so no rotation can undo this.
    for (std::size_t j = 0; j < b.size(); j += 2)
        b[j] = -b[j];
    const Tmyarray arr = record({a, b});
    for (bool mirror : {true, false}) {
        shell::ProcrustesOptions o;
        o.mirror = mirror;
        const shell::ProcrustesFit fit = shell::procrustesFit(arr, o);
        ASSERT_TRUE(fit.error.empty());
        double worst = 0.0;
        for (int j = 1; j <= 8; ++j)
            worst = std::max(worst, std::fabs(fit.coords[1][j] - fit.coords[2][j]));
        // The bounds are far apart on purpose of scale: both specimens have unit size, so 0.1 is a
        // tenth of the size of the whole figure, well beyond rounding.
        if (mirror)
            EXPECT_LT(worst, 1e-12);
        else
            EXPECT_GT(worst, 0.1);
    }
}

TEST(Procrustes, KeepSizeAndSizeColumn)
{
    const Tmyarray arr = recordFromFile("shell/gorf.csv");
    shell::ProcrustesOptions o;
    o.keepSize = true;
    o.addSize = true;
    const shell::ProcrustesFit fit = shell::procrustesFit(arr, o);
    ASSERT_TRUE(fit.error.empty());
    // The size is worked out again from the sheet's coordinates and compared twice: with the
    // reported size, and with the size of the fitted specimen, which must be unchanged when sizes
    // are kept.
    for (int i = 1; i <= arr.numrows; ++i) {
        std::vector<double> x(16);
        for (int j = 1; j <= 16; ++j)
            x[static_cast<std::size_t>(j - 1)] = arr.arr[i][j];
        // The sheet's centroid size.
        double cx = 0.0, cy = 0.0, ss = 0.0;
        for (int l = 0; l < 8; ++l) {
            cx += x[static_cast<std::size_t>(2 * l)] / 8;
            cy += x[static_cast<std::size_t>(2 * l + 1)] / 8;
        }
        for (int l = 0; l < 8; ++l)
            ss += std::pow(x[static_cast<std::size_t>(2 * l)] - cx, 2) +
                  std::pow(x[static_cast<std::size_t>(2 * l + 1)] - cy, 2);
        EXPECT_TRUE(testutil::nearRel(fit.sizes[static_cast<std::size_t>(i)], std::sqrt(ss), 1e-12));
        EXPECT_TRUE(testutil::nearRel(centroidSize(fit, i, 16, 2), std::sqrt(ss), 1e-12));
    }
    const auto cells = byCell(shell::procrustesCells(arr, fit, true));
    // Each of the 30 specimens writes 17 cells, the size and 16 coordinates. The size takes the
    // first column and moves the coordinates one to the right, so coordinate 16 of specimen 30 is
    // in column 20, row 32.
    EXPECT_EQ(cells.size(), 30u * 17u);
    EXPECT_EQ(cells.at({4, 3}), base::formatGeneral(fit.sizes[1], 7, 2));
    EXPECT_EQ(cells.at({5, 3}), base::formatGeneral(fit.coords[1][1], 7, 2));
    EXPECT_EQ(cells.at({20, 32}), base::formatGeneral(fit.coords[30][16], 7, 2));
}

TEST(Procrustes, RefusesUnusableData)
{
    const std::vector<double> tri = {0, 0, 4, 0, 1, 3};
    struct Case {
        const char* what;
        std::vector<std::vector<double>> rows;
        bool threeD;
        std::string message;
    };
    // Three columns are odd as well as too few, and the expected message shows that the minimum is
    // tested first. Eight columns would do in the plane but do not divide by three. Six equal
    // values are coincident landmarks, whose size is zero.
    const std::vector<Case> cases = {
        {"one specimen", {tri}, false, shell::kAtLeast2Rows4Cols},
        {"three columns", {{0, 0, 1}, {1, 1, 2}}, false, shell::kAtLeast2Rows4Cols},
        {"odd columns", {{0, 0, 1, 1, 2}, {1, 1, 2, 2, 0}}, false, shell::kWrongNumberOfColumns},
        {"not by three", {{0, 0, 4, 0, 1, 3, 3, 2}, {1, 0, 4, 0, 1, 3, 3, 2}}, true, "Wrong number of columns"},
        {"missing", {tri, {0, 0, MISSING, 0, 1, 3}}, false, shell::kMissingNotSupported},
        {"zero size", {tri, {2, 2, 2, 2, 2, 2}}, false, "Specimen of zero size in row s2"},
        {"zero size 3-D", {{1, 1, 1, 1, 1, 1}, {0, 0, 0, 1, 2, 3}}, true, "Specimen of zero size in row s1"},
    };
    for (const Case& c : cases) {
        shell::ProcrustesOptions o;
        o.threeD = c.threeD;
        const Tmyarray arr = record(c.rows);
        const shell::ProcrustesFit fit = shell::procrustesFit(arr, o);
        EXPECT_EQ(fit.error, c.message) << c.what;
        // A refused fit can still be handed to the cell writer, which must then produce nothing,
        // so the sheet stays as it was.
        EXPECT_TRUE(shell::procrustesCells(arr, fit, false).empty()) << c.what;
    }
}

TEST(Bookstein, TriangleAndGorf)
{
    const auto tri = byCell(shell::bookstein(record({{0, 0, 2, 0, 1, 1}})).cells);
    // The first two landmarks go to (0, 0) and (1, 0). The baseline from (0, 0) to (2, 0) has
    // length 2, so everything is halved and (1, 1) becomes (0.5, 0.5).
    const std::vector<std::string> expected = {"0", "0", "1", "0", "0.5", "0.5"};
    for (int j = 0; j < 6; ++j)
        EXPECT_EQ(tri.at({4 + j, 3}), expected[static_cast<std::size_t>(j)]) << j;

    const Tmyarray gorf = recordFromFile("shell/gorf.csv");
    const shell::LandmarkCells out = shell::bookstein(gorf);
    ASSERT_TRUE(out.error.empty());
    const auto cells = byCell(out.cells);
    const auto ref = testutil::readRefTable(testutil::dataPath("shell/gorf_bookstein.csv"));
    // The reference puts the baseline from -1/2 to 1/2, the tool from 0 to 1, so 0.5 is added to
    // the x values, those with even j. The texts are parsed back, so they must carry enough digits
    // for 1e-12.
    testutil::WorstRow worst("bookstein2d + (1/2, 0)", 1e-12);
    for (int i = 0; i < 30; ++i)
        for (int j = 0; j < 16; ++j)
            worst.addAbs("specimen " + std::to_string(i + 1) + " coordinate " + std::to_string(j + 1),
                         std::stod(cells.at({4 + j, 3 + i})),
                         ref.rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] + (j % 2 == 0 ? 0.5 : 0.0));
    EXPECT_TRUE(worst.check());
}

TEST(Bookstein, MissingCellsStayAndDegenerateSpecimensAreRefused)
{
    // The odd last column is neither read nor written; a missing cell takes
    // its column's mean for the computation and is not written.
    const Tmyarray arr = record({{0, 0, 2, 0, 1, 1, 9}, {0, 0, 2, 0, MISSING, 3, 9}});
    const auto cells = byCell(shell::bookstein(arr).cells);
    // Two specimens of six coordinates make 12 cells, less the missing one. Its address is (8, 4),
    // the fifth value of the second specimen, and column 10 would be the odd seventh column.
    EXPECT_EQ(cells.size(), 11u);
    EXPECT_EQ(cells.count({8, 4}), 0u);
    EXPECT_EQ(cells.count({10, 3}), 0u);
    // The baseline is horizontal and 2 long, so y = 3 becomes 1.5 whatever x the missing cell was
    // given.
    EXPECT_EQ(cells.at({9, 4}), "1.5");

    struct Case {
        std::vector<std::vector<double>> rows;
        std::string message;
    };
    // In the last case the fifth column has no value in either row, so there is no mean to fill in
    // and the data are refused. With one value present, as above, the computation goes ahead.
    const std::vector<Case> cases = {
        {{{0, 0, 2, 0, 1}}, shell::kAtLeastSixColumns},
        {{{0, 0, 2, 0, 1, 1}, {1, 1, 1, 1, 5, 5}}, "Landmarks 1 and 2 coincide in row s2"},
        {{{0, 0, 2, 0, MISSING, 1}, {1, 1, 3, 1, MISSING, 5}}, shell::kMissingNotSupported},
    };
    for (const Case& c : cases) {
        const shell::LandmarkCells out = shell::bookstein(record(c.rows));
        EXPECT_EQ(out.error, c.message);
        EXPECT_TRUE(out.cells.empty());
    }
}

TEST(LandmarkTransform, RotationsAndFlips)
{
    // The two points have their centre at the origin, so centring changes nothing and each
    // expected text shows the turn or flip alone.
    const Tmyarray arr = record({{1, 0, -1, 0}});
    struct Case {
        shell::LandRotation rotation;
        double degrees;
        shell::LandFlip flip;
        std::vector<std::string> texts;
    };
    // Minus90 takes (1, 0) to (0, 1), the same way as an arbitrary 90 degrees, but gives an exact
    // 0 where the cosine leaves 6.123234E-17. The last case fixes the order: rotating to (0, 1)
    // and then flipping gives (0, -1), whereas flipping first would leave (0, 1).
    const std::vector<Case> cases = {
        {shell::LandRotation::Minus90, 0, shell::LandFlip::None, {"0", "1", "0", "-1"}},
        {shell::LandRotation::Plus90, 0, shell::LandFlip::None, {"0", "-1", "0", "1"}},
        {shell::LandRotation::Half, 0, shell::LandFlip::None, {"-1", "0", "1", "0"}},
        {shell::LandRotation::Arbitrary, 90, shell::LandFlip::None, {"6.123234E-17", "1", "-6.123234E-17", "-1"}},
        {shell::LandRotation::None, 0, shell::LandFlip::LeftRight, {"-1", "0", "1", "0"}},
        {shell::LandRotation::Minus90, 0, shell::LandFlip::TopBottom, {"0", "-1", "0", "1"}},
    };
    for (const Case& c : cases) {
        const auto cells = byCell(shell::landtrans(arr, c.rotation, c.degrees, c.flip).cells);
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(cells.at({4 + j, 3}), c.texts[static_cast<std::size_t>(j)]) << j;
    }
    // One centre for all specimens together, 7 significant digits.
    const auto shifted = byCell(
        shell::landtrans(record({{1, 1}, {3, 2.0 + 1.0 / 3}}), shell::LandRotation::None, 0, shell::LandFlip::None)
            .cells);
    // The common centre is (2, 5/3), so the first x is 1 - 2 = -1 and the second y is 7/3 - 5/3 =
    // 2/3. Centring each specimen on its own would give 0 throughout, as each has a single
    // landmark.
    EXPECT_EQ(shifted.at({4, 3}), "-1");
    EXPECT_EQ(shifted.at({5, 4}), "0.6666667");
}

} // namespace landmarkstest
