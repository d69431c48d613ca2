#include "multivariate/dbscan.h"

#include "base/index.h"
#include "base/parallel.h"
#include "numlib/descstat.h"
#include "numlib/distances.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <queue>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace multivariate::dbscan {

namespace {

// The larger and the smaller value, chosen without a branch: which side of a
// box a point lies on is hard to guess, and left to itself the compiler turns
// the choice into one.
#if defined(__SSE2__)
double larger(double a, double b)
{
    return _mm_cvtsd_f64(_mm_max_sd(_mm_set_sd(a), _mm_set_sd(b)));
}
double smaller(double a, double b)
{
    return _mm_cvtsd_f64(_mm_min_sd(_mm_set_sd(a), _mm_set_sd(b)));
}
#else
double larger(double a, double b)
{
    return a > b ? a : b;
}
double smaller(double a, double b)
{
    return a < b ? a : b;
}
#endif

void neighbours(const TarrayDD& cmat, std::int32_t m, std::int32_t p, double eps, std::vector<std::int32_t>& out)
{
    out.clear();
    for (std::int32_t q = 1; q <= m; ++q)
        if (cmat[p][q] <= eps)
            out.push_back(q);
}

// The items within eps of one item: items one by one and runs [lo, hi) of
// items, with room for all m items and all m runs, and how many in all.
struct Neighbourhood {
    explicit Neighbourhood(std::int32_t m) : items(base::at(m)), runs(2 * base::at(m)) {}
    std::vector<std::int32_t> items, runs; // runs: lo, hi in turn
    std::int32_t nitems = 0, nruns = 0, count = 0;
};

// A k-d tree over the rows' coordinates, copied in tree order. Distances are
// computed exactly as the matrix routines compute them (columns in order);
// the boxes only decide which rows to look at, with a relative margin far
// above the rounding of either, so that no row is missed. The queries speak
// of tree positions 0..m-1 (place(row) is a row's), so that the rows of a
// node are one run of positions.
class PointTree {
public:
    PointTree(const TarrayDD& data, std::int32_t m, std::int32_t n, bool manhattan)
        : m_n(n), m_manhattan(manhattan), m_dm(n)
    {
        m_rows.resize(base::at(m));
        for (std::int32_t i = 0; i < m; ++i)
            m_rows[base::at(i)] = i + 1;
        // A node is split only above kLeaf rows, so a leaf holds at least
        // half as many: the nodes and their boxes are allocated once.
        const std::size_t nodes = 2 * (base::at(m) / (kLeaf / 2) + 1);
        m_nodes.reserve(nodes);
        m_box.reserve(nodes * 2 * base::at(n));
        if (m > 0)
            build(data, 0, m);
        m_points.resize(base::at(m) * base::at(n));
        m_place.assign(base::at(m) + 1, 0);
        for (std::int32_t t = 0; t < m; ++t) {
            const double* x = data.row(m_rows[base::at(t)]);
            std::copy(x + 1, x + 1 + n, m_points.begin() + static_cast<std::ptrdiff_t>(base::at(t) * base::at(n)));
            m_place[base::at(m_rows[base::at(t)])] = t;
        }
    }

    std::int32_t place(std::int32_t row) const { return m_place[base::at(row)]; }

    // What a query within eps compares: the largest key within eps, the
    // near key beyond which a box is passed over, and the far key below
    // which a box lies wholly within.
    struct Radius {
        double limit, reach, inside;
    };
    Radius radius(double eps) const
    {
        return {keyLimit(eps), m_manhattan ? eps * kMargin : eps * kMargin * (eps * kMargin),
                m_manhattan ? eps : eps * eps};
    }

    // The positions within the radius of position t, in any order: the
    // nodes wholly inside as runs, the others' positions one by one.
    void within(std::int32_t t, const Radius& r, Neighbourhood& out) const
    {
        out.nitems = out.nruns = out.count = 0;
        if (m_nodes.empty())
            return;
        dispatch([&](auto metric) {
            constexpr bool M = decltype(metric)::manhattan;
            constexpr int D = decltype(metric)::dims;
            const double* x = point(t);
            double near = 0.0, far = 0.0;
            bounds<M, D>(0, x, near, far);
            if (near <= r.reach)
                withinNode<M, D>(0, x, r, out);
        });
        out.count += out.nitems;
    }

