#include "geometry/hanglematch.h"

#include "base/parallel.h"
#include "geometry/hangle.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace geometry::hanglematch {

namespace {

constexpr double kPi = std::numbers::pi;

// Work matrices [j][r] from the tables [r][k], j = k + 2.
void toWork(const TarrayDD& re, const TarrayDD& im, std::int32_t ncoeff, std::int32_t Nr, TarrayDD& Cre, TarrayDD& Cim)
{
    Cre = TarrayDD(ncoeff + 1, Nr + 1);
    Cim = TarrayDD(ncoeff + 1, Nr + 1);
    for (std::int32_t r = 1; r <= Nr; ++r)
        for (std::int32_t j = 3; j <= ncoeff; ++j) {
            Cre[j][r] = re[r][j - 2];
            Cim[j][r] = im[r][j - 2];
        }
}

// Row r's coefficients rotated by w into the tables.
void rotateInto(const TarrayDD& Cre, const TarrayDD& Cim, std::int32_t ncoeff, std::int32_t r, double w, TarrayDD& re,
                TarrayDD& im)
{
    for (std::int32_t j = 3; j <= ncoeff; ++j) {
        double fr = 0, fi = 0;
        hangle::complexpow(std::cos(w), std::sin(w), j - 1, fr, fi);
        re[r][j - 2] = Cre[j][r] * fr - Cim[j][r] * fi;
        im[r][j - 2] = Cre[j][r] * fi + Cim[j][r] * fr;
    }
}

} // namespace

void DIST(std::int32_t imax, std::int32_t ini, std::int32_t inj, const TarrayDD& Cre, const TarrayDD& Cim, double& DMIN,
          double& SMIN)
{
    double A = 0;
    for (std::int32_t j = 3; j <= imax; ++j) {
        const double h = j - 1;
        A += 2 * std::hypot(Cre[j][ini], Cim[j][ini]) * std::hypot(Cre[j][inj], Cim[j][inj]) * h * h * h;
    }
    const auto F = [&](double p) {
        double sum = 0;
        for (std::int32_t j = 3; j <= imax; ++j) {
            const double h = j - 1, c = std::cos(h * p), s = std::sin(h * p);
            const double rr = Cre[j][inj] * c - Cim[j][inj] * s, ri = Cre[j][inj] * s + Cim[j][inj] * c;
            const double dr = Cre[j][ini] - rr, di = Cim[j][ini] - ri;
            sum += dr * dr + di * di;
        }
        return sum;
    };
    const std::int32_t starts = 2 * (imax - 1);
    bool first = true;
    for (std::int32_t k = 0; k <= starts; ++k) {
        double p = k * kPi / (imax - 1 + 0.5);
        int e = 0;
        // At most 100 steps from each start.
        for (int step = 0; step < 100; ++step) {
            double F1 = 0, F2 = 0;
            for (std::int32_t j = 3; j <= imax; ++j) {
                const double h = j - 1, c = std::cos(h * p), s = std::sin(h * p);
                const double rr = Cre[j][inj] * c - Cim[j][inj] * s, ri = Cre[j][inj] * s + Cim[j][inj] * c;
                // conj(C_i) R
                const double pr = Cre[j][ini] * rr + Cim[j][ini] * ri, pi = Cre[j][ini] * ri - Cim[j][ini] * rr;
                F1 += 2 * h * pi;
                F2 += 2 * h * h * pr;
            }
            if (F1 == 0)
                break;
            const double m = std::fabs(F2) + std::sqrt(2 * std::fabs(F1) * A + F2 * F2);
            const double delta = F2 >= 0 ? -2 * F1 / m : (F1 < 0 ? m / A : -m / A);
            const int t = F1 < 0 ? -1 : 1;
            if ((F1 < 0 && delta <= 0) || (F1 > 0 && delta >= 0) || t == -e)
                break;
            p += delta;
            e = t;
        }
        const double d = std::sqrt(F(p));
        if (first || d < DMIN) {
            DMIN = d;
            SMIN = p;
            first = false;
        }
    }
    if (SMIN > kPi)
        SMIN -= 2 * kPi;
}

