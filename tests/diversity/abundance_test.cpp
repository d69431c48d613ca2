// Abundance models and species packing: the rank models, the log series,
// the chi-square tests and the log-normal fit on BCI against R, E1 against
// SciPy, the theta table, the octave rules; the Gaussian fits against SciPy's
// curve_fit and the degenerate taxa.

#include "common/testdata.h"
#include "bcidata.h"

#include "base/messages.h"
#include "diversity/abundance.h"
#include "diversity/speciespack.h"
#include "diversity/thetatable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace abundancetest {
namespace {

namespace ab = diversity::abundance;
namespace sp = diversity::speciespack;

// case,quantity -> values by index.
std::map<std::string, std::vector<double>> reference()
{
    // Values are appended in file order under the "case,quantity" key. The index field is read
    // past but never used, so the rows of one key must already be sorted by index. The vectors
    // start at 0, while the fitted arrays they are compared with start at 1. Only lines beginning
    // with '#' are skipped; std::stod throws on a line without a numeric fourth field.
    std::map<std::string, std::vector<double>> out;
    std::ifstream in(ORVO_TEST_DATA + "/diversity/abundance.csv");
    std::string line;
    while (std::getline(in, line)) {
        if (line[0] == '#')
            continue;
        std::istringstream row(line);
        std::string c, q, i, v;
        std::getline(row, c, ',');
        std::getline(row, q, ',');
        std::getline(row, i, ',');
        std::getline(row, v, ',');
        out[c + "," + q].push_back(std::stod(v));
    }
    return out;
}

// Plot 1 of t(BCI), or every plot pooled, as a column [1..225].
TarrayE bciSample(bool pooled)
{
    const auto cols = divtest::bciColumns();
    // Slot 0 is padding and stays 0.0, because the summing loop starts at 1. Pooling adds the
    // plots species by species, so each column must list the species in the same order.
    TarrayE v(cols[0].size(), 0.0);
    for (std::size_t c = 0; c < (pooled ? cols.size() : 1); ++c)
        for (std::size_t j = 1; j < v.size(); ++j)
            v[j] += cols[c][j];
    return v;
}

// The count passed on is size() - 1, since element 0 is padding. A literal such as {0, 3, 3, 3} is
// therefore a sample of three abundances.
ab::Fit fitOf(ab::Model model, const TarrayE& v, bool test = true)
{
    return ab::fit(model, v, static_cast<std::int32_t>(v.size()) - 1, test);
}

// The tolerance scales with the reference value, so a reference of 0 demands exact equality. A NaN
// on either side fails.
void expectRelative(double got, double want, double tol, const std::string& what)
{
    EXPECT_NEAR(got, want, tol * std::fabs(want)) << what;
}

TEST(AbundanceModels, RankModelsAndTheirTestsEqualR)
{
    const auto ref = reference();
    base::RecordingSink sink;
    // Messages go to this sink until the end of the test, so the two cases after the loop report
    // into it as well.
    const base::ScopedMessageSink scope(sink);
    for (const char* c : {"bci1", "pooled"}) {
        const std::string k = c;
        const TarrayE v = bciSample(k == "pooled");
        const ab::Fit stick = fitOf(ab::Model::BrokenStick, v);
        const auto& want = ref.at(k + ",stick");
        // This has to be fatal: the loop below indexes the fitted array by the reference length.
        ASSERT_EQ(static_cast<std::size_t>(stick.S), want.size());
        for (std::size_t r = 1; r <= want.size(); ++r)
            expectRelative(stick.expected[r], want[r - 1], 1e-12, k + " stick " + std::to_string(r));
        const ab::Fit geo = fitOf(ab::Model::Geometric, v);
        expectRelative(geo.a, ref.at(k + ",geomcoef")[0], 1e-12, k + " a");
        expectRelative(geo.b, ref.at(k + ",geomcoef")[1], 1e-12, k + " b");
        // chi-square on the same bins; p through gammaq, whose continued
        // fraction stops at a relative change of 3e-7.
        for (const auto& [fitted, name] : {std::pair{&stick, "stickchi"}, std::pair{&geo, "geomchi"}}) {
            // The reference triple is chi-square, degrees of freedom and p, in that order.
            const auto& chi = ref.at(k + "," + name);
            ASSERT_TRUE(fitted->chi.done) << k << name;
            expectRelative(fitted->chi.chsq, chi[0], 1e-12, k + name);
            EXPECT_EQ(fitted->chi.df, chi[1]) << k << name;
            // The added 1e-300 keeps the tolerance above zero when the reference p is 0 or so
            // small that the relative part underflows.
            EXPECT_NEAR(fitted->chi.prob, chi[2], 1e-6 * chi[2] + 1e-300) << k << name;
        }
    }
    // The BCI fits must be silent. This also empties the question for the check at the end, where
    // the sink must hold exactly one message.
    EXPECT_TRUE(sink.messages.empty());

    // Halving abundances: k = 0.5.
    TarrayE halves = {0, 64, 32, 16, 8, 4, 2, 1};
    // Each abundance is half the one before it, from 64 down to 1, so the geometric fit is exact
    // and the label needs no rounding.
    const ab::Fit h = fitOf(ab::Model::Geometric, halves, false);
    EXPECT_EQ(ab::labels(h)[0], "k: 0.5");
    // Equal abundances: "Zero variance on Y", nothing fitted.
    const ab::Fit flat = fitOf(ab::Model::Geometric, TarrayE{0, 3, 3, 3}, false);
    EXPECT_FALSE(flat.fitted);
    EXPECT_EQ(sink.texts(), std::vector<std::string>{"Zero variance on Y"});
}

TEST(AbundanceModels, LogSeries)
{
    const auto ref = reference();
    const ab::Fit pooled = fitOf(ab::Model::LogSeries, bciSample(true), false);
    // x and alpha are tied by x = N / (N + alpha): 21457 / (21457 + 35.05477) = 0.998369.
    EXPECT_NEAR(pooled.x, 0.998369, 5e-7);
    EXPECT_NEAR(pooled.alpha, 35.05477, 1e-5);
    expectRelative(pooled.alpha, ref.at("pooled,fisher")[0], 1e-6, "alpha");
    ASSERT_TRUE(pooled.fitted);
    double sum = 0.0;
    for (std::int32_t r = 1; r <= pooled.S; ++r)
        sum += pooled.expected[static_cast<std::size_t>(r)];
    // The expected abundances over all S ranks must add up to the number of individuals in the
    // sample, 21457.
    EXPECT_NEAR(sum, 21457.0, 1e-8);
    EXPECT_EQ(ab::labels(pooled)[0], "alpha: 35.05");
    EXPECT_EQ(ab::labels(pooled)[1], "x:     0.9984");

    // alpha and x against the root of S = alpha ln(1 + N/alpha) in R, over
    // the whole range of x: mostly singletons (N/S below 1/ln 2), fractional
    // abundances, many species, one species in 100,000 individuals, and
    // nearly as many species as individuals.
    struct Row {
        double N, S, alpha, x;
    };
    // R version 4.2.2 Patched (2022-11-10 r83330), vegan 2.6.4: tests/reference/logseries.R
    const Row rows[] = {
        {14, 10, 15.648726734664379, 0.47219565701051275},
        {5, 4, 9.284141407600174, 0.35003853975707955},
        {11, 10, 53.280556736263989, 0.17112484020839744},
        {4.5, 3, 3.9334535143089484, 0.53358923391999491},
        {21457, 225, 35.0547728811623, 0.99836894269758725},
        {120030, 4001, 796.76551266245053, 0.99340572008791428},
        {100000, 1, 0.070603511025837368, 0.99999929396538834},
        {1000000, 999000, 499333444.47407103, 0.0019986671109926638},
    };
    for (const Row& r : rows) {
        const double a = ab::logseriesAlpha(r.N, r.S);
        expectRelative(a, r.alpha, 1e-12, "alpha " + std::to_string(r.N) + " " + std::to_string(r.S));
        // Only alpha is solved for; x follows from it. For the first row, 14 / (14 + 15.6487) =
        // 0.4722.
        expectRelative(r.N / (r.N + a), r.x, 1e-12, "x " + std::to_string(r.N) + " " + std::to_string(r.S));
    }
    // The window's sample of mostly singletons (vegan's fisherfit: alpha 15.6487).
    const ab::Fit singles = fitOf(ab::Model::LogSeries, TarrayE{0, 1, 1, 1, 1, 1, 1, 1, 2, 2, 3}, false);
    // Seven ones, two twos and a three give N = 14 and S = 10, which is the first row of the
    // table, now reached through fit() instead of the solver alone.
    expectRelative(singles.alpha, rows[0].alpha, 1e-12, "singletons alpha");
    EXPECT_EQ(ab::labels(singles)[0], "alpha: 15.65");
    EXPECT_EQ(ab::labels(singles)[1], "x:     0.4722");
    ASSERT_TRUE(singles.fitted);
    EXPECT_GT(singles.expected[1], singles.expected[10]);

    // No more individuals than species: no finite alpha, no model, no test.
    base::RecordingSink sink;
    const base::ScopedMessageSink scope(sink);
    // The first sample has N = S = 3, the second N = 1.5 below S = 3. The test is left switched on
    // here, so tested being false shows that the fit itself declined to run it.
    for (const TarrayE& v : {TarrayE{0, 1, 1, 1}, TarrayE{0, 0.5, 0.5, 0.5}}) {
        const ab::Fit none = fitOf(ab::Model::LogSeries, v);
        EXPECT_TRUE(std::isnan(none.alpha) && std::isnan(none.x));
        EXPECT_TRUE(std::isnan(none.expected[1]) && std::isnan(none.expected[3]));
        EXPECT_FALSE(none.tested);
        EXPECT_EQ(ab::labels(none)[0], "alpha: NA");
        EXPECT_EQ(ab::labels(none)[1], "x:     NA");
    }
    EXPECT_TRUE(sink.messages.empty());
}

TEST(AbundanceModels, ExpintAgainstScipyAndItsFailures)
{
    std::ifstream in(ORVO_TEST_DATA + "/diversity/expint.csv");
    std::string line;
    int n = 0;
    bool below = false, above = false;
    while (std::getline(in, line)) {
        if (line[0] == '#')
            continue;
        const double x = std::stod(line.substr(0, line.find(',')));
        const double e = std::stod(line.substr(line.find(',') + 1));
        // The stopping rules bound the last term or factor at 1e-7, not the
        // error: up to 1.7e-7 relative just above 1.
        expectRelative(ab::expint(x), e, x > 1.0 && x < 1.2 ? 2e-7 : 1e-7, "E1(" + line + ")");
        // expint works by a series up to 1 and by a continued fraction above it. The two flags
        // make sure the file exercises both.
        below = below || x <= 1.0;
        above = above || x > 1.0;
        ++n;
    }
    EXPECT_TRUE(below && above);
    // Without the count, a missing or shortened file would let the loop pass after checking little
    // or nothing.
    EXPECT_EQ(n, 65);
    EXPECT_EQ(ab::expint(0.0), 0.0);
    base::RecordingSink sink;
    const base::ScopedMessageSink scope(sink);
    // With 2 as the second argument neither method converges, and each returns the sentinel
    // -2147483647 and reports its own message. The order of the two calls fixes the order of the
    // texts below.
    EXPECT_EQ(ab::expint(1.5, 2), -2147483647.0);
    EXPECT_EQ(ab::expint(0.5, 2), -2147483647.0);
    EXPECT_EQ(sink.texts(),
              (std::vector<std::string>{"Continued fraction failed in expint", "Series failed in expint"}));
    // Too few bins.
    TarrayE bins = {0, 5, 3}, ebins = {0, 4, 4};
    EXPECT_FALSE(ab::chsone(bins, ebins, 2, 2).done);
    EXPECT_EQ(sink.texts().back(), "Error in chi-square - too few bins");
}

TEST(AbundanceModels, ThetaTableAndLognormal)
{
    struct Row {
        double gamma, theta;
    };
    for (const Row& r :
         {Row{0.050, 0.0}, Row{0.100, 0.00090}, Row{0.200, 0.02236}, Row{0.278, 0.07507}, Row{0.300, 0.09815},
          Row{0.400, 0.2678}, Row{0.490, 0.5555}, Row{0.500, 0.5989}, Row{0.600, 1.228}, Row{0.700, 2.477},
          Row{0.706, 2.586}, Row{0.800, 5.33}, Row{0.850, 8.39}, Row{0.859, 9.18}}) {
        // Gamma runs in steps of 0.001 from 0.050, which is row 1: 0.278 gives 278 - 49 = 229,
        // stored at index 228. Rounding matters because the product may fall just below the whole
        // number, and truncation would then pick the row before.
        const auto a = static_cast<std::size_t>(std::lround(r.gamma * 1000.0) - 49);
        EXPECT_EQ(ab::kThetaTable[a - 1], r.theta) << r.gamma;
    }
    EXPECT_EQ(ab::THETA(0.0499), 0.0);
    const double mid = ab::THETA(0.4005);
    // 0.4005 lies halfway between 0.400 at index 350 and 0.401 at index 351, so interpolation must
    // give their mean.
    EXPECT_NEAR(mid, 0.5 * (ab::kThetaTable[350] + ab::kThetaTable[351]), 1e-4 * mid);
    EXPECT_NEAR(ab::THETA(0.95), 34.407, 1e-3);
    EXPECT_NEAR(ab::THETA(0.99), 194.09, 1e-2);
    // Theta climbs steeply towards gamma = 1, from about 34 at 0.95 to 194 at 0.99, and has no
    // finite value at 1 itself.
    EXPECT_TRUE(std::isnan(ab::THETA(1.0)));

    // Octaves: 2 in octave 2, 1.9 in octave 1, 0.9 and 40000 in none.
    const ab::Fit oct = fitOf(ab::Model::LogNormal, TarrayE{0, 2, 1.9, 0.9, 40000, 5, 9}, false);
    // m counts only the abundances that fall in an octave: 2, 1.9, 5 and 9. Octave k is stored at
    // index k + 1, so 5 in octave 3 lands at index 4 and 9 in octave 4 at index 5.
    EXPECT_EQ(oct.m, 4);
    EXPECT_EQ(oct.octaves[2], 1.0); // octave 1
    EXPECT_EQ(oct.octaves[3], 1.0); // octave 2
    EXPECT_EQ(oct.octaves[4], 1.0);
    EXPECT_EQ(oct.octaves[5], 1.0);
    // Fewer than two octave abundances: "NA", bars only.
    const ab::Fit one = fitOf(ab::Model::LogNormal, TarrayE{0, 0.5, 40000, 3}, false);
    // Only the 3 is counted here. The fit still reports success so that the bars can be drawn, and
    // labelled tells that the parameters are not available.
    EXPECT_TRUE(one.fitted);
    EXPECT_FALSE(one.labelled);
    EXPECT_EQ(ab::labels(one)[0], "Mean:     NA");

    const auto ref = reference();
    for (const char* c : {"bci1", "pooled"}) {
        const std::string k = c;
        const ab::Fit f = fitOf(ab::Model::LogNormal, bciSample(k == "pooled"));
        const auto& ln = ref.at(k + ",lognormal");
        expectRelative(f.mu, ln[0], 1e-9, k + " mu");
        expectRelative(f.sigma2, ln[1], 1e-9, k + " sigma2");
        expectRelative(f.sstar, ln[2], 1e-9, k + " S*");
        EXPECT_EQ(f.m, ln[3]);
        const auto& O = ref.at(k + ",octaves");
        const auto& E = ref.at(k + ",expected");
        for (std::size_t j = 1; j <= 16; ++j) {
            // The observed octaves are shifted by one slot against the expected ones: octave j is
            // octaves[j + 1] but E[j].
            EXPECT_EQ(f.octaves[j + 1], O[j - 1]) << k << j;
            expectRelative(f.E[j], E[j - 1], 1e-9, k + " E" + std::to_string(j));
        }
        const auto& chi = ref.at(k + ",lognormalchi");
        ASSERT_TRUE(f.chi.done);
        expectRelative(f.chi.chsq, chi[0], 1e-9, k + " chi");
        EXPECT_NEAR(f.chi.prob, chi[2], 1e-6 * chi[2]) << k;
    }
}

TEST(SpeciesPacking, FitsEqualCurveFitAndTheDegenerateTaxa)
{
    const auto rows = divtest::readRows("speciespack_data.csv");
    const auto M = static_cast<std::int32_t>(rows.size());
    const auto cols = static_cast<std::int32_t>(rows[0].size());
    const TarrayDD arr = divtest::matrixOf(rows);
    const sp::Result r = sp::compute(arr, M, cols);
    // The first column is the gradient and each further column is a taxon, so N is one less than
    // the number of columns passed in.
    ASSERT_EQ(r.N, 20);
    int n = 0;
    for (const auto& v : divtest::readRows("speciespack_fit.csv")) {
        // The first field is the taxon number, counted from 1, and indexes the result vectors
        // directly.
        const auto j = static_cast<std::size_t>(v[0]);
        expectRelative(r.avec[j], v[1], 1e-6, "a " + std::to_string(j));
        expectRelative(r.bvec[j], v[2], 1e-6, "u " + std::to_string(j));
        expectRelative(r.cvec[j], v[3], 1e-6, "t " + std::to_string(j));
        expectRelative(r.r2vec[j], v[4], 1e-6, "R2 " + std::to_string(j));
        ++n;
    }
    EXPECT_EQ(n, 20);

    // One presence: t = (maxx - minx) / 100, no fit; all abundances zero or
    // no valid row: not fitted, NaN; constant abundance: R^2 NaN.
    TarrayDD small(5, 6);
    // The gradient is 1, 3, 5, 11. The taxa after it are one with a single presence, one all zero,
    // one all missing and one constant at 2.
    const double cells[4][5] = {
        {1, 0, 0, MISSING, 2}, {3, 7, 0, MISSING, 2}, {5, 0, 0, MISSING, 2}, {11, 0, 0, MISSING, 2}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 5; ++j)
            small[i + 1][j + 1] = cells[i][j];
    const sp::Result s = sp::compute(small, 4, 5);
    // The single presence supplies the values directly: height 7 from its abundance, optimum 3
    // from its gradient value, and tolerance (11 - 1) / 100 = 0.1.
    EXPECT_EQ(s.avec[1], 7.0);
    EXPECT_EQ(s.bvec[1], 3.0);
    EXPECT_DOUBLE_EQ(s.cvec[1], 0.1);
    for (const std::size_t j : {2u, 3u}) {
        EXPECT_FALSE(s.valid[j]) << j;
        for (const double v : {s.avec[j], s.bvec[j], s.cvec[j], s.r2vec[j]})
            EXPECT_TRUE(std::isnan(v)) << j;
    }
    // A constant abundance has no variation about its mean, which leaves R^2 without a
    // denominator.
    EXPECT_TRUE(std::isnan(s.r2vec[4]));
    EXPECT_EQ(s.minx, 1.0);
    EXPECT_EQ(s.maxx, 11.0);
}

} // namespace
} // namespace abundancetest
