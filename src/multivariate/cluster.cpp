#include "multivariate/cluster.h"

#include "multivariate/indexmatrix.h"
#include "multivariate/leafset.h"

#include "numlib/descstat.h"
#include "numlib/distances.h"
#include "numlib/indexdist.h"
#include "numlib/random.h"

#include "base/largepages.h"
#include "base/messages.h"
#include "base/parallel.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>

namespace multivariate::cluster {

namespace {

constexpr double kTieRelative = 1e-12;
constexpr double kNoPartner = -1e20;

using std::size_t;

size_t uz(std::int32_t i)
{
    return static_cast<size_t>(i);
}

// visit(i, j) over the cells i > j of rows and columns 1..M, in tiles so
// that the mirrored cells j, i are read while in cache; false stops.
template <typename Visit>
bool lowerTiles(std::int32_t M, Visit&& visit)
{
    constexpr std::int32_t kTile = 64;
    for (std::int32_t i0 = 1; i0 <= M; i0 += kTile)
        for (std::int32_t j0 = 1; j0 <= i0; j0 += kTile)
            for (std::int32_t i = i0; i < std::min(M + 1, i0 + kTile); ++i)
                for (std::int32_t j = j0; j < std::min(i, j0 + kTile); ++j)
                    if (!visit(i, j))
                        return false;
    return true;
}

// Bit for bit (NaN cells count as asymmetric).
bool symmetric(const TarrayDD& c, std::int32_t M)
{
    return lowerTiles(M, [&c](std::int32_t i, std::int32_t j) { return c.row(i)[j] == c.row(j)[i]; });
}

// Linkages between the current clusters, kept per slot (the row of one
// member): sums of similarities for average linkage, maxima for single
// linkage. A symmetric matrix stays symmetric under the merges, so it is
// worked on in its lower triangle alone: in place in a square matrix (the
// upper triangle and the diagonal untouched, the lower one written back
// from them by restore) or in a triangle of its own given by its rows; any
// other matrix is copied and both directions kept.
class Linkage {
public:
    Linkage(const TarrayDD& cmat, std::int32_t M, bool average) : m_M(uz(M)), m_average(average) { copy(cmat); }
    Linkage(TarrayDD& cmat, std::int32_t M, bool average, bool inPlace) : m_M(uz(M)), m_average(average)
    {
        if (inPlace && symmetric(cmat, M)) {
            m_cells = &cmat;
            m_rows.resize(m_M);
            for (size_t s = 0; s < m_M; ++s)
                m_rows[s] = cmat.row(static_cast<std::ptrdiff_t>(s + 1)) + 1;
            m_rp = m_rows.data();
        } else
            copy(cmat);
    }
    // rows[s][t], t < s, holds the linkage of slots s and t; the rows lie
    // one after another from rows[0] on, and may be packed by compact.
    Linkage(std::vector<double*> rows, bool average) : m_M(rows.size()), m_average(average), m_rows(std::move(rows))
    {
        m_rp = m_rows.data();
        m_packed = true;
    }
    bool packed() const { return m_packed; }
    // A packed triangle's live slots (ascending) moved to slots 0, 1, ...
    // in place, so that their cells lie close together again.
    void compact(const std::vector<std::int32_t>& live)
    {
        double* const base = m_rows[0];
        const size_t k = live.size();
        // Each cell moves to a place at or before its own, in order.
        for (size_t r = 1; r < k; ++r) {
            const double* from = m_rows[uz(live[r])];
            double* to = base + r * (r - 1) / 2;
            for (size_t c = 0; c < r; ++c)
                to[c] = from[live[c]];
        }
        m_rows.resize(k);
        for (size_t r = 0; r < k; ++r)
            m_rows[r] = base + r * (r - (r > 0 ? 1 : 0)) / 2;
        m_rp = m_rows.data();
        m_M = k;
    }
    double raw(std::int32_t a, std::int32_t b) const
    {
        // The cell's place from the larger and smaller slot without a
        // branch, so that the reads of a scan overlap.
        if (m_rp)
            return m_rp[std::max(a, b)][std::min(a, b)];
        return m_v[uz(a) * m_M + uz(b)];
    }
    // raw(a, b) asked for ahead of its use.
    void prefetch(std::int32_t a, std::int32_t b) const
    {
        if (m_rp)
            __builtin_prefetch(m_rp[std::max(a, b)] + std::min(a, b));
    }
    // Worked on in a triangle: raw(a, x) for x < a is lower(a)[x], read in one run.
    bool inPlace() const { return m_rp != nullptr; }
    const double* lower(std::int32_t a) const { return m_rp[a]; }
    // The slot that holds a merged pair: in the triangle the later one, whose
    // row holds most of its linkages.
    std::int32_t keeps(std::int32_t a, std::int32_t b) const { return m_rp ? std::max(a, b) : a; }
    // Merges slots a and b into slot keep (a or b) over the live slots, each
    // linkage formed as op(a's, b's).
    void merge(std::int32_t a, std::int32_t b, const std::vector<std::int32_t>& live, std::int32_t keep)
    {
        if (m_rp) {
            double* const* rp = m_rp;
            const auto cell = [rp](std::int32_t p, std::int32_t q) -> double& {
                return rp[std::max(p, q)][std::min(p, q)];
            };
            // The cells of the slots a few places on are asked for early: in
            // the rows below a and b they lie a row apart each.
            constexpr size_t kAhead = 8;
            for (size_t q = 0; q < live.size(); ++q) {
                if (q + kAhead < live.size()) {
                    __builtin_prefetch(&cell(a, live[q + kAhead]));
                    __builtin_prefetch(&cell(b, live[q + kAhead]));
                }
                const std::int32_t x = live[q];
                if (x == a || x == b)
                    continue;
                const double ax = cell(a, x), bx = cell(b, x);
                cell(keep, x) = m_average ? ax + bx : std::max(ax, bx);
            }
            return;
        }
        for (const std::int32_t x : live) {
            double& ax = m_v[uz(a) * m_M + uz(x)];
            double& xa = m_v[uz(x) * m_M + uz(a)];
            const double bx = m_v[uz(b) * m_M + uz(x)];
            const double xb = m_v[uz(x) * m_M + uz(b)];
            if (m_average) {
                ax += bx;
                xa += xb;
            } else {
                ax = std::max(ax, bx);
                xa = std::max(xa, xb);
            }
        }
    }
    // The linkage of a merged pair from its two parts'; a triangle's cell.
    double combine(double a, double b) const { return m_average ? a + b : std::max(a, b); }
    double& cell(std::int32_t a, std::int32_t b) { return m_rp[std::max(a, b)][std::min(a, b)]; }
    // One cell of merge a, b into keep (see merge): the linkage of keep and
    // slot x, written and returned. The slots of a triangle alone.
    double join(std::int32_t a, std::int32_t b, std::int32_t keep, std::int32_t x)
    {
        double* const* rp = m_rp;
        double& ax = rp[std::max(a, x)][std::min(a, x)];
        double& bx = rp[std::max(b, x)][std::min(b, x)];
        const double v = m_average ? ax + bx : std::max(ax, bx);
        (keep == a ? ax : bx) = v;
        return v;
    }
    void prefetchJoin(std::int32_t a, std::int32_t b, std::int32_t x) const
    {
        __builtin_prefetch(m_rp[std::max(a, x)] + std::min(a, x));
        __builtin_prefetch(m_rp[std::max(b, x)] + std::min(b, x));
    }
    // A square matrix worked on in place as it was given.
    void restore()
    {
        if (!m_cells)
            return;
        TarrayDD& c = *m_cells;
        lowerTiles(static_cast<std::int32_t>(m_M), [&c](std::int32_t i, std::int32_t j) {
            c.row(i)[j] = c.row(j)[i];
            return true;
        });
        m_cells = nullptr;
    }

private:
    void copy(const TarrayDD& cmat)
    {
        m_v.resize(m_M * m_M);
        for (size_t r = 0; r < m_M; ++r) {
            const double* row = cmat.row(static_cast<std::ptrdiff_t>(r + 1));
            std::copy(row + 1, row + 1 + m_M, m_v.begin() + static_cast<std::ptrdiff_t>(r * m_M));
        }
    }
    size_t m_M;
    bool m_average;
    TarrayDD* m_cells = nullptr;   // a square matrix worked on in place
    std::vector<double*> m_rows;   // the triangle's rows by slot
    double* const* m_rp = nullptr; // m_rows' first, null when copied
    bool m_packed = false;         // a triangle of its own, rows one after another
    std::vector<double> m_v;
};

// The candidates that come closest after a cluster's best partner, with
// their linkages, and a bound on every other candidate's linkage.
struct Runners {
    static constexpr std::int32_t kKept = 4;
    std::int32_t node[kKept];
    double value[kKept];
    std::int32_t count = 0;
    std::int32_t lowest = 0;  // the kept entry with the smallest linkage, when full
    double rest = kNoPartner; // at least the linkage of every candidate not kept
    void add(std::int32_t c, double v)
    {
        if (count < kKept) {
            node[count] = c;
            value[count] = v;
            if (++count == kKept)
                findLowest();
            return;
        }
        if (v <= value[lowest]) {
            rest = std::max(rest, v);
            return;
        }
        rest = std::max(rest, value[lowest]);
        node[lowest] = c;
        value[lowest] = v;
        findLowest();
    }
    void findLowest()
    {
        lowest = 0;
        for (std::int32_t k = 1; k < count; ++k)
            if (value[k] < value[lowest])
                lowest = k;
    }
    void remove(std::int32_t k)
    {
        node[k] = node[count - 1];
        value[k] = value[count - 1];
        --count;
        lowest = 0;
        findLowest();
    }
};

// A cluster's best partner so far among the candidates offered in order: the
// first clearly above the others, a bound on every other candidate and the
// runners-up.
struct Best {
    std::int32_t node = -1;
    double value = kNoPartner;
    double second = kNoPartner;
    Runners runners;
    void offer(std::int32_t c, double v)
    {
        if (clearlyGreater(v, value)) {
            second = std::max(second, value);
            if (node >= 0)
                runners.add(node, value);
            value = v;
            node = c;
        } else {
            second = std::max(second, v);
            runners.add(c, v);
        }
    }
};

// One pair joined in a pass: the slots of its clusters and the one kept.
struct Join {
    std::int32_t a, b, keep;
};

// The merges of one pass over a triangle in the order of the pass, each
// over the slots live at its turn, restricted to the cells between the
// pass's own clusters: for merges n < m, merge n formed its kept slot's
// cells with both slots of m, and merge m joined those two. Each pair of
// merges is thus one cell of its own from four, the same in any order. The
// cells with the other clusters are the same whatever the order
// (walkJoining writes them).
void joinAmong(Linkage& link, const std::vector<Join>& joins)
{
    for (size_t m = 1; m < joins.size(); ++m) {
        const Join& jm = joins[m];
        for (size_t n = 0; n < m; ++n) {
            const Join& jn = joins[n];
            const double am = link.combine(link.raw(jn.a, jm.a), link.raw(jn.b, jm.a));
            const double bm = link.combine(link.raw(jn.a, jm.b), link.raw(jn.b, jm.b));
            link.cell(jm.keep, jn.keep) = link.combine(am, bm);
        }
    }
}

// Whether clusters a and b (at list positions pa and pb) may join under the
// constraint: neighbours only, or clusters of one group.
bool mayJoin(Constraint constraint, const Tree& tree, std::int32_t a, std::int32_t b, std::int32_t pa, std::int32_t pb)
{
    switch (constraint) {
    case Constraint::Stratigraphic:
        return std::abs(pa - pb) == 1;
    case Constraint::Groups:
        return tree.at(a).group == tree.at(b).group;
    default:
        return true;
    }
}

struct PairState {
    const Tree& tree;
    const Linkage& link;
    Method method;
    Constraint constraint;
    std::vector<std::int32_t> list; // node ids in order
    std::vector<std::int32_t> slot; // per node id
    std::vector<std::int32_t> pos;  // per node id, position in list
    std::vector<std::int32_t> best; // per node id: best partner node id, -1 none
    std::vector<double> bestval;
    std::vector<double> second;       // per node id: at least the linkage of every other candidate
    std::vector<Runners> runners;     // per node id: the runners-up behind best
    std::vector<std::int32_t> lslot;  // per list position: the slot of the node there
    std::vector<double> lcount;       // per list position: its leaves
    std::vector<std::int32_t> lgroup; // per list position: its group

