/*
 * Checks that distbyindex and simbyindex, given an index number, produce what the routine for that
 * index produces when called directly, and that they handle flags, messages and refused input as
 * callers expect. Matrices are 1-based, with row and column 0 unused, and results are compared
 * exactly. Because some results depend on random draws, the seed is set again before each of two
 * calls that are compared. Messages are caught by a recording sink that is installed for the
 * length of a scope. The last test compares the square result with the half storage, cell by cell.
 */
#include "numlib/indexdist.h"

#include "base/messages.h"
#include "numlib/distances.h"
#include "numlib/mixeddist.h"
#include "numlib/random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

namespace {

using namespace numlib;

// Sequences: 6 rows of 12 nucleotide codes 1..4, each a few changes from
// one another, on which the sequence indices are defined.
TarrayDD sequences(int& n, int& m)
{
    // n and m are outputs: the caller gets the size together with the matrix.
    n = 6;
    m = 12;
    TarrayDD x(n + 1, m + 1);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= m; ++j)
            x[i][j] = (j - 1) % 4 + 1;
    // Row 1 keeps the pattern 1 2 3 4 repeated, and the other rows differ from it in one or two
    // places. Two rows therefore differ in at most 4 of 12 positions, a share of 1/3, well below
    // the 3/4 at which the Jukes-Cantor logarithm ceases to exist.
    x[2][3] = 1;
    x[3][5] = 2;
    x[3][9] = 4;
    x[4][12] = 3;
    x[5][1] = 3;
    x[5][6] = 4;
    x[6][2] = 1;
    return x;
}

// Counts: 9 rows of 4 columns, for every other index.
TarrayDD codes(int& n, int& m)
{
    static const int v[9][4] = {{1, 2, 3, 4}, {2, 0, 3, 1}, {1, 3, 3, 4}, {4, 2, 1, 0}, {3, 1, 2, 2},
                                {1, 2, 4, 3}, {0, 4, 3, 4}, {3, 3, 1, 2}, {2, 1, 0, 3}};
    n = 9;
    m = 4;
    TarrayDD x(n + 1, m + 1);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= m; ++j)
            x[i][j] = v[i - 1][j - 1];
    return x;
}

// A 5 x 5 symmetric matrix with a zero diagonal, for the user-supplied indices.
TarrayDD square(int& n)
{
    // i * j is the same in either order, which makes the matrix symmetric: cells (2, 5) and (5, 2)
    // are both 1 + 10 % 7 = 4. Off the diagonal no cell is below 1.
    n = 5;
    TarrayDD x(n + 1, n + 1);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            x[i][j] = i == j ? 0.0 : 1.0 + (i * j) % 7;
    return x;
}

// Row and column 0 are filled too, so comparing whole matrices also reveals a write outside the
// 1-based part.
TarrayDD filled(int rows, int cols, double value)
{
    TarrayDD x(rows, cols);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j)
            x[i][j] = value;
    return x;
}

using Routine = std::function<void(const TarrayDD&, TarrayDD&, int, int, int&)>;

// An index, its own routine, and whether its similarity is 1 - d (an index
// within [0, 1]) rather than -d.
struct Case {
    // The number handed to the dispatcher; dist is the direct call it must match.
    int index;
    Routine dist;
    bool bounded;
};

// The routines come in three signatures, and these adapters bring them to one. The routine is a
// template argument, so the lambda captures nothing. This form has no flag to pass on, and the
// caller's stays 0.
template <void (*F)(const TarrayDD&, TarrayDD&, int, int)>
Routine plain()
{
    return [](const TarrayDD& x, TarrayDD& r, int n, int m, int&) { F(x, r, n, m); };
}
template <void (*F)(const TarrayDD&, TarrayDD&, int, int, int&)>
Routine flagged()
{
    return [](const TarrayDD& x, TarrayDD& r, int n, int m, int& e) { F(x, r, n, m, e); };
}
template <void (*F)(const TarrayDD&, TarrayDD&, int, int, int&, bool)>
Routine silenced()
{
    // The final true asks for silence, matching the silent argument that the test gives the
    // dispatcher.
    return [](const TarrayDD& x, TarrayDD& r, int n, int m, int& e) { F(x, r, n, m, e, true); };
}

