/*
 * Measures how much of a two-valued series lies at each rate of sign change. compute maps the
 * samples to integers, pads them to a power of two, runs fastTransform, and squares and pairs the
 * scaled outputs into power rows with a peak. The sums are 64-bit integers, so check has to pass
 * the same values first. walsh and directTransform work from the definition and are not on
 * compute's path.
 */
#include "timeseries/walsh.h"

#include "base/index.h"

#include <cmath>
#include <cstddef>
#include <utility>

namespace timeseries::walsh {

using base::at;

namespace {

// The lowest `bits` bits of v in reverse order.
std::uint32_t reverseBits(std::uint32_t v, int bits)
{
    std::uint32_t r = 0;
    for (int b = 0; b < bits; ++b) {
        r = (r << 1) | (v & 1u);
        v >>= 1;
    }
    return r;
}

} // namespace

bool walsh(std::uint32_t w, double t)
{
    int m = 1;
    // m reaches w's highest set bit or one place past it, which changes nothing. p is 64 bits wide
    // because a 32-bit one would wrap to 0 for w above 2^31 and never end the loop.
    for (std::uint64_t p = 1; p < w; p *= 2)
        ++m;
    std::uint32_t prev = w & 1u;
    std::uint32_t b = w >> 1;
    bool positive = true;
    for (int c = 1; c <= m; ++c) {
        const std::uint32_t bit = b & 1u;
        b >>= 1;
        // Neighbouring bits that differ mark a set Gray code bit. For w = 2 both steps count: t =
        // 0.25 gives x = 0.5, then 1.0, so the sign flips once.
        if (bit != prev) {
            const double x = t * std::ldexp(1.0, c);
            if (x - 2.0 * std::trunc(x / 2.0) >= 1.0)
                positive = !positive;
        }
        prev = bit;
    }
    return positive;
}

std::int64_t mapValue(double v)
{
    // 0 becomes -1 and 1 becomes +1; anything strictly between them truncates to 0.
    return static_cast<std::int64_t>(std::trunc(2.0 * v - 1.0));
}

std::vector<std::int64_t> directTransform(const std::vector<std::int64_t>& x)
{
    const std::size_t a = x.size();
    const double step = 1.0 / static_cast<double>(a);
    std::vector<std::int64_t> y(a, 0);
    for (std::size_t i = 0; i < a; ++i) {
        std::int64_t s = 0;
        for (std::size_t j = 0; j < a; ++j)
            s += walsh(static_cast<std::uint32_t>(i), static_cast<double>(j) * step) ? x[j] : -x[j];
        y[i] = s;
    }
    return y;
}

std::vector<std::int64_t> fastTransform(std::vector<std::int64_t> x)
{
    const std::size_t a = x.size();
    // Butterflies give the rows in natural (Hadamard) order.
    for (std::size_t half = 1; half < a; half *= 2)
        for (std::size_t i = 0; i < a; i += 2 * half)
            for (std::size_t j = i; j < i + half; ++j) {
                const std::int64_t u = x[j], v = x[j + half];
                x[j] = u + v;
                x[j + half] = u - v;
            }
    // Sequency w sits at the natural row of its Gray code with the bits reversed.
    int bits = 0;
    while ((std::size_t{1} << bits) < a)
        ++bits;
    std::vector<std::int64_t> y(a);
    for (std::size_t w = 0; w < a; ++w) {
        const auto gray = static_cast<std::uint32_t>(w ^ (w >> 1));
        // With a = 4, w = 1 has Gray code 01, reversed 10, so it takes row 2 (+ + - -).
        y[w] = x[reverseBits(gray, bits)];
    }
    return y;
}

std::string check(const std::vector<double>& values)
{
    double a = 1.0;
    while (a < static_cast<double>(values.size()))
        a *= 2.0;
    // Each output is a sum of a values of at most this size: below 2^62 in all.
    const double largest = std::ldexp(1.0, 62) / a;
    // The negated comparison also refuses NaN. For 1024 values the limit is 2^52.
    for (const double v : values)
        if (!(std::fabs(2.0 * v - 1.0) < largest))
            return kTooLarge;
    return {};
}

Result compute(const std::vector<double>& values)
{
    Result r;
    const auto n = static_cast<std::int32_t>(values.size());
    std::int32_t a = 1;
    while (a < n)
        a *= 2;
    std::vector<std::int64_t> x(at(a), 0);
    for (std::int32_t i = 0; i < n; ++i)
        x[at(i)] = mapValue(values[at(i)]);
    const std::vector<std::int64_t> t = fastTransform(std::move(x));
    // y[1..a] as the definition numbers it, divided by a.
    TarrayE y(at(a + 1), 0.0);
    for (std::int32_t k = 1; k <= a; ++k)
        y[at(k)] = static_cast<double>(t[at(k - 1)]) / a;

    const std::int32_t h = a / 2;
    r.a = a;
    r.h = h;
    r.xaxis.assign(at(h + 2), 0.0);
    r.sequency.assign(at(h + 2), 0.0);
    r.sequency[1] = y[1] * y[1];
    for (std::int32_t l = 1; l <= h - 1; ++l) {
        // These are transform indices 2l - 1 and 2l, the pair of sequency l. Indices 0 and a - 1
        // have no partner and fill the first and last rows alone.
        r.sequency[at(l + 1)] = y[at(2 * l)] * y[at(2 * l)] + y[at(2 * l + 1)] * y[at(2 * l + 1)];
        r.xaxis[at(l + 1)] = static_cast<double>(l) / a;
    }
    r.sequency[at(h + 1)] = y[at(a)] * y[at(a)];
    r.xaxis[at(h + 1)] = 0.5;

    double best = -1.0;
    // Row 1, the mean level, is left out. Ties keep the lower sequency.
    for (std::int32_t l = 2; l <= h + 1; ++l)
        if (r.sequency[at(l)] > best) {
            best = r.sequency[at(l)];
            r.peak = l;
        }
    r.peakSequency = static_cast<double>(r.peak - 1) / a;
    r.peakPower = best;
    return r;
}

} // namespace timeseries::walsh
