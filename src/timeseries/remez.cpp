/*
 * Designs a linear-phase FIR filter by the Remez exchange. remez lays a dense grid over the bands,
 * guesses r + 1 extremals, then repeats calcParms, calcError, search and the convergence test
 * until the error ripples are level or the passes run out. The order matters: calcError reads the
 * fit that calcParms made, and search picks new extremals from that error. Finally the response is
 * sampled at multiples of 1/numtaps and freqSample turns the samples into taps.
 */
#include "timeseries/remez.h"

#include "base/index.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace timeseries::remez {

using base::at;

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

} // namespace

// 21 taps give 11 terms and 20 taps give 10. numtaps must be at least 1, as the grid step and
// initialGuess divide by the result.
std::int32_t cosineTerms(std::int32_t numtaps)
{
    return numtaps / 2 + (numtaps % 2 != 0 ? 1 : 0);
}

Grid createDenseGrid(std::int32_t r, const std::vector<double>& bands, const std::vector<double>& des,
                     const std::vector<double>& weight)
{
    Grid g;
    const double delta = 0.5 / (kGridDensity * r);
    const std::size_t numband = des.size();
    for (std::size_t b = 0; b < numband; ++b) {
        const double lower = bands[2 * b], upper = bands[2 * b + 1];
        // For r = 10 the step is 0.003125, so a band from 0 to 0.1 gets 32 points, and the last,
        // at 0.096875, is then moved to 0.1.
        const auto k = std::max<std::int64_t>(1, static_cast<std::int64_t>(std::trunc((upper - lower) / delta + 0.5)));
        for (std::int64_t i = 0; i < k; ++i) {
            g.f.push_back(lower + static_cast<double>(i) * delta);
            g.D.push_back(des[b]);
            g.W.push_back(weight[b]);
        }
        g.f.back() = upper;
    }
    return g;
}

std::vector<std::int32_t> initialGuess(std::int32_t r, std::int32_t gridsize)
{
    std::vector<std::int32_t> ext(at(r + 1));
    // Both ends of the grid take part: r = 4 on 101 points gives 0, 25, 50, 75, 100. The product
    // is taken in 64 bits so that it cannot overflow.
    for (std::int32_t i = 0; i <= r; ++i)
        ext[at(i)] = static_cast<std::int32_t>(static_cast<std::int64_t>(i) * (gridsize - 1) / r);
    return ext;
}

void calcParms(std::int32_t r, const std::vector<std::int32_t>& ext, const Grid& grid, Approximation& a)
{
    a.x.resize(at(r + 1));
    a.y.resize(at(r + 1));
    a.ad.resize(at(r + 1));
    for (std::int32_t i = 0; i <= r; ++i)
        a.x[at(i)] = std::cos(kTwoPi * grid.f[at(ext[at(i)])]);
    // Products taken over every s-th point in turn stay in range for long filters.
    const std::int32_t s = (r - 1) / 15 + 1;
    for (std::int32_t i = 0; i <= r; ++i) {
        double product = 1.0;
        for (std::int32_t j = 0; j < s; ++j)
            for (std::int32_t k = j; k <= r; k += s)
                if (k != i)
                    product *= 2.0 * (a.x[at(i)] - a.x[at(k)]);
        if (std::fabs(product) < 1e-5)
            product = 1e-5;
        a.ad[at(i)] = 1.0 / product;
    }
    // A polynomial with r coefficients passes through r + 1 points only if the values weighted by
    // ad sum to zero. Solving that condition for an error of alternating sign gives the deviation
    // num / den.
    double num = 0.0, den = 0.0, sign = 1.0;
    for (std::int32_t i = 0; i <= r; ++i) {
        const auto e = at(ext[at(i)]);
        num += a.ad[at(i)] * grid.D[e];
        den += sign * a.ad[at(i)] / grid.W[e];
        sign = -sign;
    }
    a.delta = num / den;
    sign = 1.0;
    for (std::int32_t i = 0; i <= r; ++i) {
        const auto e = at(ext[at(i)]);
        a.y[at(i)] = grid.D[e] - sign * a.delta / grid.W[e];
        sign = -sign;
    }
}

double computeA(double freq, std::int32_t r, const Approximation& a)
{
    const double c = std::cos(kTwoPi * freq);
    double num = 0.0, den = 0.0;
    for (std::int32_t i = 0; i <= r; ++i) {
        const double d = c - a.x[at(i)];
        // At a node the quotient would divide by nearly zero, so the node's own value is returned.
        if (std::fabs(d) < 1e-7)
            return a.y[at(i)];
        const double t = a.ad[at(i)] / d;
        den += t;
        num += t * a.y[at(i)];
    }
    return num / den;
}

void calcError(std::int32_t r, const Approximation& a, const Grid& grid, std::vector<double>& E)
{
    const std::int32_t n = grid.size();
    E.resize(at(n));
    for (std::int32_t i = 0; i < n; ++i)
        E[at(i)] = grid.W[at(i)] * (grid.D[at(i)] - computeA(grid.f[at(i)], r, a));
}

