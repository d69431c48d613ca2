#include "diversity/samprarefact.h"

#include "numlib/numcore.h"
#include "numlib/specfun.h"

#include <cmath>
#include <vector>

namespace diversity::maotau {

namespace {

// alphajh with ln k! given by lnf(k).
template <typename LnFactorial>
double alpha(std::int32_t H, std::int32_t j, std::int32_t h, const LnFactorial& lnf)
{
    if (j + h > H)
        return 0.0;
    return std::exp(lnf(H - h) + lnf(H - j) - lnf(H - h - j) - lnf(H));
}

} // namespace

double alphajh(std::int32_t H, std::int32_t j, std::int32_t h)
{
    return alpha(H, j, h, [](std::int32_t k) { return numlib::lngamma9(k + 1.0); });
}

Result compute(const TarrayDD& arr, std::int32_t rows, std::int32_t H, const base::ProgressCallback& progress)
{
    Result r;
    r.H = H;
    setlength(r.tau, 4 * H + 1);
    setlength(r.sigma, 4 * H + 1);
    // One step per taxon counted, then one per point of the curve.
    const std::int64_t total = static_cast<std::int64_t>(rows) + H;
    std::vector<double> Q(static_cast<std::size_t>(H) + 1, 0.0);
    for (std::int32_t i = 1; i <= rows; ++i) {
        base::step(progress, i - 1, total);
        std::int32_t j = 0;
        for (std::int32_t c = 1; c <= H; ++c)
            if (arr[i][c] != MISSING && arr[i][c] > 0.0)
                ++j;
        if (j > 0) {
            ++r.sobs;
            Q[static_cast<std::size_t>(j)] += 1.0;
        }
    }
    const double sobs = r.sobs;
    const double q1 = Q[1], q2 = H >= 2 ? Q[2] : 0.0;
    const double share = static_cast<double>(H - 1) / H;
    r.sest = q2 > 0.0 ? sobs + share * q1 * q1 / (2.0 * q2) : sobs + share * q1 * (q1 - 1.0) / (2.0 * (q2 + 1.0));

    // Only the occupancies some taxon has add to the sums (a term with Q_j = 0
    // adds exactly 0), so each h costs the number of distinct occupancies, at
    // most the number of taxa, rather than H. ln k! comes from a table of the
    // values alphajh computes, so the sums are the same to the bit.
    std::vector<std::int32_t> held;
    for (std::int32_t j = 1; j <= H; ++j)
        if (Q[static_cast<std::size_t>(j)] != 0.0)
            held.push_back(j);
    std::vector<double> lnFactorial(static_cast<std::size_t>(H) + 1);
    for (std::int32_t k = 0; k <= H; ++k)
        lnFactorial[static_cast<std::size_t>(k)] = numlib::lngamma9(k + 1.0);
    const auto lnf = [&](std::int32_t k) { return lnFactorial[static_cast<std::size_t>(k)]; };
    for (std::int32_t h = 1; h <= H; ++h) {
        base::step(progress, rows + h - 1, total);
        double missed = 0.0, v = 0.0;
        for (const std::int32_t j : held) {
            const double a = alpha(H, j, h, lnf);
            const double qj = Q[static_cast<std::size_t>(j)];
            missed += a * qj;
            v += (1.0 - a) * (1.0 - a) * qj;
        }
        const double tau = sobs - missed;
        r.tau[static_cast<std::size_t>(h)] = tau;
        if (r.sest != 0.0) {
            v -= tau * tau / r.sest;
            r.sigma[static_cast<std::size_t>(h)] = v < 0.0 ? 0.0 : std::sqrt(v);
        }
    }
    // Extrapolation; with nothing undetected the curve stays at S_obs.
    const double q0 = r.sest - sobs;
    for (std::int32_t k = 1; k <= 3 * H; ++k) {
        double tau = sobs;
        if (q0 != 0.0)
            tau += q0 * (1.0 - numlib::intpower(1.0 - q1 / (q1 + H * q0), k));
        r.tau[static_cast<std::size_t>(H + k)] = tau;
    }
    return r;
}

} // namespace diversity::maotau
