// The Mantel correlogram: the similarity matrix against R's dist and vegan's
// vegdist, the correlogram, periodogram and scalogram against a NumPy
// transcription, two rows, the refusals of the index routines, and
// Raup-Crick repeating from one generator state.

#include "timeseries/mantelcorr.h"

#include "common/tolerance.h"
#include "numlib/random.h"

#include "base/messages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace mantelcorr_test {

namespace mc = timeseries::mantelcorr;
using testutil::dataPath;
using testutil::readRefTable;

// The arrays are used from index 1, so 11 x 5 holds 10 rows of 4 values, and row and column 0 stay
// unused. euclid and bray are the reference matrices for indices 0 and 4.
struct Fixture {
    TarrayDD data;
    TarrayDD euclid, bray;
};

Fixture readFixture()
{
    Fixture f;
    setlength(f.data, 11, 5);
    setlength(f.euclid, 11, 11);
    setlength(f.bray, 11, 11);
    for (const auto& row : readRefTable(dataPath("timeseries/correlograms_mantel.csv")).rows) {
        const int i = static_cast<int>(row[1]);
        // Column 0 of the file tells two kinds of record apart: 0 is a data row, with its values
        // in columns 3 to 6, and anything else is one matrix cell, with i, j and then the
        // Euclidean and Bray values.
        if (row[0] == 0) {
            for (int j = 1; j <= 4; ++j)
                f.data[i][j] = row[2 + j];
        } else {
            const int j = static_cast<int>(row[2]);
            f.euclid[i][j] = row[3];
            f.bray[i][j] = row[4];
        }
    }
    return f;
}

TEST(MantelCorrelogram, MatrixCorrelogramSpectrumAndScalogram)
{
    const Fixture f = readFixture();
    TarrayDD cmat;
    ASSERT_TRUE(mc::similarity(0, f.data, 10, 4, cmat));
    TarrayDD bray;
    ASSERT_TRUE(mc::similarity(4, f.data, 10, 4, bray));
    for (int i = 1; i <= 10; ++i)
        for (int j = 1; j <= 10; ++j) {
            EXPECT_NEAR(cmat[i][j], f.euclid[i][j], 1e-12);
            EXPECT_NEAR(bray[i][j], f.bray[i][j], 1e-12);
        }

    const mc::Result r = mc::compute(f.data, 10, 4, 0);
    ASSERT_FALSE(r.failed);
    // 10 rows give K = 6 and the two rows below give K = 2, both n / 2 + 1. The periodogram is one
    // shorter than the correlogram.
    EXPECT_EQ(r.K, 6);
    EXPECT_EQ(r.r[1], 0); // a row's distance to itself
    // The first key picks the result, 1 for the correlogram, 2 for the periodogram and 3 for the
    // scalogram; the second is the position in it. Lags and frequencies count from 0 there, hence
    // the + 1 on the arrays of r.
    std::map<int, std::map<int, double>> ref;
    for (const auto& row : readRefTable(dataPath("timeseries/correlograms_mantel_np.csv")).rows)
        ref[static_cast<int>(row[0])][static_cast<int>(row[1])] = row[2];
    ASSERT_EQ(ref[1].size(), 6u);
    for (const auto& [k, v] : ref[1])
        EXPECT_NEAR(r.r[static_cast<std::size_t>(k + 1)], v, 1e-12);
    ASSERT_EQ(ref[2].size(), 5u);
    for (const auto& [fq, v] : ref[2])
        EXPECT_NEAR(r.specy[static_cast<std::size_t>(fq + 1)], v, 1e-12);
    EXPECT_NEAR(r.specy[1], 0, 1e-12);
    int filled = 0;
    for (int k = 1; k <= 10; ++k)
        for (int p = 1; p <= 10; ++p) {
            // Both indices are packed as k * 100 + p, which is unique because p stops at 10: cell
            // (3, 7) is 307. A cell the reference leaves out must be MISSING.
            const auto it = ref[3].find(k * 100 + p);
            if (it == ref[3].end()) {
                EXPECT_EQ(r.w2[k][p], MISSING) << k << " " << p; // white
            } else {
                EXPECT_NEAR(r.w2[k][p], it->second, 1e-12) << k << " " << p;
                ++filled;
            }
        }
    // Without this count, a scalogram left blank would pass against a reference that is blank too.
    EXPECT_EQ(filled, 45);

    const std::vector<StringList> table = mc::fillTable(r), power = mc::spectrumFillTable(r);
    EXPECT_EQ(table.size(), 7u);
    EXPECT_EQ(table[0], (StringList{"Lag", "Similarity"}));
    EXPECT_EQ(table[1][1], "0");
    EXPECT_EQ(power.size(), 6u);
    EXPECT_EQ(power[0], (StringList{"Frequency", "Power"}));

    // Two rows: K = 2 and one periodogram value, 0.
    TarrayDD two;
    setlength(two, 3, 3);
    two[1][1] = 1, two[1][2] = 2, two[2][1] = 4, two[2][2] = 0;
    const mc::Result r2 = mc::compute(two, 2, 2, 0);
    EXPECT_EQ(r2.K, 2);
    EXPECT_EQ(mc::spectrumFillTable(r2).size(), 2u);
    EXPECT_NEAR(r2.specy[1], 0, 1e-15);
}

TEST(MantelCorrelogram, FailingIndicesAndRaupCrick)
{
    base::RecordingSink sink;
    {
        base::ScopedMessageSink scope(sink);
        const Fixture f = readFixture();
        // A user-supplied matrix with fewer columns than rows.
        EXPECT_TRUE(mc::compute(f.data, 10, 4, 22).failed);
        EXPECT_TRUE(sink.contains("A user-supplied matrix needs at least as many columns as rows"));
        // Nucleotide codes outside 1 to 4.
        EXPECT_TRUE(mc::compute(f.data, 10, 4, 18).failed);
        EXPECT_EQ(sink.messages.size(), 2u);
    }

    TarrayDD counts;
    setlength(counts, 7, 6);
    for (int i = 1; i <= 6; ++i)
        for (int j = 1; j <= 5; ++j)
            counts[i][j] = (i * j) % 3;
    // The index draws random numbers, so the seed is set again before the second run; without that
    // it would go on from where the first stopped and the matrices could differ.
    numlib::setrandomseed(-17);
    const mc::Result a = mc::compute(counts, 6, 5, mc::kRaupCrickIndex);
    numlib::setrandomseed(-17);
    const mc::Result b = mc::compute(counts, 6, 5, mc::kRaupCrickIndex);
    for (int i = 1; i <= 6; ++i)
        for (int j = 1; j <= 6; ++j)
            EXPECT_EQ(a.cmat[i][j], b.cmat[i][j]);
}

} // namespace mantelcorr_test