    // The k smallest keys met by a search, ascending; `bound`, when finite,
    // is a key that at least k keys do not exceed, so that nothing beyond it
    // is looked at.
    struct Smallest {
        std::vector<double> keys;
        std::size_t k = 0, filled = 0;
        double bound = std::numeric_limits<double>::infinity();

        double cutoff() const { return filled < k ? bound : keys[k - 1]; }
        void offer(double v)
        {
            if (filled < k ? !(v <= bound) : !(v < keys[k - 1]))
                return;
            std::size_t i = filled < k ? filled++ : k - 1;
            for (; i > 0 && keys[i - 1] > v; --i)
                keys[i] = keys[i - 1];
            keys[i] = v;
        }
    };

    // The k-th smallest distance from row p (its own zero counted); limit is
    // the radius's key when at least k rows lie within it, else infinite.
    double kth(std::int32_t p, std::int32_t k, double limit, Smallest& s) const
    {
        s.keys.assign(base::at(k), 0.0);
        s.k = base::at(k);
        s.filled = 0;
        s.bound = limit;
        dispatch(
            [&](auto metric) { kthNode<decltype(metric)::manhattan, decltype(metric)::dims>(0, point(place(p)), s); });
        const double key = s.keys[s.k - 1];
        return m_manhattan ? key : std::sqrt(key); // the key's distance
    }

    // The largest distance from row p, given that best is already reached.
    void farthest(std::int32_t p, double& best) const { farthestNode(0, point(place(p)), best); }

private:
    static constexpr double kMargin = 1.0 + 1e-9;
    static constexpr std::int32_t kLeaf = 24;
    struct Node {
        std::int32_t lo, hi; // tree positions [lo, hi)
        std::int32_t left = -1, right = -1;
    };
    // The metric and the number of columns as constants of the loops (0:
    // any number), so that the common plane case runs without inner loops.
    template <bool M, int D>
    struct Metric {
        static constexpr bool manhattan = M;
        static constexpr int dims = D;
    };
    template <typename F>
    void dispatch(F&& f) const
    {
        if (m_manhattan)
            m_n == 2 ? f(Metric<true, 2>{}) : f(Metric<true, 0>{});
        else
            m_n == 2 ? f(Metric<false, 2>{}) : f(Metric<false, 0>{});
    }

    template <int D>
    std::int32_t cols() const
    {
        return D > 0 ? D : m_n;
    }

    const double* point(std::int32_t t) const { return m_points.data() + base::at(t) * base::at(m_n); }
    const double* low(std::int32_t node) const { return m_box.data() + base::at(node) * 2 * base::at(m_n); }
    const double* high(std::int32_t node) const { return low(node) + m_n; }

    // The order key of the distance of x and y: the sum of squares whose
    // root is the Euclidean distance, or the Manhattan distance itself. The
    // distance never decreases with the key, so the k-th smallest distance is
    // that of the k-th smallest key.
    template <bool M, int D>
    double key(const double* x, const double* y) const
    {
        const std::int32_t n = cols<D>();
        double s = 0.0;
        if constexpr (M) {
            for (std::int32_t c = 0; c < n; ++c)
                s += std::fabs(x[c] - y[c]);
            return m_dm * s / m_n;
        } else {
            for (std::int32_t c = 0; c < n; ++c) {
                const double e = x[c] - y[c];
                s += e * e;
            }
            return s;
        }
    }

    // The largest key whose distance is at most eps: a Euclidean sum of
    // squares s is within eps exactly when s <= keyLimit(eps), the root being
    // rounded correctly and so never decreasing.
    double keyLimit(double eps) const
    {
        if (m_manhattan || !(eps >= 0.0))
            return eps;
        constexpr double kInf = std::numeric_limits<double>::infinity();
        double t = eps * eps;
        while (t > 0.0 && std::sqrt(t) > eps)
            t = std::nextafter(t, 0.0);
        while (t < kInf && std::sqrt(std::nextafter(t, kInf)) <= eps)
            t = std::nextafter(t, kInf);
        return t;
    }

