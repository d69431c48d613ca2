// The runs, Mann-Kendall, point-event and Markov tests against R (tseries'
// runs.test, cor.test with Kendall's tau, transcriptions of the point-event
// statistics and of the Markov chain) and the hand-worked cases.

#include "timeseries/mannkendall.h"
#include "timeseries/markov.h"
#include "timeseries/pointevents.h"
#include "timeseries/runs.h"

#include "base/format.h"
#include "common/tolerance.h"
#include "numlib/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace seriestests_test {

using namespace timeseries;
using testutil::nearRel;

// erfcomp, which gives every normal p here, is an approximation good to
// about 1.2e-7 relative.
constexpr double kErfcomp = 2e-7;

// Rows "case,key,index,value" (key a word), blanks trimmed.
struct Keyed {
    std::map<std::string, std::map<int, std::vector<double>>> values; // key -> case -> values in order
    // at() throws for a key, case or value that the file does not have, so a misspelt key fails
    // the test instead of comparing with a zero.
    double scalar(const std::string& key, int c) const { return values.at(key).at(c).at(0); }
};

// Groups the rows of a reference file by key and case. The files differ in their first two
// columns: series_tests.csv begins with the case, markov_r.csv with the key. The index column is
// not read, so a value takes its position from the row order, and shuffled rows would give wrong
// vectors.
Keyed readKeyed(const std::string& file, bool caseFirst)
{
    Keyed k;
    for (auto cells : testutil::readCsvCells(testutil::dataPath(file))) {
        for (auto& c : cells)
            c.erase(std::remove(c.begin(), c.end(), ' '), c.end());
        // stoi and stod throw on words, so a heading line must not reach this point.
        if (caseFirst)
            k.values[cells[1]][std::stoi(cells[0])].push_back(std::stod(cells[3]));
        else
            k.values[cells[0]][std::stoi(cells[1])].push_back(std::stod(cells[3]));
    }
    return k;
}

const Keyed& rSeries()
{
    // Read once, on first use, and shared by the tests. A test that needs another order, such as
    // the sorted coal dates, takes a copy.
    static const Keyed k = readKeyed("timeseries/series_tests.csv", true);
    return k;
}

// The arrays of the tested code count from 1: element 0 is a filler and n values need n + 1
// elements, so {7, 8} becomes {0, 7, 8}.
TarrayE oneBased(const std::vector<double>& v)
{
    TarrayE a(1, 0.0);
    a.insert(a.end(), v.begin(), v.end());
    return a;
}

// A fixed stream of uniforms in (0, 1).
struct FixedUniforms {
    // Two fresh objects start from the same state and give the same draws, which the Monte Carlo
    // comparison relies on.
    std::uint32_t state = 1;
    double operator()()
    {
        // The unsigned product wraps modulo 2^32, which is defined and part of the generator.
        // State 1 becomes 1664525 + 1013904223 = 1015568748.
        state = state * 1664525u + 1013904223u;
        // The upper 24 bits plus 1 run from 1 to 16777216 and the divisor is one larger, so
        // neither 0 nor 1 can occur. State 1015568748 gives 3967066 / 16777217, about 0.2365.
        return ((state >> 8) + 1) / 16777217.0;
    }
};

