/*
 * Turns an unevenly sampled series into a spectrum together with the levels that AR(1) noise of
 * the same persistence would reach. Control runs from prepare, which sorts and refuses bad pairs,
 * through check to compute, where the order matters: the data's spectrum, the persistence time,
 * the surrogates built from it, their rescaled spectra, the bias correction, and last the levels
 * and the runs test. One Spectrum object serves data and surrogates alike, since they share the
 * sample times. Series and results count from 1 with element 0 unused, while the tables inside
 * Spectrum count from 0.
 */
#include "timeseries/redfit.h"

#include "base/messages.h"
#include "base/platformrandom.h"
#include "numlib/descstat.h"
#include "numlib/distrib.h"
#include "numlib/fourier.h"
#include "numlib/minimize1d.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <numbers>

namespace timeseries::redfit {

namespace {

constexpr double kTwoPi = 6.283185307179586;
// Both tables are indexed by window number and must keep the order of kWindowNames; a list that is
// too short would compile and be padded with zeros.
constexpr double kC50[kWindowCount] = {0.5, 0.344, 0.167, 0.25, 0.096};
constexpr double kBandwidth[kWindowCount] = {1.21, 1.59, 2.0, 1.78, 2.26};

// Times and values of segment s, the values detrended.
void segment(const TarrayE& t, const TarrayE& x, std::int32_t s, std::int32_t nseg, TarrayE& ts, TarrayE& xs)
{
    const std::int32_t ofs = segmentOffset(s, nseg);
    // Copies nseg + 1 elements so that the segment lands on 1..nseg; element 0 is merely the
    // neighbour before it and is cleared below. For nseg = 64, segment 2 has offset 32 and takes
    // points 33 to 96.
    ts.assign(t.begin() + ofs, t.begin() + ofs + nseg + 1);
    xs.assign(x.begin() + ofs, x.begin() + ofs + nseg + 1);
    ts[0] = 0.0;
    xs[0] = 0.0;
    numlib::detrendlinear(ts, xs, nseg);
}

} // namespace

// Several segments can meet an estimation problem, but the user sees the first warning of a
// computation and the later ones are dropped, whatever their text.
void Flags::warn(const char* text)
{
    if (!showerr)
        return;
    showerr = false;
    base::showWarning(text);
}

// Half-overlapping segments cover (n50 + 1) / 2 segment lengths, hence the formula for nseg. With
// np = 96, n50 = 2, unit spacing, ofac = 2 and hifac = 1, nseg is 192 / 3 = 64, df is 1 / 128 and
// nfreq is 0.5 * 128 + 1 = 65, so the top frequency is 64 / 128 = 0.5, the Nyquist frequency of
// the mean spacing.
Geometry geometry(const TarrayE& t, std::int32_t np, std::int32_t n50, double ofac, double hifac)
{
    Geometry g;
    g.avgdt = (t[np] - t[1]) / (np - 1);
    g.nseg = static_cast<std::int32_t>(2.0 * np / (n50 + 1));
    g.df = 1.0 / (ofac * g.avgdt * g.nseg);
    // NaN or beyond int32 for spans at the ends of the double range: no
    // frequencies, which the caller refuses.
    const double frequencies = hifac / (2.0 * g.avgdt) / g.df + 1.0;
    // The range is tested before the cast because converting a NaN or an out-of-range double to an
    // integer is undefined; a NaN fails the first comparison.
    g.nfreq = frequencies >= 0.0 && frequencies < 2147483647.0 ? static_cast<std::int32_t>(frequencies) : 0;
    return g;
}

std::vector<double> winwgt(const TarrayE& t, std::int32_t n, int iwin)
{
    std::vector<double> w(static_cast<std::size_t>(n), 1.0);
    const double nn = n;
    const double fac1 = nn / 2.0 - 0.5;
    const double fac2 = 1.0 / (nn / 2.0 + 0.5);
    const double span = t[n] - t[1];
    double sumw2 = 0.0;
    for (std::int32_t j = 1; j <= n; ++j) {
        // The taper follows the position in time, not the index, so uneven gaps are weighted
        // correctly along the segment. jeff runs from 0 at the first time to n at the last; a zero
        // span would divide by zero, which strictly increasing times rule out.
        const double jeff = nn * (t[j] - t[1]) / span;
        double v = 1.0;
        switch (iwin) {
        case 1:
            // For n = 9, fac1 is 4 and fac2 is 0.2, so the first point gets 1 - 0.8^2 = 0.36 and
            // the last, with jeff = 9, gets 0.
            v = 1.0 - std::pow((jeff - fac1) * fac2, 2);
            break;
        case 2:
            v = 0.5 * (1.0 - std::cos(kTwoPi * jeff / (nn - 1.0)));
            break;
        case 3:
            v = 1.0 - std::fabs((jeff - fac1) * fac2);
            break;
        case 4:
            v = 0.4243801 - 0.4973406 * std::cos(kTwoPi * jeff / (nn - 1.0)) +
                0.0782793 * std::cos(2.0 * kTwoPi * jeff / (nn - 1.0));
            break;
        default:
            break;
        }
        w[static_cast<std::size_t>(j - 1)] = v;
        sumw2 += v * v;
    }
    // Brings the mean squared weight to 1, so the choice of window does not change the overall
    // power level of the spectrum.
    const double scale = std::sqrt(nn / sumw2);
    for (double& v : w)
        v *= scale;
    return w;
}

double getdof(int iwin, std::int32_t n50)
{
    // Overlapping segments are correlated, so the average has fewer than 2 * n50 degrees of
    // freedom. For the rectangle, c2 is 0.5: one segment gives 2 / (1 + 0.5 - 0.5) = 2, two give 4
    // / 1.25 = 3.2 instead of 4.
    const double c = kC50[std::clamp(iwin, 0, kWindowCount - 1)];
    const double c2 = 2.0 * c * c;
    return 2.0 * n50 / (1.0 + c2 - c2 / n50);
}

double winbw(int iwin, double df, double ofac)
{
    if (iwin < 0 || iwin >= kWindowCount)
        return 0.0;
    // df * ofac undoes the oversampling: a finer frequency grid does not narrow the window's
    // bandwidth.
    return df * ofac * kBandwidth[iwin];
}

// The times are held by reference, so the array passed as t must outlive this object. Row (s, k)
// of the cosine and sine tables starts at sk * pts, and computeBatch relies on the same layout.
Spectrum::Spectrum(const TarrayE& t, std::int32_t np, double ofac, double hifac, std::int32_t n50, int iwin)
    : m_t(t), m_np(np), m_ofac(ofac), m_n50(n50), m_geo(redfit::geometry(t, np, n50, ofac, hifac))
{
    const std::int32_t nseg = m_geo.nseg;
    const std::int32_t nfreq = m_geo.nfreq;
    const auto segs = static_cast<std::size_t>(n50);
    const auto pts = static_cast<std::size_t>(nseg);
    const auto frqs = static_cast<std::size_t>(nfreq);
    const double wz = kTwoPi * m_geo.df;
    m_ww.resize(segs * pts);
    m_tcos.assign(segs * frqs * pts, 0.0);
    m_tsin.assign(segs * frqs * pts, 0.0);
    m_rc2.assign(segs * frqs, 0.0);
    m_rs2.assign(segs * frqs, 0.0);
    m_cross.assign(segs * frqs, 0);
    TarrayE ts(pts + 1, 0.0);
    for (std::int32_t s = 1; s <= n50; ++s) {
        const std::int32_t ofs = segmentOffset(s, nseg);
        for (std::int32_t j = 1; j <= nseg; ++j)
            ts[static_cast<std::size_t>(j)] = t[ofs + j];
        const std::vector<double> w = winwgt(ts, nseg, iwin);
        std::copy(w.begin(), w.end(), m_ww.begin() + static_cast<std::ptrdiff_t>((s - 1) * pts));
        // Frequency zero has no phase to fit; its table rows stay zero and computeBatch derives
        // that power from the plain sum of the values.
        for (std::int32_t k = 2; k <= nfreq; ++k) {
            const double omega = (k - 1) * wz;
            double c = 0, sn = 0, tc = 0, tsn = 0;
            for (std::int32_t j = 1; j <= nseg; ++j) {
                const double arg = 2.0 * omega * ts[j];
                const double ca = std::cos(arg);
                const double sa = std::sin(arg);
                c += ca;
                sn += sa;
                tc += ts[j] * ca;
                tsn += ts[j] * sa;
            }
            // theta is twice the Lomb-Scargle phase shift, which makes the cosine and sine columns
            // orthogonal on uneven times. When both sums vanish, atan2 of them would be rounding
            // noise, so the time-weighted sums supply the limit instead. Times 1, 2, 3, 4 with
            // omega = pi / 2 are such a case: the cosines are -1, 1, -1, 1.
            const double theta = std::fabs(sn) > 1e-4 || std::fabs(c) > 1e-4 ? std::atan2(sn, c) : std::atan2(-tc, tsn);
            const double wtau = 0.5 * theta;
            const std::size_t sk = (static_cast<std::size_t>(s - 1) * frqs + static_cast<std::size_t>(k - 1));
            double* tcos = m_tcos.data() + sk * pts;
            double* tsin = m_tsin.data() + sk * pts;
            double c2 = 0, s2 = 0, cross = 0;
            for (std::int32_t j = 1; j <= nseg; ++j) {
                const double arg = omega * ts[j] - wtau;
                const double cv = std::cos(arg);
                const double sv = std::sin(arg);
                tcos[j - 1] = cv;
                tsin[j - 1] = sv;
                c2 += cv * cv;
                s2 += sv * sv;
                cross += ts[j] * cv * sv;
            }
            // The squares of both columns add up to nseg and the phase gives the cosines the
            // larger share, so c2 is about nseg / 2 or more. Only the sine sum can vanish and
            // needs a test.
            m_rc2[sk] = 1.0 / std::sqrt(c2);
            // On evenly spaced times the sines vanish at the Nyquist frequency. m_rs2 then keeps
            // its initial 0, which computeBatch takes as the marker for this case.
            if (s2 > 1e-4)
                m_rs2[sk] = 1.0 / std::sqrt(s2);
            else
                m_cross[sk] = std::fabs(cross) > 1e-8 ? 1 : 0;
        }
    }
}

void Spectrum::compute(const TarrayE& x, TarrayE& frq, TarrayE& gxx) const
{
    const TarrayE* one = &x;
    computeBatch(&one, 1, &gxx);
    frq.assign(gxx.size(), 0.0);
    // Index 1 is frequency 0 and index 2 is df, which compute in this namespace reads back as the
    // frequency step.
    for (std::size_t k = 1; k < frq.size(); ++k)
        frq[k] = static_cast<double>(k - 1) * m_geo.df;
}

// count must not exceed kBatch, the size of the stack arrays for the sums. The outputs are resized
// and zeroed first, because each segment adds its power to them.
void Spectrum::computeBatch(const TarrayE* const* xs, int count, TarrayE* gxx) const
{
    const std::int32_t nseg = m_geo.nseg;
    const auto pts = static_cast<std::size_t>(nseg);
    const auto frqs = static_cast<std::size_t>(m_geo.nfreq);
    const double rsqrt2 = 1.0 / std::sqrt(2.0);
    const double rsqrtn = 1.0 / std::sqrt(static_cast<double>(nseg));
    const auto nb = static_cast<std::size_t>(count);
    for (std::size_t b = 0; b < nb; ++b)
        gxx[b].assign(frqs + 1, 0.0);
    // Tapered values of the batch, point by point: xv[j * nb + b].
    std::vector<double> xv(pts * nb);
    double sumx[kBatch];
    TarrayE ts;
    TarrayE seg;
    for (std::int32_t s = 1; s <= m_n50; ++s) {
        const double* w = m_ww.data() + static_cast<std::size_t>(s - 1) * pts;
        for (std::size_t b = 0; b < nb; ++b) {
            // The trend is removed before the taper is applied. The times never change, but each
            // series has its own trend, so this part cannot come from the tables.
            segment(m_t, *xs[b], s, nseg, ts, seg);
            sumx[b] = 0;
            for (std::size_t j = 0; j < pts; ++j) {
                const double v = seg[j + 1] * w[j];
                xv[j * nb + b] = v;
                sumx[b] += v;
            }
            gxx[b][1] += sumx[b] * rsqrtn * sumx[b] * rsqrtn;
        }
        for (std::size_t k = 2; k <= frqs; ++k) {
            const std::size_t sk = static_cast<std::size_t>(s - 1) * frqs + (k - 1);
            const double* tcos = m_tcos.data() + sk * pts;
            const double* tsin = m_tsin.data() + sk * pts;
            double sc[kBatch] = {};
            double ss[kBatch] = {};
            for (std::size_t j = 0; j < pts; ++j) {
                const double cv = tcos[j];
                const double sv = tsin[j];
                // The values of all series at one point lie side by side, so the inner loop runs
                // over contiguous memory while a single cosine and sine pair is in use.
                const double* v = xv.data() + j * nb;
                for (std::size_t b = 0; b < nb; ++b) {
                    sc[b] += v[b] * cv;
                    ss[b] += v[b] * sv;
                }
            }
            for (std::size_t b = 0; b < nb; ++b) {
                const double ftrd = rsqrt2 * sc[b] * m_rc2[sk];
                double ftid;
                // The exact comparison holds because an entry is either the untouched 0 or the
                // reciprocal of a positive root.
                if (m_rs2[sk] == 0.0)
                    ftid = m_cross[sk] ? 0.0 : rsqrt2 * sumx[b] * rsqrtn;
                else
                    ftid = rsqrt2 * ss[b] * m_rs2[sk];
                gxx[b][k] += ftrd * ftrd + ftid * ftid;
            }
        }
    }
    // nseg * df * ofac equals 1 / avgdt, so the factor is 2 * avgdt / n50: it averages the
    // segments and gives a one-sided density. With the spacing 1 and two segments it is 1.
    const double scal = 2.0 / (m_n50 * static_cast<double>(nseg) * m_geo.df * m_ofac);
    for (std::size_t b = 0; b < nb; ++b)
        for (std::size_t k = 1; k <= frqs; ++k)
            gxx[b][k] *= scal;
}

double ls(double a, const TarrayE& t, const TarrayE& x, std::int32_t n)
{
    // The sign is split off because std::pow of a negative base with a fractional exponent is NaN,
    // and minls also searches below zero. With a = -0.5, a gap of 2 and a previous value of 1, the
    // prediction is -0.25.
    const double sign = a > 0 ? 1.0 : a < 0 ? -1.0 : 0.0;
    const double mag = std::fabs(a);
    double sum = 0;
    for (std::int32_t i = 2; i <= n; ++i) {
        const double d = x[i] - x[i - 1] * sign * std::pow(mag, t[i] - t[i - 1]);
        sum += d * d;
    }
    return sum;
}

// No mean is removed here, so the values must already be centred. The result is not confined to
// -1..1: x = 2, 1 gives 2 / 1 = 2, which is why tauest limits it.
double rhoest(std::int32_t n, const TarrayE& x)
{
    double num = 0, den = 0;
    for (std::int32_t i = 2; i <= n; ++i) {
        num += x[i] * x[i - 1];
        den += x[i] * x[i];
    }
    return num / den;
}

void avevar(const TarrayE& data, std::int32_t n, double& ave, double& vvar)
{
    ave = 0;
    for (std::int32_t i = 1; i <= n; ++i)
        ave += data[i];
    ave /= n;
    double s = 0, ep = 0;
    for (std::int32_t i = 1; i <= n; ++i) {
        const double d = data[i] - ave;
        ep += d;
        s += d * d;
    }
    // ep would be 0 in exact arithmetic; subtracting its square corrects the rounding error of the
    // mean. n must be at least 2.
    vvar = (s - ep * ep / n) / (n - 1);
}

MinLs minls(std::int32_t n, const TarrayE& t, const TarrayE& x, Flags& flags)
{
    constexpr double a1e = 0.367879441;
    constexpr double tol = 3e-8;
    // tauest rescales time so that the expected minimum lies near a1e, which is 1/e. The first
    // bracket spans the whole range; the others look for a further minimum above and below that
    // point.
    constexpr double brackets[3][3] = {{-2.0, a1e, 2.0}, {a1e, 0.5 * (a1e + 1.0), 2.0}, {-2.0, 0.5 * (a1e - 1.0), a1e}};
    MinLs m;
    const numlib::Function1 f = [&](double a) { return ls(a, t, x, n); };
    for (int b = 0; b < 3; ++b) {
        bool converged = true;
        m.f[b] = numlib::brentminimum(brackets[b][0], brackets[b][1], brackets[b][2], tol, m.a[b], f, converged, 1e-18);
        if (!converged) {
            base::showError("brent: exceed maximum iterations");
            flags.ierr = true;
        }
    }
    // On failure amin and multiple keep their defaults, 0 and false, so a caller has to test ierr
    // before using them.
    if (flags.ierr) {
        base::showError("Error in MINLS (call to brent)");
        return m;
    }
    const double a1 = m.a[0], a2 = m.a[1], a3 = m.a[2];
    // A side search that ends at a1e has run into the edge of its bracket and found nothing, and
    // one that agrees with the first search found the same minimum. With a single minimum at 0.5,
    // a2 is also 0.5 and a3 stops at a1e, so multiple stays false.
    m.multiple = (std::fabs(a2 - a1) > 1e-6 && std::fabs(a2 - a1e) > 1e-6) ||
                 (std::fabs(a3 - a1) > 1e-6 && std::fabs(a3 - a1e) > 1e-6);
    const double f1 = m.f[0], f2 = m.f[1], f3 = m.f[2];
    const double least = (f1 <= f2 && f1 <= f3) ? f1 : (f2 <= f1 && f2 <= f3) ? f2 : f3;
    m.amin = least == f2 ? a2 : least == f3 ? a3 : a1;
    return m;
}

std::optional<double> tauest(const TarrayE& t, const TarrayE& x, std::int32_t np, Flags& flags)
{
    TarrayE ts(static_cast<std::size_t>(np) + 1, 0.0);
    TarrayE xs(static_cast<std::size_t>(np) + 1, 0.0);
    // Reversing the order and negating the times keeps them increasing with the same gaps: 0, 1, 3
    // becomes -3, -1, 0.
    for (std::int32_t i = 1; i <= np; ++i) {
        ts[i] = -t[np - i + 1];
        xs[i] = x[np - i + 1];
    }
    double ave = 0, var = 0;
    avevar(xs, np, ave, var);
    if (!(var > 0.0))
        return std::nullopt; // a flat segment cannot be normalised
    const double sd = std::sqrt(var);
    for (std::int32_t i = 1; i <= np; ++i)
        xs[i] /= sd;
    const double dtavg = (ts[np] - ts[1]) / (np - 1);
    double rho = rhoest(np, xs);
    // The logarithm below needs a positive rho. The replacement merely sets the time scale of the
    // search, so the estimate goes on after the warning.
    if (rho <= 0) {
        rho = 0.05;
        flags.warn("Warning: rho estimation: < 0");
    } else if (rho > 1) {
        rho = 0.95;
        flags.warn("Warning: rho estimation: > 1");
    }
    // Makes the expected coefficient over one unit of scaled time 1/e. With rho = 0.5 and a mean
    // step of 2, scalt is 0.693 / 2 = 0.347, and a mean step becomes 0.693.
    const double scalt = -std::log(rho) / dtavg;
    for (std::int32_t i = 1; i <= np; ++i)
        ts[i] *= scalt;
    const MinLs m = minls(np, ts, xs, flags);
    if (flags.ierr) {
        base::showWarning("Error in MNILS");
        return std::nullopt;
    }
    if (m.multiple) {
        flags.warn("Estimation problem: LS function has > 1 minima");
        return std::nullopt;
    }
    if (m.amin <= 0) {
        flags.warn("Estimation problem: a_min =< 0");
        return std::nullopt;
    }
    if (m.amin >= 1) {
        flags.warn("Estimation problem: a_min >= 1");
        return std::nullopt;
    }
    // Undoes the scaling. Continuing that example, amin = 1/e gives tau = 1 / 0.347 = 2.89, and
    // exp(-2 / 2.89) returns 0.5. The limits on amin above keep its logarithm finite and negative.
    const double tau = -1.0 / (scalt * std::log(m.amin));
    return std::exp(-dtavg / tau);
}

std::optional<double> gettau(const TarrayE& t, const TarrayE& x, std::int32_t np, std::int32_t n50, Flags& flags)
{
    // Must stay the same formula as in geometry, or tau would be estimated on other segments than
    // the spectrum uses.
    const std::int32_t nseg = static_cast<std::int32_t>(2.0 * np / (n50 + 1));
    const double avgdt = (t[np] - t[1]) / (np - 1);
    TarrayE ts;
    TarrayE xs;
    double sum = 0;
    int count = 0;
    for (std::int32_t s = 1; s <= n50; ++s) {
        segment(t, x, s, nseg, ts, xs);
        const std::optional<double> rho = tauest(ts, xs, nseg, flags);
        // A failed minimiser ends the whole estimate, whereas a segment that merely gave no
        // coefficient is left out of the average.
        if (flags.ierr)
            return std::nullopt;
        if (!rho)
            continue;
        // Corrects the downward bias of a coefficient fitted to few points; nseg must exceed 4,
        // which check ensures for compute. With rho = 0.8, 64 points give 51.4 / 60 = 0.857, but
        // 10 points give 8.2 / 6 = 1.37, the kind of value the range test below rejects.
        sum += (*rho * (nseg - 1.0) + 1.0) / (nseg - 4.0);
        ++count;
    }
    if (count == 0)
        return std::nullopt;
    const double rhobar = sum / count;
    if (!(rhobar > 0.0 && rhobar < 1.0))
        return std::nullopt;
    return -avgdt / std::log(rhobar);
}

double Gauss::next()
{
    // Every accepted pair of uniforms yields two deviates, and the spare one is returned here
    // without touching the generator. Sharing one Gauss across all surrogates therefore fixes the
    // sequence they receive.
    if (iset) {
        iset = false;
        return gset;
    }
    base::PlatformRandom& rng = base::platformRandom();
    double g1, g2, r;
    do {
        g1 = 2.0 * rng.randomReal() - 1.0;
        g2 = 2.0 * rng.randomReal() - 1.0;
        r = g1 * g1 + g2 * g2;
    } while (r >= 1.0 || r == 0.0);
    const double f = std::sqrt(-2.0 * std::log(r) / r);
    gset = g1 * f;
    iset = true;
    return g2 * f;
}

void makear1(const TarrayE& t, std::int32_t np, double tau, TarrayE& red, Gauss& gauss)
{
    red.assign(static_cast<std::size_t>(np) + 1, 0.0);
    red[1] = gauss.next();
    for (std::int32_t i = 2; i <= np; ++i) {
        const double dt = t[i] - t[i - 1];
        // sigma^2 + decay^2 = 1, so the variance stays 1 over any gap and the series needs no
        // warm-up. A gap equal to tau gives decay 0.368 and sigma 0.930.
        const double sigma = std::sqrt(1.0 - std::exp(-2.0 * dt / tau));
        const double decay = std::exp(-dt / tau);
        red[i] = decay * red[i - 1] + sigma * gauss.next();
    }
}

void runsInterval(std::int32_t nout, std::int32_t& lo, std::int32_t& hi)
{
    // For 65 frequencies half is 5.70, the squares are 24.56 and 41.38, and the interval is 25 to
    // 41.
    const double half = std::sqrt(nout / 2.0);
    lo = static_cast<std::int32_t>(std::nearbyint(std::pow(1.0088719 * half - 0.79557086, 2)));
    hi = static_cast<std::int32_t>(std::nearbyint(std::pow(0.9955133 * half + 0.75751462, 2)));
}

Prepared prepare(series::Pairs pairs, bool timed)
{
    Prepared p;
    if (timed && pairs.n > kMaxPairs) {
        p.error = "Max N=6000 for REDFIT";
        return p;
    }
    series::centreAndSort(pairs);
    // Sorting has made equal times neighbours, so one pass over adjacent pairs finds every repeat.
    for (std::int32_t i = 2; i <= pairs.n; ++i)
        if (pairs.t[i] == pairs.t[i - 1]) {
            p.error = "Duplicate time values not supported";
            return p;
        }
    p.input.t = std::move(pairs.t);
    p.input.x = std::move(pairs.x);
    p.input.np = pairs.n;
    return p;
}

std::string check(const Input& input, const Options& options)
{
    const double ofac = options.ofac;
    // Written as a negated condition so that a NaN is refused too. Both settings are checked
    // before geometry divides by them.
    if (!(ofac == std::floor(ofac) && ofac >= static_cast<double>(kOversample.min) &&
          ofac <= static_cast<double>(kOversample.max)))
        return base::invalidValue(kOversample.name, kOversample.expected());
    if (std::string refused = kSegments.refusal(options.n50); !refused.empty())
        return refused;
    const Geometry g = geometry(input.t, input.np, options.n50, options.ofac, 1.0);
    // gettau divides by nseg - 4 and compute reads freq[2], so smaller layouts cannot be worked
    // on.
    if (g.nseg <= 4 || g.nfreq < 2)
        return "Too few points in each segment";
    // Multiplied as doubles, since the product can exceed an int32. 6000 points in one segment
    // need about 36 million entries at oversampling 2 and pass; at 8 they need about 144 million
    // and are refused.
    const double entries = static_cast<double>(g.nseg) * g.nfreq * options.n50;
    if (entries > static_cast<double>(kMaxTableEntries))
        return "Too many points for REDFIT with these settings";
    return {};
}

Result compute(const Input& input, const Options& options, const base::ProgressCallback& progress,
               const SurrogateSource& surrogates)
{
    Result r;
    r.error = check(input, options);
    if (!r.error.empty())
        return r;
    r.mctest = options.mctest;
    r.iwin = options.iwin;
    r.ofac = options.ofac;
    r.n50 = options.n50;
    const std::int32_t np = input.np;
    const Spectrum spectrum(input.t, np, options.ofac, 1.0, options.n50, options.iwin);
    const Geometry& g = spectrum.geometry();
    r.nseg = g.nseg;
    r.nout = g.nfreq;
    const std::int32_t nout = r.nout;
    const auto len = static_cast<std::size_t>(nout) + 1;
    spectrum.compute(input.x, r.freq, r.gxx);
    const double df = r.freq[2];
    const auto area = [nout, df](const TarrayE& s) {
        double sum = 0;
        for (std::int32_t k = 1; k <= nout; ++k)
            sum += s[k];
        return df * sum;
    };
    // The area under the data's spectrum, to which the surrogates and the theoretical curve are
    // scaled so that they can be compared with it.
    const double varx = area(r.gxx);

    Flags flags;
    const std::optional<double> tau = gettau(input.t, input.x, np, options.n50, flags);
    if (!tau) {
        r.error = kGettauFailed;
        return r;
    }
    r.tau = *tau;

    // Surrogates in the generator's order first, then their spectra in batches.
    const std::int32_t nsim = options.mctest ? 1000 : 1;
    std::vector<TarrayE> series(static_cast<std::size_t>(nsim));
    Gauss gauss;
    for (std::int32_t run = 1; run <= nsim; ++run) {
        TarrayE& red = series[static_cast<std::size_t>(run - 1)];
        // A supplied source receives an empty array and has to size it to at least np + 1
        // elements, because the spectrum copies segments from it.
        if (surrogates)
            surrogates(run, red);
        else
            makear1(input.t, np, r.tau, red, gauss);
    }
    std::vector<TarrayE> rows(static_cast<std::size_t>(nsim));
    TarrayE sum(len, 0.0);
    const TarrayE* batch[Spectrum::kBatch];
    for (std::int32_t first = 1; first <= nsim; first += Spectrum::kBatch) {
        // first - 1 advances in steps of kBatch, so progress comes every 100 runs just as long as
        // kBatch divides 100.
        if ((first - 1) % 100 == 0)
            base::step(progress, first - 1, nsim);
        const int count = std::min(Spectrum::kBatch, nsim - first + 1);
        for (int b = 0; b < count; ++b)
            batch[b] = &series[static_cast<std::size_t>(first - 1 + b)];
        spectrum.computeBatch(batch, count, &rows[static_cast<std::size_t>(first - 1)]);
        for (int b = 0; b < count; ++b) {
            TarrayE& row = rows[static_cast<std::size_t>(first - 1 + b)];
            const double scale = varx / area(row);
            for (std::int32_t k = 1; k <= nout; ++k) {
                row[k] *= scale;
                sum[k] += row[k];
            }
        }
    }
    for (std::int32_t k = 1; k <= nout; ++k)
        sum[k] /= nsim;
    // Every row already has the area varx, so this factor differs from 1 by rounding alone.
    const double avgScale = varx / area(sum);
    const double rho = std::exp(-g.avgdt / r.tau);
    r.gredth.assign(len, 0.0);
    // The AR(1) spectrum up to a constant. For rho = 0.5 it falls from 0.75 / 0.25 = 3 at
    // frequency 0 to 0.75 / 2.25 = 0.33 at the top frequency.
    for (std::int32_t k = 1; k <= nout; ++k)
        r.gredth[k] =
            (1.0 - rho * rho) / (1.0 - 2.0 * rho * std::cos(std::numbers::pi * r.freq[k] / r.freq[nout]) + rho * rho);
    const double thScale = varx / area(r.gredth);
    r.corr.assign(len, 0.0);
    r.gxxc.assign(len, 0.0);
    for (std::int32_t k = 1; k <= nout; ++k) {
        r.gredth[k] *= thScale;
        // The ratio of the mean surrogate spectrum to the theoretical one is the distortion caused
        // by uneven sampling. Where corr is 1.25, a raw power of 5 is corrected to 4.
        r.corr[k] = sum[k] * avgScale / r.gredth[k];
        r.gxxc[k] = r.gxx[k] / r.corr[k];
    }

    if (options.mctest) {
        r.ci80.assign(len, 0.0);
        r.ci90.assign(len, 0.0);
        r.ci95.assign(len, 0.0);
        r.ci99.assign(len, 0.0);
        TarrayE column(static_cast<std::size_t>(nsim) + 1, 0.0);
        for (std::int32_t k = 1; k <= nout; ++k) {
            for (std::int32_t run = 1; run <= nsim; ++run)
                column[run] = rows[static_cast<std::size_t>(run - 1)][k];
            numlib::heapsortvec(nsim, column);
            // Takes the order statistic of the sorted runs: q = 0.8 picks number 800 of 1000. The
            // rows are uncorrected, so dividing by corr puts the level on the scale of gxxc.
            const auto at = [&](double q) { return column[static_cast<std::int32_t>(q * nsim)] / r.corr[k]; };
            r.ci80[k] = at(0.8);
            r.ci90[k] = at(0.9);
            r.ci95[k] = at(0.95);
            r.ci99[k] = at(0.99);
        }
    }

    r.dof = getdof(options.iwin, options.n50);
    std::int32_t err = 0;
    // The factors multiply gredth to give the chi-square levels; the probability passed is the
    // upper tail, so 0.2 belongs to the 80 % level. With 2 degrees of freedom the 95 % factor is
    // 5.99 / 2 = 3.0.
    r.fac80 = numlib::chi2quantile(r.dof, 0.2, err) / r.dof;
    r.fac90 = numlib::chi2quantile(r.dof, 0.1, err) / r.dof;
    r.fac95 = numlib::chi2quantile(r.dof, 0.05, err) / r.dof;
    r.fac99 = numlib::chi2quantile(r.dof, 0.01, err) / r.dof;
    if (err == 0) {
        r.alcrit = 1.0 / g.nseg;
        r.faccrit = numlib::chi2quantile(r.dof, r.alcrit, err) / r.dof;
    }
    if (err != 0) {
        r.error = numlib::kGetchi2NoConvergence;
        return r;
    }

    int previous = 0;
    r.runs = 0;
    for (std::int32_t k = 1; k <= nout; ++k) {
        const double d = r.gxxc[k] - r.gredth[k];
        const int sign = d > 0 ? 1 : d < 0 ? -1 : 0;
        // A run is a stretch of frequencies on the same side of the theoretical curve; the signs +
        // + - + make 3 runs. An exact tie counts as a side of its own.
        if (k == 1 || sign != previous)
            ++r.runs;
        previous = sign;
    }
    runsInterval(nout, r.runsLo, r.runsHi);
    r.runsApply = options.iwin == 0 && options.ofac == 1.0 && options.n50 == 1 && options.mctest;
    r.bandwidth = winbw(options.iwin, r.freq[2] - r.freq[1], options.ofac);
    return r;
}

} // namespace timeseries::redfit
