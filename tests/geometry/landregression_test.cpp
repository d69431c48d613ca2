// Landmark configurations on one variable: the regression of the raw qset2
// vertebrae on log centroid size and the common allometric component of the
// apes against R (lm, cor.test, manova, prcomp), the value control's table,
// the refusal of a singular MANOVA on aligned data, and the CAC's counts and
// refusals.

#include "common/tolerance.h"

#include "base/messages.h"
#include "geometry/landcac.h"
#include "geometry/landlinreg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>
#include <tuple>

namespace landregression_test {

namespace llr = geometry::landlinreg;
namespace cac = geometry::landcac;
using testutil::nearRel;

struct Set {
    TarrayDD arr; // [1..M][1..N]: x, then the coordinates
    TarrayI groups;
    int M = 0, N = 0;
};

// Set `set` of the data fixture with its independent variable (or size) in column 1.
Set readSet(int set)
{
    static const auto t = testutil::readRefTable(testutil::dataPath("geometry/landmarks_regression_data.csv"));
    Set s;
    std::vector<const std::vector<double>*> rows;
    for (const auto& r : t.rows)
        if (static_cast<int>(r[0]) == set)
            rows.push_back(&r);
    s.M = static_cast<int>(rows.size());
    int coords = 0;
    while (coords < 16 && !std::isnan((*rows[0])[static_cast<std::size_t>(3 + coords)]))
        ++coords;
    s.N = coords + 1;
    s.arr = TarrayDD(s.M + 1, s.N + 1);
    s.groups.assign(static_cast<std::size_t>(s.M) + 1, 0);
    for (int i = 1; i <= s.M; ++i) {
        const auto& r = *rows[static_cast<std::size_t>(i - 1)];
        s.groups[static_cast<std::size_t>(i)] = static_cast<int>(r[1]);
        for (int j = 1; j <= s.N; ++j)
            s.arr[i][j] = r[static_cast<std::size_t>(j + 1)];
    }
    return s;
}

// (case, kind, i, j) -> value from the reference file.
const std::map<std::tuple<int, int, int, int>, double>& reference()
{
    static const auto values = [] {
        std::map<std::tuple<int, int, int, int>, double> m;
        const auto t = testutil::readRefTable(testutil::dataPath("geometry/landmarks_regression.csv"));
        for (const auto& r : t.rows)
            m[{static_cast<int>(r[0]), static_cast<int>(r[1]), static_cast<int>(r[2]), static_cast<int>(r[3])}] = r[4];
        return m;
    }();
    return values;
}
double ref(int c, int kind, int i, int j)
{
    return reference().at({c, kind, i, j});
}

class Messages : public ::testing::Test {
protected:
    base::RecordingSink sink;
    base::ScopedMessageSink scope{sink};
    std::vector<std::string> shown() const { return sink.texts(); }
};

using LandmarkRegression = Messages;

TEST_F(LandmarkRegression, RawVertebraeOnLogSizeEqualR)
{
    const Set s = readSet(1);
    ASSERT_EQ(s.M, 23);
    ASSERT_EQ(s.N, 13);
    EXPECT_EQ(llr::check(s.M, s.N), "");
    const llr::Result r = llr::compute(s.arr, s.M, s.N);
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_TRUE(shown().empty());
    testutil::WorstRow fits("coordinate fits", 1e-9);
    testutil::WorstRow ps("p of r", 1e-6);
    for (int j = 1; j <= 12; ++j) {
        const auto& f = r.reg.fits[static_cast<std::size_t>(j - 1)];
        const std::string row = "coordinate " + std::to_string(j);
        fits.addRel(row + " slope", f.slope, ref(1, 1, j, 1));
        fits.addRel(row + " slope error", f.errslope, ref(1, 1, j, 2));
        fits.addRel(row + " intercept", f.intercept, ref(1, 1, j, 3));
        fits.addRel(row + " intercept error", f.errintercept, ref(1, 1, j, 4));
        fits.addRel(row + " r", f.r, ref(1, 1, j, 5));
        ps.addRel(row, f.p, ref(1, 1, j, 6));
    }
    EXPECT_TRUE(fits.check());
    EXPECT_TRUE(ps.check());
    const auto& m = r.reg.manova;
    ASSERT_TRUE(m.ok);
    EXPECT_TRUE(nearRel(m.lambda, ref(1, 2, 1, 0), 1e-9));
    EXPECT_TRUE(nearRel(m.F, ref(1, 2, 2, 0), 1e-9));
    EXPECT_EQ(m.df1, 12);
    EXPECT_EQ(m.df2, 10);
    EXPECT_TRUE(nearRel(m.p, ref(1, 2, 5, 0), 1e-6));
    EXPECT_TRUE(nearRel(r.reg.R2, ref(1, 2, 6, 0), 1e-9));
    EXPECT_TRUE(nearRel(r.reg.MSE, ref(1, 2, 7, 0), 1e-9));
    EXPECT_NE(model::linmultivar::report(r.reg).find("<b>Wilks\u00b4 lambda:</b><ind x=\"120\">0.002313<br>"),
              std::string::npos)
        << model::linmultivar::report(r.reg);
    // The reference shape is the prediction at the midrange.
    const double mid = (r.minsco + r.maxsco) / 2;
    EXPECT_EQ(r.range.value, mid);
    for (int j = 1; j <= 12; ++j) {
        const auto& f = r.reg.fits[static_cast<std::size_t>(j - 1)];
        EXPECT_DOUBLE_EQ(r.meanshape[static_cast<std::size_t>(j)], f.intercept + mid * f.slope);
    }
}

TEST_F(LandmarkRegression, SingularAndTooSmallManovaFail)
{
    // Aligned configurations: E is singular up to rounding (R: "residuals have rank 14 < 16").
    ASSERT_EQ(ref(3, 1, 1, 0), 1);
    const Set g = readSet(4);
    ASSERT_EQ(g.N, 17);
    llr::Result r = llr::compute(g.arr, g.M, g.N);
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_FALSE(r.reg.manova.reached);
    EXPECT_NE(model::linmultivar::report(r.reg).find("<b>MANOVA</b><br><b>FAILED</b>"), std::string::npos)
        << model::linmultivar::report(r.reg);
    EXPECT_TRUE(shown().empty());

    // Three rows, one landmark: df2 = 0.
    TarrayDD small(4, 4);
    const double cells[3][3] = {{1, 0.5, 2}, {2, 0.1, 3}, {4, 0.7, 1}};
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
            small[i][j] = cells[i - 1][j - 1];
    r = llr::compute(small, 3, 3);
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_NE(model::linmultivar::report(r.reg).find("<b>FAILED</b>"), std::string::npos);
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown().back(), "Need two more cases than variables for MANOVA");

