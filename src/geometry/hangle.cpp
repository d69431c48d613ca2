/*
 * Describes a closed outline by the Fourier coefficients of its tangent angle along the arc, and
 * rebuilds an outline from them. In one direction the points are cleaned of repeats, optionally
 * smoothed and joined by smoothly turning pieces; the angle is sampled at equal arc steps, a
 * circle's turn is subtracted, and the rest is transformed. In the other the transform is
 * reversed, the circle's turn added, and the angles corrected until the ends meet. Arrays hold
 * their values from index 1, and both directions use NFFT samples, so their harmonics correspond.
 */
#include "geometry/hangle.h"

#include "base/index.h"
#include "base/messages.h"
#include "numlib/fourier.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace geometry::hangle {

namespace {

constexpr double kPi = std::numbers::pi;

using base::at;

// The piece's turn at fraction e: a0 (1 - e) + a1 e - D e (1 - e) / 2.
double phi(double a0, double a1, double D, double e)
{
    // D leaves both ends alone, since e (1 - e) is 0 there, and bends only the inside: a0 = -0.2,
    // a1 = 0.2, D = 0.8 give -0.1 at e = 0.5.
    return a0 * (1 - e) + a1 * e - D * e * (1 - e) / 2;
}

} // namespace

// Gauss-Lobatto nodes and weights on 0 to 1, both ends included. The weights add up to 1, so a
// weighted sum is the mean over a piece.
Quadrature quadrature()
{
    Quadrature q;
    const double r = std::sqrt(3.0 / 7.0);
    const double pos[5] = {0, (1 - r) / 2, 0.5, (1 + r) / 2, 1};
    const double w[5] = {1.0 / 20, 49.0 / 180, 16.0 / 45, 49.0 / 180, 1.0 / 20};
    for (int k = 1; k <= 5; ++k) {
        q.POS[k] = pos[k - 1];
        q.W[k] = w[k - 1];
    }
    return q;
}

// Only neighbours are compared, and the last point with the first: (0,0), (0,0), (1,0), (0,0)
// counts 2. A point met again elsewhere counts again, and an odd last value is ignored.
std::int32_t distinctPoints(const std::vector<double>& values)
{
    std::vector<std::pair<double, double>> kept;
    for (std::size_t p = 0; p + 1 < values.size(); p += 2) {
        const std::pair<double, double> v{values[p], values[p + 1]};
        if (kept.empty() || kept.back() != v)
            kept.push_back(v);
    }
    if (kept.size() > 1 && kept.back() == kept.front())
        kept.pop_back();
    return static_cast<std::int32_t>(kept.size());
}

void SUBADJ(std::int32_t NADJ, std::int32_t NM, std::int32_t N, TarrayE& X, TarrayE& Y, TarrayE& XADJ, TarrayE& YADJ)
{
    for (std::int32_t pass = 1; pass <= NADJ; ++pass) {
        // All neighbour means are taken before any point moves, so the result does not depend on
        // the starting point. Each point then goes halfway to its mean: 4 between two zeros
        // becomes 2.
        for (std::int32_t k = 1; k <= NM; ++k) {
            const std::int32_t before = k == 1 ? NM : k - 1, after = k == NM ? 1 : k + 1;
            XADJ[at(k)] = (X[at(before)] + X[at(after)]) / 2;
            YADJ[at(k)] = (Y[at(before)] + Y[at(after)]) / 2;
        }
        for (std::int32_t k = 1; k <= NM; ++k) {
            X[at(k)] = (X[at(k)] + XADJ[at(k)]) / 2;
            Y[at(k)] = (Y[at(k)] + YADJ[at(k)]) / 2;
        }
        // Entry N repeats point 1 and must follow it, or the outline would open.
        X[at(N)] = X[1];
        Y[at(N)] = Y[1];
    }
}

