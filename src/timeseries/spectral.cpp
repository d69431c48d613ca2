/*
 * Computes the normalised power of unevenly timed samples and how likely its highest peak is by
 * chance. Pairs go through prepare first, which centres, sorts and detrends them; period then
 * sweeps evenly spaced frequencies with one rotating phase per point and passes the peak to
 * falseAlarm. The series and result arrays count from 1 with slot 0 unused, while the per-point
 * work vectors count from 0.
 */
#include "timeseries/spectral.h"

#include "numlib/descstat.h"
#include "numlib/fourier.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace timeseries::spectral {

double falseAlarm(double peak, double effm)
{
    const double expy = std::exp(-peak);
    const double prob = effm * expy;
    return prob > 0.01 ? 1.0 - std::pow(1.0 - expy, effm) : prob;
}

std::string prepare(series::Pairs& pairs)
{
    series::centreAndSort(pairs);
    // After sorting, equal first and last times mean that all are equal; this is tested before the
    // line fit, which needs a spread of times.
    if (pairs.t[pairs.n] == pairs.t[1])
        return "All time values are identical";
    numlib::detrendlinear(pairs.t, pairs.x, pairs.n);
    if (numlib::varvec(pairs.x) <= 0.0)
        return "Zero variance in column";
    return {};
}

Result period(const TarrayE& x, const TarrayE& y, std::int32_t n, double ofac, double hifac,
              const base::ProgressCallback& progress)
{
    Result r;
    // With ofac 8, hifac 2 and 100 values this gives 800 frequencies; nout steps of fstep end at
    // fhi.
    r.nout = static_cast<std::int32_t>(0.5 * ofac * hifac * n);
    r.px.assign(static_cast<std::size_t>(r.nout) + 1, 0.0);
    r.py.assign(static_cast<std::size_t>(r.nout) + 1, 0.0);

    TarrayE values(y.begin(), y.begin() + n + 1);
    const double ave = numlib::meanvec(values);
    const double var = numlib::varvec(values);
    double xmin = x[1];
    double xmax = x[1];
    for (std::int32_t j = 1; j <= n; ++j) {
        xmin = std::min(xmin, x[j]);
        xmax = std::max(xmax, x[j]);
    }
    const double span = xmax - xmin;
    const double centre = 0.5 * (xmax + xmin);
    const double fhi = hifac * 0.5 * n / span;
    const double fstep = 1.0 / (ofac * span);

    // Per point: the rotation by one frequency step and the phase at the first.
    const auto count = static_cast<std::size_t>(n);
    std::vector<double> wr(count), wi(count), cr(count), si(count), dy(count);
    for (std::size_t j = 0; j < count; ++j) {
        const double a = 2.0 * std::numbers::pi * (x[j + 1] - centre) * fstep;
        const double half = std::sin(0.5 * a);
        // Equals cos(a) - 1, written through the half angle so that small steps lose no digits to
        // cancellation.
        wr[j] = -2.0 * half * half;
        wi[j] = std::sin(a);
        cr[j] = std::cos(a);
        si[j] = wi[j];
        dy[j] = y[j + 1] - ave;
    }

    double pymax = 0.0;
    double f = fstep;
    for (std::int32_t i = 1; i <= r.nout; ++i) {
        if (i % 100 == 0)
            base::step(progress, i, r.nout);
        r.px[i] = f;
        double sumsh = 0.0;
        double sumc = 0.0;
        for (std::size_t j = 0; j < count; ++j) {
            sumsh += si[j] * cr[j];
            sumc += (cr[j] - si[j]) * (cr[j] + si[j]);
        }
        // Shifting the phases by tau makes the cosine and sine terms orthogonal, so their two
        // powers can simply be added.
        const double tau = 0.5 * std::atan2(2.0 * sumsh, sumc);
        const double ct = std::cos(tau);
        const double st = std::sin(tau);
        double cc2 = 0.0, ss2 = 0.0, yc = 0.0, ys = 0.0;
        for (std::size_t j = 0; j < count; ++j) {
            const double cc = cr[j] * ct + si[j] * st;
            const double ss = si[j] * ct - cr[j] * st;
            cc2 += cc * cc;
            ss2 += ss * ss;
            yc += dy[j] * cc;
            ys += dy[j] * ss;
            // The sine update still needs the old cosine after cr[j] is overwritten.
            const double c = cr[j];
            cr[j] = (c * wr[j] - si[j] * wi[j]) + c;
            si[j] = (si[j] * wr[j] + c * wi[j]) + si[j];
        }
        r.py[i] = 0.5 * (yc * yc / cc2 + ys * ys / ss2) / var;
        // On a tie the higher frequency wins; if none qualifies, jmax and pymax stay 0.
        if (r.py[i] >= pymax && f <= 0.49 * fhi) {
            r.jmax = i;
            pymax = r.py[i];
        }
        f += fstep;
    }

    const double effm = 2.0 * r.nout / ofac;
    r.prob = falseAlarm(pymax, effm);
    r.sig001 = std::log(effm) - std::log(0.01);
    // Solves 1 - (1 - e^-p)^effm = 0.05 for p; effm 200 gives about 8.27, against 9.90 for the
    // 0.01 level.
    r.sig005 = -std::log(1.0 - std::exp(std::log(0.95) / effm));
    return r;
}

} // namespace timeseries::spectral
