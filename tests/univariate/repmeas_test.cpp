// Repeated-measures ANOVA, Friedman and Wilcoxon tests, two-way ANOVA without
// replication and intraclass correlation against R (tests/reference/repmeas.R).

#include "univariate/intraclass.h"
#include "univariate/onewayRepmeas.h"
#include "univariate/twowaynorep.h"

#include "common/tolerance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

namespace repmeas_test {

namespace {

namespace owr = univariate::onewayrepmeas;
namespace nr = univariate::twowaynorep;
namespace icc = univariate::intraclass;

// Reads a reference file as text cells and leaves the conversion to the callers. Lines are split
// at each comma without regard to quotes, so cells may not contain one. A file that cannot be
// opened gives an empty list.
std::vector<std::vector<std::string>> csvRows(const std::string& file)
{
    std::ifstream in(testutil::dataPath("univariate/" + file));
    std::vector<std::vector<std::string>> rows;
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        // The heading is the first line that is neither empty nor a # line, so remarks may stand
        // above it.
        if (header) {
            header = false;
            continue;
        }
        std::vector<std::string> f;
        std::stringstream ss(line);
        for (std::string cell; std::getline(ss, cell, ',');)
            f.push_back(cell);
        rows.push_back(f);
    }
    return rows;
}

// Builds a table from rows of the form set, row, column, value. The cells go through a map, so
// their order in the file does not matter, and the largest indices give the table its size.
nr::Table table(const std::string& set)
{
    std::map<std::pair<int, int>, double> cells;
    int rows = 0, cols = 0;
    for (const auto& f : csvRows("repmeas_data.csv"))
        if (f[0] == set) {
            const int i = std::stoi(f[1]), j = std::stoi(f[2]);
            cells[{i, j}] = std::stod(f[3]);
            rows = std::max(rows, i);
            cols = std::max(cols, j);
        }
    nr::Table t;
    t.rows = rows;
    t.cols = cols;
    // The values are stored row by row: cell (i, j), counted from 1, lands at index (i - 1) * cols
    // + (j - 1). A cell absent from the file makes at() throw instead of being filled with 0.
    for (int i = 1; i <= rows; ++i)
        for (int j = 1; j <= cols; ++j)
            t.x.push_back(cells.at({i, j}));
    for (int j = 1; j <= cols; ++j)
        t.colnames.push_back("c" + std::to_string(j));
    return t;
}

double ref(const std::string& set, const std::string& key)
{
    // The file is read on the first call and kept for later ones. Set and key are joined with a
    // slash, so the same key can occur in several sets.
    static const auto values = [] {
        std::map<std::string, double> m;
        for (const auto& f : csvRows("repmeas_r.csv"))
            m[f[0] + "/" + f[1]] = std::stod(f[2]);
        return m;
    }();
    // An unknown key throws, so a misspelt name cannot pass as a reference value of 0.
    return values.at(set + "/" + key);
}

// Needs at least one row, because the first one sets the number of columns, and rows of equal
// length, because the values are simply appended one row after another.
nr::Table fromRows(const std::vector<std::vector<double>>& rows)
{
    nr::Table t;
    t.rows = static_cast<int>(rows.size());
    t.cols = static_cast<int>(rows[0].size());
    for (const auto& r : rows)
        t.x.insert(t.x.end(), r.begin(), r.end());
    t.colnames.assign(static_cast<std::size_t>(t.cols), "c");
    return t;
}

} // namespace