// Finds the D for which the piece, leaving at angle A0 and arriving at A1, ends on its chord of
// direction AMEAN. DS comes in as the chord's length and goes out as the arc's.
void FITSPL(double A0, double A1, double AMEAN, double& DDA, double& DS, const Quadrature& q)
{
    const double a0 = A0 - AMEAN, a1 = A1 - AMEAN;
    // For small angles the sine's mean is (a0 + a1) / 2 - D / 12, which is 0 at this D: 0.1 and
    // 0.2 give 1.8.
    double D = 6 * (a0 + a1);
    double best = D, bestS = INFINITY;
    // Damped Newton steps, at most 100; without convergence (or at a flat
    // slope) the D of the smallest |S| met stands.
    for (int step = 0; step <= 100; ++step) {
        double S = 0, Sp = 0;
        for (int k = 1; k <= 5; ++k) {
            const double f = phi(a0, a1, D, q.POS[k]);
            S += q.W[k] * std::sin(f);
            Sp -= q.W[k] * (q.POS[k] * (1 - q.POS[k]) / 2) * std::cos(f);
        }
        if (std::fabs(S) < bestS) {
            bestS = std::fabs(S);
            best = D;
        }
        // In double precision this holds once |S| is below about 1e-8; it also keeps S = 0 out of
        // the division below.
        if (S * S + 1 == 1) {
            best = D;
            break;
        }
        if (Sp == 0 || step == 100)
            break;
        // The factor limits the step to 124 |Sp|, so a nearly flat slope cannot throw D far away.
        D -= (S / Sp) * std::min(1.0, 124 * Sp * Sp / std::fabs(S));
    }
    DDA = best;
    double C = 0;
    for (int k = 1; k <= 5; ++k)
        C += q.W[k] * std::cos(phi(a0, a1, best, q.POS[k]));
    // C is the mean cosine of the angle to the chord, so a chord of 4.9 with C = 0.98 gives an arc
    // of 5.
    DS = DS / C;
}

void GETSPL(double T, double& A, double& X, double& Y, double X0, double Y0, double A0, double A1, double AMEAN,
            double DDA, double DS, const Quadrature& q)
{
    // The same nodes, shrunk by T, integrate the first part of the piece in the chord's frame; the
    // result is then turned by AMEAN. DS must already be the arc length from FITSPL.
    const double a0 = A0 - AMEAN, a1 = A1 - AMEAN;
    double C = 0, S = 0;
    for (int k = 1; k <= 5; ++k) {
        const double f = phi(a0, a1, DDA, T * q.POS[k]);
        C += q.W[k] * std::cos(f);
        S += q.W[k] * std::sin(f);
    }
    X = X0 + DS * T * (C * std::cos(AMEAN) - S * std::sin(AMEAN));
    Y = Y0 + DS * T * (C * std::sin(AMEAN) + S * std::cos(AMEAN));
    A = AMEAN + phi(a0, a1, DDA, T);
}

