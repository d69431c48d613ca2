#include "timeseries/smooth.h"

#include "numlib/linalg.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace timeseries::smooth {

namespace {

inline std::size_t at(std::int64_t i)
{
    return static_cast<std::size_t>(i);
}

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

TarrayE nonLocalMeans(const TarrayE& vec, std::int32_t n, std::int32_t B, std::int32_t v, std::int32_t S,
                      double lambda, const base::ProgressCallback& progress)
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

void lubksb(const TarrayDD& a, std::int32_t n, const TarrayI& indx, TarrayE& b)
{
    std::int32_t start = 0;
    for (std::int32_t i = 1; i <= n; ++i) {
        const std::int32_t p = indx[at(i)];
        double s = b[at(p)];
        b[at(p)] = b[at(i)];
        if (start != 0) {
            for (std::int32_t j = start; j < i; ++j)
                s -= a[at(i)][at(j)] * b[at(j)];
        } else if (s != 0.0) {
            start = i;
        }
        b[at(i)] = s;
    }
    for (std::int32_t i = n; i >= 1; --i) {
        double s = b[at(i)];
        for (std::int32_t j = i + 1; j <= n; ++j)
            s -= a[at(i)][at(j)] * b[at(j)];
        b[at(i)] = s / a[at(i)][at(i)];
    }
}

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
    lubksb(a, m + 1, indx, b);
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

// The values of a sliding window in two heaps: a max-heap of the lower half
// (holding the extra value of an odd count) and a min-heap of the upper half.
// Each value sits in a slot (its position modulo the window length) that
// knows where in which heap it is, so that it can be removed in O(log B).
class WindowHeaps {
public:
    explicit WindowHeaps(std::int32_t slots) : m_value(at(slots)), m_side(at(slots)), m_index(at(slots)) {}

    void add(std::int32_t slot, double x)
    {
        m_value[at(slot)] = x;
        if (m_low.empty() || x <= m_value[at(m_low[0])])
            push(0, slot);
        else
            push(1, slot);
        balance();
    }

    void remove(std::int32_t slot)
    {
        const int side = m_side[at(slot)];
        std::vector<std::int32_t>& heap = side == 0 ? m_low : m_high;
        const std::size_t k = at(m_index[at(slot)]);
        const std::int32_t last = heap.back();
        heap.pop_back();
        if (k < heap.size()) {
            heap[k] = last;
            m_index[at(last)] = static_cast<std::int32_t>(k);
            siftUp(side, k);
            siftDown(side, at(m_index[at(last)]));
        }
        balance();
    }

    // The value of slot `slot` becomes that of slot `to` (the window slides
    // by one with both ends valid): one sift instead of a removal and an insertion.
    void replace(std::int32_t slot, std::int32_t to, double x)
    {
        const int side = m_side[at(slot)];
        const std::size_t k = at(m_index[at(slot)]);
        m_value[at(to)] = x;
        place(side, k, to);
        siftUp(side, k);
        siftDown(side, at(m_index[at(to)]));
        if (!m_high.empty() && m_value[at(m_low[0])] > m_value[at(m_high[0])]) {
            const std::int32_t a = m_low[0], b = m_high[0];
            place(0, 0, b);
            place(1, 0, a);
            siftDown(0, 0);
            siftDown(1, 0);
        }
    }

    double median() const
    {
        const double lo = m_value[at(m_low[0])];
        return m_low.size() > m_high.size() ? lo : (lo + m_value[at(m_high[0])]) / 2.0;
    }

private:
    // Whether slot a belongs above slot b in the heap of this side.
    bool above(int side, std::int32_t a, std::int32_t b) const
    {
        return side == 0 ? m_value[at(a)] > m_value[at(b)] : m_value[at(a)] < m_value[at(b)];
    }

    void place(int side, std::size_t k, std::int32_t slot)
    {
        (side == 0 ? m_low : m_high)[k] = slot;
        m_side[at(slot)] = static_cast<std::int8_t>(side);
        m_index[at(slot)] = static_cast<std::int32_t>(k);
    }