    double dist(const double* x, const double* y) const
    {
        return m_manhattan ? key<true, 0>(x, y) : std::sqrt(key<false, 0>(x, y));
    }

    // Smallest distance from x to a node's box, as a key; and the largest.
    template <bool M, int D>
    double nearestKey(std::int32_t node, const double* x) const
    {
        const double* lo = low(node);
        const double* hi = high(node);
        double s = 0.0;
        for (std::int32_t c = 0; c < cols<D>(); ++c) {
            // The gap to the box: x less its nearest point in the box (for
            // Manhattan its size), taken without a branch.
            const double g = x[c] - smaller(larger(x[c], lo[c]), hi[c]);
            s += M ? std::fabs(g) : g * g;
        }
        return s;
    }
    double farthestBox(std::int32_t node, const double* x) const
    {
        const double* lo = low(node);
        const double* hi = high(node);
        double s = 0.0;
        for (std::int32_t c = 0; c < m_n; ++c) {
            const double g = std::max(std::fabs(x[c] - lo[c]), std::fabs(hi[c] - x[c]));
            s += m_manhattan ? g : g * g;
        }
        return m_manhattan ? s : std::sqrt(s);
    }

    std::int32_t build(const TarrayDD& data, std::int32_t lo, std::int32_t hi)
    {
        const auto node = static_cast<std::int32_t>(m_nodes.size());
        m_nodes.push_back(Node{lo, hi});
        const std::size_t at = m_box.size();
        m_box.resize(at + 2 * base::at(m_n));
        double* blo = m_box.data() + at;
        double* bhi = blo + m_n;
        for (std::int32_t c = 0; c < m_n; ++c) {
            blo[c] = data[m_rows[base::at(lo)]][c + 1];
            bhi[c] = blo[c];
        }
        for (std::int32_t t = lo + 1; t < hi; ++t) {
            const double* x = data.row(m_rows[base::at(t)]);
            for (std::int32_t c = 0; c < m_n; ++c) {
                blo[c] = std::min(blo[c], x[c + 1]);
                bhi[c] = std::max(bhi[c], x[c + 1]);
            }
        }
        std::int32_t axis = 0;
        double wide = -1.0;
        for (std::int32_t c = 0; c < m_n; ++c)
            if (bhi[c] - blo[c] > wide) {
                wide = bhi[c] - blo[c];
                axis = c;
            }
        if (hi - lo <= kLeaf || !(wide > 0.0))
            return node;
        const std::int32_t mid = lo + (hi - lo) / 2;
        std::nth_element(
            m_rows.begin() + lo, m_rows.begin() + mid, m_rows.begin() + hi,
            [&data, axis](std::int32_t a, std::int32_t b) { return data[a][axis + 1] < data[b][axis + 1]; });
        const std::int32_t left = build(data, lo, mid);
        const std::int32_t right = build(data, mid, hi);
        m_nodes[base::at(node)].left = left;
        m_nodes[base::at(node)].right = right;
        return node;
    }

    // Smallest and largest distance from x to a node's box in one pass, as
    // keys (squares summed for Euclidean).
    template <bool M, int D>
    void bounds(std::int32_t node, const double* x, double& near, double& far) const
    {
        const double* lo = low(node);
        const double* hi = high(node);
        double sn = 0.0, sf = 0.0;
        for (std::int32_t c = 0; c < cols<D>(); ++c) {
            const double a = lo[c] - x[c], b = x[c] - hi[c];
            const double g = x[c] - smaller(larger(x[c], lo[c]), hi[c]); // the gap, as in nearestKey
            const double f = larger(std::fabs(a), std::fabs(b));
            sn += M ? std::fabs(g) : g * g;
            sf += M ? f : f * f;
        }
        near = sn;
        far = sf;
    }