    double L(std::int32_t a, std::int32_t b) const
    {
        const double v = link.raw(slot[uz(a)], slot[uz(b)]);
        if (method == Method::Upgma)
            return v / (static_cast<double>(tree.at(a).nodesabove) * tree.at(b).nodesabove);
        return v;
    }
    bool admissible(std::int32_t a, std::int32_t b) const
    {
        return a != b && mayJoin(constraint, tree, a, b, pos[uz(a)], pos[uz(b)]);
    }
    // The list's slots, sizes and groups side by side, read by scan in order.
    void refresh()
    {
        lslot.resize(list.size());
        lcount.resize(list.size());
        lgroup.resize(list.size());
        for (size_t p = 0; p < list.size(); ++p) {
            const Node& n = tree.at(list[p]);
            lslot[p] = slot[uz(list[p])];
            lcount[p] = n.nodesabove;
            lgroup[p] = n.group;
        }
    }
    // Every node's first scan at once, over a symmetric matrix worked on in
    // place with the list in slot order: row i of the lower triangle read in
    // one run gives node i its partners j < i in order and each such j its
    // partner i, so every node meets its partners in list order, as scan
    // takes them, with the same values.
    void firstScans()
    {
        const auto k = static_cast<std::int32_t>(list.size());
        const bool groups = constraint == Constraint::Groups;
        const bool average = method == Method::Upgma;
        std::vector<Best> found(uz(k));
        for (std::int32_t i = 1; i < k; ++i) {
            const double* r = link.lower(i);
            const double ni = lcount[uz(i)];
            for (std::int32_t j = 0; j < i; ++j) {
                if (groups && lgroup[uz(i)] != lgroup[uz(j)])
                    continue;
                const double v = average ? r[j] / (ni * lcount[uz(j)]) : r[j];
                found[uz(j)].offer(i, v);
                found[uz(i)].offer(j, v);
            }
        }
        for (std::int32_t a = 0; a < k; ++a)
            keep(a, found[uz(a)]);
    }
    void keep(std::int32_t a, const Best& b)
    {
        best[uz(a)] = b.node;
        bestval[uz(a)] = b.value;
        second[uz(a)] = b.second;
        runners[uz(a)] = b.runners;
    }
    // The best partner of a cluster whose best was joined, from its
    // runners-up (new clusters among them) alone: the live one clearly above
    // every other candidate is what a scan would find. False when none is.
    bool fromRunners(std::int32_t a, Best& b) const
    {
        Runners& r = b.runners;
        for (std::int32_t k = r.count - 1; k >= 0; --k)
            if (tree.at(r.node[k]).parent >= 0)
                r.remove(k);
        if (r.count == 0)
            return false;
        std::int32_t top = 0;
        for (std::int32_t k = 1; k < r.count; ++k)
            if (r.value[k] > r.value[top])
                top = k;
        double others = r.rest;
        for (std::int32_t k = 0; k < r.count; ++k)
            if (k != top)
                others = std::max(others, r.value[k]);
        if (!clearlyGreater(r.value[top], others))
            return false;
        (void)a;
        b.node = r.node[top];
        b.value = r.value[top];
        b.second = others;
        r.remove(top);
        return true;
    }
    void scan(std::int32_t a)
    {
        Best b;
        if (constraint == Constraint::Stratigraphic) {
            const std::int32_t p = pos[uz(a)];
            for (const std::int32_t q : {p - 1, p + 1})
                if (q >= 0 && q < static_cast<std::int32_t>(list.size()) && admissible(a, list[uz(q)]))
                    b.offer(list[uz(q)], L(a, list[uz(q)]));
        } else {
            walk(std::vector<std::int32_t>{a}, [&b](size_t, size_t p, std::int32_t c, double v) {
                (void)p;
                b.offer(c, v);
            });
        }
        keep(a, b);
    }
    // visit(i, p, c, v) for each cluster i of `who` (node ids) and each
    // cluster c at list position p it may join, v their linkage as L takes
    // it from raw(i, p, ahead) (ahead: position p + kAhead is in the same
    // tile); for each i in list order. The positions go in tiles, each met
    // by all of `who` in turn, so that in a triangle the cells in other rows
    // are read a few rows at a time.
    static constexpr size_t kAhead = 8;
    template <typename Raw, typename Visit>
    void tiled(const std::vector<std::int32_t>& who, Raw&& raw, Visit&& visit) const
    {
        const size_t k = list.size();
        const bool groups = constraint == Constraint::Groups;
        const bool average = method == Method::Upgma;
        constexpr size_t kTile = 64;
        for (size_t p0 = 0; p0 < k; p0 += kTile) {
            const size_t p1 = std::min(k, p0 + kTile);
            for (size_t i = 0; i < who.size(); ++i) {
                const std::int32_t a = who[i];
                const double na = tree.at(a).nodesabove;
                const std::int32_t ga = tree.at(a).group;
                for (size_t p = p0; p < p1; ++p) {
                    const std::int32_t c = list[p];
                    if (c == a)
                        continue;
                    const double r = raw(i, p, p + kAhead < p1);
                    if (groups && lgroup[p] != ga)
                        continue;
                    visit(i, p, c, average ? r / (na * lcount[p]) : r);
                }
            }
        }
    }
    template <typename Visit>
    void walk(const std::vector<std::int32_t>& who, Visit&& visit) const
    {
        tiled(
            who,
            [&](size_t i, size_t p, bool ahead) {
                const std::int32_t sa = slot[uz(who[i])];
                if (ahead)
                    link.prefetch(sa, lslot[p + kAhead]);
                return link.raw(sa, lslot[p]);
            },
            visit);
    }
    // The cached best against the clusters formed in the last pass. When the
    // best partner was joined, every surviving candidate is at most
    // second[a]: a new cluster clearly above that is the best, otherwise
    // the list is scanned again.
    void update(std::int32_t a, const std::vector<std::int32_t>& fresh, bool bestGone)
    {
        std::int32_t b = bestGone ? -1 : best[uz(a)];
        double bv = bestGone ? kNoPartner : bestval[uz(a)];
        double sv = second[uz(a)];
        for (const std::int32_t c : fresh) {
            if (!admissible(a, c))
                continue;
            const double v = L(a, c);
            if (clearlyGreater(v, bv) || (b >= 0 && !clearlyGreater(bv, v) && pos[uz(c)] < pos[uz(b)])) {
                if (b >= 0)
                    sv = std::max(sv, bv);
                b = c;
                bv = v;
            } else {
                sv = std::max(sv, v);
            }
        }
        if (bestGone && (b < 0 || !clearlyGreater(bv, second[uz(a)]))) {
            scan(a);
            return;
        }
        best[uz(a)] = b;
        bestval[uz(a)] = bv;
        second[uz(a)] = sv;
    }
    // walk for the clusters formed in the last pass (fresh[i] of joins[i],
    // nodes from firstFormed on) while their merges are made: the cells with
    // the clusters not formed in the pass written as they are read (their
    // cells among themselves made by joinAmong first).
    template <typename Visit>
    void walkJoining(const std::vector<std::int32_t>& fresh, const std::vector<Join>& joins, std::int32_t firstFormed,
                     Linkage& linkage, Visit&& visit) const
    {
        tiled(
            fresh,
            [&](size_t i, size_t p, bool ahead) {
                const Join& j = joins[i];
                if (ahead)
                    linkage.prefetchJoin(j.a, j.b, lslot[p + kAhead]);
                return list[p] >= firstFormed ? linkage.raw(j.keep, lslot[p])
                                              : linkage.join(j.a, j.b, j.keep, lslot[p]);
            },
            visit);
    }
    // scan for the clusters formed in the last pass (nodes from firstFormed
    // on, in `fresh` in the order formed) and update or scan for the others,
    // over a symmetric linkage: each new cluster's linkages are read once, in
    // list order, for its own scan and for every other cluster's update, which
    // meets the new clusters in the order formed as update takes them; the
    // scans that remain go together. The same bests as scan and update one
    // cluster at a time.
    void afterPass(const std::vector<std::int32_t>& fresh, std::int32_t firstFormed, const std::vector<Join>& joins,
                   Linkage& linkage)
    {
        const size_t k = list.size();
        enum : char { kScan, kUpdate, kFormed };
        ustate.assign(k, kScan);
        ubest.resize(k);
        ugone.resize(k);
        for (size_t p = 0; p < k; ++p) {
            const std::int32_t a = list[p];
            const std::int32_t b = best[uz(a)];
            if (a >= firstFormed) {
                ustate[p] = kFormed;
            } else if (b >= 0) {
                const bool gone = tree.at(b).parent >= 0;
                ustate[p] = kUpdate;
                ugone[p] = gone;
                ubest[p] = gone ? Best{-1, kNoPartner, second[uz(a)], runners[uz(a)]}
                                : Best{b, bestval[uz(a)], second[uz(a)], runners[uz(a)]};
            }
        }
        std::vector<Best> own(fresh.size());
        walkJoining(fresh, joins, firstFormed, linkage, [&](size_t i, size_t p, std::int32_t x, double v) {
            own[i].offer(x, v);
            if (ustate[p] != kUpdate)
                return;
            Best& u = ubest[p];
            const std::int32_t c = fresh[i];
            if (clearlyGreater(v, u.value) ||
                (u.node >= 0 && !clearlyGreater(u.value, v) && pos[uz(c)] < pos[uz(u.node)])) {
                if (u.node >= 0) {
                    u.second = std::max(u.second, u.value);
                    u.runners.add(u.node, u.value);
                }
                u.node = c;
                u.value = v;
            } else {
                u.second = std::max(u.second, v);
                u.runners.add(c, v);
            }
        });
        for (size_t i = 0; i < fresh.size(); ++i)
            keep(fresh[i], own[i]);
        std::vector<std::int32_t> again;
        for (size_t p = 0; p < k; ++p) {
            const std::int32_t a = list[p];
            Best& u = ubest[p];
            if (ustate[p] == kScan) {
                again.push_back(a);
            } else if (ustate[p] == kUpdate) {
                if (ugone[p] && (u.node < 0 || !clearlyGreater(u.value, second[uz(a)]))) {
                    // The new clusters do not decide it: the runners-up may,
                    // with the best new one among them.
                    if (u.node >= 0)
                        u.runners.add(u.node, u.value);
                    if (!fromRunners(a, u)) {
                        again.push_back(a);
                        continue;
                    }
                }
                keep(a, u);
            }
        }
        std::vector<Best> found(again.size());
        walk(again, [&found](size_t i, size_t p, std::int32_t c, double v) {
            (void)p;
            found[i].offer(c, v);
        });
        for (size_t i = 0; i < again.size(); ++i)
            keep(again[i], found[i]);
    }

