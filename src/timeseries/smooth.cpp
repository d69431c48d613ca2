#include "timeseries/smooth.h"

#include "base/format.h"
#include "base/index.h"
#include "base/parallel.h"
#include "numlib/linalg.h"
#include "numlib/radixsort.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace timeseries::smooth {

using base::at;

namespace {

inline bool valid(double v)
{
    return v != MISSING;
}

constexpr std::int32_t kProgressRows = 65536;

void stepRows(const base::ProgressCallback& progress, std::int32_t i, std::int32_t n)
{
    if (i % kProgressRows == 0)
        base::step(progress, i, n);
}

// Weighted mean over offsets -v..v of the valid values inside 1..n:
// sum w(l) vec(i + l) / sum w(l) of the terms used.
TarrayE weightedWindow(const TarrayE& vec, std::int32_t n, std::int32_t v, const TarrayE& weight,
                       const base::ProgressCallback& progress)
{
    TarrayE out(at(n + 1), 0.0);
    for (std::int32_t i = 1; i <= n; ++i) {
        stepRows(progress, i, n);
        if (!valid(vec[at(i)])) {
            out[at(i)] = MISSING;
            continue;
        }
        double s = 0.0, w = 0.0;
        const std::int32_t lo = std::max(1, i - v), hi = std::min(n, i + v);
        for (std::int32_t k = lo; k <= hi; ++k) {
            const double x = vec[at(k)];
            if (!valid(x))
                continue;
            const double c = weight[at(k - i + v)];
            s += c * x;
            w += c;
        }
        out[at(i)] = s / w;
    }
    return out;
}

// Unit weights: the mean of the valid values of the window.
TarrayE movingAverage(const TarrayE& vec, std::int32_t n, std::int32_t v, const base::ProgressCallback& progress)
{
    return weightedWindow(vec, n, v, TarrayE(at(2 * v + 1), 1.0), progress);
}

TarrayE exponential(const TarrayE& vec, std::int32_t n, double alpha)
{
    TarrayE out(at(n + 1), 0.0);
    double r = MISSING;
    for (std::int32_t i = 1; i <= n; ++i) {
        const double x = vec[at(i)];
        if (!valid(x)) {
            out[at(i)] = MISSING;
            continue;
        }
        out[at(i)] = valid(r) ? alpha * r + (1.0 - alpha) * x : x;
        r = out[at(i)];
    }
    return out;
}

TarrayE nonLocalMeans(const TarrayE& vec, std::int32_t n, std::int32_t B, std::int32_t v, std::int32_t S, double lambda,
                      const base::ProgressCallback& progress)
{
    const std::int32_t P = (B - 1) / 2;
    const double h = 2.0 * (2 * P + 1) * lambda * lambda;
    TarrayE out = movingAverage(vec, n, v, {});
    const std::int32_t first = P + 2, last = n - P;
    if (first > last)
        return out;
    TarrayE W(at(n + 1), 0.0), D(at(n + 1), 0.0);
    for (std::int32_t i = first; i <= last; ++i)
        if (valid(vec[at(i)]))
            out[at(i)] = 0.0;
    for (std::int32_t m = -S; m <= S; ++m) {
        base::step(progress, m + S, 2 * S + 1);
        D[0] = 0.0;
        for (std::int32_t k = 1; k <= n; ++k) {
            const std::int32_t j = k + m;
            double d = 0.0;
            if (j >= 1 && j <= n && valid(vec[at(k)]) && valid(vec[at(j)])) {
                const double diff = vec[at(k)] - vec[at(j)];
                d = diff * diff;
            }
            D[at(k)] = D[at(k - 1)] + d;
        }
        for (std::int32_t i = first; i <= last; ++i) {
            if (!valid(vec[at(i)]))
                continue;
            const std::int32_t j = i + m;
            if (j < 1 || j > n || !valid(vec[at(j)]))
                continue;
            const double dist = D[at(i + P)] - D[at(i - P - 1)];
            // h = 0 takes the limit: only identical patches count.
            const double w = h > 0.0 ? std::exp(-dist / h) : (dist == 0.0 ? 1.0 : 0.0);
            out[at(i)] += w * vec[at(j)];
            W[at(i)] += w;
        }
    }
    for (std::int32_t i = first; i <= last; ++i)
        if (valid(vec[at(i)]))
            out[at(i)] /= W[at(i)] + 1e-40;
    return out;
}

} // namespace