void CMEAN(std::int32_t imax, std::int32_t ini, std::int32_t inj, TarrayDD& Cre, TarrayDD& Cim, double FI, double FJ,
           double SI, double SJ)
{
    for (std::int32_t j = 3; j <= imax; ++j) {
        double ar = 0, ai = 0, br = 0, bi = 0;
        hangle::complexpow(std::cos(SI), std::sin(SI), j - 1, ar, ai);
        hangle::complexpow(std::cos(SJ), std::sin(SJ), j - 1, br, bi);
        const double xr = Cre[j][ini], xi = Cim[j][ini], yr = Cre[j][inj], yi = Cim[j][inj];
        Cre[j][ini] = FI * (xr * ar - xi * ai) + FJ * (yr * br - yi * bi);
        Cim[j][ini] = FI * (xr * ai + xi * ar) + FJ * (yr * bi + yi * br);
    }
}

void HMATCH(std::int32_t nfft, std::int32_t ncoeff, std::int32_t Nr, TarrayDD& coeffsre, TarrayDD& coeffsim,
            const base::ProgressCallback& progress)
{
    if (Nr < 2)
        return;
    TarrayDD Cre, Cim;
    toWork(coeffsre, coeffsim, ncoeff, Nr, Cre, Cim);
    const double dtheta = 2 * kPi / nfft;
    std::vector<std::int32_t> shift(static_cast<std::size_t>(Nr) + 1, 0);
    const std::int32_t H = ncoeff - 2;
    // R_r(s): harmonic h of outline r rotated by s samples.
    const auto rotated = [&](std::int32_t r, std::int32_t s, std::vector<double>& re, std::vector<double>& im) {
        for (std::int32_t j = 3; j <= ncoeff; ++j) {
            double fr = 1, fi = 0;
            if (s != 0)
                hangle::complexpow(std::cos(dtheta), s > 0 ? std::sin(dtheta) : -std::sin(dtheta),
                                   std::abs(s) * (j - 1), fr, fi);
            re[static_cast<std::size_t>(j - 3)] = Cre[j][r] * fr - Cim[j][r] * fi;
            im[static_cast<std::size_t>(j - 3)] = Cre[j][r] * fi + Cim[j][r] * fr;
        }
    };
    std::vector<double> mr(static_cast<std::size_t>(H)), mi(static_cast<std::size_t>(H)), rr(static_cast<std::size_t>(H)),
        ri(static_cast<std::size_t>(H));
    const auto distance = [&](std::int32_t m, std::int32_t s) {
        rotated(m, s, rr, ri);
        double d = 0;
        for (std::size_t k = 0; k < static_cast<std::size_t>(H); ++k)
            d += (rr[k] - mr[k]) * (rr[k] - mr[k]) + (ri[k] - mi[k]) * (ri[k] - mi[k]);
        return d;
    };
    for (std::int32_t n = 2; n <= Nr; ++n) {
        base::step(progress, n - 1, Nr);
        bool changed = true;
        while (changed) {
            changed = false;
            for (std::int32_t m = n; m >= 1; --m) {
                std::fill(mr.begin(), mr.end(), 0.0);
                std::fill(mi.begin(), mi.end(), 0.0);
                for (std::int32_t r = 1; r <= n; ++r) {
                    if (r == m)
                        continue;
                    rotated(r, shift[static_cast<std::size_t>(r)], rr, ri);
                    for (std::size_t k = 0; k < static_cast<std::size_t>(H); ++k) {
                        mr[k] += rr[k];
                        mi[k] += ri[k];
                    }
                }
                for (std::size_t k = 0; k < static_cast<std::size_t>(H); ++k) {
                    mr[k] /= (n - 1);
                    mi[k] /= (n - 1);
                }
                std::int32_t& s = shift[static_cast<std::size_t>(m)];
                double d0 = distance(m, s);
                for (double d = distance(m, s - 1); d < d0; d = distance(m, s - 1)) {
                    --s;
                    d0 = d;
                    changed = true;
                }
                for (double d = distance(m, s + 1); d < d0; d = distance(m, s + 1)) {
                    ++s;
                    d0 = d;
                    changed = true;
                }
            }
        }
        std::int32_t sum = 0;
        for (std::int32_t r = 1; r <= n; ++r)
            sum += shift[static_cast<std::size_t>(r)];
        const std::int32_t q = sum / n; // truncated towards zero
        for (std::int32_t r = 1; r <= n; ++r)
            shift[static_cast<std::size_t>(r)] -= q;
    }
    std::vector<double> re(static_cast<std::size_t>(H)), im(static_cast<std::size_t>(H));
    for (std::int32_t r = 1; r <= Nr; ++r) {
        rotated(r, shift[static_cast<std::size_t>(r)], re, im);
        for (std::int32_t k = 1; k <= H; ++k) {
            coeffsre[r][k] = re[static_cast<std::size_t>(k - 1)];
            coeffsim[r][k] = im[static_cast<std::size_t>(k - 1)];
        }
    }
}

