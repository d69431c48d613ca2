/*
 * Estimates the ratio r = (a+c)/(b+c) from three counts and puts three 95% intervals around it.
 * compute checks the counts, then simulates twice into the same 1-based work array: normal draws
 * on the arcsine scale for the parametric interval, then multinomial resamples for the two
 * bootstrap intervals. Each set is sorted and read at kLow and kHigh before the array is reused.
 * report turns the result, or its error message, into marked-up text.
 */
#include "univariate/countratio.h"

#include "base/arrays.h"
#include "numlib/descstat.h"
#include "numlib/random.h"
#include "numlib/reportwriter.h"

#include <cmath>

namespace univariate::countratio {

namespace {

// Positions of the 2.5 and 97.5 percentiles among the sorted replicates.
constexpr int kLow = static_cast<int>((kReplicates + 1) * 0.025);
constexpr int kHigh = static_cast<int>((kReplicates + 1) * 0.975);
// The casts truncate, so a product just below a whole number would lose a position; the assertion
// catches that if the replicate count changes.
static_assert(kLow == 2500 && kHigh == 97500);

// Draws of one bootstrap resample before the bootstrap is given up.
constexpr int kMaxRedraws = 1000;

} // namespace

Result compute(const Options& options)
{
    Result iv;
    const std::int64_t a = options.a, b = options.b, c = options.c;
    for (const std::string& refusal : {kA.refusal(a), kB.refusal(b), kC.refusal(c)})
        if (!refusal.empty()) {
            iv.error = refusal;
            return iv;
        }
    // b+c is the denominator of r and, as N - a, the group that pb below divides up.
    if (b + c == 0) {
        iv.error = "b+c must be > 0";
        return iv;
    }
    const std::int64_t N = a + b + c;
    const double dN = static_cast<double>(N);
    iv.N = N;
    iv.r = static_cast<double>(a + c) / static_cast<double>(b + c);

    TarrayE work(kReplicates + 1, 0.0);
    // On the arcsine square-root scale the standard deviation of a proportion is about
    // sqrt(1/(4N)) whatever its value, so one s serves both: N = 100 gives 0.05. The squared sine
    // converts each draw back.
    const double thetaa = std::asin(std::sqrt(static_cast<double>(a) / dN));
    const double thetac = std::asin(std::sqrt(static_cast<double>(c) / dN));
    const double s = std::sqrt(1.0 / (4.0 * dN));
    for (int i = 1; i <= kReplicates; ++i) {
        const double ya = numlib::randomnormal() * s + thetaa;
        const double yc = numlib::randomnormal() * s + thetac;
        const double pa = std::sin(ya) * std::sin(ya);
        const double pc = std::sin(yc) * std::sin(yc);
        // The shares of a, b and c sum to 1, so 1 - pa stands for the share of b+c.
        work[i] = (pa + pc) / (1.0 - pa);
    }
    numlib::heapsortvec(kReplicates, work);
    iv.paralo = work[kLow];
    iv.parahi = work[kHigh];

    const double pa = static_cast<double>(a) / dN;
    // The share of b among the counts that are not a. For a = 50, b = 30, c = 20 it is 0.3/0.5 =
    // 0.6, and r is 70/50 = 1.4.
    const double pb = (static_cast<double>(b) / dN) / (1.0 - pa);
    for (int i = 1; i <= kReplicates; ++i) {
        std::int64_t ka = 0, kb = 0, kc = 0;
        int draws = 0;
        do {
            // When a / N is so close to 1 that the generator always gives
            // k_a = N, no resample has b or c: the bootstrap is not available.
            if (++draws > kMaxRedraws) {
                // Only the bootstrap limits become NaN; r and the parametric interval stay valid
                // and error stays empty.
                iv.simplelo = iv.simplehi = iv.perclo = iv.perchi = std::nan("");
                return iv;
            }
            // Two chained binomials make one multinomial resample: first a out of N, then b out of
            // the rest, with c as the remainder. A resample without b or c has no ratio and is
            // drawn again.
            ka = numlib::randombinomial(N, pa);
            kb = numlib::randombinomial(N - ka, pb);
            kc = N - ka - kb;
        } while (kb + kc <= 0);
        work[i] = static_cast<double>(ka + kc) / static_cast<double>(kb + kc);
    }
    numlib::heapsortvec(kReplicates, work);
    // The simple interval mirrors the percentiles about r, so the upper one gives the lower limit:
    // with r = 1.4 and percentiles 1.1 and 1.9 it runs from 0.9 to 1.7.
    iv.simplelo = 2.0 * iv.r - work[kHigh];
    iv.simplehi = 2.0 * iv.r - work[kLow];
    iv.perclo = work[kLow];
    iv.perchi = work[kHigh];
    return iv;
}

std::string report(const Result& iv)
{
    numlib::ReportWriter w;
    // A refused input yields its message alone, as no interval was computed.
    if (!iv.error.empty())
        return w.text(iv.error).br().str();
    w.text("<b><i>r</i> :</b>").tab(40).num(iv.r).tab(150).text("<b><i>N</i> :</b>").tab(190);
    w.text(std::to_string(iv.N)).br().br();
    const auto interval = [&w](std::string_view label, double lo, double hi) {
        w.text(label).tab(200).num(lo).text("; ").num(hi).br();
    };
    interval("<b>95% CI, parametric:</b>", iv.paralo, iv.parahi);
    interval("<b>95% CI, bootstrap (simple):</b>", iv.simplelo, iv.simplehi);
    interval("<b>95% CI, bootstrap (percentile):</b>", iv.perclo, iv.perchi);
    return std::move(w).str();
}

} // namespace univariate::countratio