TEST(Repmeas, AnovaOnRoundingTimes)
{
    const owr::Result r = owr::compute(table("rounding"), {.permutations = 9999});
    ASSERT_TRUE(r.anovaError.empty());
    const owr::Anova& a = r.anova;
    // Where the tolerance is multiplied by a value it is relative, which keeps small p values
    // strictly checked. Sums of squares and epsilons use absolute tolerances.
    EXPECT_NEAR(a.F, ref("rounding", "F"), 1e-9 * a.F);
    EXPECT_NEAR(a.p, ref("rounding", "p"), 1e-7 * a.p);
    EXPECT_NEAR(a.ssError, ref("rounding", "ss_error"), 1e-10);
    EXPECT_NEAR(a.ssSubjects, ref("rounding", "ss_subjects"), 1e-10);
    EXPECT_NEAR(a.gg, ref("rounding", "gg"), 1e-9);
    EXPECT_NEAR(a.ggP, ref("rounding", "gg_p"), 1e-7 * a.ggP);
    EXPECT_NEAR(a.hf, ref("rounding", "hf"), 1e-9);
    EXPECT_NEAR(a.hfP, ref("rounding", "hf_p"), 1e-7 * a.hfP);
    EXPECT_NEAR(a.leveneMeanP, ref("rounding", "lev_mean_p"), 1e-7);
    EXPECT_NEAR(a.leveneMedianP, ref("rounding", "lev_median_p"), 1e-7);
    // The three pairs of the three columns, counted from 1. The pair also forms the end of the
    // reference key, such as tukey_Q_1_2.
    for (const auto& [i, j] : std::vector<std::pair<int, int>>{{1, 2}, {1, 3}, {2, 3}}) {
        const std::string pair = std::to_string(i) + "_" + std::to_string(j);
        EXPECT_NEAR(a.tukeyQ[i][j], ref("rounding", "tukey_Q_" + pair), 1e-9) << pair;
        EXPECT_NEAR(a.tukeyP[i][j], ref("rounding", "tukey_p_" + pair), 2e-6 * ref("rounding", "tukey_p_" + pair))
            << pair;
    }
    // The permutation p within 4 Monte Carlo standard errors of R's loop.
    const double pr = ref("rounding", "perm_p");
    // Both p values are simulated, so the variances of the two estimates are added. With pr =
    // 0.05, the 9999 permutations alone give a standard error of about 0.0022, and thus a
    // tolerance of at least 0.009.
    const double se = std::sqrt(pr * (1 - pr) / 9999 + pr * (1 - pr) / ref("rounding", "perm_reps"));
    EXPECT_NEAR(a.permP, pr, 4 * se);
    const std::string text = owr::anovaReport(r);
    EXPECT_NE(text.find("Levene\u00B4s test, from medians"), std::string::npos);
}

TEST(Repmeas, EdgeTables)
{
    // k = 2: both epsilons 1 and the corrected p the plain one.
    const owr::Result two = owr::compute(fromRows({{1, 2.5}, {2, 2.1}, {3, 4.7}, {2, 3.9}}), {.permutations = 99});
    EXPECT_NEAR(two.anova.gg, 1.0, 1e-12);
    // The Huynh-Feldt epsilon must be exactly 1, while the Greenhouse-Geisser one may differ by
    // rounding.
    EXPECT_EQ(two.anova.hf, 1.0);
    EXPECT_NEAR(two.anova.ggP, two.anova.p, 1e-12);
    // Seven values 0.7: no variance although varvec is not exactly 0.
    std::vector<std::vector<double>> rows;
    // The first column is constant while the others vary. 0.7 has no exact binary form, so the
    // mean of seven of them can be off in the last bit and leave a tiny variance where there is
    // none.
    for (int i = 0; i < 7; ++i)
        rows.push_back({0.7, 1.0 + i, 2.0 * i});
    const owr::Result flat = owr::compute(fromRows(rows), {.permutations = 99});
    EXPECT_EQ(flat.anovaError, owr::kNoVariance);
    // The Friedman test works on ranks within each row, so it still has a report when the ANOVA is
    // refused.
    EXPECT_FALSE(owr::friedmanReport(flat).empty());
}

TEST(Repmeas, FriedmanAgainstR)
{
    // The values compared here do not come from permutations, so a small number keeps the test
    // quick.
    const owr::Result r = owr::compute(table("rounding"), {.permutations = 9});
    EXPECT_NEAR(r.friedman.chi2, ref("rounding", "chi2"), 1e-9);
    EXPECT_NEAR(r.friedman.chi2t, ref("rounding", "chi2t"), 1e-9);
    EXPECT_NEAR(r.friedman.chi2c, ref("rounding", "chi2c"), 1e-9);
    EXPECT_NEAR(r.friedman.p, ref("rounding", "friedman_p"), 1e-8);
    EXPECT_FALSE(r.friedman.exactP);
    EXPECT_EQ(owr::friedmanReport(r).find("exact"), std::string::npos);

    const owr::Result j = owr::compute(table("judges6"), {.permutations = 9});
    EXPECT_NEAR(j.friedman.chi2t, ref("judges6", "chi2t"), 1e-9);
    // Must be an ASSERT, because the next line dereferences the optional value.
    ASSERT_TRUE(j.friedman.exactP);
    EXPECT_NEAR(*j.friedman.exactP, 0.036176, 5e-7);

    // Every subject all tied: NA and no exact line.
    const owr::Result tied = owr::compute(fromRows({{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}}), {.permutations = 9});
    // In each row all three ranks are 2, so each column's rank sum is 8 and the statistic is 0.
    // The correction for ties then divides 0 by 0, which gives the NaN below.
    EXPECT_EQ(tied.friedman.chi2, 0.0);
    EXPECT_TRUE(std::isnan(tied.friedman.chi2t));
    EXPECT_FALSE(tied.friedman.exactP);
}