bool savgol(TarrayE& c, std::int32_t np, std::int32_t nl, std::int32_t nr, std::int32_t ld, std::int32_t m)
{
    TarrayDD a(at(m + 2), at(m + 2));
    for (std::int32_t ipj = 0; ipj <= 2 * m; ++ipj) {
        double s = ipj == 0 ? 1.0 : 0.0;
        for (std::int32_t k = 1; k <= nr; ++k)
            s += static_cast<double>(std::pow(static_cast<float>(k), static_cast<float>(ipj)));
        for (std::int32_t k = 1; k <= nl; ++k)
            s += static_cast<double>(std::pow(static_cast<float>(-k), static_cast<float>(ipj)));
        const std::int32_t mm = std::min(ipj, 2 * m - ipj);
        for (std::int32_t imj = -mm; imj <= mm; imj += 2)
            a[at(1 + (ipj + imj) / 2)][at(1 + (ipj - imj) / 2)] = s;
    }
    TarrayI indx(at(m + 2), 0);
    double d = 0.0;
    if (!numlib::ludecomp(a, m + 1, indx, d))
        return false;
    TarrayE b(at(m + 2), 0.0);
    b[at(ld + 1)] = 1.0;
    numlib::lubksb(a, m + 1, indx, b);
    c.assign(at(np + 1), 0.0);
    for (std::int32_t k = -nl; k <= nr; ++k) {
        double s = b[1], power = 1.0;
        for (std::int32_t j = 1; j <= m; ++j) {
            power *= k;
            s += b[at(j + 1)] * power;
        }
        c[at(((np - k) % np) + 1)] = s;
    }
    return true;
}

namespace {

// The medians of one stretch [from, to) of positions. The positions are cut
// into blocks of W = 2v + 1 (block b holds b W + 1 .. (b + 1) W), so a window
// is a tail of one block (list A) and a head of the next (list B). Each list
// is the block's valid values as a doubly linked list in ascending order,
// made by one sort; a value leaving A is unlinked. B is made whole and then
// unlinked position by position from the last, so that values entering it
// in position order relink where they were. Values are ordered by (value,
// block, rank in the block). The window's `small` values are the `below`
// smallest; pA and pB are the first values of A and B above them; each step
// moves that boundary by a few places to half the window's count.
class StretchMedians {
public:
    StretchMedians(const TarrayE& vec, std::int32_t n, std::int32_t v, std::int32_t firstBlock, std::int32_t lastBlock)
        : m_vec(vec), m_n(n), m_W(2 * v + 1), m_base(firstBlock - 1), m_blocks(lastBlock - firstBlock + 3),
          m_next(at(static_cast<std::int64_t>(m_blocks) * m_W + m_blocks)), m_prev(m_next.size()), m_key(m_next.size()),
          m_value(m_next.size()), m_sortKey(at(2 * m_W)), m_sortPos(at(2 * m_W))
    {
    }

    void run(std::int32_t from, std::int32_t to, std::int32_t v, TarrayE& out)
    {
        // Before position `from`: A empty, B the block of from - 1 - v (or
        // block 0) holding its positions up to from - 1 + v.
        const std::int32_t first = from == 1 ? 0 : (from - v - 2) / m_W;
        m_blockA = first - 1;
        m_blockB = first;
        makeList(m_blockA);
        makeList(m_blockB);
        detachAll(m_blockB);
        m_pA = sentinel(m_blockA);
        m_pB = sentinel(m_blockB);
        m_below = 0;
        m_count = 0;
        for (std::int32_t p = first * m_W + 1; p <= std::min(m_n, from - 1 + v); ++p)
            if (valid(m_vec[at(p)]))
                relink(p);
        for (std::int32_t i = from; i < to; ++i) {
            const std::int32_t gone = i - v - 1, in = i + v;
            if (gone >= 1) {
                if (blockOf(gone) == m_blockB)
                    shift();
                if (valid(m_vec[at(gone)]))
                    remove(gone);
            }
            if (in <= m_n && valid(m_vec[at(in)]))
                relink(in);
            if (valid(m_vec[at(i)]))
                out[at(i)] = median();
            else
                out[at(i)] = MISSING;
        }
    }

private:
    std::int32_t blockOf(std::int32_t p) const { return (p - 1) / m_W; }
    // Nodes: position p of global block b at (b - m_base) W + offset; one
    // sentinel per block after them, which also stands for "no value".
    std::int32_t node(std::int32_t p) const { return (blockOf(p) - m_base) * m_W + (p - 1) % m_W; }
    std::int32_t sentinel(std::int32_t b) const { return m_blocks * m_W + (b - m_base); }
    bool isSentinel(std::int32_t x) const { return x >= m_blocks * m_W; }

