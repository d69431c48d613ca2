/*
 * Computes the sunlight reaching a latitude from three orbital values and builds a table of it
 * over time. plan turns a request into options or a refusal; computeSeries then walks the times,
 * interpolates the orbit and picks one formula by mode. Both daily modes and the monthly mean end
 * in cwj, which wants a true longitude, so mean longitudes pass through moyvrai first. The annual
 * mean depends on eccentricity alone. wjour, wjcal and wmcal add pi to the perihelion angle, and
 * the functions below them expect it added.
 */
#include "timeseries/insolation.h"

#include "base/messages.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <numbers>

namespace timeseries::insolation {

namespace {
constexpr double pi = std::numbers::pi;
}

double cwj(double wd, double e, double pibar, double eps, double phi)
{
    // rho is the distance to the Sun in units of the orbit's semi-major axis; the result falls
    // with its square.
    const double rho = (1.0 - e * e) / (1.0 + e * std::cos(wd - pibar));
    const double delta = std::asin(std::sin(eps) * std::sin(wd));
    const double b = pi / 2.0 - std::fabs(delta);
    // Here the Sun rises and sets, and the strict bounds keep the acos argument between -1 and 1.
    // At the equator on an equinox h0 is pi / 2, so with rho 1 the result is 1368 / pi, about 435.
    if (-b < phi && phi < b) {
        const double h0 = std::acos(-std::tan(phi) * std::tan(delta));
        return solarConstant * (h0 * std::sin(phi) * std::sin(delta) + std::cos(phi) * std::cos(delta) * std::sin(h0)) /
               (pi * rho * rho);
    }
    // The Sun stays up all day: for latitudes within pi / 2 either way, phi and delta then share a
    // sign and the product is not negative. What remains after this is polar night.
    if (phi >= pi / 2.0 - delta || phi <= -(pi / 2.0 + delta))
        return solarConstant * std::sin(phi) * std::sin(delta) / (rho * rho);
    return 0.0;
}

double vraimoy(double hl, double e, double pibar)
{
    const double v = hl - pibar;
    const double beta = std::sqrt(1.0 - e * e);
    const double e2 = e * e;
    const double e3 = e2 * e;
    return hl - 2.0 * (e / 2.0 + e3 / 8.0) * (1.0 + beta) * std::sin(v) -
           (e2 / 4.0) * (0.5 + beta) * std::sin(2.0 * v) + e3 * (1.0 / 3.0 + beta) * std::sin(3.0 * v);
}

double moyvrai(double hlm, double e, double pibar)
{
    const double u = hlm - pibar;
    const double e2 = e * e;
    const double e3 = e2 * e;
    // The first term dominates: at e = 0.0167 it reaches about 0.033 radians, or 1.9 degrees. A
    // circular orbit returns hlm unchanged.
    return hlm + (2.0 * e - e3 / 4.0) * std::sin(u) + 1.25 * e2 * std::sin(2.0 * u) +
           (13.0 / 12.0) * e3 * std::sin(3.0 * u);
}

double wjour(double dateDegrees, double e, double eps, double varpi, double phi)
{
    return cwj(dateDegrees * pi / 180.0, e, varpi + pi, eps, phi);
}

double wjcal(double dateDegrees, double e, double eps, double varpi, double phi)
{
    const double p = varpi + pi;
    // The mean longitude where the true one is 0, which is the equinox the date is counted from.
    const double hlm0 = vraimoy(0.0, e, p);
    const double hl = moyvrai(dateDegrees * pi / 180.0 + hlm0, e, p);
    return cwj(hl, e, p, eps, phi);
}

double integrand(const Integrand& c, double hlm)
{
    return cwj(moyvrai(hlm, c.e, c.pibar), c.e, c.pibar, c.eps, c.phi);
}

double polint(const double* xa, const double* ya, int n, double x, double& dy)
{
    double c[10];
    double d[10];
    int ns = 1;
    double dif = std::fabs(x - xa[0]);
    for (int i = 1; i <= n; ++i) {
        const double dift = std::fabs(x - xa[i - 1]);
        if (dift < dif) {
            ns = i;
            dif = dift;
        }
        c[i - 1] = ya[i - 1];
        d[i - 1] = ya[i - 1];
    }
    double y = ya[ns - 1];
    --ns;
    dy = 0.0;
    for (int m = 1; m < n; ++m) {
        for (int i = 1; i <= n - m; ++i) {
            const double ho = xa[i - 1] - x;
            const double hp = xa[i + m - 1] - x;
            const double w = c[i] - d[i - 1];
            // Positive as long as the abscissas fall, as the ones from qromb do.
            double den = ho - hp;
            if (den <= 0.0)
                den = 1e-9;
            den = w / den;
            d[i - 1] = hp * den;
            c[i - 1] = ho * den;
        }
        // Follows the path through the table that starts at the nearest point. With qromb's five
        // points and x = 0 the last one is nearest, so the corrections are d[3], d[2], d[1] and
        // d[0].
        if (2 * ns < n - m) {
            dy = c[ns];
        } else {
            dy = d[ns - 1];
            --ns;
        }
        y += dy;
    }
    return y;
}

namespace {

// One trapezoid refinement: stage 1 the two ends, then the midpoints of the
// previous stage's intervals.
void trapzd(const Integrand& c, double a, double b, double& s, int stage, int& points)
{
    if (stage == 1) {
        s = 0.5 * (b - a) * (integrand(c, a) + integrand(c, b));
        points = 1;
        return;
    }
    // points counts the intervals so far and s holds their estimate, so stages must run in order
    // with both kept: stages 2, 3 and 4 add 1, 2 and 4 midpoints.
    const double del = (b - a) / points;
    double x = a + 0.5 * del;
    double sum = 0.0;
    for (int j = 0; j < points; ++j, x += del)
        sum += integrand(c, x);
    s = 0.5 * (s + (b - a) * sum / points);
    points *= 2;
}

} // namespace

Quadrature qromb(const Integrand& c, double a, double b)
{
    constexpr int stages = 20;
    constexpr int k = 5;
    double s[stages + 1] = {};
    double h[stages + 1] = {};
    h[0] = 1.0;
    int points = 0;
    Quadrature q;
    for (int j = 1; j <= stages; ++j) {
        trapzd(c, a, b, s[j - 1], j, points);
        if (j >= k) {
            double dss = 0.0;
            q.value = polint(h + j - k, s + j - k, k, 0.0, dss);
            // In a month of polar night value and correction are both 0, and <= accepts that at
            // stage 5; a strict test would go through all 20 stages.
            if (std::fabs(dss) <= 1e-6 * std::fabs(q.value))
                return q;
        }
        // trapzd refines in place, so the next slot starts from this estimate. h falls by 4 while
        // the step halves because it stands for the squared step, in which the trapezoid error is
        // a power series.
        s[j] = s[j - 1];
        h[j] = h[j - 1] / 4.0;
    }
    q.converged = false;
    return q;
}

MonthMean wmcal(int month, double e, double eps, double varpi, double phi)
{
    const Integrand c{phi, eps, e, varpi + pi};
    const double hlm0 = vraimoy(0.0, e, c.pibar);
    const double a = hlm0 + (month - 4) * 30.0 * pi / 180.0;
    const double b = a + pi / 6.0;
    const Quadrature q = qromb(c, a, b);
    // Divides by the interval's length, pi / 6, to turn the integral into a mean.
    return MonthMean{q.value / 30.0 / pi * 180.0, q.converged};
}

double wam(double e)
{
    return solarConstant / (4.0 * std::sqrt(1.0 - e * e));
}

} // namespace timeseries::insolation

