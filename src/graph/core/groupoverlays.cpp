#include "graph/core/groupoverlays.h"

#include "base/messages.h"
#include "graph/core/ellipses.h"
#include "graph/core/lines.h"
#include "graph/core/texts.h"
#include "numlib/eigen.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <unordered_set>
#include <utility>

namespace graph {

namespace {

constexpr std::uint32_t kLabelRed = 0xFFFF0000u;
constexpr std::uint32_t kTreeGrey = 0xFF808080u;

struct Pt {
    double x, y;
};

// Row i placed; false when a coordinate is missing or beyond a vector.
bool rowpoint(const TarrayE& x, const TarrayE& y, std::size_t i, bool flip, Pt& p)
{
    if (i >= x.size() || i >= y.size() || x[i] == MISSING || y[i] == MISSING)
        return false;
    p = flip ? Pt{y[i], x[i]} : Pt{x[i], y[i]};
    return true;
}

// The placed valid rows of each group 1..last, in row order, with the first
// valid row of each group; one pass over the rows.
struct Grouped {
    std::vector<std::vector<Pt>> points; // index 1..last
    std::vector<std::size_t> firstrow;
};

Grouped bygroup(const TarrayE& x, const TarrayE& y, const TarrayI& groups, std::int64_t last, bool flip)
{
    Grouped out;
    if (last < 1)
        return out;
    out.points.resize(static_cast<std::size_t>(last) + 1);
    out.firstrow.assign(static_cast<std::size_t>(last) + 1, 0);
    const std::size_t rows = x.empty() ? 0 : x.size() - 1;
    for (std::size_t i = 1; i <= rows && i < groups.size(); ++i) {
        const std::int32_t gi = groups[i];
        if (gi < 1 || gi > last)
            continue;
        Pt p;
        if (!rowpoint(x, y, i, flip, p))
            continue;
        auto& list = out.points[static_cast<std::size_t>(gi)];
        if (list.empty())
            out.firstrow[static_cast<std::size_t>(gi)] = i;
        list.push_back(p);
    }
    return out;
}

std::uint32_t colourat(const TarrayCol& colours, std::size_t i)
{
    return i < colours.size() ? colours[i] : kBlack;
}

// Exact coordinate equality as a hash key: -0 and 0 are one value.
struct PointKey {
    std::uint64_t x, y;
    bool operator==(const PointKey&) const = default;
};
struct PointKeyHash {
    std::size_t operator()(const PointKey& k) const { return std::hash<std::uint64_t>()(k.x * 31 + k.y); }
};
std::uint64_t bits(double v)
{
    if (v == 0)
        v = 0;
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// The convex hull of the kept points, counter-clockwise from the first of
// the lowest points (in the order given); the ring without its closing point.
// Built as a lower and an upper chain over the points sorted by x, then y,
// each turning left only: points on an edge, and points that lie within
// rounding of another (which would make a wrap around the points circle
// between the two), leave no vertex.
std::vector<Pt> wraphull(const std::vector<Pt>& kept)
{
    std::vector<Pt> sorted;
    for (const Pt& p : kept)
        if (std::isfinite(p.x) && std::isfinite(p.y))
            sorted.push_back(p);
    if (sorted.size() < 3)
        return {};
    const auto [xlo, xhi] = std::minmax_element(sorted.begin(), sorted.end(), [](Pt a, Pt b) { return a.x < b.x; });
    const auto [ylo, yhi] = std::minmax_element(sorted.begin(), sorted.end(), [](Pt a, Pt b) { return a.y < b.y; });
    // Turns are measured relative to the extent, so that only their sign
    // beyond rounding counts whatever the units.
    const double scale = std::max(xhi->x - xlo->x, yhi->y - ylo->y);
    if (!(scale > 0) || !std::isfinite(scale))
        return {};
    const auto left = [scale](Pt o, Pt a, Pt b) {
        return ((a.x - o.x) / scale) * ((b.y - o.y) / scale) - ((a.y - o.y) / scale) * ((b.x - o.x) / scale) > 1e-12;
    };
    std::sort(sorted.begin(), sorted.end(), [](Pt a, Pt b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::vector<Pt> ring;
    const auto chain = [&](auto first, auto last) {
        const std::size_t base = ring.size();
        for (auto it = first; it != last; ++it) {
            while (ring.size() >= base + 2 && !left(ring[ring.size() - 2], ring.back(), *it))
                ring.pop_back();
            ring.push_back(*it);
        }
        ring.pop_back(); // the first point of the other chain
    };
    chain(sorted.begin(), sorted.end());
    chain(sorted.rbegin(), sorted.rend());
    if (ring.size() < 3)
        return {};
    // Start where the ring has always started: the lowest vertex, the one
    // given first among equally low ones.
    const auto order = [&kept](Pt v) {
        return std::find_if(kept.begin(), kept.end(), [v](Pt p) { return p.x == v.x && p.y == v.y; }) - kept.begin();
    };
    std::size_t start = 0;
    for (std::size_t i = 1; i < ring.size(); ++i)
        if (ring[i].y < ring[start].y || (ring[i].y == ring[start].y && order(ring[i]) < order(ring[start])))
            start = i;
    std::rotate(ring.begin(), ring.begin() + static_cast<std::ptrdiff_t>(start), ring.end());
    return ring;
}

} // namespace

void addconvexhulls(grcontext& g, const TarrayE& x, const TarrayE& y, const TarrayI& groups, std::int32_t ngroups,
                    const TarrayCol& colours, bool flip)
{
    const Grouped grouped = bygroup(x, y, groups, ngroups, flip);
    for (std::int32_t gi = 1; gi <= ngroups; ++gi) {
        const auto& points = grouped.points[static_cast<std::size_t>(gi)];
        if (points.size() < 3)
            continue;
        std::vector<Pt> kept;
        std::unordered_set<PointKey, PointKeyHash> seen;
        for (const Pt& p : points)
            if (std::isnan(p.x) || std::isnan(p.y) || seen.insert({bits(p.x), bits(p.y)}).second)
                kept.push_back(p);
        if (kept.size() < 3)
            continue;
        const std::vector<Pt> ring = wraphull(kept);
        if (ring.size() < 3)
            continue;
        grobject& o = g.grobjects.emplace_back();
        o.otyp = otype::Polygon;
        o.tag = 0;
        o.Color = colourat(colours, grouped.firstrow[static_cast<std::size_t>(gi)]);
        o.style = DashStyle::Solid;
        o.fillColor = 0;
        o.pointlistx.reserve(ring.size());
        o.pointlisty.reserve(ring.size());
        for (const Pt& p : ring) {
            o.pointlistx.push_back(p.x);
            o.pointlisty.push_back(p.y);
        }
    }
}

void addellipses(grcontext& g, const TarrayE& x, const TarrayE& y, const TarrayI& groups, const TarrayCol& colours,
                 bool flip)
{
    const auto last = static_cast<std::int64_t>(groups.size()) - 1;
    const Grouped grouped = bygroup(x, y, groups, last, flip);
    bool reported = false;
    for (std::int64_t gi = 1; gi <= last; ++gi) {
        const auto& points = grouped.points[static_cast<std::size_t>(gi)];
        const std::size_t n = points.size();
        if (n < 3)
            continue;
        if (std::all_of(points.begin(), points.end(),
                        [&](const Pt& p) { return p.x == points[0].x && p.y == points[0].y; }))
            continue;
        double mx = 0, my = 0;
        for (const Pt& p : points) {
            mx += p.x;
            my += p.y;
        }
        mx /= static_cast<double>(n);
        my /= static_cast<double>(n);
        double sxx = 0, sxy = 0, syy = 0;
        for (const Pt& p : points) {
            sxx += (p.x - mx) * (p.x - mx);
            sxy += (p.x - mx) * (p.y - my);
            syy += (p.y - my) * (p.y - my);
        }
        const double div = static_cast<double>(n) - 1;
        TarrayDD a(3, 3), v(3, 3);
        a[1][1] = sxx / div;
        a[1][2] = a[2][1] = sxy / div;
        a[2][2] = syy / div;
        TarrayE d(3, 0.0);
        int rotations = 0;
        base::RecordingSink failed;
        {
            base::ScopedMessageSink scope(failed);
            numlib::jacobieigen(a, 2, d, v, rotations, {});
        }
        if (!failed.messages.empty() || !std::isfinite(d[1]) || !std::isfinite(d[2])) {
            if (!reported && !failed.messages.empty())
                base::showMessage(failed.messages.front().first, failed.messages.front().second);
            reported = true;
            continue;
        }
        numlib::eigensort(d, v, 2);
        for (int k = 1; k <= 2; ++k) {
            if (d[k] < 0) {
                d[k] = -d[k];
                v[1][k] = -v[1][k];
                v[2][k] = -v[2][k];
            }
        }
        const double ex = v[1][1], ey = v[2][1];
        const double angle = ex == 0 ? (ey > 0 ? std::numbers::pi / 2 : -std::numbers::pi / 2) : std::atan2(ey, ex);
        addellipse(g, mx, my, d[1], d[2], angle, 0, colourat(colours, grouped.firstrow[static_cast<std::size_t>(gi)]),
                   DashStyle::Solid, static_cast<std::int32_t>(std::min<std::size_t>(n, INT32_MAX)), true, false);
    }
}

void addgrouplabels(grcontext& g, const TarrayE& x, const TarrayE& y, const TarrayI& groups, const StringList& names,
                    bool flip)
{
    const auto last = static_cast<std::int64_t>(groups.size()) - 1;
    const Grouped grouped = bygroup(x, y, groups, last, flip);
    for (std::int64_t gi = 1; gi <= last; ++gi) {
        const auto& points = grouped.points[static_cast<std::size_t>(gi)];
        if (points.empty())
            continue;
        double mx = 0, my = 0;
        for (const Pt& p : points) {
            mx += p.x;
            my += p.y;
        }
        const auto n = static_cast<double>(points.size());
        const auto k = static_cast<std::size_t>(gi - 1);
        addtextcenter(g, mx / n, my / n, 3, kLabelRed, k < names.size() ? names[k] : std::string(), true);
    }
}

void mstheapsort(std::vector<Tmstpair>& rows)
{
    if (rows.size() < 3)
        return;
    const auto P = static_cast<std::int64_t>(rows.size()) - 1;
    std::int64_t l = P / 2 + 1, r = P;
    for (;;) {
        Tmstpair t;
        if (l > 1) {
            --l;
            t = rows[static_cast<std::size_t>(l)];
        } else {
            t = rows[static_cast<std::size_t>(r)];
            rows[static_cast<std::size_t>(r)] = rows[1];
            --r;
            if (r == 1) {
                rows[1] = t;
                return;
            }
        }
        std::int64_t i = l, j = 2 * l;
        while (j <= r) {
            if (j < r && rows[static_cast<std::size_t>(j + 1)].distance > rows[static_cast<std::size_t>(j)].distance)
                ++j;
            if (rows[static_cast<std::size_t>(j)].distance > t.distance) {
                rows[static_cast<std::size_t>(i)] = rows[static_cast<std::size_t>(j)];
                i = j;
                j *= 2;
            } else {
                break;
            }
        }
        rows[static_cast<std::size_t>(i)] = t;
    }
}

namespace {

// The pair list of kruskalmst, rows 1..P (row 0 unused); false when a
// distance is NaN.
template <class Distance>
bool pairlist(std::int32_t m, const Distance& distance, std::vector<Tmstpair>& rows)
{
    const auto pairs = static_cast<std::size_t>(m) * static_cast<std::size_t>(m - 1) / 2;
    rows.resize(pairs + 1);
    Tmstpair* out = rows.data() + 1;
    bool nan = false;
    for (std::int32_t a = 0; a < m - 1; ++a) {
        for (std::int32_t b = a + 1; b < m; ++b) {
            const double d = distance(a, b);
            nan |= std::isnan(d);
            *out++ = {a, b, d};
        }
    }
    return !nan;
}

// Union-find over rows first..last in order: each row joining two trees is
// taken, the larger root getting the smaller as parent (no path compression).
// Returns the position of the row that completed the tree, or 0.
std::size_t takeedges(std::int32_t m, const std::vector<Tmstpair>& rows, std::size_t last, std::vector<Tmstpair>& edges)
{
    std::vector<std::int32_t> parent(static_cast<std::size_t>(m));
    for (std::int32_t i = 0; i < m; ++i)
        parent[static_cast<std::size_t>(i)] = i;
    const auto root = [&](std::int32_t p) {
        while (parent[static_cast<std::size_t>(p)] != p)
            p = parent[static_cast<std::size_t>(p)];
        return p;
    };
    edges.clear();
    edges.reserve(static_cast<std::size_t>(m) - 1);
    for (std::size_t k = 1; k <= last; ++k) {
        const std::int32_t ra = root(rows[k].a), rb = root(rows[k].b);
        if (ra == rb)
            continue;
        parent[static_cast<std::size_t>(std::max(ra, rb))] = std::min(ra, rb);
        edges.push_back(rows[k]);
        if (edges.size() + 1 == static_cast<std::size_t>(m))
            return k;
    }
    return 0;
}

} // namespace

namespace {

template <class Distance>
void kruskalheap(std::int32_t m, const Distance& distance, std::vector<Tmstpair>& edges)
{
    edges.clear();
    if (m < 2)
        return;
    std::vector<Tmstpair> rows;
    pairlist(m, distance, rows);
    mstheapsort(rows);
    takeedges(m, rows, rows.size() - 1, edges);
}

template <class Distance>
void kruskal(std::int32_t m, const Distance& distance, std::vector<Tmstpair>& edges)
{
    edges.clear();
    if (m < 2)
        return;
    std::vector<Tmstpair> rows;
    if (!pairlist(m, distance, rows)) {
        mstheapsort(rows);
        takeedges(m, rows, rows.size() - 1, edges);
        return;
    }
    // The tree needs only the shortest rows, up to the one that completes it.
    // When their distances, and the next one's, are all distinct, their
    // ascending order is unique and so the heapsort's: sort only those. A tie
    // among them leaves the order to the heapsort of the whole list as built.
    const std::size_t P = rows.size() - 1;
    const auto shorter = [](const Tmstpair& a, const Tmstpair& b) { return a.distance < b.distance; };
    const auto begin = rows.begin() + 1;
    std::size_t sorted = 0;
    for (std::size_t K = std::min(P, std::max<std::size_t>(64 * static_cast<std::size_t>(m), 1u << 16));;
         K = std::min(P, 4 * K)) {
        if (K < P)
            std::nth_element(begin + static_cast<std::ptrdiff_t>(sorted), begin + static_cast<std::ptrdiff_t>(K),
                             rows.end(), shorter);
        std::sort(begin + static_cast<std::ptrdiff_t>(sorted), begin + static_cast<std::ptrdiff_t>(K), shorter);
        sorted = K;
        const std::size_t j = takeedges(m, rows, K, edges);
        if (j == 0 && K < P)
            continue;
        // Rows 1..j + 1 must be strictly increasing (row K + 1 is the next
        // smallest after nth_element).
        const std::size_t check = std::min(P, std::max<std::size_t>(j, 1) + 1);
        bool distinct = true;
        for (std::size_t k = 2; k <= check && distinct; ++k)
            distinct = rows[k - 1].distance < rows[k].distance;
        if (distinct)
            return;
        break;
    }
    pairlist(m, distance, rows);
    mstheapsort(rows);
    takeedges(m, rows, P, edges);
}

} // namespace

void kruskalmstheap(std::int32_t m, const PointDistance& distance, std::vector<Tmstpair>& edges)
{
    kruskalheap(m, distance, edges);
}

void kruskalmst(std::int32_t m, const PointDistance& distance, std::vector<Tmstpair>& edges)
{
    kruskal(m, distance, edges);
}

namespace {

// The order of edges: by distance (NaN after every number), then by the
// smaller point, then by the larger. Under this strict order the minimum
// spanning tree is unique.
struct EdgeKey {
    double distance;
    std::int32_t a; // the smaller point
    std::int32_t b;
};

bool before(const EdgeKey& u, const EdgeKey& v)
{
    const bool un = std::isnan(u.distance), vn = std::isnan(v.distance);
    if (un != vn)
        return vn;
    if (!un && u.distance != v.distance)
        return u.distance < v.distance;
    return u.a != v.a ? u.a < v.a : u.b < v.b;
}

// Prim's tree from point 0 under the edge order above, O(m^2) time and O(m)
// memory; edges (tree point, new point) in the order the points join.
template <class Distance>
void prim(std::int32_t m, const Distance& distance, std::vector<Tmstpair>& edges)
{
    edges.clear();
    if (m < 2)
        return;
    const auto M = static_cast<std::size_t>(m);
    std::vector<EdgeKey> best(M, EdgeKey{std::numeric_limits<double>::quiet_NaN(), m, m});
    std::vector<std::int32_t> from(M, 0);
    std::vector<char> intree(M, 0);
    edges.reserve(M - 1);
    std::int32_t current = 0;
    intree[0] = 1;
    for (std::size_t added = 1; added < M; ++added) {
        std::int32_t next = -1;
        for (std::int32_t p = 0; p < m; ++p) {
            const auto ip = static_cast<std::size_t>(p);
            if (intree[ip])
                continue;
            const EdgeKey key =
                current < p ? EdgeKey{distance(current, p), current, p} : EdgeKey{distance(p, current), p, current};
            if (before(key, best[ip])) {
                best[ip] = key;
                from[ip] = current;
            }
            if (next < 0 || before(best[ip], best[static_cast<std::size_t>(next)]))
                next = p;
        }
        const auto in = static_cast<std::size_t>(next);
        intree[in] = 1;
        edges.push_back({from[in], next, best[in].distance});
        current = next;
    }
}

// The minimum spanning tree as Kruskal's method takes it: the edges (a < b)
// ascending in the edge order above.
template <class Distance>
void spanningtree(std::int32_t m, const Distance& distance, std::vector<Tmstpair>& edges)
{
    prim(m, distance, edges);
    for (Tmstpair& e : edges)
        if (e.a > e.b)
            std::swap(e.a, e.b);
    std::sort(edges.begin(), edges.end(), [](const Tmstpair& u, const Tmstpair& v) {
        return before({u.distance, u.a, u.b}, {v.distance, v.a, v.b});
    });
}

} // namespace

void primmst(std::int32_t m, const PointDistance& distance, std::vector<Tmstpair>& edges)
{
    prim(m, distance, edges);
}

void spanningtreemst(std::int32_t m, const PointDistance& distance, std::vector<Tmstpair>& edges)
{
    spanningtree(m, distance, edges);
}

namespace {

// The valid rows among 1..n as points.
std::vector<Pt> validpoints(const TarrayE& x, const TarrayE& y, std::int32_t n, bool flip)
{
    std::vector<Pt> points;
    for (std::int64_t i = 1; i <= n; ++i) {
        Pt p;
        if (rowpoint(x, y, static_cast<std::size_t>(i), flip, p))
            points.push_back(p);
    }
    return points;
}

// The tree's edges between the points, as grey Lines in layer 1.
template <class Distance>
void addtree(grcontext& g, const std::vector<Pt>& points, const Distance& distance)
{
    const auto m = static_cast<std::int32_t>(points.size());
    std::vector<Tmstpair> edges;
    spanningtree(m, distance, edges);
    for (const Tmstpair& e : edges) {
        const Pt& p = points[static_cast<std::size_t>(e.a)];
        const Pt& q = points[static_cast<std::size_t>(e.b)];
        addline(g, p.x, p.y, q.x, q.y, 1, kTreeGrey, DashStyle::Solid, -1);
    }
}

} // namespace

void addmst(grcontext& g, const TarrayE& x, const TarrayE& y, std::int32_t n, const TarrayDD& distance, bool usematrix,
            bool flip)
{
    const std::vector<Pt> points = validpoints(x, y, n, flip);
    const auto m = static_cast<std::int32_t>(points.size());
    if (m < 2)
        return;
    if (usematrix) {
        if (distance.length() <= m || distance.rowlength() <= m)
            return;
        addtree(g, points, [&](std::int32_t a, std::int32_t b) { return distance[a + 1][b + 1]; });
        return;
    }
    addtree(g, points, [&](std::int32_t a, std::int32_t b) {
        const Pt& p = points[static_cast<std::size_t>(a)];
        const Pt& q = points[static_cast<std::size_t>(b)];
        return std::sqrt((p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y));
    });
}

void addmst(grcontext& g, const TarrayE& x, const TarrayE& y, std::int32_t n,
            const numlib::SymmetricDistances& distance, bool flip)
{
    const std::vector<Pt> points = validpoints(x, y, n, flip);
    const auto m = static_cast<std::int32_t>(points.size());
    if (m < 2 || distance.size() < m)
        return;
    addtree(g, points, [&](std::int32_t a, std::int32_t b) { return distance(a + 1, b + 1); });
}

void addmst(grcontext& g, const TarrayE& x, const TarrayE& y, std::int32_t n, const PointDistance& distance, bool flip)
{
    const std::vector<Pt> points = validpoints(x, y, n, flip);
    if (points.size() < 2)
        return;
    addtree(g, points, [&](std::int32_t a, std::int32_t b) { return distance(a + 1, b + 1); });
}

} // namespace graph