    // afterPass' state per list position
    std::vector<char> ustate, ugone;
    std::vector<Best> ubest;
};

} // namespace

std::int32_t joinNodes(Tree& t, std::int32_t a, std::int32_t b, double level)
{
    Node n;
    const Node& l = t.at(a);
    const Node& r = t.at(b);
    n.left = a;
    n.right = b;
    n.level = level;
    n.group = l.group;
    n.groupn = l.groupn;
    n.color = l.color;
    n.nodesabove = l.nodesabove + r.nodesabove;
    if (n.nodesabove == n.groupn)
        n.group = 0;
    t.nodes.push_back(n);
    const auto id = static_cast<std::int32_t>(t.nodes.size() - 1);
    t.at(a).parent = id;
    t.at(b).parent = id;
    return id;
}

bool clearlyGreater(double a, double b)
{
    return a > b + kTieRelative * std::max(std::fabs(a), std::fabs(b));
}

Tree makeLeaves(std::int32_t M, double level, const TarrayI& groups)
{
    Tree t;
    t.nodes.resize(uz(M));
    std::map<std::int32_t, std::int32_t> counts;
    for (std::int32_t i = 1; i <= M; ++i)
        ++counts[groups.empty() ? 1 : groups[uz(i)]];
    for (std::int32_t i = 1; i <= M; ++i) {
        Node& n = t.at(i - 1);
        n.level = level;
        n.ordpos = i;
        n.indx = i;
        n.group = groups.empty() ? 1 : groups[uz(i)];
        n.groupn = counts[n.group];
        if (n.groupn == 1)
            n.group = 0;
        n.nodesabove = 1;
    }
    return t;
}

namespace {

// The pairing passes over `link`; with `cross` the linkage of each pair as
// joined (cross[node]: for average linkage the sum of the similarities
// between the two clusters).
bool pairGroupWith(Linkage& link, Tree& tree, Method method, Constraint constraint,
                   std::vector<double>* cross = nullptr)
{
    const auto M = static_cast<std::int32_t>(tree.nodes.size());
    PairState st{tree, link, method, constraint, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}};
    if (cross)
        cross->assign(uz(2 * M - 1), 0.0);
    const size_t cap = uz(2 * M);
    st.slot.assign(cap, -1);
    st.pos.assign(cap, -1);
    st.best.assign(cap, -1);
    st.bestval.assign(cap, kNoPartner);
    st.second.assign(cap, kNoPartner);
    st.runners.assign(cap, Runners{});
    for (std::int32_t i = 0; i < M; ++i) {
        st.list.push_back(i);
        st.slot[uz(i)] = i;
        st.pos[uz(i)] = i;
    }
    st.refresh();
    if (constraint != Constraint::Stratigraphic && link.inPlace())
        st.firstScans();
    else if (constraint != Constraint::Stratigraphic)
        for (const std::int32_t a : st.list)
            st.scan(a);