    // A constant independent variable ends the computation; its text travels
    // in the result, which the window's run shows.
    for (int i = 1; i <= 3; ++i)
        small[i][1] = 7;
    r = llr::compute(small, 3, 3);
    EXPECT_EQ(r.error, model::linmultivar::kZeroVarX);
    EXPECT_EQ(shown().size(), 1u);

    // A missing cell, the independent one included, takes its column's mean.
    small[1][1] = 1;
    small[2][1] = MISSING;
    small[3][2] = MISSING;
    r = llr::compute(small, 3, 3);
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_EQ(r.arr[2][1], 4);
    EXPECT_EQ(r.arr[3][2], 0.3);
}

TEST(LandmarkRegressionChecks, SelectionAndValueRange)
{
    EXPECT_EQ(llr::check(2, 5), llr::kTooSmall);
    EXPECT_EQ(llr::check(3, 2), llr::kTooSmall);
    EXPECT_EQ(llr::check(3, 4), llr::kOddColumns);
    EXPECT_EQ(llr::check(3, 3), "");
    const struct {
        double lo, hi, minimum, maximum, step;
    } cases[] = {
        {0.3, 0.5, 0.0, 0.8, 0.05},     // w = 0.8
        {100, 3000, -4250, 7350, 500},  // w = 11600
        {10, 20, -5, 35, 0.5},          // w = 40
        {1, 1.01, 0.985, 1.025, 0.001}, // w = 0.04
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lo);
        const llr::ValueRange v = llr::valueRange(c.lo, c.hi);
        EXPECT_NEAR(v.minimum, c.minimum, 1e-12);
        EXPECT_NEAR(v.maximum, c.maximum, 1e-12);
        EXPECT_EQ(v.step, c.step);
        EXPECT_EQ(v.value, (c.lo + c.hi) / 2);
    }
    // Every bound of the step table, just above and at it.
    const double bounds[] = {10000, 5000, 1000, 500, 100, 50, 10, 1, 0.5, 0.1, 0.05};
    const double steps[] = {500, 100, 50, 10, 5, 1, 0.5, 0.1, 0.05, 0.01, 0.005, 0.001};
    for (std::size_t i = 0; i < std::size(bounds); ++i) {
        EXPECT_EQ(llr::valueStep(bounds[i] * 1.0001), steps[i]);
        EXPECT_EQ(llr::valueStep(bounds[i]), steps[i + 1]);
    }
}

