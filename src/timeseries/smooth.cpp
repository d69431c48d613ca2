#include "timeseries/smooth.h"

#include "numlib/linalg.h"

#include <algorithm>
#include <cmath>
#include <set>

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

TarrayE movingAverage(const TarrayE& vec, std::int32_t n, std::int32_t v, const base::ProgressCallback& progress)
{
    TarrayE out(at(n + 1), 0.0);
    for (std::int32_t i = 1; i <= n; ++i) {
        stepRows(progress, i, n);
        if (!valid(vec[at(i)])) {
            out[at(i)] = MISSING;
            continue;
        }
        double s = 0.0;
        std::int32_t count = 0;
        const std::int32_t lo = std::max(1, i - v), hi = std::min(n, i + v);
        for (std::int32_t k = lo; k <= hi; ++k)
            if (valid(vec[at(k)])) {
                s += vec[at(k)];
                ++count;
            }
        out[at(i)] = s / count;
    }
    return out;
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

TarrayE movingMedian(const TarrayE& vec, std::int32_t n, std::int32_t v)
{
    // The window's values split in a lower and an upper half, the lower one
    // holding the extra value of an odd count.
    std::multiset<double> low, high;
    auto balance = [&] {
        while (low.size() > high.size() + 1) {
            auto it = std::prev(low.end());
            high.insert(*it);
            low.erase(it);
        }
        while (high.size() > low.size()) {
            auto it = high.begin();
            low.insert(*it);
            high.erase(it);
        }
    };
    auto add = [&](double x) {
        if (low.empty() || x <= *low.rbegin())
            low.insert(x);
        else
            high.insert(x);
        balance();
    };
    auto remove = [&](double x) {
        if (!low.empty() && x <= *low.rbegin())
            low.erase(low.find(x));
        else
            high.erase(high.find(x));
        balance();
    };
    TarrayE out(at(n + 1), 0.0);
    for (std::int32_t k = 1; k <= std::min(n, v); ++k)
        if (valid(vec[at(k)]))
            add(vec[at(k)]);
    for (std::int32_t i = 1; i <= n; ++i) {
        const std::int32_t in = i + v, outPos = i - v - 1;
        if (in <= n && valid(vec[at(in)]))
            add(vec[at(in)]);
        if (outPos >= 1 && valid(vec[at(outPos)]))
            remove(vec[at(outPos)]);
        if (!valid(vec[at(i)])) {
            out[at(i)] = MISSING;
            continue;
        }
        const double lo = *low.rbegin();
        out[at(i)] = low.size() > high.size() ? lo : (lo + *high.begin()) / 2.0;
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
