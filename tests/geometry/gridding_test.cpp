// Gridding against gstat (meuse: trend, inverse distance, kriging, their
// leave-one-out, classes, optimized model) and SciPy (jura: thin-plate spline
// and multiquadric), the closed-form leave-one-out against plain refits, and
// the mended faults on small fixtures.

#include "geometry/gridding.h"
#include "geometry/semivariogram.h"

#include "base/format.h"
#include "base/messages.h"
#include "base/parallel.h"
#include "common/tolerance.h"
#include "graph/core/grcontext.h"
#include "numlib/linalg.h"
#include "numlib/rotations.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>

namespace gridding_test {

namespace gr = geometry::gridding;
namespace sv = geometry::semivariogram;
using testutil::dataPath;
using testutil::readRefTable;
using testutil::WorstRow;

// Turns rows counted from 0 into the table readpoints expects, with rows and columns counted from
// 1 and index 0 unused. Row i is named "r" plus i, so a test can see which rows survived reading.
numlib::Tmyarray selection(const std::vector<std::array<double, 3>>& rows)
{
    numlib::Tmyarray a;
    a.numrows = static_cast<int>(rows.size());
    a.numcolumns = 3;
    a.arr = TarrayDD(a.numrows + 1, 4);
    for (int i = 1; i <= a.numrows; ++i) {
        for (int c = 1; c <= 3; ++c)
            a.arr[i][c] = rows[i - 1][c - 1];
        a.rownames.push_back("r" + std::to_string(i));
    }
    return a;
}

// Points read, detrended, and the square around them.
struct Prepared {
    gr::Input in;
    gr::Trend trend;
};
// Runs the steps the gridding calls depend on, in order: read, fit the trend plane, move the
// points into the input, then bound the region. The fit has to come before the move, since
// read.points is given up there. Failures use EXPECT because the ASSERT macros cannot be used in a
// function that returns a value.
Prepared prepare(const std::vector<std::array<double, 3>>& rows)
{
    gr::Read read = gr::readpoints(selection(rows));
    EXPECT_EQ(read.error, "");
    Prepared p;
    const gr::Plane t = gr::trendplane(read.points);
    EXPECT_EQ(t.error, "");
    p.trend = t.trend;
    p.in.points = std::move(read.points);
    const gr::Points& q = p.in.points;
    // The four region edges are written through the arguments. The larger of the two extents plus
    // 5 percent is used for both axes: x and y from 0 to 10 give -0.25 to 10.25.
    gr::boundgridding(q.arrx, q.arry, q.arrM, p.in.region.minx, p.in.region.maxx, p.in.region.miny, p.in.region.maxy);
    return p;
}

// The reference table mixes several kinds of rows, told apart by the first column: 0 points, 1
// trend, 2 inverse distance grid, 3 kriging grid, 4 leave-one-out, 5 distance classes, 6 model
// values, 7 optimized model. The other columns change their meaning with the kind.
struct Meuse {
    std::vector<std::vector<double>> rows;
    std::vector<std::array<double, 3>> points;
    Meuse()
    {
        rows = readRefTable(dataPath("geometry/gridding_meuse.csv")).rows;
        for (const auto& r : rows)
            if (r[0] == 0)
                points.push_back({r[2], r[3], r[4]});
    }
    // Returns copies of the matching rows in file order; a kind that does not occur gives an empty
    // list, and loops over it would then check nothing.
    std::vector<std::vector<double>> kind(int k) const
    {
        std::vector<std::vector<double>> out;
        for (const auto& r : rows)
            if (r[0] == k)
                out.push_back(r);
        return out;
    }
};

const Meuse& meuse()
{
    // Built on the first call and shared by the tests afterwards, so the file is read once. It is
    // const, so no test can alter what another one sees.
    static const Meuse m;
    return m;
}

// Rows and columns of the grids compared with the reference tables, whose node numbers hold for
// this size only. As the two differ, swapped indices show up.
constexpr std::int32_t M = 12, N = 15;

gr::Model typedModel(std::int32_t model)
{
    // The fields after the model number are nugget, scale and range, the same for all four models.
    return gr::Model{model, 0.03, 0.12, 700};
}

TEST(Gridding, MeuseTrendAndInverseDistanceAgainstGstat)
{
    Prepared p = prepare(meuse().points);
    ASSERT_EQ(p.in.points.arrM, 155);
    // at() throws when the trend row is absent, where an index would read past the end.
    const auto trend = meuse().kind(1).at(0);
    EXPECT_TRUE(testutil::nearRel(p.trend.b0, trend[2], 1e-10));
    EXPECT_TRUE(testutil::nearRel(p.trend.b1, trend[3], 1e-10));
    EXPECT_TRUE(testutil::nearRel(p.trend.b2, trend[4], 1e-10));

    // 155 is the number of points, so the second pass uses all of them at every node and the first
    // only the nearest ten.
    for (const std::int32_t k : {10, 155}) {
        p.in.neighbours = k;
        const gr::Result r = gr::computegrid(p.in, p.trend, M, N, true);
        ASSERT_EQ(r.error, "");
        TarrayDD residual;
        // computegrid returns values with the trend added back, so the residual grid is computed
        // separately. Comparing both separates an error in the weighting from one in the trend.
        ASSERT_TRUE(gr::movingaverage(residual, M, N, p.in));
        WorstRow grid("idw k=" + std::to_string(k), 1e-10), values("values k=" + std::to_string(k), 1e-10);
        for (const auto& row : meuse().kind(2))
            if (row[1] == k) {
                const int i = static_cast<int>(row[2]), j = static_cast<int>(row[3]);
                const std::string at = std::to_string(i) + "," + std::to_string(j);
                // residual estimates near 0 are sums that cancel: relative to the residuals' size there
                grid.addRel(at, residual[i][j], row[4], 1e-3);
                values.addRel(at, r.grd[i][j], row[5]);
            }
        EXPECT_TRUE(grid.check());
        EXPECT_TRUE(values.check());
        WorstRow cv("krige.cv idw k=" + std::to_string(k), 1e-9);
        // In the leave-one-out rows the second column holds the neighbour count for inverse
        // distance; kriging rows use 1000 plus the model number there, so the two cannot be mixed
        // up.
        for (const auto& row : meuse().kind(4))
            if (row[1] == k)
                cv.addRel(std::to_string(row[2]), (*r.arrzjack)[static_cast<int>(row[2])], row[3]);
        EXPECT_TRUE(cv.check());
    }
}

TEST(Gridding, MeuseKrigingAgainstGstat)
{
    Prepared p = prepare(meuse().points);
    p.in.algorithm = gr::Algorithm::kriging;
    // Model numbers 0 to 3 serve as the index of the name, the value in the model and the key in
    // the reference rows.
    for (std::int32_t model = 0; model <= 3; ++model) {
        p.in.model = typedModel(model);
        // The final true asks for the leave-one-out values, which are then read through arrzjack.
        const gr::Result r = gr::computegrid(p.in, p.trend, M, N, true);
        ASSERT_EQ(r.error, "");
        const std::string name = sv::kModelNames[model];
        WorstRow values(name + " values", 1e-8), se(name + " std. error", 1e-8), cv(name + " krige.cv", 1e-9);
        for (const auto& row : meuse().kind(3))
            if (row[1] == model) {
                const int i = static_cast<int>(row[2]), j = static_cast<int>(row[3]);
                const std::string at = std::to_string(i) + "," + std::to_string(j);
                values.addRel(at, r.grd[i][j], row[5]);
                se.addRel(at, r.varians[i][j], row[6]);
            }
        // Kriging's leave-one-out rows are keyed 1000 to 1003, clear of the neighbour counts 10
        // and 155 in the same column.
        for (const auto& row : meuse().kind(4))
            if (row[1] == 1000 + model)
                cv.addRel(std::to_string(row[2]), (*r.arrzjack)[static_cast<int>(row[2])], row[3]);
        EXPECT_TRUE(values.check());
        EXPECT_TRUE(se.check());
        EXPECT_TRUE(cv.check());
    }
}

// Checks a shortcut against its definition: the jackall functions give the leave-one-out values
// for all points together, the jack functions give the value for one point k. This needs no
// outside reference, so it also covers the spline kernels on the meuse points.
TEST(Gridding, ClosedFormLeaveOneOutEqualsRefits)
{
    Prepared p = prepare(meuse().points);
    for (const auto algorithm : {gr::Algorithm::spline, gr::Algorithm::multiquadric, gr::Algorithm::kriging}) {
        p.in.algorithm = algorithm;
        p.in.model = typedModel(1);
        const auto all = algorithm == gr::Algorithm::kriging ? sv::kriging_jackall(p.in) : gr::gridspline_jackall(p.in);
        ASSERT_TRUE(all.has_value());
        WorstRow worst("closed form, algorithm " + std::to_string(static_cast<int>(algorithm)), 1e-9);
        // Steps of seven keep the number of refits down to 23 of the 155 points, with the first
        // and the last (1 + 22 * 7 = 155) among them.
        for (std::int32_t k = 1; k <= p.in.points.arrM; k += 7) {
            const auto one =
                algorithm == gr::Algorithm::kriging ? sv::kriging_jack(k, p.in) : gr::gridspline_jack(k, p.in);
            ASSERT_TRUE(one.has_value());
            worst.addRel(std::to_string(k), (*all)[k], *one);
        }
        EXPECT_TRUE(worst.check());
    }
}

TEST(Gridding, JuraSplinesAgainstScipy)
{
    const auto points = readRefTable(dataPath("geometry/gridding_jura_points.csv")).rows;
    std::vector<std::array<double, 3>> rows;
    for (const auto& r : points)
        rows.push_back({r[1], r[2], r[3]});
    Prepared p = prepare(rows);
    const auto ref = readRefTable(dataPath("geometry/gridding_jura.csv")).rows;
    // The kernel number is also the key in the second column of the reference rows: 0 for the
    // thin-plate spline, 1 for the multiquadric.
    for (int kernel = 0; kernel <= 1; ++kernel) {
        p.in.algorithm = kernel == 0 ? gr::Algorithm::spline : gr::Algorithm::multiquadric;
        const gr::Result r = gr::computegrid(p.in, p.trend, M, N, true);
        ASSERT_EQ(r.error, "");
        const std::string name = kernel == 0 ? "thin-plate spline" : "multiquadric";
        // The thin-plate system on these coordinates carries about 1e-9 of
        // round-off on either side: at node (12, 1) a 30-digit solution gives
        // 6.41832405450398, SciPy 6.41832406091125 and this code
        // 6.41832405009174.
        const double tol = kernel == 0 ? 3e-9 : 1e-9;
        WorstRow values(name, tol), cv(name + " leave-one-out", tol);
        // One file holds both comparisons: rows of kind 2 are grid nodes and rows of kind 3 are
        // leave-one-out values, with the point number in the third column.
        for (const auto& row : ref) {
            if (row[0] == 2 && row[1] == kernel)
                values.addRel(std::to_string(row[2]) + "," + std::to_string(row[3]),
                              r.grd[static_cast<int>(row[2])][static_cast<int>(row[3])], row[5]);
            if (row[0] == 3 && row[1] == kernel)
                cv.addRel(std::to_string(row[2]), (*r.arrzjack)[static_cast<int>(row[2])], row[3]);
        }
        EXPECT_TRUE(values.check());
        EXPECT_TRUE(cv.check());
    }
}

TEST(Gridding, ParallelRowsAreIdentical)
{
    Prepared p = prepare(meuse().points);
    for (const auto algorithm : {gr::Algorithm::inverse, gr::Algorithm::spline, gr::Algorithm::kriging}) {
        p.in.algorithm = algorithm;
        p.in.neighbours = 10;
        p.in.model = typedModel(0);
        // The thread count is a setting shared by the whole process, so it is saved here and put
        // back after the two runs; otherwise later tests would run with four threads.
        const int threads = base::parallelThreads();
        base::setParallelThreads(1);
        const gr::Result serial = gr::computegrid(p.in, p.trend, 37, 21, true);
        base::setParallelThreads(4);
        const gr::Result parallel = gr::computegrid(p.in, p.trend, 37, 21, true);
        base::setParallelThreads(threads);
        // Compared exactly, without a tolerance: the number of threads must not change even the
        // last bit, which would happen if the order of a summation depended on how rows are shared
        // out.
        EXPECT_EQ(serial.grd, parallel.grd);
        EXPECT_EQ(serial.varians, parallel.varians);
        EXPECT_EQ(*serial.arrzjack, *parallel.arrzjack);
    }
}

TEST(Semivariogram, ClassesModelsAndOptimizeAgainstGstat)
{
    const Prepared p = prepare(meuse().points);
    const sv::Pairs pairs = sv::pairtable(p.in.points);
    // Each pair of points is counted once: 155 * 154 / 2 = 11935.
    ASSERT_EQ(pairs.pairsN, 155 * 154 / 2);
    for (const std::int32_t B : {10, 25}) {
        const sv::Bins b = sv::calcbins(pairs, B);
        WorstRow dist("dist B=" + std::to_string(B), 1e-12), gamma("gamma B=" + std::to_string(B), 1e-12);
        for (const auto& row : meuse().kind(5))
            if (row[1] == B) {
                const int j = static_cast<int>(row[2]);
                // The counts are whole numbers and must match exactly. One pair put into a
                // neighbouring class would also shift the mean distance and the semivariance
                // checked below.
                EXPECT_EQ(b.count[j], row[3]) << "class " << j;
                dist.addRel(std::to_string(j), b.bindvec[j], row[4]);
                gamma.addRel(std::to_string(j), b.binsvec[j], row[5]);
            }
        EXPECT_TRUE(dist.check());
        EXPECT_TRUE(gamma.check());
        const auto best = meuse().kind(7);
        for (const auto& row : best)
            if (row[1] == B) {
                // The whole search is compared: the chosen model number exactly, the range to
                // 1e-12, and the fitted nugget, scale and error sum to 1e-7.
                const gr::Model m = sv::optimize(b);
                EXPECT_EQ(m.model, row[2]);
                EXPECT_TRUE(testutil::nearRel(m.range, row[3], 1e-12));
                EXPECT_TRUE(testutil::nearRel(m.nugget, row[4], 1e-7));
                EXPECT_TRUE(testutil::nearRel(m.scale, row[5], 1e-7));
                EXPECT_TRUE(testutil::nearRel(sv::sserror(b, m), row[6], 1e-7));
            }
    }
    WorstRow models("models", 1e-14);
    for (const auto& row : meuse().kind(6))
        models.addRel(std::to_string(row[1]) + " h=" + std::to_string(row[2]),
                      sv::semimodel(row[2], typedModel(static_cast<int>(row[1]))), row[3]);
    EXPECT_TRUE(models.check());
    // At a distance equal to the range the exponential model has risen by 1 - exp(-1), about
    // 0.632, of its scale: 0.03 + 0.12 * 0.632 = 0.1059. The range is thus the exponential's
    // length itself, not the distance where it comes close to the sill.
    EXPECT_DOUBLE_EQ(sv::semimodel(700, typedModel(1)), 0.03 + 0.12 * (1 - std::exp(-1.0)));
}

TEST(Semivariogram, EmptyClassesAreLeftOut)
{
    // Two clusters far apart: the middle classes hold no pair.
    Prepared p = prepare({{0, 0, 1}, {1, 0, 2}, {0, 1, 0.5}, {1, 1, 3}, {100, 100, 2}, {101, 100, 1}, {100, 101, 4}});
    // Within a cluster the points are at most 1.41 apart, between the clusters at least 140, and
    // no distance falls in between.
    const sv::Pairs pairs = sv::pairtable(p.in.points);
    const sv::Bins b = sv::calcbins(pairs, 10);
    int empty = 0;
    for (int j = 1; j <= 10; ++j)
        if (b.count[j] == 0) {
            ++empty;
            // An empty class has no mean distance and is marked MISSING, so code that walks the
            // classes has to look at the count before using the distance.
            EXPECT_EQ(b.bindvec[j], MISSING);
        }
    // Makes sure the fixture really produces empty classes; without them the comparison below
    // would set a table against its own copy.
    ASSERT_GT(empty, 5);
    // The fit and SSerror see the occupied classes alone: the same as on a
    // table that never had the empty ones.
    sv::Bins occupied;
    // The largest distance is carried over by hand, since only the classes are filtered, not the
    // extent they came from.
    occupied.maxxsemi = b.maxxsemi;
    occupied.bindvec.assign(1, 0.0);
    occupied.binsvec.assign(1, 0.0);
    occupied.count.assign(1, 0.0);
    for (int j = 1; j <= 10; ++j)
        if (b.count[j] > 0) {
            occupied.bindvec.push_back(b.bindvec[j]);
            occupied.binsvec.push_back(b.binsvec[j]);
            occupied.count.push_back(b.count[j]);
        }
    // The filler at index 0 is not a class, hence the minus one.
    occupied.numbins = static_cast<std::int32_t>(occupied.count.size()) - 1;
    for (std::int32_t model = 0; model <= 3; ++model) {
        // The same range goes into both fits, so that any difference can only come from how the
        // empty classes are treated.
        const sv::NonNegative f = sv::fitclasses(b, model, b.maxxsemi * 0.7);
        const sv::NonNegative g = sv::fitclasses(occupied, model, b.maxxsemi * 0.7);
        EXPECT_DOUBLE_EQ(f.nugget, g.nugget);
        EXPECT_DOUBLE_EQ(f.scale, g.scale);
        const gr::Model m{model, f.nugget, f.scale, b.maxxsemi * 0.7};
        EXPECT_DOUBLE_EQ(sv::sserror(b, m), sv::sserror(occupied, m));
        // The fit's own chisq and the error sum recomputed from its nugget and scale must agree,
        // or the search would rank models by a different measure than the one reported.
        EXPECT_TRUE(testutil::nearAbs(sv::sserror(b, m), f.chisq, 1e-12));
    }
}

// Classes set by hand at distances 1..4 with range 4.
sv::Bins classes(const std::vector<double>& gamma)
{
    // Fills the classes from index 1 with distances 1, 2, 3 and so on. A count of 1 marks them as
    // occupied, since a class with count 0 is left out of the fit, and gives them all the same
    // weight.
    sv::Bins b;
    b.numbins = static_cast<std::int32_t>(gamma.size());
    b.maxxsemi = 4;
    b.bindvec.assign(1, 0.0);
    b.binsvec.assign(1, 0.0);
    b.count.assign(1, 0.0);
    for (std::size_t j = 0; j < gamma.size(); ++j) {
        b.bindvec.push_back(1.0 + static_cast<double>(j));
        b.binsvec.push_back(gamma[j]);
        b.count.push_back(1);
    }
    return b;
}

TEST(Semivariogram, FitKeepsNuggetAndScaleNonNegative)
{
    // A steep rise through a negative intercept, a fall, and a rising set
    // with a free positive solution, each checked by the optimality
    // conditions of least squares on the quadrant.
    for (const auto& gamma :
         std::vector<std::vector<double>>{{0.0, 0.9, 1.9, 3.0}, {3, 2, 1.5, 0.5}, {1.2, 1.5, 1.7, 1.8}}) {
        const sv::Bins b = classes(gamma);
        const sv::NonNegative f = sv::fitclasses(b, 1, 4.0);
        EXPECT_GE(f.nugget, 0.0);
        EXPECT_GE(f.scale, 0.0);
        // For a least squares minimum with both coefficients held at or above zero, a positive
        // coefficient has gradient 0, and one resting at zero has a gradient of at least 0, so
        // raising it would not help. For the falling set 3, 2, 1.5, 0.5 the scale stays at 0 and
        // the nugget is the mean 1.75; the residuals 1.25, 0.25, -0.25, -1.25 against a rising
        // shape make g1 positive.
        double g0 = 0, g1 = 0; // half the gradient of the residual sum
        for (int j = 1; j <= b.numbins; ++j) {
            // The distance is divided by the same range 4 that was given to the fit. The sums need
            // no weights because the classes all have a count of 1.
            const double s = sv::shape(1, b.bindvec[j] / 4.0);
            const double e = b.binsvec[j] - f.nugget - f.scale * s;
            g0 -= e;
            g1 -= e * s;
        }
        for (const auto& [value, gradient] : {std::pair{f.nugget, g0}, std::pair{f.scale, g1}}) {
            if (value > 0)
                EXPECT_NEAR(gradient, 0.0, 1e-12);
            else
                EXPECT_GE(gradient, -1e-12);
        }
    }
}

TEST(Semivariogram, TooFewClassesSayOnce)
{
    // Two classes for two coefficients: every fit of Optimize says so; the
    // sink of one operation shows it once.
    base::RecordingSink sink;
    // Messages go to the recording sink while this object lives, which keeps them out of the
    // ordinary output.
    base::ScopedMessageSink scoped(sink);
    const gr::Model m = sv::optimize(classes({0.5, 1.0}));
    // The recording sink keeps repeats, so this counts the messages of the whole search and
    // changes if the set of candidate fits does.
    EXPECT_EQ(sink.messages.size(), 4004u);
    EXPECT_EQ(sink.texts().front(), sv::kTooFewPoints);
    // Even with too few classes the search returns a model that can be used, with its nugget still
    // not negative.
    EXPECT_GE(m.nugget, 0.0);
}

TEST(Gridding, TrendIsAddedAtEachNode)
{
    // Points on nodes of a 43 x 43 grid (spacing 0.25): the exact
    // interpolators give z back there.
    Prepared p = prepare({{0, 0, 1}, {10, 0, 4}, {0, 10, -2}, {10, 10, 7}, {5, 5, 3}, {2.5, 7.5, 0}});
    // The index arithmetic below depends on this edge: the region is 10.5 wide, and 42 steps of
    // 0.25 make 43 nodes. With another margin the points would no longer lie on nodes, so the test
    // stops here.
    ASSERT_DOUBLE_EQ(p.in.region.minx, -0.25);
    for (const auto algorithm : {gr::Algorithm::inverse, gr::Algorithm::spline, gr::Algorithm::multiquadric}) {
        p.in.algorithm = algorithm;
        p.in.neighbours = 3;
        const gr::Result r = gr::computegrid(p.in, p.trend, 43, 43, false);
        ASSERT_EQ(r.error, "");
        for (std::int32_t k = 1; k <= p.in.points.arrM; ++k) {
            // Columns count from the left edge and rows from the top, so y is subtracted from 43.
            // The point (2.5, 7.5) gives j = 11 + 1 = 12 and i = 43 - 31 = 12. Rounding keeps a
            // quotient slightly below a whole number from landing one node off.
            const int j = static_cast<int>(std::lround((p.in.points.arrx[k] + 0.25) / 0.25)) + 1;
            const int i = 43 - static_cast<int>(std::lround((p.in.points.arry[k] + 0.25) / 0.25));
            // The comparison is with the z values as read, not the residuals, so it fails if the
            // trend is left out or added at a neighbouring node.
            EXPECT_NEAR(r.grd[i][j], p.in.points.arrzorg[k], 1e-9) << "point " << k;
        }
    }
}

TEST(Gridding, NumbersAreLabelledWithNodes)
{
    Prepared p = prepare(meuse().points);
    const gr::Result r = gr::computegrid(p.in, p.trend, 5, 7, false);
    gr::Look look;
    // The hull is needed only for the last check, where cells outside it are masked.
    numlib::convexhull(p.in.points.arrx, p.in.points.arry, look.hullx, look.hully);
    const gr::Region& g = p.in.region;
    // The arguments are column first, then row, the reverse of grd. Column 0 and row 0 hold the
    // coordinates, their shared corner is blank, and row 1 is the top, so it is labelled with
    // maxy.
    EXPECT_EQ(gr::numberscell(r, look, false, false, 0, 0), "");
    EXPECT_EQ(gr::numberscell(r, look, false, false, 1, 0), base::formatGeneral(g.minx, 15));
    EXPECT_EQ(gr::numberscell(r, look, false, false, 7, 0), base::formatGeneral(g.maxx, 15));
    EXPECT_EQ(gr::numberscell(r, look, false, false, 0, 1), base::formatGeneral(g.maxy, 15));
    EXPECT_EQ(gr::numberscell(r, look, false, false, 0, 5), base::formatGeneral(g.miny, 15));
    EXPECT_EQ(gr::numberscell(r, look, false, false, 3, 2), base::formatGeneral(r.grd[2][3], 15));
    // Corners lie outside the hull of the points.
    EXPECT_EQ(gr::numberscell(r, look, false, true, 1, 1), "0");
}

TEST(Gridding, CountsNeighboursAndReading)
{
    struct Case {
        const char* text;
        bool count, neighbours;
    };
    // Two ranges are tested on the same texts: row counts from 2 to 2000, and neighbours from 0 to
    // the 7 points given. So "8" is a good count but too many neighbours, and "0" the reverse.
    for (const Case& c : std::vector<Case>{{"0", false, true},
                                           {"1", false, true},
                                           {"2", true, true},
                                           {"7", true, true},
                                           {"8", true, false},
                                           {"-1", false, false},
                                           {"2000", true, false},
                                           {"2001", false, false},
                                           {"abc", false, false}}) {
        EXPECT_EQ(gr::kRows.parse(c.text).has_value(), c.count) << c.text;
        EXPECT_EQ(gr::neighbourhood(7).parse(c.text).has_value(), c.neighbours) << c.text;
    }
    // A row with a missing x, y or z is skipped, and the limit of four applies to what remains:
    // five rows less two leaves three.
    const auto a = gr::readpoints(selection({{1, 2, 3}, {MISSING, 1, 1}, {4, 5, 6}, {7, 8, MISSING}, {1, 1, 1}}));
    EXPECT_EQ(a.error, gr::kFourRows);
    numlib::Tmyarray two = selection({{1, 2, 3}});
    // Only the stated column count is lowered; the array keeps its size. With a single row the
    // table is also too short, so the answer shows that columns are checked before rows.
    two.numcolumns = 2;
    EXPECT_EQ(gr::readpoints(two).error, gr::kThreeColumns);
    // Names follow their rows past the skipped ones.
    const auto b = gr::readpoints(selection({{1, 2, 3}, {MISSING, 1, 1}, {4, 5, 6}, {7, 8, 1}, {1, 9, 1}}));
    ASSERT_EQ(b.error, "");
    EXPECT_EQ(b.points.names, (StringList{"r1", "r3", "r4", "r5"}));
}

// The grid refuses its sizes and an inverse distance neighbourhood beyond
// the points in the words of their options, before any work.
TEST(Gridding, RefusesSizesAndNeighbourhoodOutOfRange)
{
    Prepared p = prepare({{0, 0, 1}, {1, 0, 5}, {0, 3, 2}, {4, 4, 7}, {2, 1, 3}});
    struct Case {
        std::int32_t M, N, neighbours;
        const char* error;
    };
    for (const Case& c :
         std::vector<Case>{{1, 10, 0, "Invalid value for Rows: enter a whole number from 2 to 2000"},
                           {10, 2001, 0, "Invalid value for Columns: enter a whole number from 2 to 2000"},
                           {10, 10, 6, "Invalid value for Neighbourhood: enter a whole number from 0 to 5"},
                           {10, 10, 5, ""}}) {
        // A copy for each case, so a refused neighbourhood does not carry over into the next one.
        gr::Input in = p.in;
        in.algorithm = gr::Algorithm::inverse;
        in.neighbours = c.neighbours;
        const gr::Result r = gr::computegrid(in, p.trend, c.M, c.N, false);
        EXPECT_EQ(r.error, c.error) << c.M << " " << c.N << " " << c.neighbours;
        // A grid is present exactly when the error is empty, so callers can test either one.
        EXPECT_EQ(r.grd.length() > 0, r.error.empty());
    }
}

TEST(Gridding, JackknifeNeighbourBounds)
{
    Prepared p = prepare({{0, 0, 1}, {1, 0, 5}, {0, 3, 2}, {4, 4, 7}, {2, 1, 3}});
    const gr::Points& q = p.in.points;
    // 0: the nearest other point's residual.
    p.in.neighbours = 0;
    // From point 1 at (0, 0) the nearest other point is number 2 at distance 1; from point 4 at
    // (4, 4) it is number 5 at about 3.61. The point itself, at distance 0, has to be left out, or
    // it would always be its own nearest.
    EXPECT_DOUBLE_EQ(gr::movingaverage_jack(1, p.in), q.arrz[2]);
    EXPECT_DOUBLE_EQ(gr::movingaverage_jack(4, p.in), q.arrz[5]);
    // arrM: the four others, no reading past them.
    p.in.neighbours = q.arrM;
    double sr = 0, sw = 0;
    for (int l = 2; l <= 5; ++l) {
        // The expected value is worked out independently, with weights of one over the distance,
        // not its square.
        const double d = std::hypot(q.arrx[l] - q.arrx[1], q.arry[l] - q.arry[1]);
        sr += q.arrz[l] / d;
        sw += 1 / d;
    }
    EXPECT_NEAR(gr::movingaverage_jack(1, p.in), sr / sw, 1e-14);
}

TEST(Gridding, SingularSystemsStop)
{
    base::RecordingSink sink;
    base::ScopedMessageSink scoped(sink);
    // Collinear points or all at one place: no trend plane, said of the points.
    gr::Read line = gr::readpoints(selection({{0, 0, 1}, {1, 1, 2}, {2, 2, 0}, {3, 3, 5}}));
    EXPECT_EQ(gr::trendplane(line.points).error, gr::kPointsOnALine);
    gr::Read place = gr::readpoints(selection({{5, 5, 5}, {5, 5, 5}, {5, 5, 5}, {5, 5, 5}, {5, 5, 5}}));
    EXPECT_EQ(gr::trendplane(place.points).error, gr::kPointsOnALine);
    // The failure is returned in the error text alone; a message as well would tell the user
    // twice.
    EXPECT_TRUE(sink.messages.empty());
    // Two points at one place: no spline and no kriging grid.
    Prepared p = prepare({{0, 0, 1}, {1, 0, 5}, {0, 3, 2}, {4, 4, 7}, {1, 0, 3}});
    // (without a nugget: gamma(0) = c0 would tell the two rows apart)
    p.in.model = gr::Model{0, 0.0, 1.0, 3.0};
    // The repeated point (1, 0) makes two rows of these systems equal, so they have no unique
    // solution. The trend plane still exists, because the other points are not on one line, and so
    // prepare succeeds.
    for (const auto algorithm : {gr::Algorithm::spline, gr::Algorithm::multiquadric, gr::Algorithm::kriging}) {
        // Cleared in each pass, so that a message can be traced to the algorithm that sent it.
        sink.messages.clear();
        p.in.algorithm = algorithm;
        EXPECT_EQ(gr::computegrid(p.in, p.trend, 10, 10, false).error, gr::kPointsAtOnePlace)
            << static_cast<int>(algorithm);
        EXPECT_TRUE(sink.messages.empty());
    }
    // A run whose progress asks to stop is cancelled, not failed.
    p.in.algorithm = gr::Algorithm::inverse;
    // The algorithm was set back to inverse distance first, since the others would end with the
    // error about coinciding points. A callback that returns false then leaves computegrid by an
    // exception, not by the error text.
    const base::ProgressCallback stop = [](std::int64_t, std::int64_t) { return false; };
    EXPECT_THROW(gr::computegrid(p.in, p.trend, 10, 10, false, stop), base::Cancelled);
}

TEST(Gridding, LargeCoordinatesAndValues)
{
    // UTM in centimetres and values far beyond 99999.
    Prepared p = prepare({{5.0e7, 6.0e8, 2e5},
                          {5.0e7 + 4000, 6.0e8, 3e5},
                          {5.0e7, 6.0e8 + 2000, 2.5e5},
                          {5.0e7 + 3000, 6.0e8 + 1000, 2.2e5}});
    const gr::Region& g = p.in.region;
    // The x extent is 4000, so half of it plus 5 percent is 2100 around the centre. The y extent
    // is only 2000 but gets the same half width, which keeps the region square.
    EXPECT_DOUBLE_EQ(g.minx, 5.0e7 + 2000 - 2100);
    EXPECT_DOUBLE_EQ(g.maxx, 5.0e7 + 2000 + 2100);
    EXPECT_DOUBLE_EQ(g.miny, 6.0e8 + 1000 - 2100);
    p.in.neighbours = 4;
    const gr::Result r = gr::computegrid(p.in, p.trend, 6, 6, false);
    graph::grcontext plot;
    gr::columnsPlot(plot, r, gr::Look{}, gr::PlotOptions{});
    // The search starts from a grid value instead of a fixed large number, which values of this
    // size could exceed.
    double lo = r.grd[1][1], hi = lo;
    for (int i = 1; i <= 6; ++i)
        for (int j = 1; j <= 6; ++j) {
            lo = std::min(lo, r.grd[i][j]);
            hi = std::max(hi, r.grd[i][j]);
        }
    // Confirms that the whole grid lies above 99999; only then do the next two checks show that
    // the colour scale follows the data and not a fixed starting limit.
    EXPECT_GT(lo, 99999);
    EXPECT_EQ(plot.colorscalemin, lo);
    EXPECT_EQ(plot.colorscalemax, hi);
}

} // namespace gridding_test