void search(std::int32_t r, std::vector<std::int32_t>& ext, const std::vector<double>& E)
{
    const auto n = static_cast<std::int32_t>(E.size());
    const auto limit = at(2 * r + 1);
    std::vector<std::int32_t> found;
    found.reserve(limit);
    auto keep = [&](std::int32_t i) {
        if (found.size() < limit)
            found.push_back(i);
    };
    if (n >= 2 && ((E[0] > 0.0 && E[0] > E[1]) || (E[0] < 0.0 && E[0] < E[1])))
        keep(0);
    // Equality is allowed with the previous value only, so a flat top keeps just its last point:
    // errors 1, 2, 2, 1 yield index 2.
    for (std::int32_t i = 1; i + 1 < n; ++i) {
        const double e = E[at(i)], prev = E[at(i - 1)], next = E[at(i + 1)];
        if ((e >= prev && e > next && e > 0.0) || (e <= prev && e < next && e < 0.0))
            keep(i);
    }
    if (n >= 2) {
        const double e = E[at(n - 1)], prev = E[at(n - 2)];
        if ((e > 0.0 && e > prev) || (e < 0.0 && e < prev))
            keep(n - 1);
    }
    auto mag = [&](std::size_t j) { return std::fabs(E[at(found[j])]); };
    // Each turn removes one surplus candidate. The scan stops at the first two neighbours of equal
    // sign and the smallest error met so far goes.
    while (found.size() > at(r + 1)) {
        const std::size_t k = found.size();
        std::size_t l = 0;
        bool up = E[at(found[0])] > 0.0;
        bool alternating = true;
        for (std::size_t j = 1; j < k; ++j) {
            if (mag(j) < mag(l))
                l = j;
            const bool positive = E[at(found[j])] > 0.0;
            if (positive == up) {
                alternating = false;
                break;
            }
            up = positive;
        }
        // With one surplus left, dropping an inner point would break the alternation, so the
        // smaller end goes: 0.5, -0.4, 0.3, -0.6 loses the 0.5 when three are needed.
        if (alternating && k - at(r + 1) == 1)
            l = mag(k - 1) < mag(0) ? k - 1 : 0;
        found.erase(found.begin() + static_cast<std::ptrdiff_t>(l));
    }
    if (found.size() == at(r + 1))
        ext = found;
}

bool remezconverged(std::int32_t r, const std::vector<std::int32_t>& ext, const std::vector<double>& E)
{
    double lo = std::fabs(E[at(ext[0])]), hi = lo;
    for (std::int32_t i = 1; i <= r; ++i) {
        const double e = std::fabs(E[at(ext[at(i)])]);
        lo = std::min(lo, e);
        hi = std::max(hi, e);
    }
    return (hi - lo) / hi < 1e-4;
}

void freqSample(std::int32_t N, const std::vector<double>& A, std::vector<double>& h)
{
    const double M = (N - 1) / 2.0;
    // For even N the sample at N / 2 is left out, as the factor cos(pi f) is zero there: N = 4
    // uses A[0] and A[1], N = 5 uses A[0] to A[2].
    const std::int32_t K = N % 2 != 0 ? (N - 1) / 2 : N / 2 - 1;
    h.assign(at(N), 0.0);
    for (std::int32_t n = 0; n < N; ++n) {
        double v = A[0];
        const double x = kTwoPi * (n - M) / N;
        for (std::int32_t k = 1; k <= K; ++k)
            v += 2.0 * A[at(k)] * std::cos(x * k);
        h[at(n)] = v / N;
    }
}

Result remez(std::int32_t numtaps, const std::vector<double>& bands, const std::vector<double>& des,
             const std::vector<double>& weight)
{
    Result res;
    const std::int32_t r = cosineTerms(numtaps);
    res.grid = createDenseGrid(r, bands, des, weight);
    Grid& grid = res.grid;
    const std::int32_t gridsize = grid.size();
    res.ext = initialGuess(r, gridsize);
    // An even-length symmetric filter's response carries the factor cos(pi f).
    if (numtaps % 2 == 0)
        for (std::int32_t i = 0; i < gridsize; ++i) {
            // Scaling both keeps the weighted error that of the full response, since W c (D / c -
            // A) = W (D - c A). The returned grid holds the scaled values.
            const double c = std::cos(std::numbers::pi * grid.f[at(i)]);
            grid.D[at(i)] /= c;
            grid.W[at(i)] *= c;
        }
    Approximation a;
    // Cleared only by convergence, so the pass limit and an overflowing deviation both leave it
    // set.
    res.filterfailed = true;
    std::vector<std::int32_t> previous = res.ext;
    for (std::int32_t pass = 1; pass <= kMaxPasses; ++pass) {
        res.passes = pass;
        calcParms(r, res.ext, grid, a);
        // A degenerate layout (bands far narrower than the filter resolves)
        // can overflow the deviation: keep the last usable extremals.
        if (!std::isfinite(a.delta)) {
            res.ext = previous;
            break;
        }
        previous = res.ext;
        calcError(r, a, grid, res.E);
        search(r, res.ext, res.E);
        if (remezconverged(r, res.ext, res.E)) {
            res.filterfailed = false;
            break;
        }
    }
    // search may have changed ext since the last fit, so the fit is renewed before sampling. delta
    // then belongs to the final extremals, while E comes from the last calcError.
    calcParms(r, res.ext, grid, a);
    res.delta = a.delta;
    std::vector<double> A(at(numtaps / 2 + 1));
    for (std::int32_t i = 0; i <= numtaps / 2; ++i) {
        const double c = numtaps % 2 != 0 ? 1.0 : std::cos(std::numbers::pi * i / numtaps);
        A[at(i)] = computeA(static_cast<double>(i) / numtaps, r, a) * c;
    }
    freqSample(numtaps, A, res.h);
    for (double v : res.h)
        if (!std::isfinite(v)) {
            std::fill(res.h.begin(), res.h.end(), 0.0);
            res.filterfailed = true;
            break;
        }
    return res;
}

} // namespace timeseries::remez