    std::vector<std::int32_t> liveSlots(uz(M));
    for (std::int32_t i = 0; i < M; ++i)
        liveSlots[uz(i)] = i;

    size_t packedSlots = uz(M);
    // Over a triangle, a pass's merges are made together with the new
    // clusters' first reads of their linkages.
    const bool joining = constraint != Constraint::Stratigraphic && link.inPlace();
    std::vector<std::int32_t> partnerOf(cap, -1);
    std::vector<char> paired(cap, 0);
    while (st.list.size() > 1) {
        const auto k = static_cast<std::int32_t>(st.list.size());
        if (constraint == Constraint::Stratigraphic)
            for (const std::int32_t a : st.list)
                st.scan(a);
        for (const std::int32_t a : st.list) {
            paired[uz(a)] = 0;
            partnerOf[uz(a)] = -1;
        }
        bool any = false;
        for (std::int32_t p = 1; p < k; ++p) {
            const std::int32_t i = st.list[uz(p)];
            if (paired[uz(i)])
                continue;
            const std::int32_t j = st.best[uz(i)];
            if (j < 0)
                continue;
            const double lij = st.bestval[uz(i)];
            // Another cluster closer to j than i is by more than the margin.
            if (st.best[uz(j)] != i && clearlyGreater(st.bestval[uz(j)], lij + 1e-10))
                continue;
            if (paired[uz(j)])
                continue;
            paired[uz(i)] = 1;
            paired[uz(j)] = 1;
            partnerOf[uz(i)] = j;
            any = true;
        }
        if (!any)
            return false;

        std::vector<std::int32_t> next;
        std::vector<std::int32_t> fresh;
        std::vector<Join> joins;
        next.reserve(st.list.size());
        for (const std::int32_t a : st.list) {
            if (!paired[uz(a)]) {
                next.push_back(a);
            } else if (partnerOf[uz(a)] >= 0) {
                const std::int32_t b = partnerOf[uz(a)];
                const double level = st.L(a, b);
                const std::int32_t v = joinNodes(tree, a, b, level);
                const std::int32_t sa = st.slot[uz(a)];
                const std::int32_t sb = st.slot[uz(b)];
                if (cross)
                    (*cross)[uz(v)] = link.raw(sa, sb);
                // live slots before this merge, partner's slot dropped after;
                // over a triangle the merges are made after the pass
                const std::int32_t keep = link.keeps(sa, sb);
                if (joining)
                    joins.push_back({sa, sb, keep});
                else
                    link.merge(sa, sb, liveSlots, keep);
                liveSlots.erase(std::find(liveSlots.begin(), liveSlots.end(), keep == sa ? sb : sa));
                st.slot[uz(v)] = keep;
                next.push_back(v);
                fresh.push_back(v);
            }
        }
        st.list.swap(next);
        for (size_t p = 0; p < st.list.size(); ++p)
            st.pos[uz(st.list[p])] = static_cast<std::int32_t>(p);
        st.refresh();
        const auto firstFormed = static_cast<std::int32_t>(tree.nodes.size() - fresh.size());
        if (joining) {
            joinAmong(link, joins);
            st.afterPass(fresh, firstFormed, joins, link);
        }
        // Once a quarter of the slots have gone, the live ones are packed together.
        constexpr size_t kSmall = 64;
        if (link.packed() && liveSlots.size() > kSmall && 4 * liveSlots.size() <= 3 * packedSlots) {
            std::vector<std::int32_t> renumber(packedSlots, -1);
            for (size_t r = 0; r < liveSlots.size(); ++r)
                renumber[uz(liveSlots[r])] = static_cast<std::int32_t>(r);
            for (const std::int32_t a : st.list)
                st.slot[uz(a)] = renumber[uz(st.slot[uz(a)])];
            link.compact(liveSlots);
            packedSlots = liveSlots.size();
            for (size_t r = 0; r < packedSlots; ++r)
                liveSlots[r] = static_cast<std::int32_t>(r);
            st.refresh();
        }
        if (!joining && constraint != Constraint::Stratigraphic) {
            for (const std::int32_t a : st.list) {
                const std::int32_t b = st.best[uz(a)];
                // nodes formed in this pass stand at the end of the node list
                const bool formed = a >= firstFormed;
                if (formed || b < 0)
                    st.scan(a);
                else
                    st.update(a, fresh, tree.at(b).parent >= 0);
            }
        }
    }
    tree.root = st.list.front();
    return true;
}

} // namespace

bool pairGroup(const TarrayDD& cmat, Tree& tree, Method method, Constraint constraint)
{
    const auto M = static_cast<std::int32_t>(tree.nodes.size());
    if (M < 2) {
        tree.root = M == 1 ? 0 : -1;
        return M == 1;
    }
    Linkage link(cmat, M, method == Method::Upgma);
    return pairGroupWith(link, tree, method, constraint);
}

bool pairGroupInPlace(TarrayDD& cmat, Tree& tree, Method method, Constraint constraint, bool forceInPlace)
{
    const auto M = static_cast<std::int32_t>(tree.nodes.size());
    if (M < 2) {
        tree.root = M == 1 ? 0 : -1;
        return M == 1;
    }
    // A copy reads every linkage row in one run and is faster; above this
    // size the second matrix would cost more memory than its speed is worth.
    constexpr std::int32_t kInPlaceRows = 3000;
    Linkage link(cmat, M, method == Method::Upgma, M > kInPlaceRows || forceInPlace);
    const bool ok = pairGroupWith(link, tree, method, constraint);
    link.restore();
    return ok;
}

