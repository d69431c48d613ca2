/*
 * Correlates two columns of paired angles and words the result as an HTML report. compute turns
 * degrees into radians, takes each column's mean direction and correlates the sines of the
 * deviations from it; report only formats the Result. When there is nothing to correlate, the
 * Result is marked undefined and not as an error, so it can still be reported.
 */
#include "geometry/circcorr.h"

#include "base/refusals.h"
#include "geometry/circone.h"
#include "numlib/reportwriter.h"
#include "numlib/specfun.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace geometry::circcorr {

namespace {

constexpr double kPi = std::numbers::pi;

// The mean direction; NaN when the angles cancel (a resultant within
// rounding of 0, as for opposite angles in equal numbers): it has none.
double meanradians(const TarrayE& a, std::int32_t N)
{
    double S = 0.0, C = 0.0;
    for (std::int32_t i = 1; i <= N; ++i) {
        S += std::sin(a[i]);
        C += std::cos(a[i]);
    }
    if (std::hypot(S, C) <= 1e-12 * N)
        return std::numeric_limits<double>::quiet_NaN();
    return circone::meandirection(S, C);
}

} // namespace

Result compute(const Input& input, const Options& options)
{
    Result r;
    r.name1 = input.name1;
    r.name2 = input.name2;
    // Element 0 is unused, so N is the size less one; an empty vector gives -1 and is refused
    // below.
    r.N = static_cast<std::int32_t>(input.vec1.size()) - 1;
    if (r.N < 2 || input.vec2.size() != input.vec1.size()) {
        r.error = base::kMoreThanOnePair;
        return r;
    }
    const std::int32_t N = r.N;
    // Doubling makes both ends of an axis one direction: 10 and 190 become 20 and 380, which
    // coincide. The means are divided by the same factor afterwards.
    const int factor = options.axial ? 2 : 1;
    TarrayE a(N + 1), b(N + 1);
    for (std::int32_t i = 1; i <= N; ++i) {
        a[i] = factor * input.vec1[i] * kPi / 180.0;
        b[i] = factor * input.vec2[i] * kPi / 180.0;
    }
    const double abar = meanradians(a, N);
    const double bbar = meanradians(b, N);
    r.mean1 = abar * 180.0 / kPi / factor;
    r.mean2 = bbar * 180.0 / kPi / factor;
    // Without a mean direction there are no deviations from it to correlate.
    if (std::isnan(abar) || std::isnan(bbar)) {
        r.defined = false;
        return r;
    }
    // The sine of a deviation needs no wrapping: differences of 350 and -10 degrees give the same
    // value.
    double st = 0.0, ss = 0.0, tt = 0.0, sstt = 0.0;
    for (std::int32_t i = 1; i <= N; ++i) {
        const double s = std::sin(a[i] - abar);
        const double t = std::sin(b[i] - bbar);
        st += s * t;
        ss += s * s;
        tt += t * t;
        sstt += s * s * t * t;
    }
    const double l20 = ss / N, l02 = tt / N, l22 = sstt / N;
    // All angles of a column equal modulo a half turn leave nothing to
    // correlate; what remains of the sums then is rounding.
    const double tiny = 1e-24 * N;
    // l22 is tested on its own because it can vanish while both spreads do not, when each pair has
    // one deviation of 0; it is the divisor in T.
    r.defined = ss > tiny && tt > tiny && l22 > 1e-24 * l20 * l02;
    if (r.defined) {
        r.R = st / std::sqrt(ss * tt);
        r.T = r.R * std::sqrt(N * l20 * l02 / l22);
        // The two-sided normal probability of T: |T| = 1.96 gives about 0.05.
        r.p = numlib::erfcomp(std::fabs(r.T) / std::sqrt(2.0));
    }
    return r;
}

std::string report(const Result& r)
{
    using numlib::num;
    numlib::ReportWriter w;
    const auto na = [&r](double x) { return r.defined ? num(x, 5) : std::string("NA"); };
    w.text("<i><b>").plain(r.name1).text("</b></i>").tab(200).text("<i><b>").plain(r.name2).text("</b></i><br><br>");
    w.text("<b><i>N</i>:</b>").tab(100).text(std::to_string(r.N)).text("<br>");
    // Each mean is judged by itself, so one column's mean is still printed when only the other has
    // none.
    const auto mean = [](double x) { return std::isnan(x) ? std::string("NA") : numlib::num(x, 5); };
    w.text("<b>Mean:</b>").tab(100).text(mean(r.mean1)).tab(200).text("<b>Mean:</b>").tab(310).text(mean(r.mean2));
    w.text("<br><br>");
    w.text("<b>Circular correlation coefficient <i>R</i> :</b>").tab(250).text(na(r.R)).text("<br><br>");
    w.text("<b>Jammalamadaka-Sengupta test for circular correlation</b><br>");
    w.text("<b><i>T</i> :</b>")
        .tab(100)
        .text(na(r.T))
        .tab(200)
        .text("<b><i>p</i> (uncorr):</b>")
        .tab(310)
        .text(na(r.p));
    w.text("<br>");
    return w.str();
}

} // namespace geometry::circcorr