TEST(RunsTest, CasesAndRReference)
{
    struct Case {
        std::vector<double> values;
        runs::Preprocessing how;
        int n, n1, n2, runs;
        double expected;
        bool defined;
    };
    // Values at or below 0 count in n1, values above 0 in n2, and the expected number is 1 + 2 *
    // n1 * n2 / n. The first row has 6 and 4, so 1 + 48 / 10 = 5.8, and its blocks 00 11 00 11 00
    // are 5 runs. The last row has no value at or below 0, which leaves one run and no variance.
    const Case cases[] = {
        {{0, 0, 1, 1, 0, 0, 1, 1, 0, 0}, runs::Preprocessing::None, 10, 6, 4, 5, 5.8, true},
        // Nine differences, the zero one lower: - + 0 + - + - + +.
        {{5, 4, 6, 6, 8, 7, 9, 3, 4, 5}, runs::Preprocessing::Differences, 9, 4, 5, 8, 1 + 40.0 / 9, true},
        {{1, 2, 3, 1, 2, 3, 1, 2, 3, 4}, runs::Preprocessing::None, 10, 0, 10, 1, 1.0, false},
    };
    for (const Case& c : cases) {
        const TarrayE x = runs::preprocess(c.values, c.how);
        // preprocess returns an array counted from 1, so its length less 1 is the number of
        // values: 9 for the differences of ten values.
        const runs::Counts k = runs::count(x, static_cast<std::int32_t>(x.size()) - 1);
        EXPECT_EQ(k.n, c.n);
        EXPECT_EQ(k.n1, c.n1);
        EXPECT_EQ(k.n2, c.n2);
        EXPECT_EQ(k.runs, c.runs);
        EXPECT_NEAR(k.expected, c.expected, 1e-12);
        EXPECT_EQ(k.variance > 0, c.defined);
    }
    // One class only: both lines say so and every replicate has one run.
    numlib::setrandomseed(-3);
    const runs::Result one = runs::compute(cases[2].values, runs::Preprocessing::None);
    // Each replicate is as far from the expected number as the data are, so p is (9999 + 1) /
    // 10000 = 1 whatever the seed.
    EXPECT_EQ(one.monteCarloP, 1.0);
    const std::string text = runs::report(one);
    EXPECT_NE(text.find("<b><i>Z</i></b><ind x=\"130\">Undefined<br>"), std::string::npos);
    EXPECT_NE(text.find("<b><i>p</i>(random):</b><ind x=\"130\">Undefined<br>"), std::string::npos);
    // ... and the report says why: every value above 0 (values that are not
    // 0/1 tested as binary) or none.
    const std::string why = ", so all fall in one class and form one run: the test needs values in both classes.";
    EXPECT_NE(text.find(std::string(one.counts.n1 == 0 ? "Every value is above 0" : "No value is above 0") + why),
              std::string::npos)
        << text;
    const std::string positive = runs::report(runs::compute(std::vector<double>(12, 5.0), runs::Preprocessing::None));
    EXPECT_NE(positive.find("Every value is above 0" + why), std::string::npos) << positive;

    const Keyed& r = rSeries();
    const std::vector<double>& nile = r.values.at("x").at(1);
    // Classed about the mean, the 100 values split into 57 and 43, so 1 + 2 * 57 * 43 / 100 =
    // 50.02 runs are expected.
    const runs::Result rn = runs::compute(nile, runs::Preprocessing::Mean);
    EXPECT_EQ(rn.counts.n1, 57);
    EXPECT_EQ(rn.counts.n2, 43);
    EXPECT_EQ(rn.counts.runs, 30);
    // Cut before the Monte Carlo line, whose p depends on the state of the random generator; the
    // lines ahead of it depend on the data alone.
    EXPECT_EQ(runs::report(rn).substr(0, runs::report(rn).find("<b>Monte")),
              "<b><i>N</i><sub>1</sub>:</b><ind x=\"130\">57<br><b><i>N</i><sub>2</sub>:</b><ind x=\"130\">43<br>"
              "<b>Runs:</b><ind x=\"130\">30<br><b>Expected runs:</b><ind x=\"130\">50.02<br>"
              "<b><i>Z</i></b><ind x=\"130\">-4.1057<br><b><i>p</i>(random):</b><ind x=\"130\">4.0315E-05<br>");
    EXPECT_EQ(runs::report(rn).find("one class"), std::string::npos);
    struct RCase {
        int c;
        runs::Preprocessing how;
    };
    for (const RCase& rc : {RCase{1, runs::Preprocessing::Mean}, RCase{2, runs::Preprocessing::Mean},
                            RCase{3, runs::Preprocessing::Differences}}) {
        const std::vector<double>& v = r.values.at("x").at(rc.c);
        const runs::Result res = runs::compute(v, rc.how);
        EXPECT_TRUE(nearRel(res.z, r.scalar("runsZ", rc.c), 1e-10)) << rc.c;
        EXPECT_TRUE(nearRel(res.p, r.scalar("runsP", rc.c), kErfcomp)) << rc.c;
        // The data count as one more replicate, so the smallest possible p is (0 + 1) / 10000.
        EXPECT_GE(res.monteCarloP, 1e-4);
        EXPECT_LE(res.monteCarloP, 1.0);
    }
}