TEST(IndexDist, EveryIndexCallsItsRoutine)
{
    // One entry for each of the 4 columns of codes(). The lambda below holds it by reference, so
    // it has to outlive the calls.
    const StringList types(4, "-");
    const Routine mixedD = [&](const TarrayDD& x, TarrayDD& r, int n, int m, int& e) {
        mixeddist(x, r, n, m, types, {}, e);
    };
    const std::vector<Case> cases = {
        {kEuclidean, flagged<euclideandist>(), false},
        {kGower, silenced<gowerdist>(), false},
        {kChord, plain<chorddist>(), false},
        {kManhattan, flagged<manhattandist>(), false},
        {kBrayCurtis, plain<braycurtisdist>(), true},
        {kCosine, plain<cosinedist>(), true},
        {kMorisita, plain<morisitadist>(), true},
        {kHorn, plain<horndist>(), true},
        {kMahalanobis, flagged<mahalanobisdist>(), false},
        {kCorrelation, plain<correlationdist>(), true},
        {kRho, plain<rhodist>(), true},
        {kDice, plain<dicedist>(), true},
        {kJaccard, plain<jaccarddist>(), true},
        {kOchiai, plain<ochiaidist>(), true},
        {kKulczynski, plain<kulczynskidist>(), true},
        {kSimpson, plain<simpsondist>(), true},
        {kRaupCrick, plain<raupcrickdist>(), true},
        {kHamming, silenced<hammingdist>(), false},
        {kJukesCantor, silenced<jukescantordist>(), false},
        {kKimura, silenced<kimuradist>(), false},
        {kTajimaNei, silenced<tajimaneidist>(), false},
        // No similarity form: the distances negated.
        {kTamura, silenced<tamuradist>(), false},
        {kMixed, mixedD, true},
        // s(i, j) - s(1, 1) and the distances negated.
        {kUserSimilarity, plain<usersimdist>(), false},
        {kUserDistance, plain<userdist>(), false},
    };
    // A new index fails here until it has a row in the table above.
    ASSERT_EQ(cases.size(), kDistanceNames.size());
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    for (const auto& c : cases) {
        const bool user = c.index == kUserSimilarity || c.index == kUserDistance;
        int n = 0, m = 0;
        // Relies on the sequence indices being numbered without a gap from kHamming to kTamura.
        const bool sequence = c.index >= kHamming && c.index <= kTamura;
        const TarrayDD x = user ? square(n) : sequence ? sequences(n, m) : codes(n, m);
        // square() reports only n, and a user matrix has as many columns as rows.
        if (user)
            m = n;
        for (bool similarity : {false, true}) {
            SCOPED_TRACE(std::string(kDistanceNames[static_cast<std::size_t>(c.index)]) +
                         (similarity ? " similarity" : " distance"));
            TarrayDD want(n + 1, n + 1), got(n + 1, n + 1);
            int wantFlag = 0, gotFlag = 0;
            // Both calls must start from the same seed, or an index that draws random numbers
            // would differ by chance.
            setrandomseed(-7);
            c.dist(x, want, n, m, wantFlag);
            // Derives the expected similarity from the direct distance: 0.25 becomes 0.75 for a
            // bounded index and -0.25 otherwise. The diagonal is converted as well.
            if (similarity)
                for (int i = 1; i <= n; ++i)
                    for (int j = 1; j <= n; ++j)
                        want[i][j] = c.bounded ? 1.0 - want[i][j] : -want[i][j];
            setrandomseed(-7);
            if (similarity)
                simbyindex(c.index, x, got, n, m, gotFlag, true, types);
            else
                distbyindex(c.index, x, got, n, m, gotFlag, true, types);
            EXPECT_EQ(gotFlag, wantFlag);
            // Without this, two calls that failed alike would pass as agreement.
            EXPECT_EQ(wantFlag, 0);
            EXPECT_EQ(got, want);
        }
    }
    // Covers the whole loop: neither the direct calls nor the dispatcher may have sent a message.
    EXPECT_TRUE(sink.messages.empty());
}

