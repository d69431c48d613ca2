/*
 * Derives the final sequence of associations from the horizons and then the tables that describe
 * it. The rows pass from BGH through BG1 and BGM to BGI, each step working on a fresh copy and
 * ending by dropping contained rows, while the clique ranges in BGE are renumbered to match. Only
 * when BGI is final can the levels in BGA be correlated with it; their ranges then feed BGL, and
 * BGL feeds Bp. Rows and taxa count from 1, so list accesses subtract one.
 */
#include "stratigraphy/uasequence.h"

#include "numlib/descstat.h"
#include "stratigraphy/uacliques.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace stratigraphy::unitary {

namespace {

// Carries over only section, level and taxa; other fields start as newlevel sets them.
levelT rowCopy(const levelT& row)
{
    levelT r = newlevel(row.section, row.level, 0);
    r.taxa = row.taxa;
    return r;
}

} // namespace

// ---- The sequence ----

void continuity(UaState& s, int N)
{
    s.BG1.clear();
    const int P = s.bghM;
    for (int l = 1; l <= P; ++l) {
        levelT row = newlevel(0, l, 0);
        for (int t = 1; t <= N; ++t)
            if (s.BGH[l][t] == 1)
                row.taxa.include(t);
        s.BG1.push_back(std::move(row));
    }
    // Fills the gaps in each taxon's range: one found in rows 2 and 5 is added to 3 and 4. A taxon
    // found nowhere has first and last 0, so the fill loop does not run.
    for (int t = 1; t <= N; ++t) {
        int first = 0, last = 0;
        for (int r = 1; r <= P; ++r)
            if (s.BG1[ix(r - 1)].taxa.contains(t)) {
                if (first == 0)
                    first = r;
                last = r;
            }
        for (int r = first + 1; r < last; ++r)
            s.BG1[ix(r - 1)].taxa.include(t);
    }
    // Filling gaps can make one row a subset of another, so the list is compacted only now.
    compactlist(s, s.BG1);
}

// Removes every row whose taxa are contained in another row, and shifts the clique ranges in BGE
// accordingly. The list passed must therefore be the one those ranges currently refer to.
void compactlist(UaState& s, LevelList& list)
{
    for (auto& row : list)
        row.notmax = false;
    // A row already marked cannot serve as the container. Of two equal rows the earlier is marked
    // and the later stays, so equal rows never eliminate each other.
    for (std::size_t p = 0; p < list.size(); ++p)
        for (std::size_t q = 0; q < list.size(); ++q)
            if (q != p && !list[q].notmax && setsetin(list[p].taxa, list[q].taxa)) {
                list[p].notmax = true;
                break;
            }
    int i = 1;
    // After an erase i stays put, because the next row has moved into its place.
    while (i <= static_cast<int>(list.size())) {
        if (!list[ix(i - 1)].notmax) {
            ++i;
            continue;
        }
        list.erase(list.begin() + (i - 1));
        // When row 3 goes, range 3..5 becomes 3..4, 4..6 becomes 3..5 and 1..3 becomes 1..2. A
        // range of row 3 alone becomes 3..2, which is empty.
        for (auto& c : s.BGE) {
            if (c.ua1 > i)
                --c.ua1;
            if (c.ua2 >= i)
                --c.ua2;
        }
    }
}