namespace timeseries::insolation {

Planned plan(const Request& r)
{
    Planned p;
    const std::pair<const base::RealOption*, double> values[] = {{&kStart, r.start},
                                                                 {&kEnd, r.end},
                                                                 {&kStep, r.step},
                                                                 {&kLatitude, r.latitude},
                                                                 {&kTrueLongitude, r.trueLongitude},
                                                                 {&kMeanLongitude, r.meanLongitude}};
    for (const auto& [option, value] : values)
        if (p.error.empty())
            p.error = option->refusal(value);
    // Times run upward from the start: a later start would leave the loaded data.
    if (p.error.empty() && r.start > r.end)
        p.error = "Start time must not be later than end time";
    // Both ends count: -2 to 0 in steps of 1000 years is 2001 rows, and -1 to 0 in steps of 1 year
    // is 1000001, one too many. The count stays a double until the limit is checked, so a huge one
    // never reaches the integer cast.
    const double rows = std::trunc(std::fabs(r.end * 1e6 - r.start * 1e6) / std::fabs(r.step) + 1.0);
    if (p.error.empty() && rows > static_cast<double>(kMaxRows))
        p.error = kTooManyRows;
    if (!p.error.empty())
        return p;
    SeriesOptions& o = p.options;
    o.mode = r.mode;
    o.startYears = r.start * 1e6;
    o.stepYears = r.step;
    o.count = static_cast<std::int64_t>(rows);
    o.phi = r.latitude * std::numbers::pi / 180.0;
    o.longitude = r.mode == Mode::TrueLongitude ? r.trueLongitude : r.meanLongitude;
    o.month = r.month;
    return p;
}

Series computeSeries(orbital::OrbitalData data, const SeriesOptions& o, const base::ProgressCallback& progress)
{
    Series s;
    if (o.count > kMaxRows) {
        s.error = kTooManyRows;
        return s;
    }
    // A negative count gives an empty table.
    const auto n = static_cast<std::size_t>(std::max<std::int64_t>(0, o.count));
    s.kyr.reserve(n);
    s.w.reserve(n);
    data.resetInterpolation();
    double t = o.startYears;
    for (std::size_t i = 0; i < n; ++i) {
        if ((i & 1023) == 0)
            base::step(progress, static_cast<std::int64_t>(i), static_cast<std::int64_t>(n));
        const orbital::Orbit orb = data.interpolate(t);
        // The jump of this angle at pi does no harm, as the formulas use it only inside sines and
        // cosines.
        const double varpi = std::atan2(orb.sinVarpi, orb.cosVarpi);
        double w = 0.0;
        switch (o.mode) {
        case Mode::TrueLongitude:
            w = wjour(o.longitude, orb.e, orb.eps, varpi, o.phi);
            break;
        case Mode::MeanLongitude:
            w = wjcal(o.longitude, orb.e, orb.eps, varpi, o.phi);
            break;
        case Mode::Month: {
            const MonthMean m = wmcal(o.month, orb.e, orb.eps, varpi, o.phi);
            // One month short of the tolerance marks the whole series, and its row keeps the last
            // estimate.
            s.tooManySteps = s.tooManySteps || !m.converged;
            w = m.value;
            break;
        }
        case Mode::AnnualMean:
            w = wam(orb.e);
            break;
        }
        s.kyr.push_back(t * 0.001);
        s.w.push_back(w);
        t += o.stepYears;
    }
    if (s.tooManySteps)
        base::showError(kTooManySteps);
    return s;
}

} // namespace timeseries::insolation