AngleFunction SUBFIT(const std::vector<double>& values, const std::string& rowname, std::int32_t NADJ,
                     std::int32_t nfft, const Quadrature& q, Flags& flags)
{
    AngleFunction f;
    const auto pairs = static_cast<std::int32_t>(values.size() / 2);
    const std::size_t size = at(pairs) + 2;
    f.XVAL.assign(size, 0.0);
    f.YVAL.assign(size, 0.0);
    std::int32_t N = 1;
    for (std::int32_t p = 1; p <= pairs; ++p) {
        f.XVAL[at(N)] = values[at(2 * p - 2)];
        f.YVAL[at(N)] = values[at(2 * p - 1)];
        if (N > 1 && f.XVAL[at(N)] == f.XVAL[at(N - 1)] && f.YVAL[at(N)] == f.YVAL[at(N - 1)]) {
            // Stepping back lets the next point overwrite the repeated one.
            --N;
            if (!flags.duplicatewarning) {
                base::showWarning(kDuplicate);
                flags.duplicatewarning = true;
            }
        }
        ++N;
    }
    // Four corners give N = 5 and NM = 4, whether or not the first is repeated at the end: a given
    // closing point equals this copy, and the copy is dropped.
    f.XVAL[at(N)] = f.XVAL[1];
    f.YVAL[at(N)] = f.YVAL[1];
    if (f.XVAL[at(N)] == f.XVAL[at(N - 1)] && f.YVAL[at(N)] == f.YVAL[at(N - 1)]) {
        --N;
        base::showWarning(kDuplicate);
    }
    const std::int32_t NM = N - 1;
    f.N = N;
    f.NM = NM;
    for (TarrayE* v : {&f.DSVAL, &f.AMEAN, &f.AVAL, &f.DDA, &f.SVAL})
        v->assign(size, 0.0);

    if (NADJ > 0) {
        const double ratio = static_cast<double>(NM) / nfft;
        // Many points for few samples raise the number of passes: a ratio of 2 asks for at least
        // 8.
        f.passes = std::max(NADJ, static_cast<std::int32_t>(std::trunc(2 * ratio * ratio)));
        // AVAL and AMEAN serve as scratch space here, hence the clearing afterwards.
        SUBADJ(f.passes, NM, N, f.XVAL, f.YVAL, f.AVAL, f.AMEAN);
        std::fill(f.AVAL.begin(), f.AVAL.end(), 0.0);
        std::fill(f.AMEAN.begin(), f.AMEAN.end(), 0.0);
    }

    // Segments, their directions and the tangents at the vertices.
    const TarrayE& X = f.XVAL;
    const TarrayE& Y = f.YVAL;
    // Segment i ends at point i, so segment 1 is the closing one, from NM to 1. It gives vertex 1
    // a segment on either side.
    double vx = X[1] - X[at(NM)], vy = Y[1] - Y[at(NM)];
    f.DSVAL[1] = std::hypot(vx, vy);
    f.AMEAN[1] = std::atan2(vy, vx);
    vx /= f.DSVAL[1];
    vy /= f.DSVAL[1];
    for (std::int32_t i = 2; i <= N; ++i) {
        const double dx = X[at(i)] - X[at(i - 1)], dy = Y[at(i)] - Y[at(i - 1)];
        f.DSVAL[at(i)] = std::hypot(dx, dy);
        const double ux = dx / f.DSVAL[at(i)], uy = dy / f.DSVAL[at(i)];
        const double c = vx * ux + vy * uy, s = vx * uy - vy * ux;
        if (c < 0 && !flags.exceededwarning) {
            base::showError(kExceeded + rowname);
            flags.exceededwarning = true;
        }
        const double theta = std::atan2(s, c);
        // Adding up the turns, each within half a round, keeps the directions free of jumps of 2
        // pi.
        f.AMEAN[at(i)] = f.AMEAN[at(i - 1)] + theta;
        const double d0 = f.DSVAL[at(i - 1)], d1 = f.DSVAL[at(i)];
        // Equal segments put the tangent midway; otherwise it leans towards the shorter one. With
        // d0 = 1, d1 = 3 and a right-angled turn it lies 0.32 past the earlier direction, not
        // 0.79. The limits keep it within 90 degrees of both.
        double a = f.AMEAN[at(i - 1)] + theta / 2 + std::atan(std::tan(theta / 2) * (d0 - d1) / (d0 + d1));
        const double lo = std::max(f.AMEAN[at(i - 1)], f.AMEAN[at(i)]) - kPi / 2;
        const double hi = std::min(f.AMEAN[at(i - 1)], f.AMEAN[at(i)]) + kPi / 2;
        if (a < lo)
            a = lo;
        if (a > hi)
            a = hi;
        f.AVAL[at(i - 1)] = a;
        vx = ux;
        vy = uy;
    }
    f.AVAL[at(N)] = f.AVAL[1] + (f.AMEAN[at(N)] - f.AMEAN[1]);

    // Curve pieces and arc lengths.
    f.SVAL[1] = 0;
    // This replaces the chord lengths in DSVAL by arc lengths, so it must come after the tangents,
    // which need the chords.
    for (std::int32_t i = 2; i <= N; ++i) {
        FITSPL(f.AVAL[at(i - 1)], f.AVAL[at(i)], f.AMEAN[at(i)], f.DDA[at(i - 1)], f.DSVAL[at(i)], q);
        f.SVAL[at(i)] = f.SVAL[at(i - 1)] + f.DSVAL[at(i)];
    }

    // The angle function at nfft equal steps of arc length.
    f.AOUT.assign(at(nfft) + 1, 0.0);
    std::int32_t i = 2;
    for (std::int32_t I = 1; I <= nfft; ++I) {
        // s only grows, so i is never set back. The end of the outline is not sampled, being the
        // start again.
        const double s = (f.SVAL[at(N)] / nfft) * (I - 1);
        while (i < N && f.SVAL[at(i)] <= s)
            ++i;
        const double T = (s - f.SVAL[at(i - 1)]) / f.DSVAL[at(i)];
        double x = 0, y = 0;
        GETSPL(T, f.AOUT[at(I)], x, y, X[at(i - 1)], Y[at(i - 1)], f.AVAL[at(i - 1)], f.AVAL[at(i)], f.AMEAN[at(i)],
               f.DDA[at(i - 1)], f.DSVAL[at(i)], q);
    }

    // The total turn in whole rounds: 1 anticlockwise, -1 clockwise, 0 for a figure of eight.
    // Negating the angles at -1 makes them rise by one round as well.
    f.K0 = static_cast<std::int32_t>(std::lround((f.AVAL[at(N)] - f.AVAL[1]) / (2 * kPi)));
    if (std::abs(f.K0) != 1)
        base::showError(kNotSimple);
    if (f.K0 == -1)
        for (std::int32_t I = 1; I <= nfft; ++I)
            f.AOUT[at(I)] = -f.AOUT[at(I)];
    return f;
}

