/*
 * Orders events by how often one lies before another across wells, using a RankState that each
 * step reads and extends. The steps must run in order: compute_s fills s, presort derives a first
 * order in rank and the matching matrix s2, haymethod improves that order, and computeranges reads
 * the final s2 for rangeText. s is indexed by event but s2 by position, so rank and s2 must change
 * together. haymethod zeroes links in s2 while it works and puts them back when it succeeds.
 */
#include "stratigraphy/ranking.h"

#include "base/index.h"

#include <cmath>
#include <utility>

namespace stratigraphy::ranking {

namespace {

using base::at;

// Swaps rows and columns a and b of m (1..n) together.
void interchange(TarrayDD& m, int n, int a, int b)
{
    // Exchanging rows and then columns keeps m[p][q] the count for the events now at p and q;
    // m[a][b] and m[b][a] end up with each other's values.
    for (int k = 1; k <= n; ++k)
        std::swap(m[a][k], m[b][k]);
    for (int k = 1; k <= n; ++k)
        std::swap(m[k][a], m[k][b]);
}

int positionOf(const std::vector<double>& rank, int n, double event)
{
    // Ranks hold whole event numbers, so exact comparison works; 0 means not found, as positions
    // start at 1.
    for (int p = 1; p <= n; ++p)
        if (rank[at(p)] == event)
            return p;
    return 0;
}

// The broken links of one ranking run.
struct CycleRecords {
    std::vector<double> A = std::vector<double>(at(kMaxCycleRecords + 1), 0.0);
    std::vector<double> B = std::vector<double>(at(kMaxCycleRecords + 1), 0.0);
    std::vector<double> CC = std::vector<double>(at(2 * kMaxCycleRecords + 1), 0.0);
    // The next free record. Records sit at odd indices, with both directions of a link in CC[IA]
    // and CC[IA + 1], so IA grows by 2 for each cycle.
    int IA = 1;
};

// Breaks the cycle WVEC[1..ICYC] at its link of the smallest frequency difference.
void breakCycle(RankState& r, const std::array<double, 11>& WVEC, int ICYC, CycleRecords& c)
{
    std::array<int, 11> P{};
    for (int m = 1; m <= ICYC; ++m)
        P[at(m)] = positionOf(r.rank, r.N, WVEC[at(m)]);
    int e = 1;
    double smallest = 0;
    for (int m = 1; m <= ICYC; ++m) {
        // The last event links back to the first, which closes the cycle.
        const int a = P[at(m)], b = P[at(m < ICYC ? m + 1 : 1)];
        const double D = std::fabs(r.s2[a][b] - r.s2[b][a]);
        if (m == 1 || D < smallest) {
            smallest = D;
            e = m;
        }
    }
    const int partner = e < ICYC ? e + 1 : 1;
    const int pe = P[at(e)], pp = P[at(partner)];
    if (at(c.IA + 1) >= c.CC.size()) {
        c.A.resize(at(c.IA + 1), 0.0);
        c.B.resize(at(c.IA + 1), 0.0);
        c.CC.resize(at(c.IA + 2), 0.0);
    }
    // The link is stored by event, not by position, because later interchanges move the events.
    c.A[at(c.IA)] = WVEC[at(e)];
    c.B[at(c.IA)] = WVEC[at(partner)];
    c.CC[at(c.IA)] = r.s2[pe][pp];
    c.CC[at(c.IA + 1)] = r.s2[pp][pe];
    c.IA += 2;
    // With both directions 0 and tol at least 0, the test in haymethod fails for this pair, so it
    // no longer causes an interchange.
    r.s2[pe][pp] = 0;
    r.s2[pp][pe] = 0;
}

void restoreLinks(RankState& r, const CycleRecords& c)
{
    // The last record is at IA - 2; with no broken cycle IA is 1 and the loop does not run.
    for (int k = 1; k <= c.IA - 2; k += 2) {
        const int p = positionOf(r.rank, r.N, c.A[at(k)]), q = positionOf(r.rank, r.N, c.B[at(k)]);
        r.s2[p][q] = c.CC[at(k)];
        r.s2[q][p] = c.CC[at(k + 1)];
    }
}

} // namespace

bool recorded(double level)
{
    return level != 0 && level != MISSING;
}

TarrayDD pairfrequencies(const TarrayDD& events, int M, int N, const std::function<int(int)>& column, int threshold)
{
    TarrayDD s(N + 1, N + 1);
    for (int i = 1; i <= N; ++i)
        for (int j = 1; j <= N; ++j) {
            if (i == j)
                continue;
            const int a = column(i), b = column(j);
            double count = 0;
            for (int w = 1; w <= M; ++w) {
                const double x = events[w][a], y = events[w][b];
                if (recorded(x) && recorded(y))
                    count += x < y ? 1.0 : x == y ? 0.5 : 0.0;
            }
            // Levels (10, 12), (5, 5) and (0, 7) in three wells give s[i][j] = 1.5 and s[j][i] =
            // 0.5; their sum is the number of wells recording both.
            s[i][j] = count;
        }
    // The matrix changes while it is tested, yet both directions of a rare pair go: a sum already
    // below the threshold only shrinks when its first half is zeroed.
    for (int i = 1; i <= N; ++i)
        for (int j = 1; j <= N; ++j)
            if (threshold > s[i][j] + s[j][i])
                s[i][j] = 0;
    return s;
}

void compute_s(RankState& r)
{
    r.s = pairfrequencies(
        r.events, r.M, r.N, [](int i) { return i; }, r.mc1);
}

void presort(RankState& r)
{
    const int N = r.N;
    r.Ai.assign(at(N + 1), 0.0);
    for (int i = 1; i <= N; ++i) {
        double score = 0;
        int b = 0;
        for (int j = 1; j <= N; ++j) {
            // Skipping pairs without counts also avoids dividing 0 by 0 below.
            if (j == i || (r.s[i][j] == 0 && r.s[j][i] == 0))
                continue;
            const double f = r.s[i][j] / (r.s[i][j] + r.s[j][i]);
            score += f > 0.5 ? 1.0 : f == 0.5 ? 0.5 : 0.0;
            ++b;
        }
        // Scales the score to N - 1 opponents so that events with few comparisons can compete:
        // with N = 5, one win and one tie in two comparisons give 1.5 * 4 / 2 = 3.
        r.Ai[at(i)] = b == 0 ? 0.0 : score * (N - 1) / b;
    }
    r.rank.assign(at(N + 1), 0.0);
    for (int p = 1; p <= N; ++p)
        r.rank[at(p)] = p;
    for (int i = 1; i <= N - 1; ++i)
        for (int j = i + 1; j <= N; ++j)
            if (r.Ai[at(j)] > r.Ai[at(i)]) {
                std::swap(r.Ai[at(i)], r.Ai[at(j)]);
                std::swap(r.rank[at(i)], r.rank[at(j)]);
            }
    r.s2 = TarrayDD(N + 1, N + 1);
    for (int p = 1; p <= N; ++p)
        for (int q = 1; q <= N; ++q)
            r.s2[p][q] = r.s[static_cast<int>(r.rank[at(p)])][static_cast<int>(r.rank[at(q)])];
}

std::string haymethod(RankState& r)
{
    const int N = r.N;
    CycleRecords c;
    std::array<double, 11> WVEC{};
    int count = 0;
    r.labelsSet = false;
    int J = 1;
    while (J <= N) {
        // IA reaches 3001 when the 1500th cycle is broken, and the ranking stops there. On either
        // error return the broken links stay 0 in s2 and labelsSet stays false.
        if (c.IA > kMaxCycleRecords)
            return kTooManyCycles;
        int moves = 0;
        WVEC.fill(0.0);
        bool nextJ = false;
        while (true) {
            int l = J + 1;
            // Looks for the first later event that beats the one at J by more than tol; after each
            // interchange the search starts again at J + 1.
            while (l <= N && !(r.s2[J][l] < r.s2[l][J] - r.tol))
                ++l;
            if (l > N) {
                nextJ = true;
                break;
            }
            interchange(r.s2, N, J, l);
            std::swap(r.rank[at(J)], r.rank[at(l)]);
            // WVEC keeps the last ten events placed at J, the newest at 10; each of them beat the
            // one before it.
            for (int k = 1; k <= 9; ++k)
                WVEC[at(k)] = WVEC[at(k + 1)];
            WVEC[10] = r.rank[at(J)];
            if (++count == kMaxInterchanges)
                return kTooManyInterchanges;
            if (++moves <= kMovesBeforeCycleSearch)
                continue;
            int f = 0;
            // WVEC[1] is above 0 once ten moves have filled the window. Its event returning at
            // index f closes a cycle of f - 1 events, so A, B, C, A gives f = 4 and a cycle of
            // three.
            if (WVEC[1] > 0)
                for (int k = 4; k <= 10 && f == 0; ++k)
                    if (WVEC[at(k)] == WVEC[1])
                        f = k;
            if (f > 0) {
                breakCycle(r, WVEC, f - 1, c);
                break; // the same J, from its start
            }
        }
        if (nextJ)
            ++J;
    }
    // Must come before computeranges, which compares both directions of each pair in s2.
    restoreLinks(r, c);
    r.interchanges = count;
    r.cycles = (c.IA - 1) / 2;
    r.labelsSet = true;
    return {};
}

void computeranges(RankState& r)
{
    const int N = r.N;
    r.irange.assign(at(N + 1), {0, 0});
    for (int i = 1; i <= N; ++i) {
        // These defaults lie just outside the sequence and stay when no event on that side limits
        // the move; otherwise the nearest such position is taken.
        int lower = 0, upper = N + 1;
        for (int d = i - 1; d >= 1; --d)
            if (r.s2[d][i] - r.s2[i][d] > 0) {
                lower = d;
                break;
            }
        for (int u = i + 1; u <= N; ++u)
            if (r.s2[i][u] - r.s2[u][i] > 0) {
                upper = u;
                break;
            }
        r.irange[at(i)] = {lower, upper};
    }
}

std::string rangeText(const RankState& r, int p)
{
    // Position 3 with limits 1 and 6 gives c = -1 and d = 2, hence "-1-2"; limits 2 and 4 leave no
    // room and give an empty text.
    const int c = r.irange[at(p)][0] - p + 1, d = r.irange[at(p)][1] - p - 1;
    if (c == 0 && d == 0)
        return {};
    return std::to_string(c) + "-" + std::to_string(d);
}

} // namespace stratigraphy::ranking