TEST(RunsTest, MonteCarloCountsAndGenerator)
{
    // Seven zeros and seven ones form 12 runs where 1 + 2 * 7 * 7 / 14 = 8 are expected, so a
    // replicate is extreme with at most 4 or at least 12 runs.
    const std::vector<double> values = {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 0, 1, 1};
    const runs::Counts k = runs::count(oneBased(values), 14);
    // The rule written out on the same stream of draws.
    FixedUniforms ours, check;
    // Chance of the lower class, here 7 / 14 = 0.5. Class sizes vary from replicate to replicate,
    // while the expected number of runs stays that of the data.
    const double q = static_cast<double>(k.n1) / k.n;
    int extreme = 0;
    for (int rep = 0; rep < runs::kReplicates; ++rep) {
        int r = 1;
        bool prev = check() <= q;
        for (int i = 2; i <= k.n; ++i) {
            const bool lower = check() <= q;
            r += lower != prev;
            prev = lower;
        }
        extreme += std::fabs(r - k.expected) >= std::fabs(k.runs - k.expected);
    }
    EXPECT_EQ(runs::monteCarlo(k, std::ref(ours)), (extreme + 1) / 10000.0);
    // Rules out an agreement that comes merely from counting none or all of the replicates.
    EXPECT_GT(extreme, 0);
    EXPECT_LT(extreme, runs::kReplicates);

    numlib::setrandomseed(-77);
    const runs::Result a = runs::compute(values, runs::Preprocessing::None);
    numlib::setrandomseed(-77);
    const runs::Result b = runs::compute(values, runs::Preprocessing::None);
    EXPECT_EQ(a.monteCarloP, b.monteCarloP);
}

TEST(MannKendall, CasesTablesAndRReference)
{
    struct Case {
        std::vector<double> values;
        std::int64_t s;
        const char* z; // empty: no Z line
        const char* p;
        const char* verdict;
    };
    const char* up = "There is a statistically significant increasing trend";
    const char* none = "There is no statistically significant trend";
    // S is the rising pairs less the falling ones: 4 3 2 1 5 has 4 and 6, so -2. The two shortest
    // rows take p from the table and print no Z. Eleven rising values give Z = (55 - 1) / sqrt(11
    // * 10 * 27 / 18) = 4.2039. The ties of the last row lower the variance to (12 * 11 * 29 -
    // 108) / 18 = 206.67, so Z = -59 / 14.376 = -4.1041.
    const Case cases[] = {
        {{1, 2, 3, 4}, 6, "", "0.042", up},
        {{4, 3, 2, 1, 5}, -2, "", "0.408", none},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 55, "4.2039", "2.6236E-05", up},
        {std::vector<double>(12, 3.0), 0, "0", "1", none},
        // Six pairs of ties: G = 6 * 2 * 1 * 9.
        {{5, 5, 4, 4, 3, 3, 2, 2, 1, 1, 0, 0},
         -60,
         "-4.1041",
         "4.0591E-05",
         "There is a statistically significant decreasing trend"},
    };
    for (const Case& c : cases) {
        const mannkendall::Result r = mannkendall::compute(c.values);
        EXPECT_EQ(r.s, c.s);
        const std::string text = mannkendall::report(r);
        // Position 0, because the S line has to open the report.
        EXPECT_EQ(text.find("<b><i>S</i> :</b><ind x=\"100\">" + base::formatDefault(double(c.s)) + "<br>"), 0u);
        if (*c.z)
            EXPECT_NE(text.find("<b><i>Z</i> :</b><ind x=\"100\">" + std::string(c.z) + "<br>"), std::string::npos)
                << text;
        else
            EXPECT_EQ(text.find("<i>Z</i>"), std::string::npos);
        EXPECT_NE(text.find("<b><i>p</i> (no trend):</b><ind x=\"100\">" + std::string(c.p) + "<br>"),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find(std::string("<br>") + c.verdict + "<br>"), std::string::npos);
    }

    // Fewer than four values are refused by the test itself.
    EXPECT_EQ(mannkendall::compute({3, 1, 2}).error, mannkendall::kTooFew);
    EXPECT_EQ(mannkendall::compute({3, 1, 2, 4}).error, "");

    const Keyed& ref = rSeries();
    const std::vector<double>& nhtemp = ref.values.at("x").at(4);
    const mannkendall::Result nh = mannkendall::compute(nhtemp);
    EXPECT_EQ(mannkendall::report(nh),
              "<b><i>S</i> :</b><ind x=\"100\">624<br><b><i>Z</i> :</b><ind x=\"100\">3.9778<br>"
              "<b><i>p</i> (no trend):</b><ind x=\"100\">6.9566E-05<br>"
              "<br>There is a statistically significant increasing trend<br>");
    for (int c : {4, 3, 1}) {
        const mannkendall::Result r = mannkendall::compute(ref.values.at("x").at(c));
        // Z is held to 1e-10, while p goes through erfcomp and can agree only to that
        // approximation's accuracy.
        EXPECT_TRUE(nearRel(r.z, ref.scalar("mkZ", c), 1e-10)) << c;
        EXPECT_TRUE(nearRel(r.p, ref.scalar("mkP", c), kErfcomp)) << c;
    }

    // Each table entry is the exact tail rounded at its last printed digit.
    const auto exact = testutil::readRefTable(testutil::dataPath("timeseries/mahonian.csv"));
    int entries = 0;
    std::vector<std::string> differ;
    for (const auto& row : exact.rows) {
        const auto n = static_cast<std::int32_t>(row[0]);
        const auto s = static_cast<std::int64_t>(row[1]);
        const double table = mannkendall::exactP(n, s);
        std::string digits = base::formatGeneral(table, 10);
        // Finds how many decimals the entry has, because the exact tail must be rounded at the
        // same place. 0.042 has 3. In exponent form the digits after the point and the size of the
        // exponent add up: 1.9E-05 has 1 + 5 = 6.
        const std::size_t point = digits.find('.');
        int places = point == std::string::npos ? 0 : static_cast<int>(digits.size() - point - 1);
        if (digits.find('E') != std::string::npos) { // d.ddE-0k
            const int e = std::stoi(digits.substr(digits.find('E') + 1));
            places = static_cast<int>(digits.find('E') - point - 1) - e;
        }
        const double scale = std::pow(10.0, places);
        // For n = 4 and S = 6 the exact tail 1/24 = 0.041667 becomes 42 / 1000 = 0.042 at three
        // decimals and matches the entry. The 1e-12 allows only for binary rounding.
        if (std::fabs(std::round(row[2] * scale) / scale - table) > 1e-12)
            differ.push_back(std::to_string(n) + ":" + std::to_string(s));
        ++entries;
    }
    // One term for each n from 4 to 10, counting the values |S| can take without ties. Four values
    // have 6 pairs, so |S| is 0, 2, 4 or 6; ten have 45 pairs, so it is odd up to 45, which makes
    // 23. A shortened reference file fails here.
    EXPECT_EQ(entries, 4 + 6 + 8 + 11 + 15 + 19 + 23);
    // The one entry off by a unit in its last digit: n = 8, |S| = 25 and 26
    // read 0.00019 where the exact tail 0.000198 rounds to 0.00020.
    EXPECT_EQ(differ, std::vector<std::string>{"8:26"});
}