void complexpow(double cre, double cim, std::int32_t expo, double& outre, double& outim)
{
    const double r = std::sqrt(cre * cre + cim * cim), t = std::atan2(cim, cre);
    const double m = std::pow(r, expo);
    outre = m * std::cos(expo * t);
    outim = m * std::sin(expo * t);
}

void SUBPOS(std::int32_t INDEX, std::int32_t ncoeff, std::int32_t nfft, const TarrayE& AOUT, TarrayE& DOUTre,
            TarrayE& DOUTim, TarrayE& DEQV)
{
    (void)ncoeff;
    DOUTre.assign(at(nfft) + 1, 0.0);
    DOUTim.assign(at(nfft) + 1, 0.0);
    DEQV.assign(2 * at(nfft) + 1, 0.0);
    for (std::int32_t i = 1; i <= nfft; ++i) {
        // Without the circle's steady turn the angle returns to its starting value after one
        // round, as a periodic transform needs.
        DOUTre[at(i)] = AOUT[at(i)] - 2 * kPi * (i - 1) / nfft;
        DEQV[at(2 * i - 1)] = DOUTre[at(i)];
        DEQV[at(2 * i)] = 0;
    }
    numlib::ffthangle(DEQV, nfft, -1);
    for (std::int32_t i = 1; i <= nfft; ++i) {
        DOUTre[at(i)] = DEQV[at(2 * i - 1)] / nfft;
        DOUTim[at(i)] = DEQV[at(2 * i)] / nfft;
    }
    if (INDEX == 0)
        return;
    const std::int32_t k = std::abs(INDEX);
    const double cr = DOUTre[at(k + 1)], ci = DOUTim[at(k + 1)];
    if (cr == 0 && ci == 0) {
        base::showWarning(kKeptStart);
        return;
    }
    // w = arg(-+i |c| / c) / k.
    const double mod = std::sqrt(cr * cr + ci * ci);
    const double nr = 0, ni = INDEX > 0 ? -mod : mod;
    const double den = cr * cr + ci * ci;
    // Shifting the start by w turns harmonic k by k w, hence the division. For INDEX = 2 and c =
    // 1, w is -pi/4 and the harmonic ends at -i.
    const double w = std::atan2((ni * cr - nr * ci) / den, (nr * cr + ni * ci) / den) / k;
    for (std::int32_t j = 3; j <= nfft / 2; ++j) {
        double fr = 0, fi = 0;
        complexpow(std::cos(w), std::sin(w), j - 1, fr, fi);
        const double re = DOUTre[at(j)], im = DOUTim[at(j)];
        DOUTre[at(j)] = re * fr - im * fi;
        DOUTim[at(j)] = re * fi + im * fr;
    }
}

Coefficients coefficients(const std::vector<double>& values, const std::string& rowname, std::int32_t NADJ,
                          std::int32_t INDEX, const Quadrature& q, Flags& flags)
{
    const AngleFunction f = SUBFIT(values, rowname, NADJ, NFFT, q, flags);
    TarrayE re, im, eqv;
    SUBPOS(INDEX, NCOEFF, NFFT, f.AOUT, re, im, eqv);
    Coefficients c;
    c.K0 = f.K0;
    c.re.assign(NCOEFF - 1, 0.0);
    c.im.assign(NCOEFF - 1, 0.0);
    for (std::int32_t k = 1; k <= NCOEFF - 2; ++k) {
        // Entry k + 2 is harmonic k + 1, so the mean and harmonic 1 are left out; reconstruct
        // finds harmonic 1 itself.
        c.re[at(k)] = re[at(k + 2)];
        c.im[at(k)] = im[at(k + 2)];
    }
    return c;
}

