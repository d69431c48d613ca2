/*
 * Turns two edge frequencies and a transition width into filter taps, their gain curve and a
 * filtered series. designAdjusted is the entry for a design: adjust moves the edges, bands lays
 * them out for the Remez routine, and response measures the taps that come back. That order
 * matters, since bands does no checking of its own. filterData needs just the taps and works apart
 * from the design.
 */
#include "timeseries/firfilter.h"

#include "base/index.h"
#include "numlib/fourier.h"

#include <algorithm>
#include <cmath>

namespace timeseries::firfilter {

using base::at;

namespace {

// The one band edge of a lowpass or highpass design: 0.01 when not above 0,
// and below the transition band's room under 0.5.
void clampEdge(double& f, double t)
{
    if (f <= 0.0)
        f = 0.01;
    // With a transition of 0.02 the limit is 0.478, so an edge of 0.49 moves there and the upper
    // band still runs from 0.498 to 0.5.
    if (f >= 0.5 - t - 0.002)
        f = 0.5 - t - 0.002;
}

} // namespace

void adjust(Design& d)
{
    double& fs = d.from;
    double& fe = d.to;
    const double t = d.transition;
    switch (d.type) {
    case FilterType::Lowpass:
        fs = 0.0;
        clampEdge(fe, t);
        break;
    case FilterType::Highpass:
        fe = 0.5;
        clampEdge(fs, t);
        break;
    case FilterType::Bandpass:
    case FilterType::Bandstop: {
        const double gap = d.type == FilterType::Bandpass ? 0.01 : 0.002;
        if (fs - t < 0.002)
            fs = t + 0.002;
        if (fe + t > 0.498)
            fe = 0.5 - t - 0.002;
        if (fs >= fe)
            fe = fs + gap;
        // The last step can push the upper band past 0.5 again.
        if (fe + t > 0.498) {
            // From 0.49 to 0.495 with transition 0.02 gets here: the end drops to 0.478, is lifted
            // to 0.50 to pass the start, then returns to 0.478 and the start gives way to 0.468.
            fe = 0.498 - t;
            if (fs >= fe)
                fs = fe - gap;
        }
        break;
    }
    }
}

Bands bands(const Design& d)
{
    // The two edges bound the pass band of a bandpass but the stop band of a bandstop. Stop bands
    // weigh 5 against 1, which holds their ripple smaller.
    const double fs = d.from, fe = d.to, t = d.transition;
    switch (d.type) {
    case FilterType::Lowpass:
        return {{0.0, fe, fe + t, 0.5}, {1.0, 0.0}, {1.0, 5.0}};
    case FilterType::Highpass:
        return {{0.0, fs, fs + t, 0.5}, {0.0, 1.0}, {5.0, 1.0}};
    case FilterType::Bandpass:
        return {{0.0, fs - t, fs, fe, fe + t, 0.5}, {0.0, 1.0, 0.0}, {5.0, 1.0, 5.0}};
    case FilterType::Bandstop:
        return {{0.0, fs - t, fs, fe, fe + t, 0.5}, {1.0, 0.0, 1.0}, {1.0, 5.0, 1.0}};
    }
    return {};
}

void response(Filter& f)
{
    const auto taps = static_cast<std::int32_t>(f.h.size());
    f.L = 2;
    while (f.L < taps)
        f.L *= 2;
    f.specN = 16 * f.L;
    const std::int32_t n = 32 * f.L;
    // The taps fill the first real parts and zeros the rest, which gives a fine curve: 67 taps
    // make L 128, a transform of 4096 and 2048 gains 1/4096 apart.
    TarrayE buffer(at(2 * n), 0.0);
    for (std::int32_t k = 0; k < taps; ++k)
        buffer[at(2 * k)] = f.h[at(k)];
    numlib::fftcomplex(buffer, n, true);
    f.hspec.assign(at(f.specN + 1), 0.0);
    for (std::int32_t l = 1; l <= f.specN; ++l)
        f.hspec[at(l)] = 2.0 * n * std::hypot(buffer[at(2 * (l - 1))], buffer[at(2 * (l - 1) + 1)]);
}

Filter design(const Design& d)
{
    const Bands b = bands(d);
    remez::Result r = remez::remez(d.taps, b.edges, b.gains, b.weights);
    Filter f;
    f.h = std::move(r.h);
    f.filterfailed = r.filterfailed;
    response(f);
    return f;
}

TarrayE filterData(const TarrayE& vec, std::int32_t n, const std::vector<double>& h,
                   const base::ProgressCallback& progress)
{
    const auto taps = static_cast<std::int64_t>(h.size());
    const std::int64_t half = taps / 2;
    // out[i] = sum over m of hr[m] vec[i + m - (taps - 1) + half], hr reversed h.
    std::vector<double> hr(h.rbegin(), h.rend());
    const std::int64_t shift = half - (taps - 1);
    TarrayE out(at(n + 1), 0.0);
    constexpr std::int64_t kBlock = 65536;
    for (std::int64_t first = 1; first <= n; first += kBlock) {
        base::step(progress, first - 1, n);
        const std::int64_t last = std::min<std::int64_t>(n, first + kBlock - 1);
        for (std::int64_t i = first; i <= last; ++i) {
            // For 67 taps shift is -33: at i = 1 start is -32 and m0 is 33, so the middle tap
            // falls on vec[1]. The bounds m0 and m1 keep vec[0] and anything past n out of the
            // sum.
            const std::int64_t start = i + shift; // vec index for m = 0
            const std::int64_t m0 = std::max<std::int64_t>(0, 1 - start);
            const std::int64_t m1 = std::min<std::int64_t>(taps, n - start + 1);
            const double* x = vec.data();
            double s = 0.0;
            for (std::int64_t m = m0; m < m1; ++m)
                s += hr[at(m)] * x[start + m];
            out[at(i)] = s;
        }
    }
    base::step(progress, n, n);
    return out;
}

Designed designAdjusted(Design d, const std::function<Filter(const Design&)>& designer)
{
    // d is a copy; the moved edges reach the caller through the result.
    adjust(d);
    Designed out;
    out.filter = designer(d);
    out.design = d;
    return out;
}

} // namespace timeseries::firfilter
