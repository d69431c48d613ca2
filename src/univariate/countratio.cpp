#include "univariate/countratio.h"

#include "base/format.h"
#include "numlib/descstat.h"
#include "numlib/random.h"

#include <cmath>
#include <optional>

namespace countratio {

namespace {

std::string num(double x)
{
    return std::isfinite(x) ? base::formatGeneral(x, 5) : std::string("NA");
}

std::optional<std::int64_t> count(const std::string& text)
{
    const auto v = base::tryParseInteger(text);
    if (!v || *v < 0)
        return std::nullopt;
    return *v;
}

// Positions of the 2.5 and 97.5 percentiles among the sorted replicates.
constexpr int kLow = static_cast<int>((kReplicates + 1) * 0.025);
constexpr int kHigh = static_cast<int>((kReplicates + 1) * 0.975);
static_assert(kLow == 2500 && kHigh == 97500);

// Draws of one bootstrap resample before the bootstrap is given up.
constexpr int kMaxRedraws = 1000;

} // namespace

Intervals intervals(std::int64_t a, std::int64_t b, std::int64_t c)
{
    Intervals iv;
    const std::int64_t N = a + b + c;
    const double dN = static_cast<double>(N);
    iv.N = N;
    iv.r = static_cast<double>(a + c) / static_cast<double>(b + c);

    TarrayE work(kReplicates + 1, 0.0);
    const double thetaa = std::asin(std::sqrt(static_cast<double>(a) / dN));
    const double thetac = std::asin(std::sqrt(static_cast<double>(c) / dN));
    const double s = std::sqrt(1.0 / (4.0 * dN));
    for (int i = 1; i <= kReplicates; ++i) {
        const double ya = numlib::randomnormal() * s + thetaa;
        const double yc = numlib::randomnormal() * s + thetac;
        const double pa = std::sin(ya) * std::sin(ya);
        const double pc = std::sin(yc) * std::sin(yc);
        work[i] = (pa + pc) / (1.0 - pa);
    }
    numlib::heapsortvec(kReplicates, work);
    iv.paralo = work[kLow];
    iv.parahi = work[kHigh];

    const double pa = static_cast<double>(a) / dN;
    const double pb = (static_cast<double>(b) / dN) / (1.0 - pa);
    for (int i = 1; i <= kReplicates; ++i) {
        std::int64_t ka = 0, kb = 0, kc = 0;
        int draws = 0;
        do {
            // When a / N is so close to 1 that the generator always gives
            // k_a = N, no resample has b or c: the bootstrap is not available.
            if (++draws > kMaxRedraws) {
                iv.simplelo = iv.simplehi = iv.perclo = iv.perchi = std::nan("");
                return iv;
            }
            ka = numlib::randombinomial(N, pa);
            kb = numlib::randombinomial(N - ka, pb);
            kc = N - ka - kb;
        } while (kb + kc <= 0);
        work[i] = static_cast<double>(ka + kc) / static_cast<double>(kb + kc);
    }
    numlib::heapsortvec(kReplicates, work);
    iv.simplelo = 2.0 * iv.r - work[kHigh];
    iv.simplehi = 2.0 * iv.r - work[kLow];
    iv.perclo = work[kLow];
    iv.perchi = work[kHigh];
    return iv;
}

std::string compute(const std::string& a, const std::string& b, const std::string& c)
{
    const auto ca = count(a);
    if (!ca)
        return kBadA;
    const auto cb = count(b);
    if (!cb)
        return kBadB;
    const auto cc = count(c);
    if (!cc)
        return kBadC;
    if (*cb + *cc == 0)
        return kNoDenominator;
    const Intervals iv = intervals(*ca, *cb, *cc);
    std::string r;
    r += "<b><i>r</i> :</b><ind x=\"40\">" + num(iv.r) + "<ind x=\"150\"><b><i>N</i> :</b><ind x=\"190\">"
         + std::to_string(iv.N) + "<br><br>";
    r += "<b>95% CI, parametric:</b><ind x=\"200\">" + num(iv.paralo) + "; " + num(iv.parahi) + "<br>";
    r += "<b>95% CI, bootstrap (simple):</b><ind x=\"200\">" + num(iv.simplelo) + "; " + num(iv.simplehi) + "<br>";
    r += "<b>95% CI, bootstrap (percentile):</b><ind x=\"200\">" + num(iv.perclo) + "; " + num(iv.perchi) + "<br>";
    return r;
}

} // namespace countratio
