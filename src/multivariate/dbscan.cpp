#include "multivariate/dbscan.h"

#include "base/index.h"
#include "base/parallel.h"
#include "numlib/descstat.h"
#include "numlib/distances.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>
#include <vector>

namespace multivariate::dbscan {

namespace {

void neighbours(const TarrayDD& cmat, std::int32_t m, std::int32_t p, double eps, std::vector<std::int32_t>& out)
{
    out.clear();
    for (std::int32_t q = 1; q <= m; ++q)
        if (cmat[p][q] <= eps)
            out.push_back(q);
}

// A k-d tree over the rows' coordinates, copied in tree order. Distances are
// computed exactly as the matrix routines compute them (columns in order);
// the boxes only decide which rows to look at, with a relative margin far
// above the rounding of either, so that no row is missed.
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

    // The rows within eps of row p (any order).
    void within(std::int32_t p, double eps, std::vector<std::int32_t>& out) const
    {
        out.clear();
        if (m_nodes.empty())
            return;
        const double* x = point(m_place[base::at(p)]);
        const double limit = keyLimit(eps);
        const double reach = m_manhattan ? eps * kMargin : eps * kMargin * (eps * kMargin);
        const double inside = m_manhattan ? eps : eps * eps;
        double near = 0.0, far = 0.0;
        bounds(0, x, near, far);
        if (near <= reach)
            withinNode(0, x, limit, reach, inside, out);
    }

    // The k-th smallest distance from row p (its own zero counted).
    double kth(std::int32_t p, std::int32_t k, std::vector<double>& heap) const
    {
        heap.clear();
        kthNode(0, point(m_place[base::at(p)]), base::at(k), heap);
        return m_manhattan ? heap.front() : std::sqrt(heap.front()); // the key's distance
    }

    // The largest distance from row p, given that best is already reached.
    void farthest(std::int32_t p, double& best) const { farthestNode(0, point(m_place[base::at(p)]), best); }

private:
    static constexpr double kMargin = 1.0 + 1e-9;
    static constexpr std::int32_t kLeaf = 12;
    struct Node {
        std::int32_t lo, hi; // tree positions [lo, hi)
        std::int32_t left = -1, right = -1;
    };

    const double* point(std::int32_t t) const { return m_points.data() + base::at(t) * base::at(m_n); }
    const double* low(std::int32_t node) const { return m_box.data() + base::at(node) * 2 * base::at(m_n); }
    const double* high(std::int32_t node) const { return low(node) + m_n; }

    // The order key of the distance of x and y: the sum of squares whose
    // root is the Euclidean distance, or the Manhattan distance itself. The
    // distance never decreases with the key, so the k-th smallest distance is
    // that of the k-th smallest key.
    double key(const double* x, const double* y) const
    {
        double s = 0.0;
        if (m_manhattan) {
            for (std::int32_t c = 0; c < m_n; ++c)
                s += std::fabs(x[c] - y[c]);
            return m_dm * s / m_n;
        }
        for (std::int32_t c = 0; c < m_n; ++c) {
            const double e = x[c] - y[c];
            s += e * e;
        }
        return s;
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
        const double k = key(x, y);
        return m_manhattan ? k : std::sqrt(k);
    }

