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
    // The two sets side by side, harmonic h = j - 1 at j - 3.
    const auto n = static_cast<std::size_t>(imax - 2);
    std::vector<double> ar(n), ai(n), br(n), bi(n);
    for (std::int32_t j = 3; j <= imax; ++j) {
        const auto k = static_cast<std::size_t>(j - 3);
        ar[k] = Cre[j][ini];
        ai[k] = Cim[j][ini];
        br[k] = Cre[j][inj];
        bi[k] = Cim[j][inj];
    }
    double A = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const double h = static_cast<double>(k) + 2;
        A += 2 * std::hypot(ar[k], ai[k]) * std::hypot(br[k], bi[k]) * h * h * h;
    }
    // e^(i h p) for h = 2..imax - 1 as powers of e^(i p).
    const auto visit = [&](double p, auto&& each) {
        const double c1 = std::cos(p), s1 = std::sin(p);
        double c = c1 * c1 - s1 * s1, s = 2 * s1 * c1;
        for (std::size_t k = 0; k < n; ++k) {
            each(k, static_cast<double>(k) + 2, c, s);
            const double nc = c * c1 - s * s1;
            s = c * s1 + s * c1;
            c = nc;
        }
    };
    const auto F = [&](double p) {
        double sum = 0;
        visit(p, [&](std::size_t k, double, double c, double s) {
            const double rr = br[k] * c - bi[k] * s, ri = br[k] * s + bi[k] * c;
            const double dr = ar[k] - rr, di = ai[k] - ri;
            sum += dr * dr + di * di;
        });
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
            visit(p, [&](std::size_t k, double h, double c, double s) {
                const double rr = br[k] * c - bi[k] * s, ri = br[k] * s + bi[k] * c;
                // conj(C_i) R
                const double pr = ar[k] * rr + ai[k] * ri, pi = ar[k] * ri - ai[k] * rr;
                F1 += 2 * h * pi;
                F2 += 2 * h * h * pr;
            });
            if (F1 == 0)
                break;
            const double m = std::fabs(F2) + std::sqrt(2 * std::fabs(F1) * A + F2 * F2);
            const double delta = F2 >= 0 ? -2 * F1 / m : (F1 < 0 ? m / A : -m / A);
            const int t = F1 < 0 ? -1 : 1;
            if ((F1 < 0 && delta <= 0) || (F1 > 0 && delta >= 0) || t == -e)
                break;
            // A step below the resolution of p repeats itself to the last
            // step: the search ends where it is.
            if (p + delta == p)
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
    const std::int32_t H = ncoeff - 2;
    const auto uH = static_cast<std::size_t>(H);
    // e^(i m dtheta), m = 0..nfft - 1: a shift of s samples turns harmonic h
    // by the entry (h s) mod nfft.
    std::vector<double> tr(static_cast<std::size_t>(nfft)), ti(static_cast<std::size_t>(nfft));
    for (std::int32_t m = 0; m < nfft; ++m)
        hangle::complexpow(std::cos(dtheta), std::sin(dtheta), m, tr[static_cast<std::size_t>(m)],
                           ti[static_cast<std::size_t>(m)]);
    // R_r(s) into re, im [0..H - 1].
    const auto rotated = [&](std::int32_t r, std::int32_t s, double* re, double* im) {
        for (std::int32_t j = 3; j <= ncoeff; ++j) {
            const auto m = static_cast<std::size_t>((((j - 1) * static_cast<std::int64_t>(s)) % nfft + nfft) % nfft);
            re[j - 3] = Cre[j][r] * tr[m] - Cim[j][r] * ti[m];
            im[j - 3] = Cre[j][r] * ti[m] + Cim[j][r] * tr[m];
        }
    };
    std::vector<std::int32_t> shift(static_cast<std::size_t>(Nr) + 1, 0);
    // The rotated sets at the current shifts, and their sum over the matched outlines.
    std::vector<double> curre((static_cast<std::size_t>(Nr) + 1) * uH), curim(curre.size());
    const auto cur = [&](std::vector<double>& v, std::int32_t r) { return v.data() + static_cast<std::size_t>(r) * uH; };
    for (std::int32_t r = 1; r <= Nr; ++r)
        rotated(r, 0, cur(curre, r), cur(curim, r));
    std::vector<double> mr(uH), mi(uH), rr(uH), ri(uH), sumr(uH), sumi(uH);
    const auto distance = [&](std::int32_t m, std::int32_t s) {
        rotated(m, s, rr.data(), ri.data());
        double d = 0;
        for (std::size_t k = 0; k < uH; ++k)
            d += (rr[k] - mr[k]) * (rr[k] - mr[k]) + (ri[k] - mi[k]) * (ri[k] - mi[k]);
        return d;
    };
    for (std::int32_t n = 2; n <= Nr; ++n) {
        base::step(progress, n - 1, Nr);
        bool changed = true;
        while (changed) {
            changed = false;
            std::fill(sumr.begin(), sumr.end(), 0.0);
            std::fill(sumi.begin(), sumi.end(), 0.0);
            for (std::int32_t r = 1; r <= n; ++r)
                for (std::size_t k = 0; k < uH; ++k) {
                    sumr[k] += cur(curre, r)[k];
                    sumi[k] += cur(curim, r)[k];
                }
            for (std::int32_t m = n; m >= 1; --m) {
                // The mean of the others.
                for (std::size_t k = 0; k < uH; ++k) {
                    mr[k] = (sumr[k] - cur(curre, m)[k]) / (n - 1);
                    mi[k] = (sumi[k] - cur(curim, m)[k]) / (n - 1);
                }
                std::int32_t& s = shift[static_cast<std::size_t>(m)];
                const std::int32_t was = s;
                double d0 = distance(m, s);
                for (double d = distance(m, s - 1); d < d0; d = distance(m, s - 1)) {
                    --s;
                    d0 = d;
                }
                for (double d = distance(m, s + 1); d < d0; d = distance(m, s + 1)) {
                    ++s;
                    d0 = d;
                }
                if (s != was) {
                    changed = true;
                    for (std::size_t k = 0; k < uH; ++k) {
                        sumr[k] -= cur(curre, m)[k];
                        sumi[k] -= cur(curim, m)[k];
                    }
                    rotated(m, s, cur(curre, m), cur(curim, m));
                    for (std::size_t k = 0; k < uH; ++k) {
                        sumr[k] += cur(curre, m)[k];
                        sumi[k] += cur(curim, m)[k];
                    }
                }
            }
        }
        std::int32_t sum = 0;
        for (std::int32_t r = 1; r <= n; ++r)
            sum += shift[static_cast<std::size_t>(r)];
        const std::int32_t q = sum / n; // truncated towards zero
        if (q != 0)
            for (std::int32_t r = 1; r <= n; ++r) {
                shift[static_cast<std::size_t>(r)] -= q;
                rotated(r, shift[static_cast<std::size_t>(r)], cur(curre, r), cur(curim, r));
            }
    }
    for (std::int32_t r = 1; r <= Nr; ++r)
        for (std::int32_t k = 1; k <= H; ++k) {
            coeffsre[r][k] = cur(curre, r)[k - 1];
            coeffsim[r][k] = cur(curim, r)[k - 1];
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