    void push(int side, std::int32_t slot)
    {
        std::vector<std::int32_t>& heap = side == 0 ? m_low : m_high;
        heap.push_back(slot);
        place(side, heap.size() - 1, slot);
        siftUp(side, heap.size() - 1);
    }

    std::int32_t pop(int side)
    {
        std::vector<std::int32_t>& heap = side == 0 ? m_low : m_high;
        const std::int32_t top = heap[0];
        const std::int32_t last = heap.back();
        heap.pop_back();
        if (!heap.empty()) {
            place(side, 0, last);
            siftDown(side, 0);
        }
        return top;
    }

    void siftUp(int side, std::size_t k)
    {
        std::vector<std::int32_t>& heap = side == 0 ? m_low : m_high;
        const std::int32_t slot = heap[k];
        while (k > 0) {
            const std::size_t parent = (k - 1) / 2;
            if (!above(side, slot, heap[parent]))
                break;
            place(side, k, heap[parent]);
            k = parent;
        }
        place(side, k, slot);
    }

    void siftDown(int side, std::size_t k)
    {
        std::vector<std::int32_t>& heap = side == 0 ? m_low : m_high;
        const std::size_t size = heap.size();
        const std::int32_t slot = heap[k];
        while (true) {
            std::size_t child = 2 * k + 1;
            if (child >= size)
                break;
            if (child + 1 < size && above(side, heap[child + 1], heap[child]))
                ++child;
            if (!above(side, heap[child], slot))
                break;
            place(side, k, heap[child]);
            k = child;
        }
        place(side, k, slot);
    }

    void balance()
    {
        if (m_low.size() > m_high.size() + 1)
            push(1, pop(0));
        else if (m_high.size() > m_low.size())
            push(0, pop(1));
    }

    std::vector<double> m_value;
    std::vector<std::int8_t> m_side;
    std::vector<std::int32_t> m_index;
    std::vector<std::int32_t> m_low, m_high;
};

} // namespace

TarrayE movingMedian(const TarrayE& vec, std::int32_t n, std::int32_t v)
{
    const std::int32_t slots = 2 * v + 1;
    WindowHeaps heaps(slots);
    TarrayE out(at(n + 1), 0.0);
    for (std::int32_t k = 1; k <= std::min(n, v); ++k)
        if (valid(vec[at(k)]))
            heaps.add(k % slots, vec[at(k)]);
    for (std::int32_t i = 1; i <= n; ++i) {
        const std::int32_t in = i + v, gone = i - v - 1;
        const bool leaves = gone >= 1 && valid(vec[at(gone)]);
        const bool enters = in <= n && valid(vec[at(in)]);
        // Leaving first: its slot is the one the new value takes.
        if (leaves && enters) {
            heaps.replace(gone % slots, in % slots, vec[at(in)]);
        } else {
            if (leaves)
                heaps.remove(gone % slots);
            if (enters)
                heaps.add(in % slots, vec[at(in)]);
        }
        out[at(i)] = valid(vec[at(i)]) ? heaps.median() : MISSING;
    }
    return out;
}

Result compute(const TarrayE& vec, std::int32_t n, const Options& options, const base::ProgressCallback& progress)
{
    Result r;
    std::int32_t B = std::max(options.points, 1);
    if (B % 2 == 0)
        ++B;
    const std::int32_t v = B / 2;
    switch (options.filter) {
    case Filter::MovingAverage: r.vecout = movingAverage(vec, n, v, progress); break;
    case Filter::Gaussian: {
        const std::int32_t c = B / 2 + 1;
        const double sigma = c / 5.0;
        TarrayE w(at(B), 0.0); // w[l + v] for offset l
        for (std::int32_t k = 1; k <= B; ++k)
            w[at(k - 1)] = std::exp(-static_cast<double>((k - c) * (k - c)) / (2.0 * sigma * sigma));
        r.vecout = weightedWindow(vec, n, v, w, progress);
        break;
    }
    case Filter::MovingMedian: r.vecout = movingMedian(vec, n, v); break;
    case Filter::Exponential: r.vecout = exponential(vec, n, options.alpha); break;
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