TEST(IndexDist, UserMatrixNarrowerThanRowsIsRefusedUnread)
{
    // 6 rows, 4 columns; the cells beyond would be read as a 6 x 6 matrix.
    TarrayDD x = filled(7, 5, 1.0);
    for (int index : {static_cast<int>(kUserSimilarity), static_cast<int>(kUserDistance)})
        for (bool similarity : {false, true}) {
            // A new sink in each round keeps the message count to one call. It is declared before
            // the scope, so it is destroyed after it.
            base::RecordingSink sink;
            base::ScopedMessageSink scope(sink);
            // The -5 marks cells as untouched; a refusal must leave the result exactly as it was.
            TarrayDD r = filled(7, 7, -5.0);
            int flag = 0;
            if (similarity)
                simbyindex(index, x, r, 6, 4, flag);
            else
                distbyindex(index, x, r, 6, 4, flag);
            EXPECT_EQ(flag, 1);
            EXPECT_EQ(sink.texts(), std::vector<std::string>{kUserMatrixTooNarrow});
            EXPECT_EQ(r, filled(7, 7, -5.0));
        }
}

TEST(IndexDist, FlagIsOnlySetAndSilentSuppressesMessages)
{
    // Two rows with no common present cell.
    TarrayDD x = filled(3, 3, MISSING);
    // Row 1 has a value only in column 1 and row 2 only in column 2, so no column can be compared.
    x[1][1] = 1;
    x[2][2] = 2;
    for (bool silent : {false, true}) {
        base::RecordingSink sink;
        base::ScopedMessageSink scope(sink);
        TarrayDD r(3, 3);
        int flag = 0;
        distbyindex(kGower, x, r, 2, 2, flag, silent);
        EXPECT_EQ(flag, 1);
        // Silence affects the message alone; the flag is raised either way.
        EXPECT_EQ(sink.messages.empty(), silent);
    }
    TarrayDD ok = filled(3, 3, 1.0);
    TarrayDD r(3, 3);
    // Starts raised on purpose, as if an earlier call had failed. Success must not clear it, so a
    // caller can run several calls and test the flag once.
    int flag = 1;
    distbyindex(kEuclidean, ok, r, 2, 2, flag);
    EXPECT_EQ(flag, 1);
    // A routine that succeeds leaves a set flag alone, and the similarity
    // then stays the distance.
    TarrayDD pair = filled(3, 3, 0.0), s;
    // Rows (0, 0) and (3, 4) lie 5 apart. Had the conversion to a similarity run, the cell would
    // be -5.
    pair[2][1] = 3;
    pair[2][2] = 4;
    simbyindex(kEuclidean, pair, s, 2, 2, flag);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(s[1][2], 5.0);
}

TEST(IndexDist, RaupCrickUnderALeaseOnAnotherThreadDrawsAsAPlainCall)
{
    int n = 0, m = 0;
    const TarrayDD x = codes(n, m);
    TarrayDD plainRun(n + 1, n + 1), leased(n + 1, n + 1);
    int flag = 0;
    setrandomseed(-2);
    distbyindex(kRaupCrick, x, plainRun, n, m, flag);
    // The seed is set on this thread but used on the worker, which must draw the same numbers once
    // it holds the lease.
    setrandomseed(-2);
    std::thread worker([&] {
        RandomLease lease;
        int f = 0;
        distbyindex(kRaupCrick, x, leased, n, m, f);
    });
    // leased is written by the worker, so it may be read only after the join.
    worker.join();
    EXPECT_EQ(leased, plainRun);
}

} // namespace