TEST(MannKendall, MergeCountEqualsPairwiseSum)
{
    FixedUniforms u;
    for (int trial = 0; trial < 20; ++trial) {
        // Lengths run from 5 to 252 and the distinct levels from 2 to 8, so ties are frequent in
        // short and long series alike.
        const int nall = 5 + trial * 13;
        TarrayE x(1, 0.0);
        std::vector<double> present;
        for (int i = 0; i < nall; ++i) {
            // The first draw makes about a tenth of the values missing; the second is taken only
            // for a value that is present.
            const double v = u() < 0.1 ? MISSING : std::floor(u() * (2 + trial % 7));
            x.push_back(v);
            if (v != MISSING)
                present.push_back(v);
        }
        // mergeS gets the present values packed from index 0, while pairwiseS gets the array
        // counted from 1 with its gaps and has to pass over them itself.
        EXPECT_EQ(mannkendall::mergeS(present), mannkendall::pairwiseS(x, nall)) << trial;
    }
}

TEST(PointEvents, EvenSpacingCoalAndMonteCarlo)
{
    std::vector<double> even;
    for (int i = 1; i <= 11; ++i)
        even.push_back(i);
    // Equal waits leave neither a trend nor any departure from the mean wait, so U and M are both
    // 0 and the trend p is 1.
    const pointevents::Statistics s = pointevents::statistics(even);
    const auto g = [](double v) { return base::formatGeneral(v, 5, 2); };
    EXPECT_EQ(g(s.u), "0");
    EXPECT_EQ(g(s.pTrend), "1");
    EXPECT_EQ(g(s.m), "0");
    EXPECT_EQ(g(s.expectedM), "0.34898");
    EXPECT_EQ(g(s.z), "-4.5471");
    EXPECT_EQ(g(s.pPoisson), "5.4402E-06");
    // The events lie 10 apart from first to last with a wait of 1, so the span is not simply the
    // last time less the first.
    EXPECT_EQ(s.span, 11.0);

    const Keyed& ref = rSeries();
    // A copy, because sorting must not disturb the shared table.
    std::vector<double> coal = ref.values.at("x").at(5);
    std::sort(coal.begin(), coal.end());
    ASSERT_EQ(pointevents::check(coal), "");
    const pointevents::Statistics c = pointevents::statistics(coal);
    const std::pair<double, const char*> values[] = {{c.tau, "tau"}, {c.m, "M"},    {c.expectedM, "EM"}, {c.sdM, "sM"},
                                                     {c.z, "Z"},     {c.span, "T"}, {c.u, "U"}};
    for (const auto& [v, key] : values)
        EXPECT_TRUE(nearRel(v, ref.scalar(key, 5), 1e-12)) << key;
    EXPECT_TRUE(nearRel(c.pPoisson, ref.scalar("pPoisson", 5), kErfcomp));
    EXPECT_TRUE(nearRel(c.pTrend, ref.scalar("pTrend", 5), 1e-5));

    // Monte Carlo: each simulated series is measured as the data are (its own
    // mean waiting time and window). A short series with a moderate trend
    // against NumPy's tails of 2e6 uniform series, within four standard
    // errors of 9999 replicates.
    const auto mc = testutil::readRefTable(testutil::dataPath("timeseries/pointevents_mc.csv"));
    // The 11 passed to monteCarlo below is the number of these events, so the two have to be
    // changed together.
    const pointevents::Statistics f = pointevents::statistics({0, 1, 1.5, 2, 4, 4.2, 5, 7, 9, 12, 15});
    EXPECT_TRUE(nearRel(f.z, mc.rows[0][mc.col("z")], 1e-12));
    EXPECT_TRUE(nearRel(f.u, mc.rows[0][mc.col("u")], 1e-12));
    numlib::setrandomseed(-3);
    pointevents::Result r;
    pointevents::monteCarlo(
        f, 11, [] { return numlib::randomuniform(); }, r);
    for (const auto& [p, key] : {std::pair{r.monteCarloPoisson, "pz"}, std::pair{r.monteCarloTrend, "pu"}}) {
        const double tail = mc.rows[0][mc.col(key)];
        // For a tail of 0.05 the limit is 4 * 0.00218 + 0.0001, about 0.0088. The last term allows
        // for p moving in steps of 1/10000.
        EXPECT_LT(std::fabs(p - tail), 4 * std::sqrt(tail * (1 - tail) / 9999) + 1.0 / 10000) << key << " " << p;
        // p is a count out of 10000, so the product has to be a whole number apart from rounding.
        EXPECT_DOUBLE_EQ(p * 10000, std::round(p * 10000)) << key;
    }

    // Refusals.
    EXPECT_EQ(pointevents::check({4}), "At least 2 event times required");
    EXPECT_EQ(pointevents::check({2, 2, 2}), "All event times are identical");
}