    // Smallest distance from x to a node's box, as a key; and the largest.
    double nearestKey(std::int32_t node, const double* x) const
    {
        const double* lo = low(node);
        const double* hi = high(node);
        double s = 0.0;
        for (std::int32_t c = 0; c < m_n; ++c) {
            const double g = x[c] < lo[c] ? lo[c] - x[c] : (x[c] > hi[c] ? x[c] - hi[c] : 0.0);
            s += m_manhattan ? g : g * g;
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
    void bounds(std::int32_t node, const double* x, double& near, double& far) const
    {
        const double* lo = low(node);
        const double* hi = high(node);
        double sn = 0.0, sf = 0.0;
        for (std::int32_t c = 0; c < m_n; ++c) {
            const double a = lo[c] - x[c], b = x[c] - hi[c];
            const double g = a > 0.0 ? a : (b > 0.0 ? b : 0.0);
            const double f = std::max(std::fabs(a), std::fabs(b));
            sn += m_manhattan ? g : g * g;
            sf += m_manhattan ? f : f * f;
        }
        near = sn;
        far = sf;
    }

    // Rows of a node whose key is at most limit; the node's box is known to
    // reach within eps (near key at most reach). A box whose far key is below
    // `inside` with room to spare lies wholly within eps.
    void withinNode(std::int32_t node, const double* x, double limit, double reach, double inside,
                    std::vector<std::int32_t>& out) const
    {
        const Node& d = m_nodes[base::at(node)];
        if (d.left < 0) {
            for (std::int32_t t = d.lo; t < d.hi; ++t)
                if (key(x, point(t)) <= limit)
                    out.push_back(m_rows[base::at(t)]);
            return;
        }
        const double margin = m_manhattan ? kMargin : kMargin * kMargin;
        for (const std::int32_t child : {d.left, d.right}) {
            double near = 0.0, far = 0.0;
            bounds(child, x, near, far);
            if (near > reach)
                continue;
            if (far * margin < inside) {
                // Wholly inside the radius with room to spare.
                const Node& c = m_nodes[base::at(child)];
                out.insert(out.end(), m_rows.begin() + c.lo, m_rows.begin() + c.hi);
                continue;
            }
            withinNode(child, x, limit, reach, inside, out);
        }
    }

    // The k smallest keys from x in a max-heap.
    void kthNode(std::int32_t node, const double* x, std::size_t k, std::vector<double>& heap) const
    {
        const Node& d = m_nodes[base::at(node)];
        if (d.left < 0) {
            for (std::int32_t t = d.lo; t < d.hi; ++t) {
                const double v = key(x, point(t));
                if (heap.size() < k) {
                    heap.push_back(v);
                    std::push_heap(heap.begin(), heap.end());
                } else if (v < heap.front()) {
                    std::pop_heap(heap.begin(), heap.end());
                    heap.back() = v;
                    std::push_heap(heap.begin(), heap.end());
                }
            }
            return;
        }
        const double a = nearestKey(d.left, x);
        const double b = nearestKey(d.right, x);
        const double margin = m_manhattan ? kMargin : kMargin * kMargin;
        const bool leftFirst = a <= b;
        if (heap.size() < k || std::min(a, b) <= heap.front() * margin)
            kthNode(leftFirst ? d.left : d.right, x, k, heap);
        if (heap.size() < k || std::max(a, b) <= heap.front() * margin)
            kthNode(leftFirst ? d.right : d.left, x, k, heap);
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

// The labels of a run, with `neighbours(p, out)` listing the rows within eps
// of p. A row reached for the first time is labelled at once and queued when
// it is unlabelled; noise becomes a border row. Labelled rows are passed over,
// so every row enters the queue at most once: the labels are those of the
// seed-list walk, whose clusters do not depend on the order of the list.
template <typename Neighbours>
void label(Result& r, std::int32_t m, std::int32_t minPts, Neighbours&& neighbours,
           const base::ProgressCallback& progress, std::int64_t total)
{
    r.labels.assign(base::at(m) + 1, 0);
    std::vector<std::int32_t> seeds, around;
    for (std::int32_t p = 1; p <= m; ++p) {
        if ((p & 255) == 0)
            base::step(progress, p, total);
        if (r.labels[base::at(p)] != 0)
            continue;
        neighbours(p, around);
        if (static_cast<std::int32_t>(around.size()) < minPts) {
            r.labels[base::at(p)] = -1;
            continue;
        }
        const std::int32_t c = ++r.clusters;
        r.labels[base::at(p)] = c;
        seeds.clear();
        auto take = [&r, &seeds, c](const std::vector<std::int32_t>& list) {
            for (const std::int32_t q : list) {
                std::int32_t& l = r.labels[base::at(q)];
                if (l == 0)
                    seeds.push_back(q);
                if (l == 0 || l == -1)
                    l = c;
            }
        };
        take(around);
        for (std::size_t s = 0; s < seeds.size(); ++s) {
            neighbours(seeds[s], around);
            if (static_cast<std::int32_t>(around.size()) >= minPts)
                take(around);
        }
    }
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
    label(
        r, m, minPts, [&tree, eps](std::int32_t p, std::vector<std::int32_t>& out) { tree.within(p, eps, out); },
        progress, total);

    r.kdist.assign(base::at(m) + 1, 0.0);
    if (m > 0) {
        const std::int32_t k = std::clamp(minPts - 1, 1, m);
        constexpr std::int32_t kBlock = 1024;
        const std::int32_t blocks = (m + kBlock - 1) / kBlock;
        for (std::int32_t first = 0; first < blocks; first += 16) {
            base::step(progress, m + std::int64_t{first} * kBlock, total);
            base::parallelFor(std::min(16, blocks - first), [&](std::int32_t b) {
                std::vector<double> heap;
                const std::int32_t lo = (first + b) * kBlock + 1;
                const std::int32_t hi = std::min(m, lo + kBlock - 1);
                for (std::int32_t i = lo; i <= hi; ++i)
                    r.kdist[base::at(i)] = tree.kth(i, k, heap);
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