    // Positions of a node whose key is at most the limit; the node's box is
    // known to reach within eps (near key at most reach). A box whose far key
    // is below `inside` with room to spare lies wholly within eps.
    template <bool M, int D>
    void withinNode(std::int32_t node, const double* x, const Radius& r, Neighbourhood& out) const
    {
        const Node& d = m_nodes[base::at(node)];
        if (d.left < 0) {
            // Each position is written and kept by the test's outcome, which
            // no branch has to guess.
            std::int32_t* const items = out.items.data();
            std::int32_t n = out.nitems;
            for (std::int32_t t = d.lo; t < d.hi; ++t) {
                items[n] = t;
                n += key<M, D>(x, point(t)) <= r.limit ? 1 : 0;
            }
            out.nitems = n;
            return;
        }
        constexpr double margin = M ? kMargin : kMargin * kMargin;
        const auto visit = [&](std::int32_t child) {
            double near = 0.0, far = 0.0;
            bounds<M, D>(child, x, near, far);
            if (near > r.reach)
                return;
            if (far * margin < r.inside) {
                // Wholly inside the radius with room to spare.
                const Node& c = m_nodes[base::at(child)];
                out.runs[base::at(2 * out.nruns)] = c.lo;
                out.runs[base::at(2 * out.nruns + 1)] = c.hi;
                ++out.nruns;
                out.count += c.hi - c.lo;
                return;
            }
            withinNode<M, D>(child, x, r, out);
        };
        visit(d.left);
        visit(d.right);
    }

    // The k smallest keys from x, nearer boxes first.
    template <bool M, int D>
    void kthNode(std::int32_t node, const double* x, Smallest& s) const
    {
        const Node& d = m_nodes[base::at(node)];
        if (d.left < 0) {
            for (std::int32_t t = d.lo; t < d.hi; ++t)
                s.offer(key<M, D>(x, point(t)));
            return;
        }
        const double a = nearestKey<M, D>(d.left, x);
        const double b = nearestKey<M, D>(d.right, x);
        constexpr double margin = M ? kMargin : kMargin * kMargin;
        const bool leftFirst = a <= b;
        if (std::min(a, b) <= s.cutoff() * margin)
            kthNode<M, D>(leftFirst ? d.left : d.right, x, s);
        if (std::max(a, b) <= s.cutoff() * margin)
            kthNode<M, D>(leftFirst ? d.right : d.left, x, s);
    }

    void farthestNode(std::int32_t node, const double* x, double& best) const
    {
        if (farthestBox(node, x) * kMargin < best)
            return;
        const Node& d = m_nodes[base::at(node)];
        if (d.left < 0) {
            for (std::int32_t t = d.lo; t < d.hi; ++t)
                best = std::max(best, dist(x, point(t)));
            return;
        }
        const bool leftFirst = farthestBox(d.left, x) >= farthestBox(d.right, x);
        farthestNode(leftFirst ? d.left : d.right, x, best);
        farthestNode(leftFirst ? d.right : d.left, x, best);
    }