Shape reconstruct(const TarrayE& re, const TarrayE& im, std::int32_t e)
{
    const std::int32_t n = NFFT;
    TarrayE spec(2 * at(n) + 1, 0.0);
    for (std::int32_t h = 2; h <= e + 1; ++h) {
        // Each harmonic is entered with its conjugate at the mirrored place, which makes the
        // angles real: h = 2 fills entries 3 and n - 1.
        spec[at(2 * (h + 1) - 1)] = re[at(h - 1)];
        spec[at(2 * (h + 1))] = im[at(h - 1)];
        spec[at(2 * (n + 1 - h) - 1)] = re[at(h - 1)];
        spec[at(2 * (n + 1 - h))] = -im[at(h - 1)];
    }
    numlib::ffthangle(spec, n, 1);
    TarrayE ph(at(n) + 2, 0.0), c(at(n) + 2, 0.0), s(at(n) + 2, 0.0);
    for (std::int32_t j = 1; j <= n; ++j) {
        ph[at(j)] = spec[at(2 * j - 1)] + 2 * kPi * (j - 1) / n;
        c[at(j)] = std::cos(2 * kPi * (j - 1) / n);
        s[at(j)] = std::sin(2 * kPi * (j - 1) / n);
    }
    ph[at(n) + 1] = ph[1] + 2 * kPi;
    c[at(n) + 1] = c[1];
    s[at(n) + 1] = s[1];
    const double step = 2 * kPi / n;
    Shape shape;
    TarrayE x(at(n) + 2, 0.0), y(at(n) + 2, 0.0);
    // Newton's method on the cosine and sine parts of harmonic 1: X and Y are the gap left after
    // one round, and xa to yb its derivatives.
    for (int iteration = 0;; ++iteration) {
        double xa = 0, ya = 0, xb = 0, yb = 0;
        x[1] = 0;
        y[1] = 0;
        for (std::int32_t j = 1; j <= n; ++j) {
            const double g = (ph[at(j)] + ph[at(j) + 1]) / 2, d = (ph[at(j) + 1] - ph[at(j)]) / 2;
            double sigma = 1, kappa = 0;
            // The angle runs linearly within a step, which these factors integrate exactly; equal
            // angles would divide by 0 and take the limits 1 and 0.
            if (ph[at(j) + 1] != ph[at(j)]) {
                sigma = std::sin(d) / d;
                kappa = (std::cos(d) - sigma) / d;
            }
            const double cg = std::cos(g), sg = std::sin(g);
            x[at(j) + 1] = x[at(j)] + step * sigma * cg;
            y[at(j) + 1] = y[at(j)] + step * sigma * sg;
            const double dc = c[at(j) + 1] - c[at(j)], mc = c[at(j)] + c[at(j) + 1];
            const double ds = s[at(j) + 1] - s[at(j)], ms = s[at(j)] + s[at(j) + 1];
            xa += step / 2 * (dc * kappa * cg - mc * sigma * sg);
            ya += step / 2 * (dc * kappa * sg + mc * sigma * cg);
            xb += step / 2 * (ds * kappa * cg - ms * sigma * sg);
            yb += step / 2 * (ds * kappa * sg + ms * sigma * cg);
        }
        const double X = x[at(n) + 1], Y = y[at(n) + 1];
        if (X * X + 1 + Y * Y == 1)
            break;
        const double det = xa * yb - ya * xb;
        if (det == 0) {
            shape.error = kArgZero;
            return shape;
        }
        if (iteration == 100) {
            shape.error = kNotConverged;
            return shape;
        }
        double a = -(X * yb - Y * xb) / det, b = -(Y * xa - X * ya) / det;
        // Shortens steps that are large for the gap: a gap of 0.1 with a = 0.3 and b = 0 gives a
        // factor of about 0.35.
        const double f = std::min(1.0, std::sqrt(X * X + Y * Y) / (kPi * (a * a + b * b) + 2 * std::fabs(a * b)));
        a *= f;
        b *= f;
        for (std::int32_t j = 1; j <= n + 1; ++j)
            ph[at(j)] += a * c[at(j)] + b * s[at(j)];
    }
    // The centre is the mean of n points; point n + 1 repeats the first and is left out, then
    // copied again after the shift.
    double mx = 0, my = 0;
    for (std::int32_t j = 1; j <= n; ++j) {
        mx += x[at(j)];
        my += y[at(j)];
    }
    mx /= n;
    my /= n;
    for (std::int32_t j = 1; j <= n; ++j) {
        x[at(j)] -= mx;
        y[at(j)] -= my;
    }
    x[at(n) + 1] = x[1];
    y[at(n) + 1] = y[1];
    shape.x = std::move(x);
    shape.y = std::move(y);
    return shape;
}

} // namespace geometry::hangle