// Finds taxon pairs observed as j below i that the sequence places the other way round, with i
// ending before j starts. It extends their ranges in BGM until they share a row, and returns the
// number of such pairs.
int insertedge(UaState& s, int N, const CancelQuery& cancel)
{
    s.BGM.clear();
    for (const auto& row : s.BG1)
        s.BGM.push_back(rowCopy(row));
    const int R = static_cast<int>(s.BG1.size());
    // First and last rows of every taxon in BG1.
    std::vector<int> first(ix(N + 1), 99999), last(ix(N + 1), 0);
    // Ranges are read from BG1, which stays unchanged while BGM is extended, so one pair's
    // extension does not influence the decision for another.
    for (int r = 1; r <= R; ++r)
        for (int t = 1; t <= N; ++t)
            if (s.BG1[ix(r - 1)].taxa.contains(t)) {
                first[ix(t)] = std::min(first[ix(t)], r);
                last[ix(t)] = r;
            }
    // Per taxon k the taxa it was seen below, and the taxa seen below it.
    std::vector<setofbyte16> belowOf(ix(N + 1)), aboveOf(ix(N + 1));
    for (int x = 1; x <= N; ++x)
        for (int y = 1; y <= N; ++y)
            if (s.BGDOrig[x][y] > 0) {
                belowOf[ix(y)].include(x); // x seen below y
                aboveOf[ix(x)].include(y);
            }
    int edges = 0;
    for (int i = 1; i <= N; ++i) {
        // Asked once per taxon i; cancelling leaves BGM partly extended.
        if (cancel && cancel())
            throw base::Cancelled();
        for (int j = 1; j <= N; ++j) {
            if (s.BGDOrig[j][i] <= 0)
                continue;
            const int hi = last[ix(i)];
            const int lo = first[ix(j)];
            // The outer comparisons reject taxa absent from BG1, whose first and last keep the
            // starting values 99999 and 0.
            if (!(0 < hi && hi < lo && lo < 99999))
                continue;
            ++edges;
            setofbyte16 above, below, spanAbove, spanBelow;
            for (int r = hi + 1; r <= lo; ++r)
                addtoset(spanAbove, s.BG1[ix(r - 1)].taxa);
            for (int r = hi; r <= lo - 1; ++r)
                addtoset(spanBelow, s.BG1[ix(r - 1)].taxa);
            // These are the taxa i would newly meet if it were extended up to row lo; the next
            // line gives those j would meet if extended down to row hi.
            subtractsets(above, spanAbove, s.BG1[ix(hi - 1)].taxa);
            subtractsets(below, spanBelow, s.BG1[ix(lo - 1)].taxa);
            setofbyte16 weigh;
            intersect(weigh, above, aboveOf[ix(i)]);
            // a counts the observed superpositions over i that extending i would turn into
            // co-occurrences; b counts the same for taxa seen below j.
            const int a = setsize(weigh);
            intersect(weigh, below, belowOf[ix(j)]);
            const int b = setsize(weigh);
            const auto add = [&](int taxon, int from, int to) {
                for (int r = from; r <= to; ++r)
                    s.BGM[ix(r - 1)].taxa.include(taxon);
            };
            // The extension that overrides fewer observations wins. With hi = 2 and lo = 5, j is
            // added to rows 2 to 4, or i to rows 3 to 5.
            if (b < a) {
                add(j, hi, lo - 1);
            } else if (a < b) {
                // On a tie between adjacent rows each taxon is extended by one row, so both rows
                // hold the pair.
                add(i, hi + 1, lo);
            } else if (lo == hi + 1) {
                add(j, hi, hi);
                add(i, lo, lo);
            } else {
                // On a tie with rows in between, the two meet in the middle: hi = 2 and lo = 5
                // give mid = 3, so i is added to row 3 and j to rows 3 and 4.
                const int mid = hi + (lo - hi) / 2;
                for (int r = hi + 1; r <= lo - 1; ++r) {
                    if (r <= mid)
                        add(i, r, r);
                    if (r >= mid)
                        add(j, r, r);
                }
            }
        }
    }
    compactlist(s, s.BGM);
    return edges;
}

// Splits a row in two where a taxon ending there was observed below one starting there, since a
// single association would show the two as co-occurring.
void residualarcs(UaState& s, int N)
{
    s.BGI.clear();
    const int R = static_cast<int>(s.BGM.size());
    for (int r = 1; r <= R; ++r) {
        const levelT& row = s.BGM[ix(r - 1)];
        s.BGI.push_back(rowCopy(row));
        // The first row has no predecessor, so all its taxa start there; likewise all taxa of the
        // last row end there.
        setofbyte16 starts = row.taxa, ends = row.taxa;
        if (r > 1)
            subtractsets(starts, row.taxa, s.BGM[ix(r - 2)].taxa);
        if (r < R)
            subtractsets(ends, row.taxa, s.BGM[ix(r)].taxa);
        std::vector<std::pair<int, int>> arcs;
        for (int e = 1; e <= N; ++e)
            if (ends.contains(e))
                for (int st = 1; st <= N; ++st)
                    if (starts.contains(st) && s.BGD[e][st] > 0)
                        arcs.emplace_back(e, st);
        if (arcs.empty())
            continue;
        // The split: the lower association stands at p, the upper at p + 1.
        const int p = static_cast<int>(s.BGI.size());
        s.BGI.push_back(rowCopy(row));
        // Ranges that include row p grow to cover both halves and later ones move up: with p = 3,
        // 3..3 becomes 3..4 and 4..5 becomes 5..6.
        for (auto& c : s.BGE) {
            if (c.ua1 > p)
                ++c.ua1;
            if (c.ua2 >= p)
                ++c.ua2;
        }
        // These references are taken after both push_back calls, which may reallocate the list.
        levelT& lower = s.BGI[ix(p - 1)];
        levelT& upper = s.BGI[ix(p)];
        setofbyte16 endsMoved, startsMoved;
        for (const auto& [e, st] : arcs) {
            upper.taxa.exclude(e);
            lower.taxa.exclude(st);
            endsMoved.include(e);
            startsMoved.include(st);
        }
        // Separating the moved taxa can also part pairs that were really found together; such a
        // pair is put back into both halves.
        for (int st = 1; st <= N; ++st)
            if (startsMoved.contains(st))
                for (int e = 1; e <= N; ++e)
                    if (endsMoved.contains(e) && s.BGD[st][e] == kCooccurrence) {
                        lower.taxa.include(st);
                        upper.taxa.include(e);
                    }
    }
    compactlist(s, s.BGI);
}

