// Beta diversity against vegan's betadiver on every pair of dune sites and a
// hand computation of the global indices; the identical, disjoint and empty
// cases. SHE analysis on BCI against vegan, its edge cases and refusals.

#include "common/testdata.h"
#include "bcidata.h"

#include "base/messages.h"
#include "diversity/betadiv.h"
#include "diversity/she.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace betadivtest {
namespace {

namespace bd = diversity::betadiv;

TEST(BetaDiversity, PairsEqualBetadiverAndGlobalIndicesEqualAHandComputation)
{
    const TarrayDD dune = divtest::duneTable();
    // betadiver's codes by our index: Whittaker and Harrison "w", Cody "c",
    // Routledge "I" / ln 10, Wilson-Shmida and Mourelle "t", Harrison 2 "-2", Williams "-3".
    const std::map<std::string, std::vector<int>> ours = {{"w", {0, 1}}, {"c", {2}},  {"I", {3}},
                                                          {"t", {4, 5}}, {"-2", {6}}, {"-3", {7}}};
    std::ifstream in(ORVO_TEST_DATA + "/diversity/betadiv.csv");
    std::string line;
    int pairs = 0;
    while (std::getline(in, line)) {
        if (line[0] == '#')
            continue;
        std::istringstream row(line);
        std::string kind, a, b, v;
        std::getline(row, kind, ',');
        std::getline(row, a, ',');
        std::getline(row, b, ',');
        std::getline(row, v, ',');
        const double want = std::stod(v);
        if (kind == "global") {
            std::vector<std::int32_t> all;
            for (std::int32_t j = 1; j <= 20; ++j)
                all.push_back(j);
            EXPECT_NEAR(bd::indices(dune, 30, all)[static_cast<std::size_t>(std::stoi(a) - 1)], want, 1e-6 * want)
                << line;
            continue;
        }
        const bd::Indices x = bd::indices(dune, 30, {std::stoi(a), std::stoi(b)});
        for (int k : ours.at(kind))
            EXPECT_NEAR(x[static_cast<std::size_t>(k)], want, 1e-6) << line << " index " << k;
        ++pairs;
    }
    EXPECT_EQ(pairs, 6 * 190);
    const bd::Indices x = bd::indices(dune, 30, {3, 9});
    EXPECT_NEAR(x[0], 0.2173913, 1e-7);
    EXPECT_NEAR(x[3], 0.06173638, 1e-7);
}

TEST(BetaDiversity, IdenticalDisjointAndEmptySamples)
{
    // Columns: A, A again, disjoint B of the same richness, empty, empty.
    const TarrayDD t = divtest::matrixOf({{1, 3, 0, 0, 0}, {2, 1, 0, 0, -1}, {0, 0, 5, 0, 0}, {0, 0, 1, 0, 0}});
    const bd::Indices same = bd::indices(t, 4, {1, 2});
    for (int k : {0, 1, 2, 4, 5, 6, 7})
        EXPECT_EQ(same[static_cast<std::size_t>(k)], 0.0) << k;
    const bd::Indices apart = bd::indices(t, 4, {1, 3});
    for (int k : {0, 1, 4, 5, 6})
        EXPECT_EQ(apart[static_cast<std::size_t>(k)], 1.0) << k;
    EXPECT_EQ(apart[7], 0.5);
    EXPECT_EQ(apart[2], 2.0);
    const bd::Indices none = bd::indices(t, 4, {4, 5});
    for (double v : none)
        EXPECT_TRUE(std::isnan(v));
    const std::string r = bd::report(none);
    EXPECT_EQ(r.substr(0, 40), "<b>Global beta diversities</b><br><br><b");
    EXPECT_NE(r.find("<b>Harrison 2:</b><ind x=\"150\">NA<br>"), std::string::npos);
}

TEST(SheAnalysis, PooledBciEqualsVeganAndTheEdgeCases)
{
    const auto cols = divtest::bciColumns();
    std::vector<std::vector<double>> rows(cols[0].size() - 1, std::vector<double>(cols.size()));
    for (std::size_t c = 0; c < cols.size(); ++c)
        for (std::size_t j = 1; j < cols[0].size(); ++j)
            rows[j - 1][c] = cols[c][j];
    const auto r = diversity::she::compute(divtest::matrixOf(rows), 225, 50);
    ASSERT_EQ(r.error, "");
    std::size_t i = 0;
    for (const auto& want : divtest::readRows("she.csv")) {
        ++i;
        EXPECT_EQ(r.nvec[i], want[0]);
        EXPECT_NEAR(r.lnnvec[i], want[1], 1e-12);
        EXPECT_NEAR(r.lnsvec[i], want[2], 1e-12);
        EXPECT_NEAR(r.hvec[i], want[3], 1e-12);
        EXPECT_NEAR(r.lnevec[i], want[4], 1e-12);
    }
    EXPECT_EQ(i, 50u);

    // One taxon: zeros; even pooled counts: ln E = 0; fractional counts.
    const auto one = diversity::she::compute(divtest::matrixOf({{3, 4}, {0, 0}}), 2, 2);
    EXPECT_EQ(one.hvec[2], 0.0);
    EXPECT_EQ(one.lnevec[2], 0.0);
    const auto even = diversity::she::compute(divtest::matrixOf({{3, 1}, {1, 3}}), 2, 2);
    EXPECT_NEAR(even.lnevec[2], 0.0, 1e-15);
    // Fractional counts: N adds whole parts, the proportions use the real
    // totals (vegan's diversity of the pooled counts).
    const auto frac =
        diversity::she::compute(divtest::matrixOf({{1.5, 0.4, 2.2}, {1.5, 3.7, 0}, {0, 0.6, 1.25}}), 3, 3);
    ASSERT_EQ(frac.error, "");
    const auto fracRef = divtest::readRows("she_fractional.csv");
    ASSERT_EQ(fracRef.size(), 3u);
    const double wholes[] = {2, 5, 8};
    for (std::size_t k = 1; k <= 3; ++k) {
        EXPECT_EQ(frac.nvec[k], wholes[k - 1]);
        EXPECT_NEAR(frac.hvec[k], fracRef[k - 1][0], 1e-15);
        EXPECT_NEAR(frac.lnevec[k], fracRef[k - 1][0] - fracRef[k - 1][1], 1e-15);
    }

    struct Case {
        std::vector<std::vector<double>> rows;
        const char* error;
    };
    for (const Case& c :
         {Case{{{1}, {2}}, diversity::she::kTwoColumns}, Case{{{1, 2}}, base::kTwoRowsSelected},
          Case{{{1, MISSING}, {2, 3}}, diversity::she::kMissing}, Case{{{0, 2}, {0, 3}}, diversity::she::kFirstZero},
          Case{{{1, 2}, {-1, 3}}, base::kNegativeNotSupported}}) {
        const auto m = static_cast<std::int32_t>(c.rows.size());
        const auto n = static_cast<std::int32_t>(c.rows[0].size());
        EXPECT_EQ(diversity::she::compute(divtest::matrixOf(c.rows), m, n).error, c.error);
    }
}

} // namespace
} // namespace betadivtest