    // x before y in the value order; a sentinel is above every value.
    bool less(std::int32_t x, std::int32_t y) const
    {
        if (isSentinel(y))
            return !isSentinel(x);
        if (isSentinel(x))
            return false;
        const double a = m_value[at(x)], b = m_value[at(y)];
        return a < b || (a == b && m_key[at(x)] < m_key[at(y)]);
    }

    // Block b's valid values linked in ascending order behind its sentinel.
    void makeList(std::int32_t b)
    {
        const std::int32_t s = sentinel(b);
        std::int32_t last = s;
        // The valid values in position order, sorted stably by value.
        const std::int32_t lo = std::max(1, b * m_W + 1), hi = std::min(m_n, (b + 1) * m_W);
        std::size_t count = 0;
        for (std::int32_t p = lo; p <= hi; ++p)
            if (valid(m_vec[at(p)])) {
                m_sortKey[count] = numlib::sortkey(m_vec[at(p)]);
                m_sortPos[count++] = p;
            }
        const auto [keys, positions] = numlib::radixsort(m_sortKey.data(), m_sortPos.data(), count,
                                                         m_sortKey.data() + m_W, m_sortPos.data() + m_W);
        std::int64_t rank = static_cast<std::int64_t>(b) * m_W;
        for (std::size_t k = 0; k < count; ++k) {
            const std::int32_t x = node(positions[k]);
            m_value[at(x)] = numlib::sortvalue(keys[k]);
            m_key[at(x)] = rank++;
            m_prev[at(x)] = last;
            m_next[at(last)] = x;
            last = x;
        }
        m_next[at(last)] = s;
        m_prev[at(s)] = last;
    }

    // Unlinks block b's values from the last position to the first (each
    // keeps its neighbours for relinking).
    void detachAll(std::int32_t b)
    {
        const std::int32_t lo = std::max(1, b * m_W + 1), hi = std::min(m_n, (b + 1) * m_W);
        for (std::int32_t p = hi; p >= lo; --p)
            if (valid(m_vec[at(p)]))
                unlink(node(p));
    }

    void unlink(std::int32_t x)
    {
        m_next[at(m_prev[at(x)])] = m_next[at(x)];
        m_prev[at(m_next[at(x)])] = m_prev[at(x)];
    }

    // Position p enters B.
    void relink(std::int32_t p)
    {
        const std::int32_t x = node(p);
        m_next[at(m_prev[at(x)])] = x;
        m_prev[at(m_next[at(x)])] = x;
        ++m_count;
        const std::int32_t split = less(m_pA, m_pB) ? m_pA : m_pB;
        if (less(x, split))
            ++m_below;
        else if (less(x, m_pB))
            m_pB = x;
    }

    // Position p leaves A.
    void remove(std::int32_t p)
    {
        const std::int32_t x = node(p);
        if (less(x, m_pA))
            --m_below;
        if (x == m_pA)
            m_pA = m_next[at(x)];
        unlink(x);
        --m_count;
    }

    // A is empty: B becomes A, the next block becomes B.
    void shift()
    {
        m_blockA = m_blockB;
        m_pA = m_pB;
        ++m_blockB;
        makeList(m_blockB);
        detachAll(m_blockB);
        m_pB = sentinel(m_blockB);
    }

    // The largest small value (a sentinel when there is none).
    std::int32_t lowerEnd() const
    {
        const std::int32_t a = m_prev[at(m_pA)], b = m_prev[at(m_pB)];
        const bool hasA = !isSentinel(a), hasB = !isSentinel(b);
        if (hasA && hasB)
            return less(a, b) ? b : a;
        return hasA ? a : b;
    }

    double median()
    {
        const std::int32_t target = (m_count + 1) / 2;
        while (m_below < target) {
            if (less(m_pA, m_pB))
                m_pA = m_next[at(m_pA)];
            else
                m_pB = m_next[at(m_pB)];
            ++m_below;
        }
        while (m_below > target) {
            const std::int32_t x = lowerEnd();
            if (x == m_prev[at(m_pA)])
                m_pA = x;
            else
                m_pB = x;
            --m_below;
        }
        const double lo = m_value[at(lowerEnd())];
        if (m_count % 2 != 0)
            return lo;
        return (lo + m_value[at(less(m_pA, m_pB) ? m_pA : m_pB)]) / 2.0;
    }

