/*
 * Computes landmark shape operations on a table with one specimen per row. procrustesFit checks
 * the record, centres and scales the rows, and hands the matrix to RohlfSliceLs2D or procrustes3d,
 * which fit it in place; procrustesCells turns the result into cell texts. bookstein and landtrans
 * go from record to cells directly, with gaps filled by filledValues. Matrices count from 1, so
 * row(i) + 1 points at the first value and is then indexed from 0. Refusals travel back as text in
 * the result's error field.
 */
#include "shell/datatools/procrustes.h"

#include "base/format.h"
#include "numlib/cellchecks.h"
#include "numlib/descstat.h"
#include "numlib/eigen.h"
#include "numlib/linalg.h"
#include "numlib/rotations.h"

#include <algorithm>
#include <cmath>

namespace shell {

namespace {

// R = V U' of the SVD A = U W V' of a d x d matrix (U is left in a).
void rotationFromSvd(TarrayDD& a, int d, TarrayDD& r, bool proper)
{
    // One element more than d, because the decomposition's results are read from index 1.
    TarrayE w(static_cast<std::size_t>(d) + 1, 0.0);
    TarrayDD v(d + 1, d + 1);
    int err = 0;
    // A failed decomposition has shown its message; the step goes on with what it returned.
    numlib::svdecomp(a, d, d, w, v, err, {}, false);
    auto form = [&] {
        for (int i = 1; i <= d; ++i)
            for (int j = 1; j <= d; ++j) {
                // Element (i, j) of V U' is row i of v times row j of a, since a holds U and not
                // its transpose.
                double s = 0.0;
                for (int c = 1; c <= d; ++c)
                    s += v[i][c] * a[j][c];
                r[i][j] = s;
            }
    };
    form();
    if (proper && d == 2 && r[1][1] * r[2][2] - r[1][2] * r[2][1] < 0.0) {
        // A reflection: turn the second singular pair round, so that R is a rotation.
        for (int i = 1; i <= d; ++i)
            v[i][2] = -v[i][2];
        form();
    }
}

// Rotates the N2 landmarks x (x1, y1, ... from x[0]) onto the reference y.
void rotate2d(double* x, const double* y, int N2, bool mirror, TarrayDD& a, TarrayDD& r)
{
    // Sums the 2 x 2 matrix A = Y'X: the first index is the axis of the reference, the second that
    // of x. Swapping them would give the inverse rotation.
    double a11 = 0.0, a12 = 0.0, a21 = 0.0, a22 = 0.0;
    for (int l = 0; l < N2; ++l) {
        const double xx = x[2 * l], xy = x[2 * l + 1];
        const double yx = y[2 * l], yy = y[2 * l + 1];
        a11 += yx * xx;
        a12 += yx * xy;
        a21 += yy * xx;
        a22 += yy * xy;
    }
    a[1][1] = a11;
    a[1][2] = a12;
    a[2][1] = a21;
    a[2][2] = a22;
    // mirror allows a reflection, so a proper rotation is demanded when it is off.
    rotationFromSvd(a, 2, r, !mirror);
    const double r11 = r[1][1], r12 = r[1][2], r21 = r[2][1], r22 = r[2][2];
    for (int l = 0; l < N2; ++l) {
        // Both old coordinates are copied first, since x is overwritten before y is computed. The
        // point is a row vector times R: with r12 = 1, r21 = -1 and zeros on the diagonal, (1, 0)
        // becomes (0, 1).
        const double xx = x[2 * l], xy = x[2 * l + 1];
        x[2 * l] = xx * r11 + xy * r21;
        x[2 * l + 1] = xx * r12 + xy * r22;
    }
}

double sumsq(const double* x, int m)
{
    double s = 0.0;
    for (int c = 0; c < m; ++c)
        s += x[c] * x[c];
    return s;
}

// The plain mean of the M specimens (m values each) into y.
void meanOf(const TarrayDD& X, int M, int m, std::vector<double>& y)
{
    y.assign(static_cast<std::size_t>(m), 0.0);
    for (int i = 1; i <= M; ++i) {
        const double* x = X.row(i) + 1;
        for (int c = 0; c < m; ++c)
            y[static_cast<std::size_t>(c)] += x[c];
    }
    for (double& v : y)
        v /= M;
}

// Zero divisions and roots of negative numbers in the fits are not tested where they occur; they
// surface here as infinities or NaN.
bool allFinite(const TarrayDD& X, int n, int m)
{
    for (int i = 1; i <= n; ++i) {
        const double* x = X.row(i) + 1;
        for (int c = 0; c < m; ++c)
            if (!std::isfinite(x[c]))
                return false;
    }
    return true;
}

std::string rowName(const numlib::Tmyarray& arr, int i)
{
    // rownames counts from 0 and may be shorter than the table. The fallback is a number: with
    // firstrow 5 the second specimen lies in sheet row 6 and is called "4".
    const auto k = static_cast<std::size_t>(i - 1);
    return k < arr.rownames.size() ? arr.rownames[k] : std::to_string(arr.firstrow + i - 3);
}

// The record's first `columns` values with their gaps filled by column means;
// false when a column has no value at all.
bool filledValues(const numlib::Tmyarray& arr, int columns, TarrayEE& m)
{
    m = TarrayEE(arr.numrows + 1, columns + 1);
    for (int i = 1; i <= arr.numrows; ++i)
        for (int j = 1; j <= columns; ++j)
            m[i][j] = arr.arr[i][j];
    // The filling is done on the copy, so arr still carries its MISSING marks, which bookstein and
    // landtrans consult to decide which cells to write.
    numlib::fillmissingmean(m);
    for (int i = 1; i <= arr.numrows; ++i)
        for (int j = 1; j <= columns; ++j)
            if (m[i][j] == MISSING)
                return false;
    return true;
}

// The coordinates of the n specimens (m values each), kept in `into` (n m values).
void keepCoords(const TarrayDD& X, int n, int m, std::vector<double>& into)
{
    // Rows are packed without the unused element 0, so specimen i starts at (i - 1) * m.
    // largestMove relies on the same layout.
    into.resize(static_cast<std::size_t>(n) * static_cast<std::size_t>(m));
    for (int i = 1; i <= n; ++i)
        std::copy(X.row(i) + 1, X.row(i) + 1 + m, into.begin() + static_cast<std::ptrdiff_t>(i - 1) * m);
}

// The largest change of a coordinate since keepCoords wrote `from`.
double largestMove(const TarrayDD& X, int n, int m, const std::vector<double>& from)
{
    // std::max keeps its first argument when the second is NaN, so NaN coordinates count as not
    // moving. That ends the fitting loops, and allFinite in procrustesFit then rejects the matrix.
    double most = 0.0;
    for (int i = 1; i <= n; ++i) {
        const double* x = X.row(i) + 1;
        const double* b = from.data() + static_cast<std::ptrdiff_t>(i - 1) * m;
        for (int c = 0; c < m; ++c)
            most = std::max(most, std::fabs(x[c] - b[c]));
    }
    return most;
}

} // namespace

// The largest change of a fitted coordinate between passes at which a fit
// has converged: some units of rounding of unit-size shapes.
constexpr double kConvergedChange = 1e-13;
// The passes of a fit (and of the three-dimensional rotation loop) at the most.
constexpr int kMaxPasses = 1000;

// Fits the M rows of Xp in place and returns the number of passes. The rows are first turned onto
// row 1 to get a starting mean; a pass then turns them onto the current reference, rescales them
// and forms a new reference. The caller has already centred the rows, as no translation is fitted
// here.
int RohlfSliceLs2D(TarrayDD& Xp, int M, int N2, bool mirror)
{
    const int m = 2 * N2;
    TarrayDD a(3, 3), r(3, 3);
    // A copy of the first specimen serves as the first reference, which is why the loop below
    // starts at row 2.
    std::vector<double> y(Xp.row(1) + 1, Xp.row(1) + 1 + m);
    for (int i = 2; i <= M; ++i)
        rotate2d(Xp.row(i) + 1, y.data(), N2, mirror, a, r);
    meanOf(Xp, M, m, y);

    std::vector<double> c(static_cast<std::size_t>(M) + 1, 1.0);
    std::vector<double> s(static_cast<std::size_t>(M) + 1, 1.0);
    std::vector<double> before;
    int l = 0;
    while (l < kMaxPasses) {
        ++l;
        keepCoords(Xp, M, m, before);
        for (int i = 1; i <= M; ++i) {
            double* x = Xp.row(i) + 1;
            rotate2d(x, y.data(), N2, mirror, a, r);
            for (int k = 0; k < m; ++k)
                x[k] *= c[static_cast<std::size_t>(i)];
        }
        meanOf(Xp, M, m, y);
        // The mean and its squared length are fixed before the scaling loop, so the factors of one
        // pass all refer to the same shape, whatever the order of the specimens.
        const double Q = sumsq(y.data(), m);
        for (int i = 1; i <= M; ++i) {
            double* x = Xp.row(i) + 1;
            double dot = 0.0;
            for (int k = 0; k < m; ++k)
                dot += x[k] * y[static_cast<std::size_t>(k)];
            // With Q = 1 and x twice the mean, dot is 2 and the squared length 4, so the factor is
            // the root of 0.5, about 0.71. A negative dot product gives NaN, which the caller's
            // finiteness test reports.
            const double si = std::sqrt(dot / (sumsq(x, m) * Q));
            s[static_cast<std::size_t>(i)] = si;
            for (int k = 0; k < m; ++k)
                x[k] *= si;
        }
        // The next reference is an average weighted by the factors: values 1 and 2 with weights 1
        // and 3 give 7 / 4 = 1.75.
        double ssum = 0.0;
        std::fill(y.begin(), y.end(), 0.0);
        for (int i = 1; i <= M; ++i) {
            const double si = s[static_cast<std::size_t>(i)];
            const double* x = Xp.row(i) + 1;
            for (int k = 0; k < m; ++k)
                y[static_cast<std::size_t>(k)] += si * x[k];
            ssum += si;
        }
        for (double& v : y)
            v /= ssum;
        for (int i = 1; i <= M; ++i)
            c[static_cast<std::size_t>(i)] *= s[static_cast<std::size_t>(i)];
        // Converged when no fitted coordinate (of unit-size shapes) moves from
        // one pass to the next: a criterion on the residual M (1 - |Y|^2)
        // stops early, as it changes with the square of the remaining movement.
        if (!(largestMove(Xp, M, m, before) > kConvergedChange))
            break;
    }
    // A result of kMaxPasses can also mean that the loop ran out of passes without settling.
    return l;
}

// Fits the n rows of k landmarks in place, alternating two steps: an inner loop rotates the
// specimens until they settle, then one scaling is applied. Returns false when a specimen has no
// variance or the eigenvalue step fails, in which case X is left partly fitted. It needs n of at
// least 2, which procrustesFit ensures.
bool procrustes3d(TarrayDD& X, int n, int k)
{
    const int m = 3 * k;
    TarrayDD a(4, 4), r(4, 4);
    std::vector<double> sum(static_cast<std::size_t>(m)), mi(static_cast<std::size_t>(m)),
        old(static_cast<std::size_t>(m));
    TarrayDD C(n + 1, n + 1), V(n + 1, n + 1);
    TarrayE eigenvalues;
    std::vector<double> mean(static_cast<std::size_t>(n) + 1), sd(static_cast<std::size_t>(n) + 1);
    std::vector<double> before, outer;

    for (int pass = 0; pass < kMaxPasses; ++pass) {
        // Taken before the rotations, so the test at the end of the pass covers rotation and
        // scaling together.
        keepCoords(X, n, m, outer);
        // Rotation of each specimen onto the mean of the others, until no coordinate moves.
        for (int turn = 0; turn < kMaxPasses; ++turn) {
            keepCoords(X, n, m, before);
            // The sum is built anew in each turn, so rounding from the running updates below does
            // not accumulate over turns.
            std::fill(sum.begin(), sum.end(), 0.0);
            for (int i = 1; i <= n; ++i) {
                const double* x = X.row(i) + 1;
                for (int c = 0; c < m; ++c)
                    sum[static_cast<std::size_t>(c)] += x[c];
            }
            for (int i = 1; i <= n; ++i) {
                double* x = X.row(i) + 1;
                // The mean of the others comes from the total without a second loop: for values 1,
                // 2 and 6 the sum is 9, and the third specimen is compared with (9 - 6) / 2 = 1.5.
                for (int c = 0; c < m; ++c)
                    mi[static_cast<std::size_t>(c)] = (sum[static_cast<std::size_t>(c)] - x[c]) / (n - 1);
                // Dividing by a positive number leaves the singular vectors, and so the rotation,
                // unchanged; it keeps the entries of A between -1 and 1.
                const double norm = std::sqrt(sumsq(mi.data(), m)) * std::sqrt(sumsq(x, m));
                for (int p = 1; p <= 3; ++p)
                    for (int q = 1; q <= 3; ++q) {
                        double s = 0.0;
                        for (int l = 0; l < k; ++l)
                            s += mi[static_cast<std::size_t>(3 * l + p - 1)] * x[3 * l + q - 1];
                        a[p][q] = s / norm;
                    }
                rotationFromSvd(a, 3, r, false);
                // The old coordinates are needed after the rotation to correct the running sum by
                // the difference.
                std::copy(x, x + m, old.begin());
                for (int l = 0; l < k; ++l) {
                    const double px = x[3 * l], py = x[3 * l + 1], pz = x[3 * l + 2];
                    for (int q = 0; q < 3; ++q)
                        x[3 * l + q] = px * r[1][q + 1] + py * r[2][q + 1] + pz * r[3][q + 1];
                }
                // Specimens later in the same turn are thus fitted to the already rotated version
                // of this one.
                for (int c = 0; c < m; ++c)
                    sum[static_cast<std::size_t>(c)] += x[c] - old[static_cast<std::size_t>(c)];
            }
            if (!(largestMove(X, n, m, before) > kConvergedChange))
                break;
        }

        // Scaling by the first eigenvector of the specimens' correlation matrix.
        for (int i = 1; i <= n; ++i) {
            const double* x = X.row(i) + 1;
            double s = 0.0;
            for (int c = 0; c < m; ++c)
                s += x[c];
            const double mu = s / m;
            double ss = 0.0;
            for (int c = 0; c < m; ++c)
                ss += (x[c] - mu) * (x[c] - mu);
            mean[static_cast<std::size_t>(i)] = mu;
            sd[static_cast<std::size_t>(i)] = std::sqrt(ss / (m - 1));
            // The correlations below divide by this deviation, so a row whose coordinates are all
            // equal cannot be used.
            if (sd[static_cast<std::size_t>(i)] == 0.0)
                return false;
        }
        for (int i = 1; i <= n; ++i) {
            const double* xi = X.row(i) + 1;
            const double mui = mean[static_cast<std::size_t>(i)];
            // The matrix is symmetric, so half of it is computed and each value stored twice.
            for (int j = i; j <= n; ++j) {
                const double* xj = X.row(j) + 1;
                const double muj = mean[static_cast<std::size_t>(j)];
                double s = 0.0;
                for (int c = 0; c < m; ++c)
                    s += (xi[c] - mui) * (xj[c] - muj);
                C[i][j] = C[j][i] = s / (m - 1) / (sd[static_cast<std::size_t>(i)] * sd[static_cast<std::size_t>(j)]);
            }
        }
        int iterations = 0;
        numlib::eigensym(C, n, eigenvalues, V, iterations, true);
        // A nonzero count is taken as failure, and the vectors are then not used.
        if (iterations != 0)
            return false;
        // Searches for the largest eigenvalue instead of relying on their order; of equal ones the
        // first is kept.
        int top = 1;
        for (int j = 2; j <= n; ++j)
            if (eigenvalues[static_cast<std::size_t>(j)] > eigenvalues[static_cast<std::size_t>(top)])
                top = j;
        // The vector's sign is free: take the one with a positive sum.
        double direction = 0.0;
        // A vector such as (-0.6, -0.8) sums to -1.4 and is turned round. Used as it stands, it
        // would give negative factors and point every shape through the origin.
        for (int i = 1; i <= n; ++i)
            direction += V[i][top];
        const double sign = direction < 0.0 ? -1.0 : 1.0;
        double F = 0.0;
        for (int i = 1; i <= n; ++i)
            F += sumsq(X.row(i) + 1, m);
        // The squared size of specimen i becomes F times the square of its vector element. For two
        // unit-size specimens F is 2, and a vector (0.6, 0.8) gives 0.72 and 1.28, so a vector of
        // unit length preserves the total.
        for (int i = 1; i <= n; ++i) {
            double* x = X.row(i) + 1;
            const double f = std::sqrt(F / sumsq(x, m)) * sign * V[i][top];
            for (int c = 0; c < m; ++c)
                x[c] *= f;
        }
        if (!(largestMove(X, n, m, outer) > kConvergedChange))
            break;
    }
    // Also reached when the passes run out, so true does not prove convergence.
    return true;
}

// Runs checks, centring, scaling, fit, optional axes and optional sizes in that order. A refusal
// returns early with error set, before coords and sizes are moved into the result.
ProcrustesFit procrustesFit(const numlib::Tmyarray& arr, const ProcrustesOptions& options)
{
    ProcrustesFit fit;
    const int d = options.threeD ? 3 : 2;
    const int n = arr.numrows;
    const int m = arr.numcolumns;
    if (n < 2 || m < 4) {
        fit.error = kAtLeast2Rows4Cols;
        return fit;
    }
    // The columns must divide evenly into landmarks: 8 columns are four points in two dimensions
    // but are refused in three. Together with the minimum of 4 columns this ensures at least two
    // landmarks.
    if (m % d != 0) {
        fit.error = kWrongNumberOfColumns;
        return fit;
    }
    if (numlib::anymissing(arr.arr, arr.numrows, m)) {
        fit.error = kMissingNotSupported;
        return fit;
    }
    const int k = m / d;
    TarrayDD X(n + 1, m + 1);
    TarrayE sizes(static_cast<std::size_t>(n) + 1, 0.0);
    for (int i = 1; i <= n; ++i) {
        double* x = X.row(i) + 1;
        for (int j = 1; j <= m; ++j)
            x[j - 1] = arr.arr[i][j];
        // Centres one axis at a time on the specimen's own mean: 1, 2 and 6 have mean 3 and become
        // -2, -1 and 3. The size below is measured from this centre.
        for (int a = 0; a < d; ++a) {
            double s = 0.0;
            for (int l = 0; l < k; ++l)
                s += x[d * l + a];
            s /= k;
            for (int l = 0; l < k; ++l)
                x[d * l + a] -= s;
        }
        const double size = std::sqrt(sumsq(x, m));
        // Written as a negation so that NaN is caught too. A size of exactly 0, with all landmarks
        // on one spot, is reported with the row's name.
        if (!(size > 0.0) || !std::isfinite(size)) {
            fit.error = size == 0.0 ? kZeroSizeSpecimen + rowName(arr, i) : std::string(kInvalidFloatingPoint);
            return fit;
        }
        // Kept before the division, because keepSize and procrustesCells need the original size.
        sizes[static_cast<std::size_t>(i)] = size;
        for (int c = 0; c < m; ++c)
            x[c] /= size;
    }

    if (d == 2) {
        fit.passes = RohlfSliceLs2D(X, n, k, options.mirror);
    } else if (!procrustes3d(X, n, k)) {
        fit.error = kZeroVarianceInColumn;
        return fit;
    }
    // Tested before the axes step, so that it does not receive NaN or infinite points.
    if (!allFinite(X, n, m)) {
        fit.error = kInvalidFloatingPoint;
        return fit;
    }

    if (options.majorAxis) {
        // The landmarks of all specimens are pooled into one list, so the axes are found for the
        // whole sample and not per specimen.
        const int points = n * k;
        TarrayE px(static_cast<std::size_t>(points) + 1), py(px.size()), pz(d == 3 ? px.size() : 0);
        int p = 0;
        for (int i = 1; i <= n; ++i) {
            const double* x = X.row(i) + 1;
            for (int l = 0; l < k; ++l) {
                ++p;
                px[static_cast<std::size_t>(p)] = x[d * l];
                py[static_cast<std::size_t>(p)] = x[d * l + 1];
                if (d == 3)
                    pz[static_cast<std::size_t>(p)] = x[d * l + 2];
            }
        }
        if (d == 2)
            numlib::principalaxes2d(px, py, points);
        else
            numlib::principalaxes3d(px, py, pz, points);
        // The points are read back in the same order in which they were packed; p is what ties a
        // point to its specimen and landmark.
        p = 0;
        for (int i = 1; i <= n; ++i) {
            double* x = X.row(i) + 1;
            for (int l = 0; l < k; ++l) {
                ++p;
                x[d * l] = px[static_cast<std::size_t>(p)];
                x[d * l + 1] = py[static_cast<std::size_t>(p)];
                if (d == 3)
                    x[d * l + 2] = pz[static_cast<std::size_t>(p)];
            }
        }
    }
    if (options.keepSize) {
        for (int i = 1; i <= n; ++i) {
            double* x = X.row(i) + 1;
            // The fit changes the sizes, so the present length is measured again: an original size
            // of 10 and a present one of 0.8 give a factor of 12.5.
            const double f = sizes[static_cast<std::size_t>(i)] / std::sqrt(sumsq(x, m));
            for (int c = 0; c < m; ++c)
                x[c] *= f;
        }
    }
    // Tested again because the axes and size steps can bring in new non-finite values, for example
    // by dividing by a length of 0.
    if (!allFinite(X, n, m)) {
        fit.error = kInvalidFloatingPoint;
        return fit;
    }
    fit.coords = std::move(X);
    fit.sizes = std::move(sizes);
    return fit;
}

std::vector<CellText> procrustesCells(const numlib::Tmyarray& arr, const ProcrustesFit& fit, bool addSize)
{
    std::vector<CellText> cells;
    if (!fit.error.empty())
        return cells;
    // When sizes are written, the coordinates move one column to the right; the sizes themselves
    // go to column 4.
    const int shift = addSize ? 1 : 0;
    cells.reserve(static_cast<std::size_t>(arr.numrows) * (arr.numcolumns + shift));
    for (int j = 1; j <= arr.numcolumns; ++j)
        for (int i = 1; i <= arr.numrows; ++i)
            cells.push_back({arr.datacolnums[static_cast<std::size_t>(j)] + shift, arr.firstrow + i - 1,
                             base::formatGeneral(fit.coords[i][j], 7, 2)});
    if (addSize)
        for (int i = 1; i <= arr.numrows; ++i)
            cells.push_back(
                {4, arr.firstrow + i - 1, base::formatGeneral(fit.sizes[static_cast<std::size_t>(i)], 7, 2)});
    return cells;
}

// Moves, turns and scales each specimen so that its first landmark lies at (0, 0) and its second
// at (1, 0). The result holds either cells or an error: a bad row clears the cells gathered so
// far.
LandmarkCells bookstein(const numlib::Tmyarray& arr)
{
    LandmarkCells out;
    if (arr.numcolumns < 6) {
        out.error = kAtLeastSixColumns;
        return out;
    }
    // Integer division drops an unpaired last column: 7 columns give three landmarks, and column 7
    // is not touched.
    const int k = arr.numcolumns / 2;
    TarrayEE v;
    if (!filledValues(arr, 2 * k, v)) {
        out.error = kMissingNotSupported;
        return out;
    }
    std::vector<double> uv(static_cast<std::size_t>(2 * k));
    out.cells.reserve(static_cast<std::size_t>(arr.numrows) * 2 * k);
    for (int i = 1; i <= arr.numrows; ++i) {
        const double x1 = v[i][1], y1 = v[i][2];
        const double dx = v[i][3] - x1, dy = v[i][4] - y1;
        const double D = dx * dx + dy * dy;
        // With both baseline points on one spot there is no direction or length to scale by, and
        // the formulas below would divide by 0.
        if (D == 0.0) {
            out.error = kBaselineCoincides + rowName(arr, i);
            out.cells.clear();
            return out;
        }
        for (int l = 0; l < k; ++l) {
            // With the baseline from (1, 1) to (3, 1), dx is 2, dy 0 and D 4. The point (2, 2) has
            // offsets (1, 1) and becomes (2 / 4, 2 / 4) = (0.5, 0.5).
            const double x = v[i][2 * l + 1] - x1, y = v[i][2 * l + 2] - y1;
            uv[static_cast<std::size_t>(2 * l)] = (dx * x + dy * y) / D;
            uv[static_cast<std::size_t>(2 * l + 1)] = (dx * y - dy * x) / D;
        }
        for (int j = 1; j <= 2 * k; ++j) {
            const double w = uv[static_cast<std::size_t>(j - 1)];
            if (!std::isfinite(w)) {
                out.error = kInvalidFloatingPoint;
                out.cells.clear();
                return out;
            }
            // Cells that were missing stay as they were.
            if (arr.arr[i][j] != MISSING)
                out.cells.push_back(
                    {arr.datacolnums[static_cast<std::size_t>(j)], arr.firstrow + i - 1, base::formatDefault(w)});
        }
    }
    return out;
}

// Applies one rotation and then one flip to the whole block. Coordinates are taken relative to the
// common centre, which is not added back, so the results are centred on zero even without rotation
// or flip.
LandmarkCells landtrans(const numlib::Tmyarray& arr, LandRotation rotation, double degrees, LandFlip flip)
{
    LandmarkCells out;
    const int k = arr.numcolumns / 2;
    // Fewer than two columns give an empty result with no error.
    if (k < 1)
        return out;
    TarrayEE v;
    if (!filledValues(arr, 2 * k, v)) {
        out.error = kMissingNotSupported;
        return out;
    }
    // One centre serves all specimens, so their positions relative to each other are kept. Gaps
    // enter it with their filled values.
    double cx = 0.0, cy = 0.0;
    for (int i = 1; i <= arr.numrows; ++i)
        for (int l = 0; l < k; ++l) {
            cx += v[i][2 * l + 1];
            cy += v[i][2 * l + 2];
        }
    cx /= static_cast<double>(arr.numrows) * k;
    cy /= static_cast<double>(arr.numrows) * k;
    const double t = degrees * 3.141592653589793 / 180;
    const double ct = std::cos(t), st = std::sin(t);
    out.cells.reserve(static_cast<std::size_t>(arr.numrows) * 2 * k);
    for (int i = 1; i <= arr.numrows; ++i)
        for (int l = 0; l < k; ++l) {
            const double x = v[i][2 * l + 1] - cx, y = v[i][2 * l + 2] - cy;
            double nx = x, ny = y;
            // The quarter and half turns swap and negate coordinates, which brings in no rounding
            // from cosine and sine; the angle is used by Arbitrary alone.
            switch (rotation) {
            case LandRotation::None:
                break;
            case LandRotation::Minus90:
                nx = -y;
                ny = x;
                break;
            case LandRotation::Plus90:
                nx = y;
                ny = -x;
                break;
            case LandRotation::Half:
                nx = -x;
                ny = -y;
                break;
            case LandRotation::Arbitrary:
                nx = x * ct - y * st;
                ny = x * st + y * ct;
                break;
            }
            // The flip acts on the rotated point, and the order matters: (2, 1) under Plus90 is
            // (1, -2), which Top-bottom makes (1, 2). Flipping first would end at (-1, -2).
            if (flip == LandFlip::TopBottom)
                ny = -ny;
            else if (flip == LandFlip::LeftRight)
                nx = -nx;
            if (!std::isfinite(nx) || !std::isfinite(ny)) {
                out.error = kInvalidFloatingPoint;
                out.cells.clear();
                return out;
            }
            const int j = 2 * l + 1;
            // The two coordinates are tested separately: where x is missing but y is not, y is
            // still written, computed with the filled-in x.
            if (arr.arr[i][j] != MISSING)
                out.cells.push_back(
                    {arr.datacolnums[static_cast<std::size_t>(j)], arr.firstrow + i - 1, base::formatGeneral(nx, 7)});
            if (arr.arr[i][j + 1] != MISSING)
                out.cells.push_back({arr.datacolnums[static_cast<std::size_t>(j + 1)], arr.firstrow + i - 1,
                                     base::formatGeneral(ny, 7)});
        }
    return out;
}

} // namespace shell