// Gives each level the lowest and highest association containing all its taxa; those in between
// need not contain them.
void correlate(UaState& s)
{
    for (auto& level : s.BGA) {
        level.ua1 = kNoFirstUa;
        level.ua2 = kNoLastUa;
        // The empty set is contained in every association, so an empty level would otherwise match
        // them all.
        if (empty(level.taxa))
            continue;
        for (int u = 1; u <= static_cast<int>(s.BGI.size()); ++u)
            if (setsetin(level.taxa, s.BGI[ix(u - 1)].taxa)) {
                if (level.ua1 == kNoFirstUa)
                    level.ua1 = u;
                level.ua2 = u;
            }
    }
}

// ---- Reproducibility and the association table ----

void reproducibility(UaState& s)
{
    const int U = static_cast<int>(s.BGI.size());
    const int S = s.numsections;
    s.BGL = IntMatrix(U + 1, S + 1);
    for (int sec = 1; sec <= S; ++sec) {
        std::vector<const levelT*> levels;
        for (const auto& l : s.BGA)
            if (l.section == sec)
                levels.push_back(&l);
        const int n = static_cast<int>(levels.size());
        TarrayE width(ix(n + 1)), number(ix(n + 1));
        for (int k = 1; k <= n; ++k) {
            // Widened to 64 bits so that subtracting the sentinels of an uncorrelated level cannot
            // overflow an int.
            width[ix(k)] =
                static_cast<double>(static_cast<std::int64_t>(levels[ix(k - 1)]->ua2) - levels[ix(k - 1)]->ua1);
            number[ix(k)] = k;
        }
        if (n > 1)
            numlib::heapsortpair(n, width, number);
        std::vector<int> status(ix(n + 1), 0);
        std::vector<int> accepted; // levels met with status at least 1
        for (int k = 1; k <= n; ++k) {
            const int m = static_cast<int>(number[ix(k)]);
            const levelT& l = *levels[ix(m - 1)];
            // Width 0 means the level identifies exactly one association, which earns status 2
            // without an overlap test.
            if (width[ix(k)] == 0.0) {
                status[ix(m)] = 2;
            } else {
                // A wider level counts only if no level accepted so far has an end inside its
                // range: 2..5 is refused once 4..4 is accepted.
                bool overlaps = false;
                for (int a : accepted) {
                    const levelT& o = *levels[ix(a - 1)];
                    overlaps = overlaps || (o.ua1 >= l.ua1 && o.ua1 <= l.ua2) || (o.ua2 >= l.ua1 && o.ua2 <= l.ua2);
                }
                status[ix(m)] = overlaps ? 0 : 1;
            }
            if (status[ix(m)] >= 1)
                accepted.push_back(m);
        }
        for (int m = 1; m <= n; ++m) {
            if (status[ix(m)] == 0)
                continue;
            const levelT& l = *levels[ix(m - 1)];
            // Clamping keeps the writes within the table even for a level that still holds
            // sentinels.
            for (int u = std::max(l.ua1, 1); u <= std::min(l.ua2, U); ++u)
                s.BGL[u][sec] = status[ix(m)];
        }
    }
}

void computeBp(UaState& s)
{
    const int U = static_cast<int>(s.BGI.size());
    const int S = s.numsections;
    s.Bp = IntMatrix(U + 1, U + 1);
    for (int u = 1; u <= U; ++u)
        for (int v = 1; v <= U; ++v) {
            if (u == v)
                continue;
            // Two associations count as superposed only if one section identifies both exactly;
            // status 1 is not enough. Their numbers then give the direction.
            bool both = false;
            for (int sec = 1; sec <= S && !both; ++sec)
                both = s.BGL[u][sec] == 2 && s.BGL[v][sec] == 2;
            if (both)
                s.Bp[u][v] = u < v ? kBpBelow : kBpAbove;
        }
}

