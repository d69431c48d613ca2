/*
 * Checks the scaling code against reference numbers read from two text files and against small
 * cases worked out by hand. The matrices and order vectors are addressed from 1, so the helpers
 * make them one row and column larger and put a 0 filler at the front. readRSets turns a keyword
 * file into records, and the last test runs each record through scale and compares the returned
 * state position by position. Both file-based tests also check how many entries were read, because
 * an unopened file would otherwise leave nothing to compare.
 */
#include "common/testdata.h"
#include "stratigraphy/scaling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace scaling_test {

namespace sc = stratigraphy::scaling;

TEST(Scaling, NormalDistributionAgainstR)
{
    std::string path = ORVO_TEST_DATA;
    path += "/stratigraphy/rasc_pnorm.txt";
    std::ifstream in(path);
    std::string line;
    int rows = 0;
    double worst = 0;
    double worstQuantile = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        if (line[0] == 'q') {
            // compute_z on k of 40 wells against qnorm(k / 40).
            int k = 0;
            double q = 0;
            // The substr skips the letter and its separator, leaving the count and the expected
            // quantile.
            std::istringstream(line.substr(2)) >> k >> q;
            sc::ScaleState s;
            s.N = 2;
            s.z = TarrayDD(3, 3);
            // The two counts sit mirrored across the diagonal, and compute_z replaces the upper
            // one in place with the quantile. For k = 30 the frequency is 30/40 = 0.75, so about
            // 0.6745 is expected in z[1][2].
            s.z[1][2] = k;
            s.z[2][1] = 40 - k;
            sc::compute_z(s, 10); // no clipping
            worstQuantile = std::max(worstQuantile, std::fabs(s.z[1][2] - q));
            continue;
        }
        std::istringstream ls(line);
        double z = 0, p = 0;
        ls >> z >> p;
        worst = std::max(worst, std::fabs(sc::ZTOF(z) - p));
        ++rows;
    }
    // Without this count a missing file would pass, since worst and worstQuantile would still be
    // 0.
    EXPECT_EQ(rows, 1201);
    EXPECT_LT(worst, 7.5e-8);
    // The quantile function's documented accuracy (about 1e-4).
    EXPECT_LT(worstQuantile, 1e-4);
}

// Events 1..N in wells given as rows of levels (0: not recorded).
TarrayDD wells(const std::vector<std::vector<double>>& rows)
{
    // The column count comes from the first row, so later rows must be at least that long; the
    // unchecked indexing below relies on it. An empty list gives N = 0 without touching rows[0].
    const int M = static_cast<int>(rows.size()), N = M ? static_cast<int>(rows[0].size()) : 0;
    TarrayDD e(M + 1, N + 1);
    for (int w = 1; w <= M; ++w)
        for (int k = 1; k <= N; ++k)
            e[w][k] = rows[static_cast<std::size_t>(w - 1)][static_cast<std::size_t>(k - 1)];
    return e;
}

TEST(Scaling, PassesReorderingAndSentinels)
{
    // Event 1 below event 2 in three wells of four: one interval, one pair.
    const TarrayDD e = wells({{1, 2}, {1, 2}, {1, 2}, {2, 1}});
    const std::vector<double> order = {0, 1, 2};
    const sc::ScaleState a = sc::scale(e, 4, order, 2, 1);
    EXPECT_EQ(a.passes, 1);
    EXPECT_EQ(a.ircode[1], 1);
    EXPECT_EQ(a.ircode[2], 2);
    EXPECT_EQ(a.mpair[1], 1);
    EXPECT_EQ(a.st[1], sc::kNoVariance);
    // Three wells of four give the frequency 0.75. The tolerance leaves room for the quantile
    // approximation, which is itself only good to about 1e-4.
    EXPECT_NEAR(a.qdar[2], 0.6744897501960817, 2e-4); // qnorm(0.75)
    EXPECT_FALSE(a.stale[1]);

    // The reverse sequence: a negative distance exchanges the two events.
    const std::vector<double> reverse = {0, 2, 1};
    // Seen in this order the frequency is 1/4, whose quantile is about -0.674; the exchange then
    // costs a second pass and ends in the same sequence as above.
    const sc::ScaleState b = sc::scale(e, 4, reverse, 2, 1);
    EXPECT_EQ(b.passes, 2);
    EXPECT_EQ(b.ircode[1], 1);
    EXPECT_EQ(b.ircode[2], 2);
    EXPECT_NEAR(b.qdar[2], a.qdar[2], 1e-6); // frequencies rebuilt from the scores

    // A pair never seen together: z 9, left out; one event: no interval.
    sc::ScaleState u;
    u.N = 2;
    u.z = TarrayDD(3, 3);
    sc::compute_z(u, sc::kAAA);
    EXPECT_EQ(u.z[1][2], 9);
    const sc::ScaleState one = sc::scale(wells({{3}}), 1, {0, 1}, 1, 1);
    EXPECT_EQ(one.passes, 1);
    EXPECT_EQ(one.ircode[1], 1);
}