    const TarrayE& m_vec;
    const std::int32_t m_n, m_W, m_base, m_blocks;
    std::vector<std::int32_t> m_next, m_prev;
    std::vector<std::int64_t> m_key;
    std::vector<double> m_value;
    std::vector<std::uint64_t> m_sortKey; // two halves of W: keys and scratch
    std::vector<std::int32_t> m_sortPos;
    std::int32_t m_blockA = 0, m_blockB = 0, m_pA = 0, m_pB = 0, m_below = 0, m_count = 0;
};

} // namespace

TarrayE movingMedian(const TarrayE& vec, std::int32_t n, std::int32_t v)
{
    TarrayE out(at(n + 1), 0.0);
    if (n <= 0)
        return out;
    // Stretches of whole blocks on every core; stretch k starts where the
    // window before it is exactly its first block.
    const std::int32_t W = 2 * v + 1;
    const std::int32_t blocks = (n - 1) / W + 1;
    const std::int32_t per = std::max(4, 16384 / W);
    const std::int32_t stretches = (blocks - 1) / per + 1;
    const auto start = [&](std::int32_t k) -> std::int64_t {
        return k == 0 ? 1 : static_cast<std::int64_t>(k) * per * W + v + 2;
    };
    base::parallelFor(stretches, [&](std::int32_t k) {
        const std::int64_t from = start(k);
        const std::int64_t to = std::min<std::int64_t>(n + 1, start(k + 1));
        if (from >= to)
            return;
        StretchMedians medians(vec, n, v, k * per, std::min(blocks, (k + 1) * per + 1));
        medians.run(static_cast<std::int32_t>(from), static_cast<std::int32_t>(to), v, out);
    });
    return out;
}

Proposal propose(const TarrayE& vec, std::int32_t n)
{
    double lo = std::numeric_limits<double>::infinity();
    double hi = -lo;
    for (std::int32_t i = 1; i <= n; ++i)
        if (valid(vec[at(i)])) {
            lo = std::min(lo, vec[at(i)]);
            hi = std::max(hi, vec[at(i)]);
        }
    const double range = hi >= lo ? hi - lo : 0.0;
    Proposal p;
    p.maxPoints = std::max(3, n <= 1000 ? n / 2 : 500);
    // The scale the box shows is the one used.
    p.lambda = base::tryParseReal(base::formatGeneral(range / 10.0, 3)).value_or(0.0);
    return p;
}

Result compute(const TarrayE& vec, std::int32_t n, const Options& options, const base::ProgressCallback& progress)
{
    Result r;
    if (options.filter == Filter::NonLocalMeans) {
        r.error = kLambda.refusal(options.lambda);
        if (r.error.empty())
            r.error = kSearch.refusal(options.search);
        if (!r.error.empty())
            return r;
    }
    std::int32_t B = std::max(options.points, 1);
    if (B % 2 == 0)
        ++B;
    const std::int32_t v = B / 2;
    switch (options.filter) {
    case Filter::MovingAverage:
        r.vecout = movingAverage(vec, n, v, progress);
        break;
    case Filter::Gaussian: {
        const std::int32_t c = B / 2 + 1;
        const double sigma = c / 5.0;
        TarrayE w(at(B), 0.0); // w[l + v] for offset l
        for (std::int32_t k = 1; k <= B; ++k)
            w[at(k - 1)] = std::exp(-static_cast<double>((k - c) * (k - c)) / (2.0 * sigma * sigma));
        r.vecout = weightedWindow(vec, n, v, w, progress);
        break;
    }
    case Filter::MovingMedian:
        r.vecout = movingMedian(vec, n, v);
        break;
    case Filter::Exponential:
        r.vecout = exponential(vec, n, options.alpha);
        break;
    case Filter::SavitzkyGolay2:
    case Filter::SavitzkyGolay4: {
        const std::int32_t m = options.filter == Filter::SavitzkyGolay2 ? 2 : 4;
        const std::int32_t np = std::max(B, m + 1);
        const std::int32_t nl = np / 2;
        TarrayE c;
        if (!savgol(c, np, nl, nl, 0, m)) {
            r.error = kSingularSavgol;
            return r;
        }
        TarrayE w(at(2 * nl + 1), 0.0); // w[j + nl] for offset j
        for (std::int32_t j = -nl; j <= nl; ++j)
            w[at(j + nl)] = j <= 0 ? c[at(1 - j)] : c[at(np + 1 - j)];
        r.vecout = weightedWindow(vec, n, nl, w, progress);
        break;
    }
    case Filter::NonLocalMeans:
        r.vecout = nonLocalMeans(vec, n, B, v, options.search, options.lambda, progress);
        break;
    }
    base::step(progress, n, n);
    return r;
}

} // namespace timeseries::smooth