// Suggests merging each association outside the longest chain of superpositions with the chain
// member sharing most taxa. Needs Bp as computeBp leaves it, and adds the merge codes to it.
void reducebiozones(UaState& s)
{
    const int U = static_cast<int>(s.BGI.size());
    if (U < 1)
        return;
    // Without any reproducible superposition association 1 alone is the chain.
    std::vector<int> chain = U == 1 ? std::vector<int>{} : longestpath(s.Bp, U);
    if (chain.empty())
        chain = {1};
    std::vector<bool> inChain(ix(U + 1), false);
    for (int c : chain)
        inChain[ix(c)] = true;
    for (int v = 1; v <= U; ++v) {
        if (inChain[ix(v)])
            continue;
        int candidate = 0, shared = 0;
        for (int c : chain) {
            setofbyte16 both;
            intersect(both, s.BGI[ix(v - 1)].taxa, s.BGI[ix(c - 1)].taxa);
            const int n = setsize(both);
            // The strict comparison leaves ties with the earlier chain member, and a candidate of
            // 0 means no taxon is shared.
            if (n > shared) {
                shared = n;
                candidate = c;
            }
        }
        if (candidate == 0)
            continue;
        // Both directions are marked, and an existing superposition is turned into a combined code
        // rather than lost.
        for (auto [a, b] : {std::pair{v, candidate}, std::pair{candidate, v}}) {
            std::int32_t& e = s.Bp[a][b];
            e = e == 0 ? kBpMerge : e == kBpBelow ? kBpMergeBelow : e == kBpAbove ? kBpMergeAbove : e;
        }
    }
}

void prepareUA(UaState& s, int N)
{
    const int U = static_cast<int>(s.BGI.size());
    s.uaM = U;
    s.uaN = N;
    s.uar2 = IntMatrix(U + 1, N + 1);
    s.uaarray = IntMatrix(U + 1, N + 1);
    setofbyte16 anywhere;
    for (int u = 1; u <= U; ++u)
        for (int t = 1; t <= N; ++t)
            if (s.BGI[ix(u - 1)].taxa.contains(t)) {
                s.uar2[u][t] = kUaPresent;
                anywhere.include(t);
            }
    // A taxon that ended up in no association is marked possible from the lowest to the highest
    // association of the unmerged cliques holding it: ranges 2..3 and 5..6 give 2..6.
    for (int t = 1; t <= N; ++t) {
        if (anywhere.contains(t))
            continue;
        int lo = kNoFirstUa, hi = kNoLastUa;
        for (const auto& c : s.BGE)
            if (c.notmerged && c.taxa.contains(t)) {
                lo = std::min(lo, c.ua1);
                hi = std::max(hi, c.ua2);
            }
        for (int u = std::max(lo, 1); u <= std::min(hi, U); ++u)
            s.uar2[u][t] = kUaPossible;
    }
    // Taxa observed before completion in a level identifying u alone.
    std::vector<setofbyte16> observed(ix(U + 1));
    // Only a level confined to one association proves what was observed there, and origtaxa is
    // used because taxa may have been added since.
    for (const auto& l : s.BGA)
        if (l.ua1 == l.ua2 && l.ua1 >= 1 && l.ua1 <= U)
            addtoset(observed[ix(l.ua1)], l.origtaxa);
    for (int u = 1; u <= U; ++u)
        for (int t = 1; t <= N; ++t)
            if (s.uar2[u][t] == kUaPresent && !observed[ix(u)].contains(t))
                s.uar2[u][t] = kUaCompleted;
}

// Orders the columns by first, then last row with a value above 1, and returns for each new
// position the old column: perm[1] = 5 means column 5 now comes first.
std::vector<int> uasort(IntMatrix& uaarray, int U, int N)
{
    std::vector<int> perm(ix(N + 1));
    for (int c = 0; c <= N; ++c)
        perm[ix(c)] = c;
    if (N < 2)
        return perm;
    struct Key {
        int first, last;
    };
    std::vector<Key> key(ix(N + 1));
    for (int c = 1; c <= N; ++c) {
        Key k{kNoFirstUa, -1};
        for (int u = 1; u <= U; ++u)
            if (uaarray[u][c] > 1) {
                if (k.first == kNoFirstUa)
                    k.first = u;
                k.last = u;
            }
        key[ix(c)] = k;
    }
    // Also true for equal keys, so this is not the strict ordering that std::sort requires.
    const auto less = [](const Key& a, const Key& b) {
        return a.first < b.first || (a.first == b.first && a.last <= b.last);
    };
    std::vector<int> column(ix(N + 1));
    for (int c = 1; c <= N; ++c)
        column[ix(c)] = c;
    heapsortBy(
        N, [&](int i, int j) { return less(key[ix(i)], key[ix(j)]); },
        [&](int i, int j) {
            std::swap(key[ix(i)], key[ix(j)]);
            std::swap(column[ix(i)], column[ix(j)]);
        });
    // Reorder the columns of uaarray along.
    IntMatrix sorted = uaarray;
    // Reads the old matrix while writing the copy, so no column is overwritten before it has been
    // moved.
    for (int c = 1; c <= N; ++c)
        for (int u = 1; u <= U; ++u)
            sorted[u][c] = uaarray[u][column[ix(c)]];
    uaarray = std::move(sorted);
    for (int c = 1; c <= N; ++c)
        perm[ix(c)] = column[ix(c)];
    return perm;
}

} // namespace stratigraphy::unitary