// The enumerated null distributions equal the reference script's, sum to
// (k!)^n and round to the printed k = 3 tables.
TEST(Repmeas, FriedmanExactDistributions)
{
    // Groups the reference rows by number of treatments and subjects, keeping the file's order
    // within each group, because they are compared by position.
    std::map<std::pair<int, int>, std::vector<std::vector<std::string>>> byTable;
    for (const auto& f : csvRows("friedman_exact_r.csv"))
        byTable[{std::stoi(f[0]), std::stoi(f[1])}].push_back(f);
    ASSERT_EQ(byTable.size(), 12u);
    for (const auto& [kn, rows] : byTable) {
        const auto [k, n] = kn;
        std::vector<double> counts;
        auto dist = owr::friedmanDistribution(k, n, &counts);
        // The distribution can start with an entry at statistic 0 that has no count of its own. It
        // is dropped so that dist, counts and rows share one index. If the lengths already agree,
        // 0 is an attainable value and stays.
        if (dist.front().first == 0.0 && dist.size() == counts.size() + 1)
            dist.erase(dist.begin());
        ASSERT_EQ(dist.size(), rows.size()) << k << " " << n;
        double total = 0.0;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_NEAR(dist[i].first, std::stod(rows[i][2]), 1e-9);
            EXPECT_NEAR(dist[i].second, std::stod(rows[i][3]), 1e-12 + 1e-10 * std::stod(rows[i][3]));
            // The counts are whole numbers kept in doubles, so they are compared exactly.
            EXPECT_EQ(counts[i], std::stod(rows[i][4]));
            total += counts[i];
        }
        // Each subject can rank k treatments in k! ways, 6 for k = 3 and 24 for k = 4. With k = 3
        // and n = 5 the counts must sum to 6^5 = 7776.
        EXPECT_EQ(total, std::pow(k == 3 ? 6.0 : 24.0, n));
    }
    // The p values are the exact share of rankings at or above the statistic. For k = 3, n = 5 and
    // 6.4 that is 306 of 7776, or 0.039352.
    const struct {
        int k, n;
        double stat, p;
    } cases[] = {{3, 5, 6.4, 0.039352},
                 {4, 4, 12, 7.2338e-5},
                 {4, 6, 14.4, 0.00023723},
                 {4, 7, 21, 5.2328e-9},
                 {3, 9, 128.0 / 9.0, 9.7046e-5}};
    for (const auto& c : cases)
        EXPECT_NEAR(*owr::friedmanExact(c.k, c.n, c.stat), c.p, 5e-5 * c.p) << c.k << " " << c.n;
    // Printed table entries, to their digits.
    EXPECT_NEAR(*owr::friedmanExact(3, 3, 6), 0.028, 0.0005);
    // 16 is the largest statistic for 8 subjects, reached when all agree: 6 of the 6^8 rankings,
    // or 1 / 6^7, about 0.0000036.
    EXPECT_NEAR(*owr::friedmanExact(3, 8, 16), 0.0000036, 0.00000005);
    // Between attainable values: linear interpolation; no table for k = 5.
    EXPECT_NEAR(*owr::friedmanExact(3, 5, 6.0), (0.093 + (6.0 - 5.2) * (0.039352 - 0.093) / 1.2), 2e-3);
    EXPECT_FALSE(owr::friedmanExact(5, 5, 3.0));
    EXPECT_FALSE(owr::friedmanExact(3, 10, 3.0));
}

TEST(Repmeas, WilcoxonGrid)
{
    const owr::Result r = owr::compute(table("rounding"), {.permutations = 9});
    const owr::Wilcoxon& w = r.wilcoxon;
    for (const char* pair : {"2_1", "3_1", "3_2"}) {
        // The key names the higher column first, and each index is a single digit, so subtracting
        // '0' is enough to read it.
        const int a = pair[0] - '0', b = pair[2] - '0';
        const std::string key = pair;
        EXPECT_NEAR(w.P[a][b], ref("rounding", "wilcox_p_" + key), 1e-7 * w.P[a][b]) << key;
        EXPECT_EQ(w.P[b][a], w.P[a][b]);
        EXPECT_EQ(w.W[a][b], ref("rounding", "wilcox_W_" + key)) << key;
        EXPECT_NEAR(w.bonfP[a][b], ref("rounding", "wilcox_bonf_" + key), 1e-7 * w.bonfP[a][b]) << key;
        // The program stores whether a pair is significant after Holm's correction and the
        // reference stores the adjusted p, so the latter is first compared with 0.05.
        EXPECT_EQ(w.holm[a][b], ref("rounding", "wilcox_holm_" + key) < 0.05) << key;
    }
    // m = 5 all positive: exact 2/32.
    const owr::Result five = owr::compute(fromRows({{1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}}), {.permutations = 9});
    EXPECT_DOUBLE_EQ(five.wilcoxon.P[2][1], 0.0625);
    // Differences 1..19 (one zero dropped) are exact, 1..20 take the normal
    // form: wilcox.exact(1:19)$p.value and wilcox.test(1:20, exact = FALSE,
    // correct = FALSE)$p.value in R.
    std::vector<std::vector<double>> rows;
    for (int i = 0; i <= 20; ++i)
        rows.push_back({0.0, static_cast<double>(i)});
    // The last row is left out, which leaves the differences 0 to 19. With the zero dropped, 19
    // positive ones remain and p is 2 / 2^19. A double holds that value exactly, hence the
    // EXPECT_EQ.
    const owr::Result m19 = owr::compute(fromRows({rows.begin(), rows.end() - 1}), {.permutations = 9});
    EXPECT_EQ(m19.wilcoxon.P[2][1], 3.814697265625e-06);
    // One more nonzero difference takes the test over to the normal form, so this p is compared
    // with a tolerance.
    const owr::Result m20 = owr::compute(fromRows(rows), {.permutations = 9});
    EXPECT_NEAR(m20.wilcoxon.P[2][1], 8.85745768786355e-05, 1e-7 * 8.86e-5);
}