// One set of the R transcription's fixture: input and expected output.
struct RSet {
    std::string name;
    int mc2 = 1, M = 0, N = 0;
    TarrayDD events;
    std::vector<double> order{0};
    int passes = 0;
    // Filled from index 0 without a filler, unlike order, so position p is found at p - 1.
    std::vector<double> ircode, qdar, ssize, wgt, st;
};

// The first word of a line selects what it fills. A "set" line opens a new record and later lines
// go into the last one, so it must precede all other keywords.
std::vector<RSet> readRSets()
{
    std::ifstream in(std::string(ORVO_TEST_DATA) + "/stratigraphy/rasc_scaling.txt");
    std::vector<RSet> sets;
    std::string line, key, word;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream ls(line);
        ls >> key;
        if (key == "set") {
            sets.emplace_back();
            ls >> sets.back().name >> sets.back().mc2;
            continue;
        }
        RSet& r = sets.back();
        if (key == "wells") {
            ls >> r.M >> r.N;
            r.events = TarrayDD(r.M + 1, r.N + 1);
            // The rows follow the keyword line directly and are taken from the same stream.
            // Testing w first matters: after row M no further line is read, so the next keyword is
            // left for the outer loop.
            for (int w = 1; w <= r.M && std::getline(in, line); ++w) {
                std::istringstream row(line);
                for (int k = 1; k <= r.N && row >> word; ++k)
                    r.events[w][k] = word == "." ? MISSING : std::stod(word);
            }
            continue;
        }
        std::vector<double> values;
        // Reading ends at the first word that is not a number, or at the end of the line.
        for (double v = 0; ls >> v;)
            values.push_back(v);
        // A keyword matching none of these is ignored, while "passes" without a number throws from
        // at(0).
        if (key == "order")
            r.order.insert(r.order.end(), values.begin(), values.end());
        else if (key == "passes")
            r.passes = static_cast<int>(values.at(0));
        else if (key == "ircode")
            r.ircode = values;
        else if (key == "qdar")
            r.qdar = values;
        else if (key == "ssize")
            r.ssize = values;
        else if (key == "wgt")
            r.wgt = values;
        else if (key == "st")
            r.st = values;
    }
    return sets;
}

TEST(Scaling, AgainstTheRTranscription)
{
    // The R script writes the same normal approximations out from their
    // definitions, so everything agrees to rounding.
    const std::vector<RSet> sets = readRSets();
    ASSERT_EQ(sets.size(), 9u);
    for (const RSet& r : sets) {
        SCOPED_TRACE(r.name);
        const sc::ScaleState s = sc::scale(r.events, r.M, r.order, r.N, r.mc2);
        EXPECT_EQ(s.passes, r.passes);
        // These sizes are asserted before the loop because it indexes the vectors unchecked.
        ASSERT_EQ(r.ircode.size(), static_cast<std::size_t>(r.N));
        ASSERT_EQ(r.st.size(), static_cast<std::size_t>(r.N - 1));
        for (int p = 1; p <= r.N; ++p) {
            const auto k = static_cast<std::size_t>(p - 1);
            EXPECT_EQ(s.ircode[static_cast<std::size_t>(p)], static_cast<int>(r.ircode[k])) << p;
            EXPECT_NEAR(s.qdar[static_cast<std::size_t>(p)], r.qdar[k], 1e-10) << p;
            // N events have N - 1 intervals between them, so the values below do not exist for the
            // last position. With N = 3 they are compared for p = 1 and 2 only.
            if (p == r.N)
                continue;
            EXPECT_EQ(s.ssize[static_cast<std::size_t>(p)], static_cast<int>(r.ssize[k])) << p;
            EXPECT_NEAR(s.wgt[static_cast<std::size_t>(p)], r.wgt[k], 1e-10) << p;
            EXPECT_NEAR(s.st[static_cast<std::size_t>(p)], r.st[k], 1e-10) << p;
        }
    }
}

} // namespace scaling_test