void HTREE(std::int32_t nfft, std::int32_t ncoeff, std::int32_t Nr, TarrayDD& coeffsre, TarrayDD& coeffsim,
           const base::ProgressCallback& progress)
{
    (void)nfft;
    if (Nr < 2)
        return;
    TarrayDD Cre, Cim;
    toWork(coeffsre, coeffsim, ncoeff, Nr, Cre, Cim);
    const TarrayDD origre = Cre, origim = Cim;
    std::vector<double> phase(static_cast<std::size_t>(Nr) + 1, 0.0);
    std::vector<std::int32_t> cluster(static_cast<std::size_t>(Nr) + 1), size(static_cast<std::size_t>(Nr) + 1, 1);
    for (std::int32_t r = 1; r <= Nr; ++r)
        cluster[static_cast<std::size_t>(r)] = r;
    // Pair (i, j), i < j, at (j - 1)(j - 2)/2 + i - 1.
    const auto pair = [](std::int32_t i, std::int32_t j) {
        return static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(j - 2) / 2 + static_cast<std::size_t>(i - 1);
    };
    std::vector<double> D(pair(1, Nr + 1)), S(pair(1, Nr + 1));
    // The initial table on every core; the best pair chosen afterwards in scan order.
    base::step(progress, 0, Nr);
    base::parallelFor(Nr - 1, [&](std::int32_t t) {
        const std::int32_t j = t + 2;
        for (std::int32_t i = 1; i < j; ++i)
            DIST(ncoeff, i, j, Cre, Cim, D[pair(i, j)], S[pair(i, j)]);
    });
    std::int32_t bi = 1, bj = 2;
    for (std::int32_t j = 2; j <= Nr; ++j)
        for (std::int32_t i = 1; i < j; ++i)
            if (D[pair(i, j)] <= D[pair(bi, bj)])
                bi = i, bj = j;
    for (std::int32_t merge = 1; merge <= Nr - 1; ++merge) {
        base::step(progress, merge, Nr);
        const std::int32_t I = bi, J = bj;
        const double s = S[pair(I, J)];
        const double nI = size[static_cast<std::size_t>(I)], nJ = size[static_cast<std::size_t>(J)];
        const double FI = nI / (nI + nJ), FJ = nJ / (nI + nJ);
        const double SI = -FJ * s, SJ = FI * s;
        CMEAN(ncoeff, I, J, Cre, Cim, FI, FJ, SI, SJ);
        size[static_cast<std::size_t>(I)] += size[static_cast<std::size_t>(J)];
        size[static_cast<std::size_t>(J)] = 0;
        for (std::int32_t r = 1; r <= Nr; ++r) {
            if (cluster[static_cast<std::size_t>(r)] == I) {
                phase[static_cast<std::size_t>(r)] += SI;
            } else if (cluster[static_cast<std::size_t>(r)] == J) {
                phase[static_cast<std::size_t>(r)] += SJ;
                cluster[static_cast<std::size_t>(r)] = I;
            }
        }
        if (merge == Nr - 1)
            break;
        // The distances of the merged cluster anew, then the best pair in scan order.
        std::vector<std::int32_t> partners;
        for (std::int32_t k = 1; k <= Nr; ++k)
            if (k != I && size[static_cast<std::size_t>(k)] > 0)
                partners.push_back(k);
        base::parallelFor(static_cast<std::int32_t>(partners.size()), [&](std::int32_t t) {
            const std::int32_t k = partners[static_cast<std::size_t>(t)];
            const std::int32_t i = std::min(k, I), j = std::max(k, I);
            DIST(ncoeff, i, j, Cre, Cim, D[pair(i, j)], S[pair(i, j)]);
        });
        bool any = false;
        for (std::int32_t j = 2; j <= Nr; ++j) {
            if (size[static_cast<std::size_t>(j)] == 0)
                continue;
            for (std::int32_t i = 1; i < j; ++i) {
                if (size[static_cast<std::size_t>(i)] == 0)
                    continue;
                if (!any || D[pair(i, j)] <= D[pair(bi, bj)]) {
                    bi = i;
                    bj = j;
                    any = true;
                }
            }
        }
    }
    for (std::int32_t r = 1; r <= Nr; ++r)
        rotateInto(origre, origim, ncoeff, r, phase[static_cast<std::size_t>(r)], coeffsre, coeffsim);
}

} // namespace geometry::hanglematch
