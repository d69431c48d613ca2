/*
 * Turns a 2 x 2 table of counts into risk difference, risk ratio and odds ratio with their 95 %
 * limits and z tests, and writes them as mini-HTML. compute() first refuses unusable tables
 * through r.error, then fills the three measures independently, so an undefined ratio does not
 * stop the others. NaN carries "undefined" from a measure through its z to its p. report() only
 * formats a Result and does not look at r.error.
 */
#include "univariate/riskodds.h"

#include "numlib/reportwriter.h"
#include "numlib/specfun.h"
#include "univariate/contingency.h"

#include <cmath>
#include <limits>

namespace univariate::riskodds {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Keeps only finite values; the rest become NaN ("NA").
double finiteOrNaN(double x)
{
    return std::isfinite(x) ? x : kNaN;
}

// Two-sided normal p of z; NaN for an undefined z.
double twosided(double z)
{
    // erfc(|z| / sqrt(2)) equals twice the upper normal tail, so z = 1.96 and z = -1.96 both give
    // about 0.05.
    return std::isfinite(z) ? numlib::erfcomp(std::fabs(z) / std::sqrt(2.0)) : kNaN;
}

} // namespace

Result compute(const Input& input, const Options& /*options*/, const base::ProgressCallback& /*progress*/)
{
    Result r;
    const TarrayDD& arr = input.arr;
    // The shape is tested before any cell is read, since the reads below index rows and columns 1
    // and 2.
    if (input.rows != 2 || input.cols != 2) {
        r.error = kRiskShape;
        return r;
    }
    const double a = arr[1][1], b = arr[1][2], c = arr[2][1], d = arr[2][2];
    if (a == MISSING || b == MISSING || c == MISSING || d == MISSING) {
        r.error = kRiskMissing;
        return r;
    }
    if (a < 0.0 || b < 0.0 || c < 0.0 || d < 0.0) {
        r.error = contingency::kNegativeNotSupported;
        return r;
    }
    const double r1 = a + b, r2 = c + d, n = r1 + r2;
    // Both row totals are divisors of the risks below.
    if (r2 <= 0.0 || r1 <= 0.0) {
        r.error = kRiskZeroRows;
        return r;
    }
    // With both column totals above zero, the pooled risk pp lies strictly between 0 and 1, so the
    // pooled standard error is not zero.
    if (a + c == 0.0 || b + d == 0.0) {
        r.error = kRiskZeroColumns;
        return r;
    }

    const double p1 = a / r1, p2 = c / r2;
    r.rd = p1 - p2;
    // For 10 90 / 5 95 the risks are 0.1 and 0.05, se is about 0.037 and the limits are about
    // -0.023 and 0.123. A risk of 0 or 1 adds nothing to se: 10 0 / 0 10 gives se = 0 and both
    // limits equal to rd = 1.
    const double se = std::sqrt(p1 * (1.0 - p1) / r1 + p2 * (1.0 - p2) / r2);
    r.rdlow = r.rd - 1.96 * se;
    r.rdhigh = r.rd + 1.96 * se;
    const double pp = (a + c) / n;
    r.zpooled = finiteOrNaN(r.rd / std::sqrt(pp * (1.0 - pp) * (1.0 / r1 + 1.0 / r2)));
    r.ppooled = twosided(r.zpooled);
    // Both risks 0 or 1 give SE = 0 and RD = 0: no z.
    r.zunpooled = se > 0.0 ? r.rd / se : kNaN;
    r.punpooled = twosided(r.zunpooled);

    // A zero cell leaves ln RR or ln OR or their standard errors undefined.
    r.rr = finiteOrNaN(p1 / p2);
    // Standard error of ln RR. For 10 90 / 5 95 it is sqrt(0.28), about 0.529, so RR = 2 gets
    // limits of about 0.71 and 5.64.
    const double k = a > 0.0 && c > 0.0 ? std::sqrt(1.0 / a - 1.0 / r1 + 1.0 / c - 1.0 / r2) : kNaN;
    const bool rrok = std::isfinite(r.rr) && r.rr > 0.0 && std::isfinite(k);
    r.rrlow = rrok ? r.rr / std::exp(1.96 * k) : kNaN;
    r.rrhigh = rrok ? r.rr * std::exp(1.96 * k) : kNaN;
    r.zrr = rrok && k > 0.0 ? std::log(r.rr) / k : kNaN;
    r.prr = twosided(r.zrr);

    // With a or d zero and b and c positive the odds ratio is a valid 0 and is kept, while its
    // limits, z and p become NaN.
    r.odds = finiteOrNaN(a * d / (c * b));
    const bool orok = a > 0.0 && b > 0.0 && c > 0.0 && d > 0.0;
    const double w = orok ? std::sqrt(1.0 / a + 1.0 / b + 1.0 / c + 1.0 / d) : kNaN;
    r.orlow = orok ? r.odds / std::exp(1.96 * w) : kNaN;
    r.orhigh = orok ? r.odds * std::exp(1.96 * w) : kNaN;
    r.zor = orok ? std::log(r.odds) / w : kNaN;
    r.por = twosided(r.zor);
    return r;
}

// Call it only for a Result without error: a refused one still holds its initial zeros, which
// would print like real values.
std::string report(const Result& r)
{
    using numlib::num;
    auto interval = [](double lo, double hi) {
        return "<b>95% confidence:</b><ind x=\"150\">[" + num(lo, 4) + " .. " + num(hi, 4) + "]<br>";
    };
    std::string s = "<b>Risk difference:</b><ind x=\"150\">" + num(r.rd) + "<br>";
    s += interval(r.rdlow, r.rdhigh);
    s += "<b><i>z pooled:</i></b><ind x=\"150\">" + num(r.zpooled) + "<br>";
    s += "<b><i>p</i> (same):</b><ind x=\"150\">" + num(r.ppooled) + "<br>";
    s += "<b><i>z unpooled:</i></b><ind x=\"150\">" + num(r.zunpooled) + "<br>";
    s += "<b><i>p</i> (same):</b><ind x=\"150\">" + num(r.punpooled) + "<br>";
    s += "<hr><br>";
    s += "<b>Risk ratio:</b><ind x=\"150\">" + num(r.rr) + "<br>";
    s += interval(r.rrlow, r.rrhigh);
    s += "<b><i>z:</i></b><ind x=\"150\">" + num(r.zrr) + "<br>";
    s += "<b><i>p</i> (ratio=1):</b><ind x=\"150\">" + num(r.prr) + "<br><hr><br>";
    s += "<b>Odds ratio:</b><ind x=\"150\">" + num(r.odds) + "<br>";
    s += interval(r.orlow, r.orhigh);
    s += "<b><i>z:</i></b><ind x=\"150\">" + num(r.zor) + "<br>";
    s += "<b><i>p</i> (ratio=1):</b><ind x=\"150\">" + num(r.por) + "<br>";
    return s;
}

} // namespace univariate::riskodds
