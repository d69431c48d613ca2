// Diversity profiles: the Hill numbers against vegan's renyi on BCI, the
// cases with a known profile, missing cells, columns without a profile, and
// the bootstrap band against a transcription driven by the same generator.

#include "common/testdata.h"
#include "bcidata.h"

#include "base/platformrandom.h"
#include "diversity/divfamily.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <sstream>

namespace divprofiletest {
namespace {

namespace profile = diversity::profile;

// A table from columns of equal length.
TarrayDD table(const std::vector<std::vector<double>>& columns)
{
    // Builds the 1-based layout the profile code reads: row 0 and column 0 are left unused, so
    // sample c, taxon j stands at arr[j][c + 1] with c from 0. The first column sets the number of
    // rows, so there must be at least one and none may be shorter.
    const auto m = static_cast<std::int32_t>(columns[0].size());
    TarrayDD arr(m + 1, static_cast<std::ptrdiff_t>(columns.size()) + 1);
    for (std::size_t c = 0; c < columns.size(); ++c)
        for (std::int32_t j = 1; j <= m; ++j)
            arr[j][static_cast<std::ptrdiff_t>(c) + 1] = columns[c][static_cast<std::size_t>(j) - 1];
    return arr;
}

TarrayDD bciTable(std::int32_t& m)
{
    // Returns the BCI plots as a table and sets m to the number of taxa. Element 0 of a BCI column
    // is unused, so it is neither counted nor copied.
    const auto cols = divtest::bciColumns();
    m = static_cast<std::int32_t>(cols[0].size()) - 1;
    std::vector<std::vector<double>> c;
    for (const auto& col : cols)
        c.emplace_back(col.begin() + 1, col.end());
    return table(c);
}

TEST(DiversityProfile, HillNumbersEqualVeganOnBci)
{
    std::int32_t m = 0;
    const TarrayDD arr = bciTable(m);
    const auto p = profile::compute(arr, m, 50);
    std::ifstream in(ORVO_TEST_DATA + "/diversity/renyi.csv");
    std::string line;
    std::int32_t k = 0;
    while (std::getline(in, line)) {
        // Skipped before k is raised, so that k counts orders and not lines of the file.
        if (line[0] == '#')
            continue;
        ++k;
        std::istringstream row(line);
        std::string cell;
        for (std::int32_t i = 1; std::getline(row, cell, ','); ++i) {
            // The tolerance is relative: for the 93 taxa of plot 1 it allows a difference of about
            // 9e-9.
            const double want = std::stod(cell);
            EXPECT_NEAR(p.dxy[k][i], want, 1e-10 * want) << "order " << k << " plot " << i;
        }
    }
    // Also catches a missing or shortened reference file, for which the loop above would pass
    // without comparing much.
    EXPECT_EQ(k, 100);
    // The orders go up by 0.04 from 0 at index 1: index 26 is 25 * 0.04 = 1, index 51 is 2 and
    // index 100 is 3.96. Order 0 is the number of taxa, 93 in plot 1.
    EXPECT_DOUBLE_EQ(p.avec[26], 1.0);
    EXPECT_DOUBLE_EQ(p.avec[100], 3.96);
    EXPECT_NEAR(p.dxy[1][1], 93.0, 1e-9);
    EXPECT_NEAR(p.dxy[26][1], 55.61270, 1e-5);
    EXPECT_NEAR(p.dxy[51][1], 39.41555, 1e-5);
    EXPECT_NEAR(p.dxy[100][1], 29.23722, 1e-5);
}

TEST(DiversityProfile, KnownProfilesAndColumnsWithoutOne)
{
    // Four even taxa, one taxon, all zeros, 2 ? 4 (missing), all missing.
    TarrayDD arr =
        table({{1, 1, 1, 1}, {0, 6, 0, 0}, {0, 0, 0, 0}, {2, MISSING, 4, 3}, {MISSING, MISSING, MISSING, MISSING}});
    // The gap in column 4 becomes 3, so the column reads 2, 3, 4, 3 and must have exactly the
    // profile of q. The column without a single value stays without a profile.
    profile::fillmissing(arr);
    EXPECT_EQ(arr[2][4], 3.0);
    const auto p = profile::compute(arr, 4, 5);
    const auto q = profile::compute(table({{2, 3, 4, 3}}), 4, 1);
    for (std::int32_t k = 1; k <= profile::kOrders; ++k) {
        // With four equally common taxa the Hill number is 4 at every order, and with a single
        // taxon it is 1.
        EXPECT_NEAR(p.dxy[k][1], 4.0, 1e-12) << k;
        EXPECT_NEAR(p.dxy[k][2], 1.0, 1e-12) << k;
        EXPECT_TRUE(std::isnan(p.dxy[k][3])) << k;
        EXPECT_EQ(p.dxy[k][4], q.dxy[k][1]) << k;
        EXPECT_TRUE(std::isnan(p.dxy[k][5])) << k;
    }
    // Order 1 is exp(H), order 2 is 1 / sum p^2.
    const double H =
        -(2.0 / 12 * std::log(2.0 / 12) + 2 * 3.0 / 12 * std::log(3.0 / 12) + 4.0 / 12 * std::log(4.0 / 12));
    EXPECT_NEAR(q.dxy[26][1], std::exp(H), 1e-13);
    // The squares of 2, 3, 4 and 3 sum to 38 and the total is 12, so 1 / sum p^2 is 144 / 38.
    EXPECT_NEAR(q.dxy[51][1], 144.0 / 38.0, 1e-13);

    base::platformRandom().setSeed(5);
    const auto band = profile::bootstrap(arr, 4, 5);
    for (std::int32_t k = 1; k <= profile::kOrders; ++k) {
        // A resample of one taxon can hold nothing else, so both limits stay at 1.
        EXPECT_NEAR(band.lo[k][2], 1.0, 1e-12);
        EXPECT_NEAR(band.hi[k][2], 1.0, 1e-12);
        EXPECT_TRUE(std::isnan(band.lo[k][3]) && std::isnan(band.hi[k][5]));
        EXPECT_LE(band.lo[k][1], band.hi[k][1]);
    }
}

TEST(DiversityProfile, BandEqualsTranscriptionWithTheSameGenerator)
{
    std::map<std::string, std::vector<std::array<double, 6>>> ref; // seed, column, order, lo, hi
    {
        std::ifstream in(ORVO_TEST_DATA + "/diversity/profileboot.csv");
        std::string line;
        while (std::getline(in, line)) {
            if (line[0] == '#')
                continue;
            std::istringstream row(line);
            std::string name, cell;
            std::getline(row, name, ',');
            // Five numbers follow the name, in the order given above; the sixth element is unused
            // and stays 0.
            std::array<double, 6> v{};
            for (int i = 0; i < 5 && std::getline(row, cell, ','); ++i)
                v[static_cast<std::size_t>(i)] = std::stod(cell);
            ref[name].push_back(v);
        }
    }
    std::int32_t m = 0;
    const TarrayDD bci = bciTable(m);
    // A table with the first BCI plot as its single column.
    TarrayDD plot1(m + 1, 2);
    for (std::int32_t j = 1; j <= m; ++j)
        plot1[j][1] = bci[j][1];
    // The small table has an ordinary sample, one with fractional counts, an even one, one of
    // zeros and one with a single taxon.
    const std::pair<std::string, TarrayDD> cases[] = {{"small", table({{10, 5, 3, 1, 1, 0},
                                                                       {2.5, 2.5, 0, 0, 0, 0},
                                                                       {1, 1, 1, 1, 0, 0},
                                                                       {0, 0, 0, 0, 0, 0},
                                                                       {0, 0, 7, 0, 0, 0}})},
                                                      {"bci1", plot1}};
    for (const auto& [name, arr] : cases) {
        const auto& rows = ref[name];
        // Indexing the map with an unknown name makes an empty entry, so this must come before
        // rows[0][0] is read.
        ASSERT_FALSE(rows.empty()) << name;
        // The seed stands in the first field of the rows, and one seed serves the whole table, so
        // the columns must be drawn in the reference's order.
        base::platformRandom().setSeed(static_cast<std::uint32_t>(rows[0][0]));
        // rowlength() and length() include the unused column 0 and row 0, hence the minus one in
        // both.
        const auto n = static_cast<std::int32_t>(arr.rowlength() - 1);
        const auto band = profile::bootstrap(arr, static_cast<std::int32_t>(arr.length() - 1), n);
        for (const auto& v : rows) {
            const auto i = static_cast<std::int32_t>(v[1]);
            const auto k = static_cast<std::int32_t>(v[2]);
            // No band is expected here. NaN does not equal itself, so these entries cannot go on
            // to the comparison below.
            if (std::isnan(v[3])) {
                EXPECT_TRUE(std::isnan(band.lo[k][i]) && std::isnan(band.hi[k][i])) << name << i << "," << k;
                continue;
            }
            // Exact equality: with the same draws, no tolerance is needed.
            EXPECT_EQ(band.lo[k][i], v[3]) << name << " column " << i << " order " << k;
            EXPECT_EQ(band.hi[k][i], v[4]) << name << " column " << i << " order " << k;
        }
    }
}

} // namespace
} // namespace divprofiletest