using CommonAllometricComponent = Messages;

cac::Input inputOf(const Set& s)
{
    cac::Input in;
    in.arr = s.arr;
    in.M = s.M;
    in.N = s.N - 1;
    in.groups = s.groups;
    in.ngroups = 6;
    return in;
}

TEST_F(CommonAllometricComponent, ApesEqualR)
{
    const Set s = readSet(5);
    ASSERT_EQ(s.M, 167);
    const cac::Result r = cac::compute(inputOf(s), {});
    ASSERT_EQ(r.error, "");
    const cac::Decomposition& d = r.dec;
    EXPECT_EQ(r.numcomp, 13);
    EXPECT_EQ(r.listed, 13);
    testutil::WorstRow a("CAC", 1e-9);
    for (int j = 1; j <= 16; ++j)
        a.addAbs("a " + std::to_string(j), d.a[static_cast<std::size_t>(j)], ref(2, 1, j, 0));
    EXPECT_TRUE(a.check());
    testutil::WorstRow eig("RSC eigenvalues", 1e-10);
    for (int k = 1; k <= 12; ++k)
        eig.addRel("d " + std::to_string(k), d.d[static_cast<std::size_t>(k)], ref(2, 2, k, 0));
    EXPECT_TRUE(eig.check());
    for (int k = 13; k <= 16; ++k)
        EXPECT_NEAR(d.d[static_cast<std::size_t>(k)], ref(2, 2, k, 0), 1e-12 * d.d[1]);
    // Aligned configurations make many loading sums vanish up to rounding;
    // there the sign rule follows the rounding, so the sign is taken from R.
    testutil::WorstRow load("RSC loadings", 1e-8), sc("scores", 1e-8);
    std::vector<double> sign(14, 1.0);
    for (int k = 1; k <= 12; ++k) {
        double sum = 0, dot = 0;
        for (int j = 1; j <= 16; ++j) {
            sum += ref(2, 3, j, k);
            dot += ref(2, 3, j, k) * cac::loading(d, j, k + 1, false);
        }
        if (std::fabs(sum) < 1e-9)
            sign[static_cast<std::size_t>(k + 1)] = dot < 0 ? -1 : 1;
        else
            EXPECT_GT(dot, 0) << "RSC " << k;
    }
    for (int k = 1; k <= 12; ++k)
        for (int j = 1; j <= 16; ++j)
            load.addAbs("v " + std::to_string(j) + "," + std::to_string(k),
                        sign[static_cast<std::size_t>(k + 1)] * cac::loading(d, j, k + 1, false), ref(2, 3, j, k));
    for (int c = 1; c <= 13; ++c)
        for (int i = 1; i <= s.M; ++i) {
            const double f = sign[static_cast<std::size_t>(c)];
            sc.addAbs("score " + std::to_string(i) + "," + std::to_string(c), f * cac::score(d, i, c, false),
                      ref(2, 4, i, c));
            if (c > 1)
                sc.addAbs("scaled score " + std::to_string(i) + "," + std::to_string(c),
                          f * cac::score(d, i, c, true) * std::sqrt(d.d[static_cast<std::size_t>(c - 1)]),
                          ref(2, 4, i, c));
        }
    EXPECT_TRUE(load.check());
    EXPECT_TRUE(sc.check());
    // The CAC is never scaled.
    EXPECT_EQ(cac::score(d, 5, 1, true), cac::score(d, 5, 1, false));
    EXPECT_EQ(cac::loading(d, 5, 1, true), d.a[5]);
    EXPECT_TRUE(nearRel(d.R2, ref(2, 5, 1, 0), 1e-9));
    // The total over the listed RSCs.
    double total = 0;
    for (int k = 1; k <= 12; ++k)
        total += d.d[static_cast<std::size_t>(k)];
    EXPECT_TRUE(nearRel(r.total, total, 1e-14));
}