TEST(MarkovChain, CasesAndRTranscription)
{
    // Builds a selection without gaps: n equals nall, and the values begin at index 1.
    const auto columns = [](const std::vector<std::vector<double>>& cols) {
        numlib::Tcolumns c;
        for (const auto& v : cols) {
            auto col = std::make_unique<numlib::Tcolumn>();
            col->vec = oneBased(v);
            col->nall = static_cast<int>(v.size());
            col->n = col->nall;
            c.columnlist.push_back(std::move(col));
        }
        c.numcolumns = static_cast<int>(cols.size());
        return c;
    };
    // Reused by the builds that follow, so their totals also show that nothing is left over from
    // an earlier series.
    markov::Chain chain;
    ASSERT_EQ(markov::build(columns({{1, 2, 1, 2, 1, 2, 1}}), chain), "");
    // Seven values make six transitions, three from 1 to 2 and three from 2 to 1.
    EXPECT_EQ(chain.obsgrandtot, 6);
    EXPECT_EQ(chain.obsfreq[1][2], 3);
    EXPECT_EQ(chain.obsfreq[2][1], 3);
    EXPECT_EQ(chain.obsfreq[1][1], 0);
    // Row and column totals of 3 give 3 * 3 / 6 = 1.5 expected in each cell. The observed 0 or 3
    // is off by 1.5 everywhere, so chi2 is 4 * 1.5 * 1.5 / 1.5 = 6.
    const markov::Test plain = markov::compute(chain, false);
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 2; ++j)
            EXPECT_EQ(plain.expfreq[i][j], 1.5);
    EXPECT_EQ(plain.chi2, 6.0);
    EXPECT_EQ(plain.dof, 1);
    EXPECT_EQ(base::formatGeneral(plain.p, 4), "0.01431");
    // Two states embedded leave no degrees of freedom.
    EXPECT_FALSE(markov::compute(chain, true).pDefined);

    // State 4 occurs only as the last value, so nothing ever follows it.
    EXPECT_EQ(markov::build(columns({{1, 2, 3, 1, 2, 1, 2, 3, 4}}), chain),
              "Found states without successors - exiting");
    // Transitions are counted within a column, 2 + 2 = 4. Joined end to end, the six values would
    // give 5.
    ASSERT_EQ(markov::build(columns({{1, 2, 1}, {2, 1, 2}}), chain), "");
    EXPECT_EQ(chain.obsgrandtot, 4);
    // A single state has transitions but leaves no degrees of freedom, so build succeeds and only
    // p is undefined.
    ASSERT_EQ(markov::build(columns({{3, 3, 3}}), chain), "");
    EXPECT_FALSE(markov::compute(chain, false).pDefined);
    // The values 0 to 1000 are 1001 states, one above the limit. The extra value is 0 again, so
    // state 1000 has a successor and the refusal can only come from the number of states.
    std::vector<double> many(1002);
    for (std::size_t i = 0; i < many.size(); ++i)
        many[i] = static_cast<double>(i % 1001);
    EXPECT_EQ(markov::build(columns({many}), chain), "Too many different states (at most 1000)");
    EXPECT_EQ(markov::build(numlib::Tcolumns{}, chain), "No data selected");

    const Keyed ref = readKeyed("timeseries/markov_r.csv", false);
    const auto& data = ref.values.at("data");
    ASSERT_EQ(markov::build(columns({data.at(1), data.at(2)}), chain), "");
    ASSERT_EQ(chain.nsyms, 3);
    const markov::Test ordinary = markov::compute(chain, false);
    const markov::Test embedded = markov::compute(chain, true);
    // The state i is the case number in the file and j its place in the row order; the stored
    // vectors count from 0, hence j - 1.
    const auto matrix = [&ref](const char* key, int i, int j) { return ref.values.at(key).at(i).at(j - 1); };
    for (int i = 1; i <= 3; ++i) {
        double row = 0;
        for (int j = 1; j <= 3; ++j) {
            EXPECT_EQ(chain.obsfreq[i][j], matrix("obsfreq", i, j));
            EXPECT_NEAR(ordinary.expfreq[i][j], matrix("expfreq", i, j), 1e-12);
            EXPECT_NEAR(ordinary.expprob[i][j], matrix("expprob", i, j), 1e-12);
            EXPECT_NEAR(embedded.expfreq[i][j], matrix("eexpfreq", i, j), 1e-12);
            EXPECT_NEAR(embedded.expprob[i][j], matrix("eexpprob", i, j), 1e-12);
            row += embedded.expprob[i][j];
        }
        // An embedded chain has no transitions from a state to itself, so the diagonal is exactly
        // 0 and the other probabilities of a row still add up to 1.
        EXPECT_EQ(embedded.expfreq[i][i], 0.0);
        EXPECT_EQ(embedded.expprob[i][i], 0.0);
        EXPECT_NEAR(row, 1.0, 1e-14);
    }
    EXPECT_TRUE(nearRel(ordinary.chi2, ref.values.at("chi2").at(0).at(0), 1e-12));
    EXPECT_TRUE(nearRel(embedded.chi2, ref.values.at("echi2").at(0).at(0), 1e-12));
    // gammaq converges to about 1e-7 relative.
    EXPECT_TRUE(nearRel(ordinary.p, ref.values.at("p").at(0).at(0), 1e-6));
    EXPECT_TRUE(nearRel(embedded.p, ref.values.at("ep").at(0).at(0), 1e-6));
}

} // namespace seriestests_test