    std::int32_t m_n;
    bool m_manhattan;
    double m_dm;
    std::vector<Node> m_nodes;
    std::vector<double> m_box;         // per node: n lows, then n highs
    std::vector<std::int32_t> m_rows;  // tree position -> row
    std::vector<std::int32_t> m_place; // row -> tree position
    std::vector<double> m_points;      // coordinates in tree order
};

// The labels of a run over the items 0..m-1 taken in the order of the rows
// (`item(p)` is row p's), with `neighbours(i, out)` finding the items within
// eps of item i; `r.labels` is given by row. An item reached for the first
// time is labelled at once and queued when it is unlabelled; noise becomes a
// border item. Labelled items are passed over, so every item enters the
// queue at most once: the labels are those of the seed-list walk, whose
// clusters do not depend on the order of the list.
template <typename Item, typename Neighbours>
void label(Result& r, std::int32_t m, std::int32_t minPts, Item&& item, Neighbours&& neighbours,
           const base::ProgressCallback& progress, std::int64_t total)
{
    // Every item enters the queue once at most: room for all m.
    std::vector<std::int32_t> labels(base::at(m), 0), seeds(base::at(m));
    // The open items, those unlabelled or noise, which a cluster can still
    // take: next[t] leads to the first open item from t on (m: none), so
    // that a run of neighbours passes over its taken items at once.
    std::vector<std::int32_t> next(base::at(m) + 1);
    std::iota(next.begin(), next.end(), 0);
    const auto open = [&next](std::int32_t t) {
        while (next[base::at(t)] != t) {
            next[base::at(t)] = next[base::at(next[base::at(t)])];
            t = next[base::at(t)];
        }
        return t;
    };
    Neighbourhood around(m);
    for (std::int32_t p = 1; p <= m; ++p) {
        if ((p & 255) == 0)
            base::step(progress, p, total);
        const std::int32_t i = item(p);
        if (labels[base::at(i)] != 0)
            continue;
        neighbours(i, around);
        if (around.count < minPts) {
            labels[base::at(i)] = -1;
            continue;
        }
        const std::int32_t c = ++r.clusters;
        labels[base::at(i)] = c;
        next[base::at(i)] = i + 1;
        std::int32_t queue = 0;
        // Unlabelled items join the queue, noise becomes border.
        const auto takeOpen = [&](std::int32_t q) {
            std::int32_t& l = labels[base::at(q)];
            seeds[base::at(queue)] = q;
            queue += l == 0 ? 1 : 0;
            l = c;
            next[base::at(q)] = q + 1;
        };
        const auto take = [&] {
            for (std::int32_t k = 0; k < around.nitems; ++k) {
                const std::int32_t q = around.items[base::at(k)];
                if (labels[base::at(q)] <= 0)
                    takeOpen(q);
            }
            for (std::int32_t k = 0; k < around.nruns; ++k) {
                const std::int32_t hi = around.runs[base::at(2 * k + 1)];
                for (std::int32_t q = open(around.runs[base::at(2 * k)]); q < hi; q = open(q + 1))
                    takeOpen(q);
            }
        };
        take();
        for (std::int32_t s = 0; s < queue; ++s) {
            neighbours(seeds[base::at(s)], around);
            if (around.count >= minPts)
                take();
        }
    }
    r.labels.assign(base::at(m) + 1, 0);
    for (std::int32_t p = 1; p <= m; ++p)
        r.labels[base::at(p)] = labels[base::at(item(p))];
    r.noise = static_cast<std::int32_t>(std::count(r.labels.begin() + 1, r.labels.end(), -1));
}

} // namespace

Result compute(const TarrayDD& cmat, std::int32_t m, double eps, std::int32_t minPts,
               const base::ProgressCallback& progress)
{
    Result r;
    r.labels.assign(base::at(m) + 1, 0);
    std::vector<std::int32_t> seeds, around;
    for (std::int32_t p = 1; p <= m; ++p) {
        base::step(progress, p, 2 * std::int64_t{m});
        if (r.labels[base::at(p)] != 0)
            continue;
        neighbours(cmat, m, p, eps, seeds);
        if (static_cast<std::int32_t>(seeds.size()) < minPts) {
            r.labels[base::at(p)] = -1;
            continue;
        }
        const std::int32_t c = ++r.clusters;
        r.labels[base::at(p)] = c;
        // The seed list grows while it is walked.
        for (std::size_t s = 0; s < seeds.size(); ++s) {
            const std::int32_t q = seeds[s];
            if (r.labels[base::at(q)] == -1) {
                r.labels[base::at(q)] = c;
                continue;
            }
            if (r.labels[base::at(q)] != 0)
                continue;
            r.labels[base::at(q)] = c;
            neighbours(cmat, m, q, eps, around);
            if (static_cast<std::int32_t>(around.size()) >= minPts)
                seeds.insert(seeds.end(), around.begin(), around.end());
        }
    }
    r.noise = static_cast<std::int32_t>(std::count(r.labels.begin() + 1, r.labels.end(), -1));

    r.kdist.assign(base::at(m) + 1, 0.0);
    const std::int32_t k = std::clamp(minPts - 1, 1, m);
    std::vector<double> row(base::at(m));
    for (std::int32_t i = 1; i <= m; ++i) {
        base::step(progress, m + i, 2 * std::int64_t{m});
        for (std::int32_t j = 1; j <= m; ++j)
            row[base::at(j - 1)] = cmat[i][j];
        std::nth_element(row.begin(), row.begin() + (k - 1), row.end());
        r.kdist[base::at(i)] = row[base::at(k - 1)];
    }
    numlib::heapsortvec(m, r.kdist);
    return r;
}