bool ward(const TarrayDD& data, std::int32_t M, std::int32_t N, Tree& tree, Constraint constraint)
{
    if (M < 2) {
        tree.root = M == 1 ? 0 : -1;
        return M == 1;
    }
    // Missing cells take their column's mean.
    std::vector<double> means(uz(N + 1), 0.0);
    for (std::int32_t j = 1; j <= N; ++j) {
        const numlib::PresentSum s = numlib::columnsum(data, M, j);
        means[uz(j)] = s.count > 0 ? s.sum / s.count : std::nan("");
    }
    const size_t cap = uz(2 * M);
    const size_t nn = uz(N);
    std::vector<double> centroid(cap * nn, 0.0);
    std::vector<double> ess(cap, 0.0);
    for (std::int32_t i = 0; i < M; ++i)
        for (std::int32_t j = 1; j <= N; ++j) {
            const double x = data[i + 1][j];
            centroid[uz(i) * nn + uz(j - 1)] = x == MISSING ? means[uz(j)] : x;
        }
    auto inc = [&](std::int32_t a, std::int32_t b) {
        const double* ca = &centroid[uz(a) * nn];
        const double* cb = &centroid[uz(b) * nn];
        double d = 0;
        for (size_t j = 0; j < nn; ++j) {
            const double e = ca[j] - cb[j];
            d += e * e;
        }
        const double na = tree.at(a).nodesabove;
        const double nb = tree.at(b).nodesabove;
        return na * nb / (na + nb) * d;
    };
    // smaller with the same tolerance as clearlyGreater
    auto clearlyLess = [](double a, double b) { return clearlyGreater(b, a); };

    std::vector<std::int32_t> list(uz(M));
    std::vector<std::int32_t> pos(cap, -1);
    for (std::int32_t i = 0; i < M; ++i) {
        list[uz(i)] = i;
        pos[uz(i)] = i;
    }
    // With "Stratigraphic" only neighbours in the list join, and a new
    // cluster takes its initiator's place; with "Groups" only clusters of one
    // group (complete groups and single rows carry group 0).
    const bool strat = constraint == Constraint::Stratigraphic;
    auto admissible = [&](std::int32_t a, std::int32_t c) {
        return mayJoin(constraint, tree, a, c, pos[uz(a)], pos[uz(c)]);
    };
    std::vector<std::int32_t> best(cap, -1);
    std::vector<double> bestval(cap, 1e50);
    auto scan = [&](std::int32_t a) {
        std::int32_t b = -1;
        double bv = 1e50;
        for (const std::int32_t c : list) {
            if (c == a || !admissible(a, c))
                continue;
            const double v = inc(a, c);
            if (clearlyLess(v, bv)) {
                bv = v;
                b = c;
            }
        }
        best[uz(a)] = b;
        bestval[uz(a)] = bv;
    };
    for (const std::int32_t a : list)
        scan(a);

    std::vector<char> joined(cap, 0);
    std::vector<std::int32_t> formedAt(cap, -1); // an initiator's new cluster
    while (list.size() > 1) {
        std::vector<std::int32_t> fresh;
        for (const std::int32_t i : list) {
            if (joined[uz(i)])
                continue;
            const std::int32_t j = best[uz(i)];
            if (j < 0 || joined[uz(j)])
                continue;
            const double v = bestval[uz(i)];
            if (best[uz(j)] != i && clearlyLess(bestval[uz(j)], v - 1e-30))
                continue;
            const double level = -std::sqrt(ess[uz(i)] + ess[uz(j)] + v);
            const double na = tree.at(i).nodesabove;
            const double nb = tree.at(j).nodesabove;
            const std::int32_t u = joinNodes(tree, i, j, level);
            ess[uz(u)] = ess[uz(i)] + ess[uz(j)] + v;
            for (size_t c = 0; c < nn; ++c)
                centroid[uz(u) * nn + c] = (na * centroid[uz(i) * nn + c] + nb * centroid[uz(j) * nn + c]) / (na + nb);
            joined[uz(i)] = 1;
            joined[uz(j)] = 1;
            formedAt[uz(i)] = u;
            fresh.push_back(u);
        }
        if (fresh.empty())
            return false;
        std::vector<std::int32_t> next;
        next.reserve(list.size());
        for (const std::int32_t a : list)
            if (!joined[uz(a)])
                next.push_back(a);
            else if (strat && formedAt[uz(a)] >= 0)
                next.push_back(formedAt[uz(a)]);
        if (!strat)
            next.insert(next.end(), fresh.begin(), fresh.end());
        list.swap(next);
        for (size_t p = 0; p < list.size(); ++p)
            pos[uz(list[p])] = static_cast<std::int32_t>(p);
        // Neighbours change with every join: all scanned again.
        if (strat) {
            for (const std::int32_t a : list)
                scan(a);
            continue;
        }
        for (const std::int32_t a : list) {
            const std::int32_t b = best[uz(a)];
            if (a >= static_cast<std::int32_t>(tree.nodes.size()) - static_cast<std::int32_t>(fresh.size()) || b < 0 ||
                joined[uz(b)]) {
                scan(a);
                continue;
            }
            // new clusters stand after every survivor: they win only when clearly smaller
            for (const std::int32_t c : fresh) {
                if (!admissible(a, c))
                    continue;
                const double v = inc(a, c);
                if (clearlyLess(v, bestval[uz(a)])) {
                    bestval[uz(a)] = v;
                    best[uz(a)] = c;
                }
            }
        }
    }
    tree.root = list.front();
    return true;
}

void stratigraphicOrder(Tree& tree)
{
    // nodes are listed children first
    for (Node& n : tree.nodes) {
        if (n.left < 0)
            continue;
        n.ordpos = (tree.at(n.left).ordpos + tree.at(n.right).ordpos) / 2;
    }
    for (Node& n : tree.nodes) {
        if (n.left < 0)
            continue;
        n.level = std::min({n.level, tree.at(n.left).level, tree.at(n.right).level});
        if (tree.at(n.left).ordpos > tree.at(n.right).ordpos)
            std::swap(n.left, n.right);
    }
}

namespace {

void collectLeaves(const Tree& t, std::int32_t v, std::vector<std::int32_t>& out)
{
    // iterative, left subtree first
    std::vector<std::int32_t> stack{v};
    while (!stack.empty()) {
        const std::int32_t u = stack.back();
        stack.pop_back();
        if (t.isLeaf(u)) {
            out.push_back(u);
        } else {
            stack.push_back(t.at(u).right);
            stack.push_back(t.at(u).left);
        }
    }
}

} // namespace

std::vector<std::int32_t> leafOrder(const Tree& tree)
{
    std::vector<std::int32_t> leaves;
    if (tree.root >= 0)
        collectLeaves(tree, tree.root, leaves);
    for (std::int32_t& v : leaves)
        v = tree.at(v).indx;
    return leaves;
}

double cophenetic(const TarrayDD& cmat, const Tree& tree, std::int32_t M, bool& defined)
{
    defined = false;
    std::vector<std::int32_t> leaves;
    collectLeaves(tree, tree.root, leaves);
    // depth of every node
    std::vector<std::int32_t> depth(tree.nodes.size(), 0);
    for (auto v = static_cast<std::int32_t>(tree.nodes.size()) - 1; v >= 0; --v) {
        const Node& n = tree.at(v);
        if (n.parent >= 0)
            depth[uz(v)] = depth[uz(n.parent)] + 1;
    }
    auto lca = [&](std::int32_t a, std::int32_t b) {
        while (a != b) {
            if (depth[uz(a)] >= depth[uz(b)])
                a = tree.at(a).parent;
            else
                b = tree.at(b).parent;
        }
        return a;
    };
    const auto m = leaves.size();
    std::vector<std::int32_t> adjacent(m > 0 ? m - 1 : 0);
    for (size_t p = 0; p + 1 < m; ++p)
        adjacent[p] = lca(leaves[p], leaves[p + 1]);
    // pairs in leaf order; the common ancestor of positions a < b is the
    // shallowest of the adjacent ancestors between them. Two sweeps: the
    // means, then the centred sums.
    // The lower triangle's cell of each pair; of a symmetric matrix it is
    // read from the row of the first leaf, which stays in cache.
    std::vector<std::int32_t> row(m);
    for (size_t p = 0; p < m; ++p)
        row[p] = tree.at(leaves[p]).indx;
    const bool mirrored = symmetric(cmat, M);
    auto sweep = [&](auto&& visit) {
        for (size_t a = 0; a < m; ++a) {
            std::int32_t run = -1;
            const std::int32_t ra = row[a];
            const double* own = cmat.row(ra);
            for (size_t b = a + 1; b < m; ++b) {
                const std::int32_t c = adjacent[b - 1];
                if (run < 0 || depth[uz(c)] < depth[uz(run)])
                    run = c;
                const std::int32_t rb = row[b];
                visit(mirrored ? own[rb] : cmat[std::max(ra, rb)][std::min(ra, rb)], tree.at(run).level);
            }
        }
    };
    if (m < 2)
        return 0;
    const double n = static_cast<double>(m) * static_cast<double>(m - 1) / 2;
    double mx = 0, my = 0;
    sweep([&](double x, double y) {
        mx += x;
        my += y;
    });
    mx /= n;
    my /= n;
    double sxy = 0, sxx = 0, syy = 0;
    sweep([&](double x, double y) {
        const double dx = x - mx;
        const double dy = y - my;
        sxy += dx * dy;
        sxx += dx * dx;
        syy += dy * dy;
    });
    if (sxx * syy == 0)
        return 0;
    defined = true;
    return sxy / std::sqrt(sxx * syy);
}

