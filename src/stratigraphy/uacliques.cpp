/*
 * Turns the taxon graph BGD into an ordered sequence of cliques. The cliques in BGE, grown or
 * copied from the horizons in BGC, are compared pair by pair to give the signed graph BGF; its
 * copy BGG loses arcs until no cycle is left, and the longest path through BGG gives the rows of
 * BGH, into which other cliques are merged where they fit. The stages share UaState and must run
 * in that order, since each reads what earlier ones left there. Vertices, taxa and path positions
 * count from 1, so clique v is BGE[v - 1].
 */
#include "stratigraphy/uacliques.h"

#include "base/messages.h"

#include <algorithm>
#include <cstddef>
#include <queue>
#include <string>

namespace stratigraphy::unitary {

namespace {

// An empty query means the run can't be cancelled. The exception can leave the state half built,
// so a cancelled stage has to start again from its beginning.
void checkCancel(const CancelQuery& cancel)
{
    if (cancel && cancel())
        throw base::Cancelled();
}

// The sets of taxa co-occurring with each taxon (BGD = -1), 1-based.
std::vector<setofbyte16> cooccurrenceSets(const UaState& s, int N)
{
    std::vector<setofbyte16> c(ix(N + 1));
    for (int i = 1; i <= N; ++i)
        for (int j = 1; j <= N; ++j)
            if (s.BGD[i][j] == kCooccurrence)
                c[ix(i)].include(j);
    return c;
}

// Ascending order here also fixes the order in which the arcs of a contradiction are recorded.
std::vector<std::int32_t> taxonList(const setofbyte16& taxa, int N)
{
    std::vector<std::int32_t> list;
    for (int t = 1; t <= N; ++t)
        if (taxa.contains(t))
            list.push_back(t);
    return list;
}

// Which arc a walk follows from v to w.
enum class Arc { Up, Down, Into };

// Walks from `vertex` along arcs of `adjacency`, every vertex reached added
// to `set`: up (entry [v][w] > 0), down (below 0) or into v ([w][v] > 0).
// With lists, only the listed neighbours are tried (an entry that changed
// sign since is skipped).
void walk(int vertex, std::vector<bool>& set, int M, const IntMatrix& adjacency, Arc arc,
          const std::vector<std::vector<int>>* lists = nullptr)
{
    std::vector<int> todo{vertex};
    while (!todo.empty()) {
        const int v = todo.back();
        todo.pop_back();
        // Several neighbours can push a vertex before it is popped, so it is tested again here.
        // The test also ends walks that run into a cycle, and it means a start already in the set
        // adds nothing.
        if (set[ix(v)])
            continue;
        set[ix(v)] = true;
        const auto follow = [&](int w) {
            const bool go = arc == Arc::Up     ? adjacency[v][w] > 0
                            : arc == Arc::Down ? adjacency[v][w] < 0
                                               : adjacency[w][v] > 0;
            if (go && !set[ix(w)])
                todo.push_back(w);
        };
        if (lists)
            for (int w : (*lists)[ix(v)])
                follow(w);
        else
            for (int w = 1; w <= M; ++w)
                follow(w);
    }
}

// Per vertex, the vertices with a positive and with a negative entry in its row.
struct ArcLists {
    // Built once and not updated. The lists stay usable while entries are set to 0, because walk
    // tests the matrix again, but an arc added later would be missed.
    std::vector<std::vector<int>> up, down;
    ArcLists(const IntMatrix& adjacency, int M) : up(ix(M + 1)), down(ix(M + 1))
    {
        for (int a = 1; a <= M; ++a)
            for (int b = 1; b <= M; ++b) {
                if (adjacency[a][b] > 0)
                    up[ix(a)].push_back(b);
                else if (adjacency[a][b] < 0)
                    down[ix(a)].push_back(b);
            }
    }
};

// The result includes the vertex itself, so for a vertex on no cycle the up and down sets share
// just that one member.
std::vector<bool> reach(int vertex, int M, const IntMatrix& adjacency, bool up, const ArcLists& lists)
{
    std::vector<bool> set(ix(M + 1), false);
    walk(vertex, set, M, adjacency, up ? Arc::Up : Arc::Down, up ? &lists.up : &lists.down);
    return set;
}

// The longest distances from s with the arcs into every vertex listed.
void lengthsFrom(int s, const std::vector<std::vector<int>>& arcsInto, const std::vector<int>& ordering,
                 std::vector<int>& lengths)
{
    std::fill(lengths.begin(), lengths.end(), -1);
    lengths[ix(s)] = 0;
    const auto at = std::find(ordering.begin(), ordering.end(), s);
    if (at == ordering.end())
        return;
    // One sweep is enough, because the ordering puts each u before the vertices above it and its
    // length is final when read. With arcs 1 to 2, 2 to 3 and 1 to 3 and s = 1, vertex 3 takes
    // max(0, 1) + 1 = 2. Zeros padding an ordering have no arcs listed and are passed over.
    for (auto it = at + 1; it != ordering.end(); ++it) {
        int best = -1;
        for (int u : arcsInto[ix(*it)])
            best = std::max(best, lengths[ix(u)]);
        if (best >= 0)
            lengths[ix(*it)] = best + 1;
    }
}

// Reads the positive entries, while topologicalOrder reads the negative ones. The two agree as
// long as a positive [u][w] goes with a negative [w][u].
std::vector<std::vector<int>> arcsInto(const IntMatrix& adjacency, int M)
{
    std::vector<std::vector<int>> into(ix(M + 1));
    for (int u = 1; u <= M; ++u)
        for (int w = 1; w <= M; ++w)
            if (adjacency[u][w] >= 1)
                into[ix(w)].push_back(u);
    return into;
}

// What the taxon pairs (x of a, y of b) of two cliques say: pairs with x
// below y (BGD[x][y] > 0) and with y below x only, their weights BGD + 1
// without the hard ones, and which kinds of hard pairs occur.
struct PairSums {
    // Hard pairs are counted in f and g although their weights stay out of the sums below.
    int f = 0, g = 0;
    std::int64_t forward = 0, backward = 0;
    bool hardForward = false, hardBackward = false, anyHard = false;
};

// The sums of every ordered pair of cliques. For each clique b the pairs of
// every taxon x with b are summed once, then added up over the taxa of a.
Matrix<PairSums> pairSums(const UaState& s, int N, const std::vector<std::vector<std::int32_t>>& taxa,
                          const CancelQuery& cancel)
{
    const int M = static_cast<int>(taxa.size());
    IntMatrix transposed(N + 1, N + 1); // BGD[y][x] read along a row
    for (int x = 1; x <= N; ++x)
        for (int y = 1; y <= N; ++y)
            transposed[x][y] = s.BGD[y][x];
    Matrix<PairSums> sums(M + 1, M + 1);
    // Holds the sums for one clique b at a time. Each clique a then adds up one entry per taxon of
    // its own instead of visiting all its pairs with b again.
    std::vector<PairSums> byTaxon(ix(N + 1));
    for (int b = 1; b <= M; ++b) {
        checkCancel(cancel);
        const auto& tb = taxa[ix(b - 1)];
        for (int x = 1; x <= N; ++x) {
            PairSums p;
            const std::int32_t* xy = &s.BGD[x][0];
            const std::int32_t* yx = &transposed[x][0];
            for (int y : tb) {
                const std::int32_t v = xy[y], w = yx[y];
                p.anyHard = p.anyHard || v == kHardSuperposition || w == kHardSuperposition;
                // A pair counts in one direction only, forward being tested first. A weight of 3
                // adds 4 to the sum; a pair with neither entry positive, such as a co-occurrence,
                // adds nothing.
                if (v > 0) {
                    ++p.f;
                    if (v == kHardSuperposition)
                        p.hardForward = true;
                    else
                        p.forward += static_cast<std::int64_t>(v) + 1;
                } else if (w > 0) {
                    ++p.g;
                    if (w == kHardSuperposition)
                        p.hardBackward = true;
                    else
                        p.backward += static_cast<std::int64_t>(w) + 1;
                }
            }
            byTaxon[ix(x)] = p;
        }
        for (int a = 1; a <= M; ++a) {
            PairSums& q = sums[a][b];
            for (int x : taxa[ix(a - 1)]) {
                const PairSums& p = byTaxon[ix(x)];
                q.f += p.f;
                q.g += p.g;
                q.forward += p.forward;
                q.backward += p.backward;
                q.hardForward = q.hardForward || p.hardForward;
                q.hardBackward = q.hardBackward || p.hardBackward;
                q.anyHard = q.anyHard || p.anyHard;
            }
        }
    }
    return sums;
}

} // namespace

// ---- Maximal cliques ----

void maximal_cliques(UaState& s, int N, const base::StatusCallback& status, const CancelQuery& cancel)
{
    // The cardinalities serve as the work list: the loop sets that of each horizon it has used to
    // -1, so BGC no longer holds its sizes afterwards.
    setcardinality(s.BGC, N);
    const std::vector<setofbyte16> cooc = cooccurrenceSets(s, N);
    s.BGE.clear();
    for (std::size_t rep = 0; rep < s.BGC.size(); ++rep) {
        levelT* seed = nullptr;
        // The strict comparison keeps the first of equally large horizons, so the order of BGC
        // decides ties.
        for (auto& h : s.BGC)
            if (h.cardinality >= 0 && (!seed || h.cardinality > seed->cardinality))
                seed = &h;
        if (!seed)
            break;
        setofbyte16 clique = seed->taxa;
        // Each taxon is tested against the clique as grown so far, so lower numbers win. If 3 and
        // 4 both co-occur with {1, 2} but not with each other, 3 is added and 4 is then refused.
        for (int i = 1; i <= N; ++i)
            if (setsetin(clique, cooc[ix(i)]))
                clique.include(i);
        levelT c = newlevel(seed->section, seed->level, 0);
        // The star marks a clique that gained taxa beyond those of its horizon.
        c.levelabel = seed->levelabel + (equalset(clique, seed->taxa) ? "" : "*");
        c.taxa = clique;
        s.BGE.push_back(std::move(c));
        base::reportStatus(status, kCliqueCountSlot, std::to_string(s.BGE.size()));
        seed->cardinality = -1;
        checkCancel(cancel);
    }
    // Different horizons can grow into the same clique, so the list is reduced only after all of
    // them have been grown.
    compactlist2(s.BGE);
}

// The alternative to maximal_cliques: each horizon becomes one clique in the same order, and its
// level tag is carried over as well. The taxlists are still filled by makematrix_h.
void copyBGCtoBGE(UaState& s)
{
    s.BGE.clear();
    for (const auto& h : s.BGC) {
        levelT c = newlevel(h.section, h.level, 0);
        c.taxa = h.taxa;
        c.levelabel = h.levelabel;
        c.levetag = h.levetag;
        s.BGE.push_back(std::move(c));
    }
}

// Decides for each ordered pair of cliques which one lies below, from the sums over their taxon
// pairs. The taxlists filled here must stay in place until connexe has computed its balances from
// them.
int makematrix_h(UaState& s, int N, const CancelQuery& cancel)
{
    const int M = static_cast<int>(s.BGE.size());
    s.BGF = IntMatrix(M + 1, M + 1);
    s.contralist.clear();
    for (auto& c : s.BGE)
        c.taxlist = taxonList(c.taxa, N);
    std::vector<std::vector<std::int32_t>> taxa;
    for (const auto& c : s.BGE)
        taxa.push_back(c.taxlist);
    const Matrix<PairSums> sums = pairSums(s, N, taxa, cancel);
    // Weights beyond the codes are held at the largest plain weight.
    constexpr std::int64_t kLargestWeight = 2147483645;
    int contradictions = 0;
    for (int a = 1; a <= M; ++a) {
        checkCancel(cancel);
        const auto& ta = s.BGE[ix(a - 1)].taxlist;
        for (int b = 1; b <= M; ++b) {
            const auto& tb = s.BGE[ix(b - 1)].taxlist;
            const PairSums& p = sums[a][b];
            // One hard pair settles the weight of its direction, whatever the plain pairs add up
            // to.
            const std::int64_t A = p.hardForward ? kHardSuperposition : std::min(p.forward, kLargestWeight);
            const std::int64_t B = p.hardBackward ? kHardSuperposition : std::min(p.backward, kLargestWeight);
            if (A > 0 && B > 0) {
                // A contradictory pair arrives here in both orders, so the count is halved on
                // return, and only the order with b < a is listed.
                ++contradictions;
                if (b < a) {
                    contraT c;
                    c.levelabel1 = s.BGE[ix(a - 1)].levelabel;
                    c.levelabel2 = s.BGE[ix(b - 1)].levelabel;
                    c.cliq1 = a;
                    c.cliq2 = b;
                    c.ibelowj = p.f;
                    c.jbelowi = p.g;
                    for (int x : ta)
                        for (int y : tb) {
                            // The sign keeps the direction: x below y with weight 3 is stored as
                            // 3, y below x with weight 3 as -3.
                            if (s.BGD[x][y] > 0)
                                c.arcs.push_back({x, y, s.BGD[x][y]});
                            else if (s.BGD[y][x] > 0)
                                c.arcs.push_back({x, y, -s.BGD[y][x]});
                        }
                    s.contralist.push_back(std::move(c));
                }
            }
            // The order of the tests matters. Equal sums cancel to no arc, even when both
            // directions are hard; next a hard direction wins, then an uncontradicted one gets a
            // simple code. Otherwise the heavier side keeps its full weight, not the difference: A
            // = 4 and B = 2 give 4, and the swapped pair gives -4.
            std::int32_t code = 0;
            if (A == B)
                code = 0;
            else if (A == kHardSuperposition)
                code = kCliqueHardBelow;
            else if (B == kHardSuperposition)
                code = kCliqueHardAbove;
            else if (A > 0 && B == 0)
                code = kCliqueSimpleBelow;
            else if (A == 0 && B > 0)
                code = kCliqueSimpleAbove;
            else if (A > B)
                code = static_cast<std::int32_t>(A);
            else
                code = static_cast<std::int32_t>(-B);
            s.BGF[a][b] = code;
        }
    }
    return contradictions / 2;
}

// ---- Walks and orders ----

void findpredecessorsfast(const UaState& s, int vertex, std::vector<bool>& pred, int M)
{
    // The set needs M + 1 entries. Vertices already marked in it are not expanded, so a complete
    // answer needs a set that starts out cleared.
    walk(vertex, pred, M, s.BGG, Arc::Down);
}

void findsuccessorsfast(const UaState& s, int vertex, std::vector<bool>& succ, int M)
{
    walk(vertex, succ, M, s.BGG, Arc::Up);
}

void findpredecessors(int vertex, std::vector<bool>& set, int M, const IntMatrix& adjacency)
{
    walk(vertex, set, M, adjacency, Arc::Down);
}

void findsuccessors(int vertex, std::vector<bool>& set, int M, const IntMatrix& adjacency)
{
    walk(vertex, set, M, adjacency, Arc::Up);
}

void findpredecessors_rev(int vertex, std::vector<bool>& set, int M, const IntMatrix& adjacency)
{
    // Reads column `vertex` for positive entries, so it also works on a matrix that lacks the
    // negative mirror entries findpredecessors depends on.
    walk(vertex, set, M, adjacency, Arc::Into);
}

void findsuccessors_rev(int vertex, std::vector<bool>& set, int M, const IntMatrix& adjacency)
{
    // Outgoing arcs are positive entries of the vertex's own row, so this direction is the same
    // walk as findsuccessors.
    walk(vertex, set, M, adjacency, Arc::Up);
}

int vertex_wo_incoming(const IntMatrix& adjacency, int M)
{
    // A negative entry in row v stands for a vertex below v. When each vertex has one, as in a
    // graph that is a single cycle, the result is 0.
    for (int v = 1; v <= M; ++v) {
        bool incoming = false;
        for (int w = 1; w <= M && !incoming; ++w)
            incoming = adjacency[v][w] < 0;
        if (!incoming)
            return v;
    }
    return 0;
}

std::vector<int> topologicalOrder(const IntMatrix& adjacency, int M)
{
    // Taking v clears column v and fills row v with -1: the vertices above v
    // lose one vertex below them, and v is never taken again. The smallest
    // vertex without one below is taken each time.
    std::vector<int> below(ix(M + 1), 0);
    std::vector<std::vector<int>> above(ix(M + 1));
    for (int v = 1; v <= M; ++v)
        for (int w = 1; w <= M; ++w)
            if (adjacency[v][w] < 0) {
                ++below[ix(v)];
                above[ix(w)].push_back(v);
            }
    // The smallest free vertex comes out first, which makes the order reproducible. If 2 and 5 are
    // free, 2 is taken, and a vertex 1 released by it still goes before 5.
    std::priority_queue<int, std::vector<int>, std::greater<>> ready;
    for (int v = 1; v <= M; ++v)
        if (below[ix(v)] == 0)
            ready.push(v);
    std::vector<int> order;
    std::vector<bool> taken(ix(M + 1), false);
    while (!ready.empty()) {
        const int v = ready.top();
        ready.pop();
        order.push_back(v);
        taken[ix(v)] = true;
        for (int w : above[ix(v)])
            if (--below[ix(w)] == 0 && !taken[ix(w)])
                ready.push(w);
    }
    // With a cycle left, the vertex found is 0 from then on.
    order.resize(ix(M), 0);
    return order;
}

void setlengths(int s, int M, const IntMatrix& adjacency, const std::vector<int>& ordering, std::vector<int>& lengths)
{
    lengths.assign(ix(M + 1), -1);
    // The arc lists are rebuilt on each call; longestpath, which needs lengths from many starts,
    // builds them once and calls lengthsFrom directly.
    lengthsFrom(s, arcsInto(adjacency, M), ordering, lengths);
}

std::vector<int> longestpath(const IntMatrix& adjacency, int M, const CancelQuery& cancel)
{
    const std::vector<int> order = topologicalOrder(adjacency, M);
    const std::vector<std::vector<int>> into = arcsInto(adjacency, M);
    std::vector<int> lengths(ix(M + 1), -1);
    int best = 0, start = 0, end = 0;
    for (int st = 1; st <= M; ++st) {
        checkCancel(cancel);
        lengthsFrom(st, into, order, lengths);
        int b = -1, at = 0;
        for (int v = 1; v <= M; ++v)
            if (lengths[ix(v)] > b) {
                b = lengths[ix(v)];
                at = v;
            }
        // Only a strictly longer path replaces the best, so the lowest start number wins among
        // equals. Starting from 0 leaves out paths of a single vertex.
        if (b > best) {
            best = b;
            start = st;
            end = at;
        }
    }
    if (best < 1)
        return {};
    // The lengths still belong to the last start tried, so those of the chosen start are computed
    // again before tracing back.
    lengthsFrom(start, into, order, lengths);
    std::vector<int> path;
    for (int e = end; e != start;) {
        path.push_back(e);
        int next = 0;
        // Without a break the last matching j is kept. Since e is not the start, its length is at
        // least 1, so an unreached vertex at -1 can't match. The step needs a negative [e][j]
        // wherever [j][e] is positive.
        for (int j = 1; j <= M; ++j)
            if (adjacency[e][j] < 0 && lengths[ix(e)] == lengths[ix(j)] + 1)
                next = j;
        e = next;
    }
    path.push_back(start);
    std::reverse(path.begin(), path.end());
    return path;
}

// ---- Cycle removal ----

int connexe(UaState& s, int N, const base::StatusCallback& status, const CancelQuery& cancel)
{
    const int M = static_cast<int>(s.BGE.size());
    s.MMM = M;
    // Arcs are removed from the copy, so BGF keeps the full graph.
    s.BGG = s.BGF;
    // The balance of each arc between its two directions, from the graph
    // before removal.
    std::vector<std::vector<std::int32_t>> taxa;
    for (const auto& c : s.BGE)
        taxa.push_back(c.taxlist);
    const Matrix<PairSums> sums = pairSums(s, N, taxa, cancel);
    Matrix<double> balance(M + 1, M + 1);
    for (int a = 1; a <= M; ++a)
        for (int b = 1; b <= M; ++b) {
            if (s.BGG[a][b] == 0)
                continue;
            const PairSums& p = sums[a][b];
            const double F = static_cast<double>(p.forward), R = static_cast<double>(p.backward);
            const double hi = std::max(F, R);
            // Close to 1 means the two directions nearly cancel, so the arc says little: sums of 4
            // and 2 give 0.5, 4 and 0 give 0. A hard pair in either direction gives -1, which puts
            // the arc last in line for removal.
            balance[a][b] = p.anyHard ? -1.0 : (hi > 0.0 ? std::min(F, R) / hi : 0.0);
        }
    const ArcLists lists(s.BGG, M);
    std::vector<bool> inCycles(ix(M + 1), false);
    // One arc may not break all cycles of a component, so passes repeat until one finds none. Each
    // component found loses an arc, so the loop ends.
    for (int pass = 1;; ++pass) {
        base::reportStatus(status, kStageSlot, "Removing cycles pass " + std::to_string(pass));
        bool found = false;
        for (int v = 1; v <= M; ++v) {
            checkCancel(cancel);
            const std::vector<bool> pred = reach(v, M, s.BGG, false, lists);
            const std::vector<bool> succ = reach(v, M, s.BGG, true, lists);
            std::vector<int> component;
            // Cliques both below and above v lie on cycles with it. Any arc between two of them is
            // on some cycle too, so each is a candidate for removal.
            for (int w = 1; w <= M; ++w)
                if (pred[ix(w)] && succ[ix(w)])
                    component.push_back(w);
            if (component.size() < 2)
                continue;
            found = true;
            for (int w : component)
                inCycles[ix(w)] = true;
            // Starts under -1 so that a component held together by hard arcs alone still gives one
            // up. Among equal balances the first pair in clique order goes.
            double best = -2.0;
            int bd = 0, be = 0;
            for (int d : component)
                for (int e : component)
                    if (s.BGG[d][e] != 0 && balance[d][e] > best) {
                        best = balance[d][e];
                        bd = d;
                        be = e;
                    }
            // Both entries are cleared together, because walks down read one sign and walks up the
            // other.
            s.BGG[bd][be] = 0;
            s.BGG[be][bd] = 0;
        }
        if (!found)
            break;
    }
    // The lists have served their purpose, so makematrix_h has to fill them again before another
    // call.
    for (auto& c : s.BGE)
        c.taxlist.clear();
    return static_cast<int>(std::count(inCycles.begin() + 1, inCycles.end(), true));
}

// ---- Longest path and merging ----

int maximumpath(UaState& s, int N, int threshold, const CancelQuery& cancel)
{
    const int M = static_cast<int>(s.BGE.size());
    threshold = std::max(threshold, 0);
    const std::vector<int> path = longestpath(s.BGG, M, cancel);
    if (path.empty()) {
        base::showError("No superpositions between cliques - no stratigraphic information");
        return 1;
    }
    // Holds clique numbers from the lowest to the highest, one for each row of BGH.
    s.pathmax.assign(path.begin(), path.end());
    const int P = static_cast<int>(path.size());
    std::vector<int> position(ix(M + 1), 0); // path position of a clique, 0 off the path
    for (int p = 1; p <= P; ++p)
        position[ix(path[ix(p - 1)])] = p;

    // Rows are path positions, not clique numbers: row p starts with the taxa of the p-th path
    // clique.
    s.BGH = IntMatrix(P + 1, N + 1);
    for (int p = 1; p <= P; ++p)
        for (int t = 1; t <= N; ++t)
            s.BGH[p][t] = s.BGE[ix(path[ix(p - 1)] - 1)].taxa.contains(t) ? 1 : 0;

    const ArcLists lists(s.BGG, M);
    bool unmerged = false;
    for (int v = 1; v <= M; ++v) {
        if (position[ix(v)] > 0)
            continue;
        checkCancel(cancel);
        levelT& clique = s.BGE[ix(v - 1)];
        const std::vector<bool> pred = reach(v, M, s.BGG, false, lists);
        const std::vector<bool> succ = reach(v, M, s.BGG, true, lists);
        bool pathBelow = false, pathAbove = false;
        for (int c : path) {
            pathBelow = pathBelow || pred[ix(c)];
            pathAbove = pathAbove || succ[ix(c)];
        }
        // Set when no path clique lies below v or none lies above it, whether or not v is merged
        // afterwards.
        if (!pathBelow || !pathAbove)
            clique.cherry = true;

        // The path clique beside v sharing the most taxa, the first in clique order.
        int candidate = 0, shared = 0;
        // Cliques below or above v are ruled out, since merging with them would contradict the
        // order. Without a shared taxon there is no candidate.
        for (int w = 1; w <= M; ++w) {
            if (position[ix(w)] == 0 || pred[ix(w)] || succ[ix(w)])
                continue;
            setofbyte16 both;
            intersect(both, clique.taxa, s.BGE[ix(w - 1)].taxa);
            const int n = setsize(both);
            if (n > shared) {
                shared = n;
                candidate = w;
            }
        }
        int target = 0;
        if (candidate > 0) {
            setofbyte16 either;
            addsets(either, clique.taxa, s.BGE[ix(candidate - 1)].taxa);
            // The share is taken of the union and must exceed the threshold. Cliques of 3 and 4
            // taxa sharing 2 have a union of 5, hence 40 percent: they merge at 39 but not at 40.
            if (static_cast<double>(shared) * 100.0 / static_cast<double>(setsize(either)) > threshold)
                target = position[ix(candidate)];
        }
        // Failing that, v merges at p whatever the overlap, if the path cliques just before and
        // just after p lie below and above it. At most one p fits, as a second would imply a cycle
        // or a path through v longer than the longest.
        if (target == 0)
            for (int p = 2; p <= P - 1; ++p)
                if (pred[ix(path[ix(p - 2)])] && succ[ix(path[ix(p)])])
                    target = p;
        if (target > 0) {
            // Only the row of BGH grows. The taxa in BGE stay as they were, so later comparisons
            // don't depend on earlier merges.
            for (int t = 1; t <= N; ++t)
                if (clique.taxa.contains(t))
                    s.BGH[target][t] = 1;
            continue;
        }
        clique.notmerged = true;
        unmerged = true;
        if (!pathBelow) {
            // The range ends just before the first path clique above v: if that is position 4, v
            // may lie anywhere in 1 to 3. With none above either, it spans the whole path.
            clique.ua1 = 1;
            clique.ua2 = P;
            for (int p = 2; p <= P; ++p)
                if (succ[ix(path[ix(p - 1)])]) {
                    clique.ua2 = p - 1;
                    break;
                }
        } else if (!pathAbove) {
            clique.ua2 = P;
            clique.ua1 = 1;
            // The mirror case: if the highest path clique below v is at position 3 of 6, the range
            // is 4 to 6.
            for (int p = P - 1; p >= 1; --p)
                if (pred[ix(path[ix(p - 1)])]) {
                    clique.ua1 = p + 1;
                    break;
                }
        } else {
            // The start values give way to the first position found. Path cliques below v come
            // first and those above it last, so the free positions form one run: with 1 and 2
            // below and 6 above, the range is 3 to 5.
            clique.ua1 = 99999;
            clique.ua2 = 0;
            for (int p = 1; p <= P; ++p) {
                const int c = path[ix(p - 1)];
                if (!pred[ix(c)] && !succ[ix(c)]) {
                    clique.ua1 = std::min(clique.ua1, p);
                    clique.ua2 = std::max(clique.ua2, p);
                }
            }
        }
    }
    if (unmerged)
        base::showError("Some cliques left unconnected - compositing of sections recommended");
    s.bghM = P;
    return 0;
}

} // namespace stratigraphy::unitary