// Three groups whose mean sizes differ, shapes a line in size within each:
// R2 is the share of the pooled within-group regression (R's lm on the
// group-centred data), 1 without noise, where the groups' size differences
// count for nothing. Without noise nothing is left beside the CAC, so the
// window says the residual variance is zero instead of listing rounding.
TEST_F(CommonAllometricComponent, R2IsThePooledWithinGroupShare)
{
    for (const auto& [set, refcase] : {std::pair{6, 4}, {7, 5}}) {
        SCOPED_TRACE(set);
        cac::Input in = inputOf(readSet(set));
        in.ngroups = 3;
        TarrayDD shape(in.M + 1, in.N + 1);
        TarrayE sizes(static_cast<std::size_t>(in.M) + 1);
        for (int i = 1; i <= in.M; ++i) {
            sizes[static_cast<std::size_t>(i)] = in.arr[i][1];
            for (int j = 1; j <= in.N; ++j)
                shape[i][j] = in.arr[i][j + 1];
        }
        int err = 0;
        const cac::Decomposition d = cac::decompose(shape, sizes, in.groups, 3, in.M, in.N, err);
        ASSERT_EQ(err, 0);
        EXPECT_TRUE(nearRel(d.R2, ref(refcase, 5, 1, 0), 1e-12));
        const cac::Result r = cac::compute(in, {.logsizes = false});
        EXPECT_EQ(r.error, set == 6 ? cac::kTotalVarianceZero : "");
    }
}

TEST_F(CommonAllometricComponent, WithoutGroupsXIsTheCentredData)
{
    Set s = readSet(5);
    s.groups.assign(s.groups.size(), 0);
    cac::Input in = inputOf(s);
    in.ngroups = 0;
    const cac::Result r = cac::compute(in, {.logsizes = false});
    ASSERT_EQ(r.error, "");
    double worst = 0, largest = 0;
    for (int i = 1; i <= s.M; ++i)
        for (int j = 1; j <= 16; ++j) {
            worst = std::max(worst, std::fabs(r.dec.X[i][j] - r.dec.landcenter[i][j]));
            largest = std::max(largest, std::fabs(r.dec.landcenter[i][j]));
        }
    EXPECT_LT(worst, 1e-13 * largest);
    EXPECT_EQ(r.sizes[3], s.arr[3][1]);
}

TEST_F(CommonAllometricComponent, CountsAndRefusals)
{
    // Deterministic configurations of k landmarks whose sizes vary.
    const auto make = [](int M, int k) {
        cac::Input in;
        in.M = M;
        in.N = 2 * k;
        in.arr = TarrayDD(M + 1, in.N + 2);
        for (int i = 1; i <= M; ++i) {
            in.arr[i][1] = 1 + 0.1 * i;
            for (int j = 1; j <= in.N; ++j)
                in.arr[i][j + 1] = std::sin(1.3 * i * j + 0.7 * j) + 0.05 * i * (j % 3);
        }
        return in;
    };
    const struct {
        int M, k, numcomp, listed;
        const char* error;
    } cases[] = {
        {2, 4, 1, 1, cac::kTotalVarianceZero}, // two specimens: only "CAC"
        {8, 2, 1, 1, cac::kTotalVarianceZero}, // two landmarks
        {30, 10, 17, 17, ""},                  // the CAC and RSC 1..16
        {6, 10, 5, 5, ""},                     // more coordinates than specimens
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.M) + " x " + std::to_string(c.k));
        const cac::Result r = cac::compute(make(c.M, c.k), {});
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(r.numcomp, c.numcomp);
        EXPECT_EQ(r.listed, c.listed);
    }
    // The checks, in the window's order.
    cac::Input in = make(6, 3);
    EXPECT_EQ(cac::check(in), "");
    in.arr[2][4] = MISSING;
    EXPECT_EQ(cac::check(in), base::kMissingNotSupported);
    in.arr[2][1] = MISSING; // a missing size passes the positivity test, not the next one
    EXPECT_EQ(cac::check(in), base::kMissingNotSupported);
    in.arr[3][1] = 0;
    EXPECT_EQ(cac::check(in), cac::kSizesNotPositive);
    in.N = 5;
    EXPECT_EQ(cac::check(in), cac::kOddColumns);
    in.M = 1;
    EXPECT_EQ(cac::check(in), cac::kTooSmall);
    in = make(6, 3);
    in.N = 10002;
    EXPECT_EQ(cac::check(in), cac::kTooManyColumns);
    // Equal sizes: no direction for the CAC.
    in = make(6, 3);
    for (int i = 1; i <= 6; ++i)
        in.arr[i][1] = 2.5;
    EXPECT_EQ(cac::compute(in, {}).error, cac::kZeroVarX);
    EXPECT_TRUE(shown().empty());
}

} // namespace landregression_test