TEST(TwowayNorep, AgainstAov)
{
    for (const char* set : {"vadeaths", "sf", "judges10"}) {
        const nr::Result r = nr::compute(table(set));
        ASSERT_TRUE(r.error.empty());
        EXPECT_NEAR(r.rows.ss, ref(set, "rows_ss"), 1e-9 * ref(set, "rows_ss")) << set;
        EXPECT_NEAR(r.cols.ss, ref(set, "cols_ss"), 1e-9 * ref(set, "cols_ss")) << set;
        EXPECT_NEAR(r.error_.ss, ref(set, "error_ss"), 1e-8 * ref(set, "error_ss")) << set;
        EXPECT_NEAR(r.rows.F, ref(set, "rows_F"), 1e-8 * r.rows.F) << set;
        EXPECT_NEAR(r.rows.p, ref(set, "rows_p"), 1e-6 * r.rows.p) << set;
        EXPECT_NEAR(r.cols.p, ref(set, "cols_p"), 1e-6 * r.cols.p) << set;
    }
    // The smallest table, 2 by 2, is accepted as long as some error remains: 1 - 2 - 3 + 5 = 1 is
    // not 0.
    EXPECT_TRUE(nr::compute(fromRows({{1, 2}, {3, 5}})).error.empty());
    // The second row is the first plus 2 throughout, so rows and columns explain everything and F
    // would have an error of 0 below the line.
    EXPECT_EQ(nr::compute(fromRows({{1, 2, 4}, {3, 4, 6}})).error, nr::kZeroError);
    // Additive in decimals: the sums leave an error of about 1E-13.
    EXPECT_EQ(nr::compute(fromRows({{14.4, 18.4, 12.8}, {5.7, 9.7, 4.1}, {5.7, 9.7, 4.1}})).error, nr::kZeroError);
}

TEST(Intraclass, AgainstPsych)
{
    // The order must match the six results, which are read by position. The limits use the same
    // names with _lo and _hi added.
    const char* keys[] = {"icc11", "icc1k", "icc21", "icc2k", "icc31", "icc3k"};
    for (const char* set : {"sf", "judges10"}) {
        const icc::Result r = icc::compute(table(set));
        ASSERT_TRUE(r.error.empty());
        for (int c = 0; c < 6; ++c) {
            const std::string key = keys[c];
            EXPECT_NEAR(r.icc[c].icc, ref(set, key), 1e-6) << set << key;
            // The tolerance uses the absolute value because a limit can be negative, and a
            // negative tolerance would make the comparison fail.
            EXPECT_NEAR(r.icc[c].lower, ref(set, key + "_lo"), 1e-5 * std::fabs(ref(set, key + "_lo"))) << set << key;
            EXPECT_NEAR(r.icc[c].upper, ref(set, key + "_hi"), 1e-5 * std::fabs(ref(set, key + "_hi"))) << set << key;
        }
    }
    const std::string text = icc::report(icc::compute(table("sf")));
    EXPECT_NE(text.find("<font color=\"claBrown\"><b>Model 2"), std::string::npos);
    // Here too the rows differ by a constant, 2, so no error is left. The refusal is the same text
    // as in the two-way analysis.
    EXPECT_EQ(icc::compute(fromRows({{1, 2}, {3, 4}})).error, nr::kZeroError);
    EXPECT_EQ(icc::compute(fromRows({{14.4, 18.4, 12.8}, {5.7, 9.7, 4.1}, {5.7, 9.7, 4.1}})).error, nr::kZeroError);
}

} // namespace repmeas_test