std::vector<std::int32_t> drawColumns(std::int32_t N)
{
    std::vector<std::int32_t> cols(uz(N));
    for (std::int32_t j = 0; j < N; ++j)
        cols[uz(j)] = static_cast<std::int32_t>(numlib::randomuniform() * N) + 1;
    return cols;
}

OptionCheck checkOptions(Options& o, std::int32_t M, std::int32_t N)
{
    using namespace numlib;
    OptionCheck c;
    if (!kBootstrap.contains(o.bootn)) {
        c.text = kBootstrap.refusal(o.bootn);
        c.stop = true;
        return c;
    }
    auto stop = [&](const char* text, bool reset) {
        c.text = text;
        c.stop = true;
        c.reset = reset;
        if (reset)
            o.bootn = 0;
        return c;
    };
    if (o.twoway && N < 2)
        return stop(kTwowayColumns, false);
    if (o.bootn > 0 && M > kMaxBootRows)
        return stop(kBootRows, true);
    if (o.bootn > 0 && (o.index == kUserSimilarity || o.index == kUserDistance))
        return stop(kBootUser, true);
    if (o.twoway && o.bootn > 0)
        return stop(kBootTwoway, true);
    if (o.twoway && o.constraint == Constraint::Groups)
        return stop(kGroupsTwoway, true);
    if (o.index == kMixed && o.bootn > 0)
        return stop(kBootMixed, true);
    if (o.twoway && o.index == kMixed) {
        stop(kMixedTwoway, false);
        c.uncheckTwoway = true;
        return c;
    }
    return c;
}

namespace {

// A large similarity matrix allocated here on large pages where the system
// offers them: the pairing passes read its columns, a page apart each, and
// the address translations of small pages would cost most of their time.
void hugePages(TarrayDD& cmat, std::int32_t M)
{
    cmat.setlength(M + 1, M + 1);
    base::adviseLargePages(cmat.data(), sizeof(double) * uz(M + 1) * uz(M + 1));
}

// Average linkage's cophenetic correlation without the matrix: the mean and
// centred sum of squares of the similarities, and the sums between the
// clusters each node joined (see copheneticOfMerges).
struct MergeSums {
    double mean = 0;
    double sxx = 0;
    std::vector<double> cross;
};

// The Euclidean similarities (distances negated) of the rows of data in a
// lower triangle of their own, row s holding slot s's cells with the slots
// before it, written once (no matrix, no clearing); false (the message
// shown) when a pair has no common column.
bool euclideanTriangle(const TarrayDD& data, std::int32_t M, std::int32_t N, base::LargeBlock& cells,
                       std::vector<double*>& rows)
{
    const numlib::EuclideanRows dist(data, M, N);
    cells = base::LargeBlock(sizeof(double) * uz(M) * uz(M - 1) / 2);
    double* const first = static_cast<double*>(cells.data());
    rows.resize(uz(M));
    for (std::int32_t s = 0; s < M; ++s)
        rows[uz(s)] = first + uz(s) * uz(s - 1) / 2;
    // Blocks of rows of about equal work (a row's cells grow with its slot).
    constexpr std::int32_t kBlocks = 64;
    std::atomic<bool> ok{true};
    base::parallelFor(kBlocks, [&](std::int32_t blk) {
        const auto from = static_cast<std::int32_t>(std::sqrt(static_cast<double>(blk) / kBlocks) * M);
        const auto to = static_cast<std::int32_t>(std::sqrt(static_cast<double>(blk + 1) / kBlocks) * M);
        for (std::int32_t s = std::max(from, 1); s < (blk + 1 == kBlocks ? M : to) && ok; ++s) {
            double* r = rows[uz(s)];
            if (!dist.rowStart(s + 1, s, r)) {
                ok = false;
                return;
            }
            for (std::int32_t t = 0; t < s; ++t)
                r[t] = -r[t];
        }
    });
    if (!ok)
        base::showError(numlib::kNoCommonValues);
    return ok;
}

// The mean and centred sum of squares of the triangle's cells.
void triangleMoments(const std::vector<double*>& rows, MergeSums& sums)
{
    const auto M = rows.size();
    double sum = 0;
    for (size_t s = 1; s < M; ++s)
        for (size_t t = 0; t < s; ++t)
            sum += rows[s][t];
    sums.mean = sum / (static_cast<double>(M) * static_cast<double>(M - 1) / 2);
    double sxx = 0;
    for (size_t s = 1; s < M; ++s)
        for (size_t t = 0; t < s; ++t) {
            const double d = rows[s][t] - sums.mean;
            sxx += d * d;
        }
    sums.sxx = sxx;
}

// Pearson's correlation of the similarities with the cophenetic similarity
// from the merges: the pairs across the children of node v all take v's
// level, and their similarities sum to cross[v]; equal to cophenetic() in
// exact arithmetic.
double copheneticOfMerges(const Tree& tree, const MergeSums& sums, bool& defined)
{
    defined = false;
    double m = 0;
    for (const Node& n : tree.nodes)
        m += n.left < 0 ? 1 : 0;
    if (m < 2)
        return 0;
    const double pairs = m * (m - 1) / 2;
    double my = 0;
    for (const Node& n : tree.nodes)
        if (n.left >= 0)
            my += static_cast<double>(tree.at(n.left).nodesabove) * tree.at(n.right).nodesabove * n.level;
    my /= pairs;
    double sxy = 0, syy = 0;
    for (size_t v = 0; v < tree.nodes.size(); ++v) {
        const Node& n = tree.nodes[v];
        if (n.left < 0)
            continue;
        const double count = static_cast<double>(tree.at(n.left).nodesabove) * tree.at(n.right).nodesabove;
        const double dy = n.level - my;
        sxy += dy * (sums.cross[v] - count * sums.mean);
        syy += count * dy * dy;
    }
    if (sums.sxx * syy == 0)
        return 0;
    defined = true;
    return sxy / std::sqrt(sums.sxx * syy);
}

// The similarities of the rows of data and the method; false on errflag.
// Average linkage works on a triangle (on Euclidean distances one of its
// own, else the lower triangle of a symmetric matrix packed where it stood)
// and, with `sums`, leaves in it what its cophenetic correlation needs;
// otherwise cmat holds the similarities with wantMatrix.
bool runMethod(const TarrayDD& data, std::int32_t M, std::int32_t N, const Options& o, const Input& in, Tree& tree,
               TarrayDD& cmat, bool wantMatrix, MergeSums* sums = nullptr)
{
    if (o.method == Method::Upgma && o.index == numlib::kEuclidean && M >= 2) {
        base::LargeBlock cells;
        std::vector<double*> rows;
        if (!euclideanTriangle(data, M, N, cells, rows))
            return false;
        if (sums)
            triangleMoments(rows, *sums);
        Linkage link(std::move(rows), true);
        return pairGroupWith(link, tree, o.method, o.constraint, sums ? &sums->cross : nullptr);
    }
    int errflag = 0;
    if (o.method != Method::Ward || wantMatrix) {
        if (o.method != Method::Upgma)
            hugePages(cmat, M);
        numlib::simbyindex(o.index, data, cmat, M, N, errflag, false, in.datatypes, in.mixed);
        if (errflag != 0)
            return false;
    }
    if (o.method == Method::Ward)
        return ward(data, M, N, tree, o.constraint);
    if (o.method == Method::Upgma && M >= 2 && symmetric(cmat, M)) {
        // The lower triangle packed at the front of the matrix, which is
        // used up by the merges.
        std::vector<double*> rows(uz(M));
        double* const base = cmat.data();
        const auto stride = static_cast<size_t>(cmat.rowlength());
        for (std::int32_t s = 0; s < M; ++s) {
            rows[uz(s)] = base + uz(s) * uz(s - 1) / 2;
            if (s > 0)
                std::copy_n(base + uz(s + 1) * stride + 1, s, rows[uz(s)]);
        }
        if (sums)
            triangleMoments(rows, *sums);
        Linkage link(std::move(rows), true);
        return pairGroupWith(link, tree, o.method, o.constraint, sums ? &sums->cross : nullptr);
    }
    return pairGroupInPlace(cmat, tree, o.method, o.constraint);
}

void groupsBelow(const Tree& t, std::int32_t M, std::vector<leafset::LeafSet>& sets)
{
    sets.assign(t.nodes.size(), leafset::LeafSet());
    for (size_t v = 0; v < t.nodes.size(); ++v) {
        const Node& n = t.nodes[v];
        if (n.left < 0)
            sets[v] = leafset::LeafSet::single(uz(M), uz(n.indx - 1));
        else
            sets[v] = sets[uz(n.left)] | sets[uz(n.right)];
    }
}

} // namespace