// Rows of `n` x `m` values from a fixed sequence; with `gaps` a few cells
// missing, so that the fast panels and the cell-by-cell path both run.
TarrayDD spread(int n, int m, bool gaps, bool nucleotides)
{
    TarrayDD x(n + 1, m + 1);
    std::uint32_t s = 12345;
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= m; ++j) {
            // The 32-bit arithmetic wraps and repeats in each run. Two of the upper bits give
            // codes 1 to 4; otherwise 24 bits divided by 2^20, less 4, give values from -4 to just
            // under 12.
            s = s * 1664525u + 1013904223u;
            x[i][j] = nucleotides ? 1 + (s >> 16) % 4 : static_cast<double>(s >> 8) / (1 << 20) - 4.0;
        }
    // With 43 rows this hits rows 3, 10, 17, 24, 31 and 38. For m = 7 each of them has i % m = 3,
    // so the gaps all fall in column 4; for m = 43 they move along with the row.
    if (gaps)
        for (int i = 3; i <= n; i += 7)
            x[i][1 + i % m] = MISSING;
    return x;
}

TEST(IndexDist, HalfHoldsTheSquaresCellsAboveTheDiagonal)
{
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    const StringList types(7, "-");
    // Walks the index numbers themselves, so they must run without a gap from the first to the
    // last.
    for (int index = kEuclidean; index <= kUserDistance; ++index) {
        const bool user = index == kUserSimilarity || index == kUserDistance;
        const bool sequence = index >= kHamming && index <= kTamura;
        // 43 rows: five whole panels of eight and a tail.
        for (bool gaps : {false, true}) {
            // User indices need a square matrix; the others take 7 columns, the length of types.
            const int n = 43, m = user ? 43 : 7;
            const TarrayDD x = spread(n, m, gaps, sequence);
            for (bool similarity : {false, true}) {
                SCOPED_TRACE(std::string(kDistanceNames[static_cast<std::size_t>(index)]) + (gaps ? " gaps" : "") +
                             (similarity ? " similarity" : " distance"));
                TarrayDD want;
                // The type of this argument selects the overload that fills the half storage.
                SymmetricDistances got;
                int wantFlag = 0, gotFlag = 0;
                setrandomseed(-7);
                if (similarity)
                    simbyindex(index, x, want, n, m, wantFlag, true, types);
                else
                    distbyindex(index, x, want, n, m, wantFlag, true, types);
                setrandomseed(-7);
                if (similarity)
                    simbyindex(index, x, got, n, m, gotFlag, true, types);
                else
                    distbyindex(index, x, got, n, m, gotFlag, true, types);
                ASSERT_EQ(gotFlag, wantFlag);
                // Some indices may reject this data. Both forms must then agree on the flag, but
                // the cells are not compared.
                if (wantFlag != 0)
                    continue;
                ASSERT_EQ(got.size(), n);
                int differ = 0;
                for (int i = 1; i <= n; ++i)
                    for (int j = i + 1; j <= n; ++j) {
                        const double w = want[i][j];
                        // Comparing bytes is stricter than ==, which takes 0.0 and -0.0 as equal.
                        // Only j > i is read through above(i); the next line checks that the order
                        // of the two indices does not matter.
                        differ += std::memcmp(&w, &got.above(i)[j], sizeof w) != 0;
                        differ += got(i, j) != got(j, i);
                    }
                // A single count stands for 903 pairs, so a broken routine gives one failure
                // instead of hundreds.
                EXPECT_EQ(differ, 0);
                // The half's diagonal is a distance of 0, as the square's is
                // except where Morisita's and Horn's formulas leave a residue or the user's
                // own cells are read.
                if (index == kMorisita || index == kHorn || user)
                    continue;
                for (int i = 1; i <= n; ++i)
                    EXPECT_EQ(want[i][i], got(i, i));
            }
        }
    }
}