double maxdist(const TarrayDD& cmat, std::int32_t m)
{
    double big = -2147483647.0;
    for (std::int32_t i = 1; i <= m; ++i)
        for (std::int32_t j = 1; j <= m - 1; ++j)
            big = std::max(big, cmat[i][j]);
    return big;
}

bool coordinatesApply(const TarrayDD& data, std::int32_t m, std::int32_t n, int index)
{
    if ((index != numlib::kEuclidean && index != numlib::kManhattan) || n < 1)
        return false;
    for (std::int32_t i = 1; i <= m; ++i)
        for (std::int32_t c = 1; c <= n; ++c)
            if (data[i][c] == MISSING || !std::isfinite(data[i][c]))
                return false;
    return true;
}

Result computeCoordinates(const TarrayDD& data, std::int32_t m, std::int32_t n, bool manhattan, double eps,
                          std::int32_t minPts, const base::ProgressCallback& progress)
{
    Result r;
    const PointTree tree(data, m, n, manhattan);
    const std::int64_t total = 2 * std::int64_t{m};
    const PointTree::Radius radius = tree.radius(eps);
    // Every position is asked for once; its count bounds its k-distance.
    std::vector<std::int32_t> counts(base::at(m), 0);
    label(
        r, m, minPts, [&tree](std::int32_t p) { return tree.place(p); },
        [&tree, &radius, &counts](std::int32_t t, Neighbourhood& out) {
            tree.within(t, radius, out);
            counts[base::at(t)] = out.count;
        },
        progress, total);

    r.kdist.assign(base::at(m) + 1, 0.0);
    if (m > 0) {
        const std::int32_t k = std::clamp(minPts - 1, 1, m);
        constexpr std::int32_t kBlock = 1024;
        const std::int32_t blocks = (m + kBlock - 1) / kBlock;
        for (std::int32_t first = 0; first < blocks; first += 16) {
            base::step(progress, m + std::int64_t{first} * kBlock, total);
            base::parallelFor(std::min(16, blocks - first), [&](std::int32_t b) {
                PointTree::Smallest smallest;
                const std::int32_t lo = (first + b) * kBlock + 1;
                const std::int32_t hi = std::min(m, lo + kBlock - 1);
                for (std::int32_t i = lo; i <= hi; ++i) {
                    const bool inside = counts[base::at(tree.place(i))] >= k;
                    r.kdist[base::at(i)] =
                        tree.kth(i, k, inside ? radius.limit : std::numeric_limits<double>::infinity(), smallest);
                }
            });
        }
        numlib::heapsortvec(m, r.kdist);
    }
    return r;
}

double maxdistCoordinates(const TarrayDD& data, std::int32_t m, std::int32_t n, bool manhattan,
                          const base::ProgressCallback& progress)
{
    // The matrix's largest entry over columns 1..m-1: none for one row.
    if (m < 2)
        return -2147483647.0;
    const PointTree tree(data, m, n, manhattan);
    double best = 0.0;
    for (std::int32_t p = 1; p <= m; ++p) {
        if ((p & 1023) == 0)
            base::step(progress, p, m);
        tree.farthest(p, best);
    }
    return best;
}

std::int32_t proposeMinPts(std::int32_t m, std::int32_t n)
{
    return std::clamp(std::min(2 * n, m / 4), 3, std::max(3, m));
}

} // namespace multivariate::dbscan