bool bootstrap(const Input& in, const Options& options, Tree& tree, double leaflevel,
               const base::ProgressCallback& progress, const ColumnSampler& sampler)
{
    const std::int32_t M = in.M;
    const std::int32_t N = in.N;
    // main-tree groups bottom-up; nodes are listed children first
    std::vector<leafset::LeafSet> sets;
    groupsBelow(tree, M, sets);
    leafset::SupportCounter counter;
    std::vector<std::int32_t> nodeOf;
    for (size_t v = 0; v < tree.nodes.size(); ++v) {
        tree.nodes[v].numrep = 0;
        if (tree.nodes[v].left >= 0) {
            counter.add(sets[v]);
            nodeOf.push_back(static_cast<std::int32_t>(v));
        }
    }
    TarrayDD data(M + 1, N + 1);
    TarrayDD cmat;
    std::int64_t bar = 0;
    bool ok = true;
    for (std::int32_t r = 1; r <= options.bootn; ++r) {
        if (r % 100 == 0)
            bar = static_cast<std::int64_t>(r - 1) * 100 / options.bootn;
        base::step(progress, bar, 100);
        const std::vector<std::int32_t> cols = sampler ? sampler(N) : drawColumns(N);
        for (std::int32_t i = 1; i <= M; ++i)
            for (std::int32_t j = 1; j <= N; ++j)
                data[i][j] = in.arr[i][cols[uz(j - 1)]];
        Tree rep = makeLeaves(M, leaflevel, in.groups);
        if (!runMethod(data, M, N, options, in, rep, cmat, false)) {
            ok = false;
            break;
        }
        std::vector<leafset::LeafSet> rs;
        groupsBelow(rep, M, rs);
        for (size_t v = 0; v < rep.nodes.size(); ++v)
            if (rep.nodes[v].left >= 0)
                counter.count(rs[v]);
    }
    for (size_t g = 0; g < nodeOf.size(); ++g)
        tree.at(nodeOf[g]).numrep = counter.countAt(g);
    return ok;
}

Result compute(const Input& in, const Options& options, const base::ProgressCallback& progress,
               const ColumnSampler& sampler)
{
    Result res;
    res.error = kBootstrap.refusal(options.bootn);
    if (!res.error.empty())
        return res;
    Options o = options;
    if (o.method == Method::Ward)
        o.index = numlib::kEuclidean;
    const std::int32_t M = in.M;
    const std::int32_t N = in.N;
    res.leaflevel = o.method == Method::Ward ? 0.0 : indexmatrix::leafLevel(o.index);
    res.bootn = o.bootn;
    res.rows = makeLeaves(M, res.leaflevel, in.groups);
    for (std::int32_t i = 0; i < M; ++i) {
        Node& n = res.rows.at(i);
        if (uz(i) < in.rownames.size())
            n.name = in.rownames[uz(i)];
        if (uz(i) < in.rowcolors.size())
            n.color = in.rowcolors[uz(i)];
    }
    TarrayDD cmat;
    MergeSums sums;
    if (!runMethod(in.arr, M, N, o, in, res.rows, cmat, !o.twoway, &sums)) {
        res.rows.root = -1;
        res.error = kIllConditioned;
        return res;
    }
    if (o.constraint == Constraint::Stratigraphic)
        stratigraphicOrder(res.rows);
    if (!o.twoway) {
        if (o.bootn > 0 && !bootstrap(in, o, res.rows, res.leaflevel, progress, sampler)) {
            res.bootStopped = true;
            res.warning = kIllConditioned;
        }
        res.coph = sums.cross.empty() ? cophenetic(cmat, res.rows, M, res.cophDefined)
                                      : copheneticOfMerges(res.rows, sums, res.cophDefined);
        return res;
    }
    // the column tree on the transposed data
    bool any = false;
    TarrayDD t(N + 1, M + 1);
    for (std::int32_t i = 1; i <= M; ++i)
        for (std::int32_t j = 1; j <= N; ++j) {
            const double x = in.arr[i][j];
            t[j][i] = x;
            if (x == MISSING)
                continue;
            if (!any || x < res.mincolscale)
                res.mincolscale = x;
            if (!any || x > res.maxcolscale)
                res.maxcolscale = x;
            any = true;
        }
    res.cols = makeLeaves(N, res.leaflevel);
    for (std::int32_t j = 0; j < N; ++j) {
        Node& n = res.cols.at(j);
        n.color = 0xFF000000U;
        if (uz(j) < in.colnames.size())
            n.name = in.colnames[uz(j)];
    }
    Options co = o;
    co.constraint = Constraint::None;
    if (!runMethod(t, N, M, co, in, res.cols, cmat, false)) {
        res.cols.root = -1;
        res.error = kIllConditioned;
    }
    return res;
}

} // namespace multivariate::cluster

#include "graph/core/grcontext.h"
#include "graph/core/lines.h"
#include "graph/core/matrix.h"
#include "graph/core/scaling.h"
#include "graph/core/texts.h"

namespace multivariate::cluster {

namespace {

constexpr std::uint32_t kTreeBlue = 0xFF0000FFu;

void xposBelow(Tree& t, std::int32_t v, std::int32_t& counter)
{
    Node& n = t.at(v);
    if (n.left < 0) {
        n.leftx = n.rightx = counter++;
        return;
    }
    xposBelow(t, n.left, counter);
    xposBelow(t, n.right, counter);
    const Node& l = t.at(n.left);
    const Node& r = t.at(n.right);
    n.leftx = (l.leftx + l.rightx) / 2;
    n.rightx = (r.leftx + r.rightx) / 2;
}

double leftmostX(const Tree& t, std::int32_t v)
{
    while (t.at(v).left >= 0)
        v = t.at(v).left;
    return t.at(v).leftx;
}

double rightmostX(const Tree& t, std::int32_t v)
{
    while (t.at(v).right >= 0)
        v = t.at(v).right;
    return t.at(v).rightx;
}

std::vector<std::int32_t> leavesLeftToRight(const Tree& t)
{
    std::vector<std::int32_t> leaves;
    if (t.root >= 0)
        collectLeaves(t, t.root, leaves);
    return leaves;
}

} // namespace

void setTreeXpos(Tree& tree)
{
    std::int32_t counter = 1;
    if (tree.root >= 0)
        xposBelow(tree, tree.root, counter);
}

std::vector<std::int32_t> plotpage(graph::grcontext& g, Tree& tree, const DendrogramLook& look)
{
    // a binary tree of M leaves has 2M - 1 nodes
    const auto M = static_cast<std::int32_t>((tree.nodes.size() + 1) / 2);
    g.axes = true;
    g.colorscale = false;
    const std::string title = look.distanceScale ? "Distance" : "Similarity";
    g.negativex = g.negativey = false;
    if (look.rotated) {
        g.xlabeltext = title;
        g.ylabeltext.clear();
        g.negativex = look.distanceScale;
        g.nohorizaxis = false;
        g.novertaxis = true;
    } else {
        g.ylabeltext = title;
        g.xlabeltext.clear();
        g.negativey = look.distanceScale;
        g.nohorizaxis = true;
        g.novertaxis = false;
    }
    std::vector<std::int32_t> qpermut(static_cast<std::size_t>(M) + 1, 0);
    setTreeXpos(tree);
    g.grobjects.clear();
    const double w = M > kBigRows ? (g.penwidth == 2 ? 1.0 : 0.5) : -1.0;
    auto point = [&](double pos, double level) {
        return look.rotated ? std::pair{level, M + 1 - pos} : std::pair{pos, level};
    };
    auto line = [&](double p1, double l1, double p2, double l2) {
        const auto [x1, y1] = point(p1, l1);
        const auto [x2, y2] = point(p2, l2);
        graph::addline(g, x1, y1, x2, y2, 1, kTreeBlue, graph::DashStyle::Solid, w);
    };
    std::vector<std::int32_t> stack;
    if (tree.root >= 0 && !tree.isLeaf(tree.root))
        stack.push_back(tree.root);
    while (!stack.empty()) {
        const std::int32_t v = stack.back();
        stack.pop_back();
        const Node& n = tree.at(v);
        const double mid = (n.leftx + n.rightx) / 2;
        if (look.collapse && n.group == 0 && tree.at(n.left).group != 0) {
            graph::grobject o;
            o.otyp = graph::otype::Polygon;
            o.Color = n.color;
            o.fillColor = 0;
            o.style = graph::DashStyle::Solid;
            o.tag = 0;
            o.width = -1;
            for (const auto& [p, l] : {std::pair{mid, n.level}, std::pair{leftmostX(tree, n.left), look.leaflevel},
                                       std::pair{rightmostX(tree, n.right), look.leaflevel}}) {
                const auto [x, y] = point(p, l);
                o.pointlistx.push_back(x);
                o.pointlisty.push_back(y);
            }
            g.grobjects.push_back(std::move(o));
            continue;
        }
        line(n.leftx, n.level, n.rightx, n.level);
        line(n.leftx, n.level, n.leftx, tree.at(n.left).level);
        line(n.rightx, n.level, n.rightx, tree.at(n.right).level);
        if (look.bootn > 0) {
            const auto [x, y] = point(mid, n.level);
            graph::addtext(g, x, y, 1, graph::kBlack,
                           std::to_string(static_cast<std::int64_t>(n.numrep) * 100 / look.bootn), true);
        }
        if (!tree.isLeaf(n.right))
            stack.push_back(n.right);
        if (!tree.isLeaf(n.left))
            stack.push_back(n.left);
    }
    graph::autoscale(g, true, true);
    // Levels run from the leaves' level down to the root's; when every join
    // lies at the leaves' level (identical rows) the axis keeps a unit range
    // below it, so that the tree is still drawn.
    if (look.rotated) {
        g.yscalestart = 0;
        g.yscaleend = M + 1;
        g.xscaleend = look.leaflevel;
        if (!(g.xscalestart < g.xscaleend))
            g.xscalestart = g.xscaleend - 1;
    } else {
        g.xscalestart = 0;
        g.xscaleend = M + 1;
        g.yscaleend = look.leaflevel;
        if (!(g.yscalestart < g.yscaleend))
            g.yscalestart = g.yscaleend - 1;
    }
    graph::setscale(g);
    const auto leaves = leavesLeftToRight(tree);
    for (std::size_t p = 0; p < leaves.size(); ++p) {
        const Node& n = tree.at(leaves[p]);
        const auto pos = static_cast<double>(p + 1);
        if (look.rotated)
            graph::addrightlabel(g, pos, M, 10, n.color, n.name);
        else
            graph::addtoplabel(g, pos, M, 10, n.color, n.name);
        qpermut[p + 1] = n.indx;
    }
    return qpermut;
}

void plotpagetwoway(graph::grcontext& g, Tree rows, Tree cols, const TarrayDD& data, std::int32_t M, std::int32_t N,
                    double mincolscale, double maxcolscale, const std::function<double(const std::string&)>& textWidth,
                    std::vector<std::int32_t>& qpermut, std::vector<std::int32_t>& rpermut, double& maxqlabelwidth,
                    double& maxrlabelwidth)
{
    g.grobjects.clear();
    qpermut.assign(static_cast<std::size_t>(M) + 1, 0);
    rpermut.assign(static_cast<std::size_t>(N) + 1, 0);
    g.axes = false;
    g.xlabeltext.clear();
    g.ylabeltext.clear();
    g.vertfontrotation = 90;
    g.colorscale = true;
    g.colorscalemin = mincolscale;
    g.colorscalemax = maxcolscale;
    setTreeXpos(rows);
    setTreeXpos(cols);
    maxqlabelwidth = 0;
    maxrlabelwidth = 0;
    const auto rowLeaves = leavesLeftToRight(rows);
    for (std::size_t p = 0; p < rowLeaves.size(); ++p) {
        const Node& n = rows.at(rowLeaves[p]);
        graph::addtextrot(g, static_cast<double>(p + 1), M + 0.5, 2, 0, n.color, n.name);
        if (textWidth)
            maxqlabelwidth = std::max(maxqlabelwidth, textWidth(n.name));
        qpermut[p + 1] = n.indx;
    }
    const auto colLeaves = leavesLeftToRight(cols);
    for (std::size_t p = 0; p < colLeaves.size(); ++p) {
        const Node& n = cols.at(colLeaves[p]);
        if (textWidth)
            maxrlabelwidth = std::max(maxrlabelwidth, textWidth(n.name));
        rpermut[p + 1] = n.indx;
    }
    g.xscalestart = 0;
    g.yscalestart = 0;
    for (int round = 0; round < 10; ++round) {
        g.xscaleend = M + N + (g.scalex > 0 ? maxrlabelwidth / g.scalex : 0) + 2;
        g.yscaleend = M + N + (g.scaley > 0 ? maxqlabelwidth / g.scaley : 0) + 2;
        graph::setscale(g);
    }
    const double a = g.scalex > 0 ? maxrlabelwidth / g.scalex : 0;
    const double c = g.scaley > 0 ? maxqlabelwidth / g.scaley : 0;
    for (std::size_t p = 0; p < colLeaves.size(); ++p) {
        const Node& n = cols.at(colLeaves[p]);
        graph::addtext(g, M + 1, M + c + 1 + static_cast<double>(p + 1), 2, n.color, n.name, true);
    }
    auto rescale = [](Tree& t, std::int32_t span) {
        double lo = 2147483647.0, hi = -2147483647.0;
        for (const Node& n : t.nodes) {
            lo = std::min(lo, n.level);
            hi = std::max(hi, n.level);
        }
        for (Node& n : t.nodes)
            n.level = hi == lo ? n.level - lo : (n.level - lo) * span / (hi - lo);
    };
    rescale(rows, M);
    rescale(cols, N);
    for (const Node& n : rows.nodes) {
        if (n.left < 0)
            continue;
        graph::addline(g, n.leftx, n.level, n.rightx, n.level, 1, kTreeBlue, graph::DashStyle::Solid, -1);
        graph::addline(g, n.leftx, n.level, n.leftx, rows.at(n.left).level, 1, kTreeBlue, graph::DashStyle::Solid, -1);
        graph::addline(g, n.rightx, n.level, n.rightx, rows.at(n.right).level, 1, kTreeBlue, graph::DashStyle::Solid,
                       -1);
    }
    auto X = [&](double v) { return M + N + 1 + a - v; };
    auto Y = [&](double u) { return u + M + c + 1; };
    for (const Node& n : cols.nodes) {
        if (n.left < 0)
            continue;
        graph::addline(g, X(n.level), Y(n.leftx), X(n.level), Y(n.rightx), 1, kTreeBlue, graph::DashStyle::Solid, -1);
        graph::addline(g, X(n.level), Y(n.leftx), X(cols.at(n.left).level), Y(n.leftx), 1, kTreeBlue,
                       graph::DashStyle::Solid, -1);
        graph::addline(g, X(n.level), Y(n.rightx), X(cols.at(n.right).level), Y(n.rightx), 1, kTreeBlue,
                       graph::DashStyle::Solid, -1);
    }
    TarrayDD mat(N + 1, M + 1);
    for (std::int32_t j = 1; j <= N; ++j)
        for (std::int32_t i = 1; i <= M; ++i)
            mat[N - j + 1][i] = data[qpermut[static_cast<std::size_t>(i)]][rpermut[static_cast<std::size_t>(j)]];
    graph::addmatrix(g, mat, 0.5, M + c + 1.5, M + 0.5, M + N + c + 1.5, 0, 0, false);
}

} // namespace multivariate::cluster
