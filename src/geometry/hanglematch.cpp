/*
 * Turns outlines, given as harmonic coefficients, so that their starting points agree; a turn by w
 * multiplies harmonic h by e^(i h w). HMATCH shifts by whole samples, moving one outline at a time
 * to fit the mean of the others. HTREE uses continuous angles and merges the closest clusters
 * until one is left, adding up the turn each outline receives. DIST and CMEAN offer the best turn
 * and the weighted mean on work matrices. Harmonic h is at [r][h - 1] in the tables, [h + 1][r] in
 * work matrices and h - 2 in contiguous sets.
 */
#include "geometry/hanglematch.h"

#include "base/parallel.h"
#include "geometry/hangle.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <vector>

namespace geometry::hanglematch {

namespace {

constexpr double kPi = std::numbers::pi;

// Work matrices [j][r] from the tables [r][k], j = k + 2.
void toWork(const TarrayDD& re, const TarrayDD& im, std::int32_t ncoeff, std::int32_t Nr, TarrayDD& Cre, TarrayDD& Cim)
{
    // The extra row and column make room for indices counted from 1; rows 0 to 2 are not filled.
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
    // Row j holds harmonic j - 1, hence the exponent. The factor has modulus 1, so only phases
    // change. Reading from the work matrices allows the tables to be overwritten.
    for (std::int32_t j = 3; j <= ncoeff; ++j) {
        double fr = 0, fi = 0;
        hangle::complexpow(std::cos(w), std::sin(w), j - 1, fr, fi);
        re[r][j - 2] = Cre[j][r] * fr - Cim[j][r] * fi;
        im[r][j - 2] = Cre[j][r] * fi + Cim[j][r] * fr;
    }
}

} // namespace

namespace {

// One set's harmonics h = 2..imax - 1 side by side: real parts, imaginary
// parts and moduli, each n long.
struct SetView {
    const double* re;
    const double* im;
    const double* mod;
};

// The starts of DIST run side by side in this many lanes: each lane does the
// same operations in the same order as a lone search, so the results do not
// depend on the lanes, while the independent lanes keep the processor busy.
constexpr std::size_t kLanes = 8;

// Squared distance of a to b turned by p[l], for each lane.
void distanceLanes(std::size_t n, const SetView& a, const SetView& b, const double* p, double* out)
{
    // c, s start at e^(2 i p), obtained by the double-angle formulas, since the first harmonic
    // held is 2. Each pass over k then multiplies by e^(i p), which saves a sine and cosine per
    // harmonic. Exactly kLanes values are read from p and written to out.
    double c1[kLanes], s1[kLanes], c[kLanes], s[kLanes], sum[kLanes];
    for (std::size_t l = 0; l < kLanes; ++l) {
        c1[l] = std::cos(p[l]);
        s1[l] = std::sin(p[l]);
        c[l] = c1[l] * c1[l] - s1[l] * s1[l];
        s[l] = 2 * s1[l] * c1[l];
        sum[l] = 0;
    }
    for (std::size_t k = 0; k < n; ++k) {
        const double are = a.re[k], aim = a.im[k], bre = b.re[k], bim = b.im[k];
        for (std::size_t l = 0; l < kLanes; ++l) {
            const double rr = bre * c[l] - bim * s[l], ri = bre * s[l] + bim * c[l];
            const double dr = are - rr, di = aim - ri;
            sum[l] += dr * dr + di * di;
            const double nc = c[l] * c1[l] - s[l] * s1[l];
            s[l] = c[l] * s1[l] + s[l] * c1[l];
            c[l] = nc;
        }
    }
    for (std::size_t l = 0; l < kLanes; ++l)
        out[l] = sum[l];
}

// Finds the turn p of b that minimises f(p), the sum over h of |a_h - b_h e^(i h p)|^2, and
// returns the distance sqrt(f) in DMIN and the turn in SMIN. f can have many local minima, so a
// descent runs from each of a ring of starts and the best end wins. Both outputs are overwritten,
// whatever they held before.
void distCore(std::int32_t imax, const SetView& a, const SetView& b, double& DMIN, double& SMIN)
{
    const auto n = static_cast<std::size_t>(imax - 2);
    // A bounds |f'''| for every p, because no term of the third derivative can exceed 2 |a_h|
    // |b_h| h^3. The step length below relies on this bound, so the moduli must match the current
    // re and im.
    double A = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const double h = static_cast<double>(k) + 2;
        A += 2 * a.mod[k] * b.mod[k] * h * h * h;
    }
    // With imax = 25 there are 49 starts spaced pi / 24.5 apart, which is once round the circle
    // without repeating 0. That gives about two starts for each period of the highest harmonic,
    // 24.
    const std::int32_t starts = 2 * (imax - 1);
    const auto count = static_cast<std::size_t>(starts) + 1;
    // The end point of each start's search.
    std::vector<double> ends(count + kLanes, 0.0);
    // Lane state: the start it searches for (count: idle), p, e and steps made.
    std::size_t who[kLanes];
    double p[kLanes], c1[kLanes], s1[kLanes], c[kLanes], s[kLanes], F1[kLanes], F2[kLanes];
    int e[kLanes], steps[kLanes];
    std::size_t next = 0, busy = 0;
    // Gives a lane the next unsearched start, or marks it idle with who = count. busy counts the
    // lanes still searching, so the main loop ends when the last one finishes.
    const auto load = [&](std::size_t l) {
        if (next < count) {
            who[l] = next;
            p[l] = static_cast<std::int32_t>(next) * kPi / (imax - 1 + 0.5);
            e[l] = 0;
            steps[l] = 0;
            ++next;
            ++busy;
        } else {
            who[l] = count;
            p[l] = 0;
        }
    };
    for (std::size_t l = 0; l < kLanes; ++l)
        load(l);
    while (busy > 0) {
        // One step of every lane's search: e^(i h p) for h = 2..imax - 1 as
        // powers of e^(i p).
        for (std::size_t l = 0; l < kLanes; ++l) {
            // An idle lane turns by nothing.
            c1[l] = who[l] == count ? 1.0 : std::cos(p[l]);
            // An idle lane still goes through the arithmetic to keep the inner loops free of
            // branches; its sums are ignored.
            s1[l] = who[l] == count ? 0.0 : std::sin(p[l]);
            c[l] = c1[l] * c1[l] - s1[l] * s1[l];
            s[l] = 2 * s1[l] * c1[l];
            F1[l] = 0;
            F2[l] = 0;
        }
        for (std::size_t k = 0; k < n; ++k) {
            const double h = static_cast<double>(k) + 2;
            const double are = a.re[k], aim = a.im[k], bre = b.re[k], bim = b.im[k];
            for (std::size_t l = 0; l < kLanes; ++l) {
                const double rr = bre * c[l] - bim * s[l], ri = bre * s[l] + bim * c[l];
                // conj(C_i) R
                const double pr = are * rr + aim * ri, pi = are * ri - aim * rr;
                // F1 and F2 are the first and second derivatives of f at p. Only the product
                // conj(a) R depends on p, and differentiating it brings down a factor h each time.
                F1[l] += 2 * h * pi;
                F2[l] += 2 * h * h * pr;
                const double nc = c[l] * c1[l] - s[l] * s1[l];
                s[l] = c[l] * s1[l] + s[l] * c1[l];
                c[l] = nc;
            }
        }
        for (std::size_t l = 0; l < kLanes; ++l) {
            if (who[l] == count)
                continue;
            // A zero slope ends the search. This also covers a or b being all zero, where A is 0
            // as well and must not be divided by.
            bool done = F1[l] == 0;
            if (!done) {
                // The step is the root of F1 + F2 d + A d^2 / 2 = 0 for a negative slope, and its
                // mirror image for a positive one. As A bounds the third derivative, the slope
                // cannot change sign before that root, so the search approaches the nearest
                // stationary point downhill without jumping over it.
                const double m = std::fabs(F2[l]) + std::sqrt(2 * std::fabs(F1[l]) * A + F2[l] * F2[l]);
                // Both forms give the same root; the sign of F2 decides which one adds rather than
                // subtracts nearly equal numbers. With F1 = -1, F2 = 0 and A = 2, m is 2 and the
                // step is 1.
                const double delta = F2[l] >= 0 ? -2 * F1[l] / m : (F1[l] < 0 ? m / A : -m / A);
                // t is the sign of the slope. In exact arithmetic it stays the same along a
                // search, so a sign opposite to the previous step's, kept in e, means that
                // rounding has taken over.
                const int t = F1[l] < 0 ? -1 : 1;
                // A step below the resolution of p repeats itself to the
                // last step: the search ends where it is.
                if ((F1[l] < 0 && delta <= 0) || (F1[l] > 0 && delta >= 0) || t == -e[l] || p[l] + delta == p[l]) {
                    done = true;
                } else {
                    p[l] += delta;
                    e[l] = t;
                    // At most 100 steps from each start.
                    done = ++steps[l] == 100;
                }
            }
            if (done) {
                // The end must be stored before load replaces who[l]. The lane then takes up
                // another start while its neighbours carry on with theirs.
                ends[who[l]] = p[l];
                --busy;
                load(l);
            }
        }
    }
    // The distances at the ends, the first smallest in start order.
    std::vector<double> d(ends.size());
    // Distances are computed in full blocks of kLanes, so the last block runs past count: 49
    // starts use entries up to 55. The padding of ends covers this, and the selection below
    // ignores the extra results.
    for (std::size_t k = 0; k < count; k += kLanes)
        distanceLanes(n, a, b, ends.data() + k, d.data() + k);
    for (std::size_t k = 0; k < count; ++k) {
        const double dk = std::sqrt(d[k]);
        // The strict comparison keeps the earliest start among equal distances, which makes the
        // result independent of the order in which lanes finished.
        if (k == 0 || dk < DMIN) {
            DMIN = dk;
            SMIN = ends[k];
        }
    }
    // Expresses a turn beyond pi as the equal turn the other way: 1.9 pi becomes -0.1 pi. HTREE
    // divides the turn between two clusters by size, and a fraction of a full turn would not be
    // neutral there.
    if (SMIN > kPi)
        SMIN -= 2 * kPi;
}

// Sets stored one after another, each as re, im and moduli (3n doubles).
class SetTable {
public:
    // One block more than count is reserved, so callers may number their sets from 0, as fromWork
    // does, or from 1, as HTREE does.
    SetTable(std::int32_t imax, std::int32_t count)
        : m_n(static_cast<std::size_t>(imax - 2)), m_v(3 * m_n * (static_cast<std::size_t>(count) + 1))
    {
    }
    SetView view(std::int32_t r) const
    {
        const double* b = m_v.data() + block(r);
        return {b, b + m_n, b + 2 * m_n};
    }
    double* re(std::int32_t r) { return m_v.data() + block(r); }
    double* im(std::int32_t r) { return m_v.data() + block(r) + m_n; }
    // Moduli anew after re and im changed.
    void modulate(std::int32_t r)
    {
        // Has to be called after every change through re() or im(), since view() hands out the
        // stored moduli and distCore builds its bound from them.
        double* b = m_v.data() + block(r);
        for (std::size_t k = 0; k < m_n; ++k)
            b[2 * m_n + k] = std::hypot(b[k], b[m_n + k]);
    }

private:
    std::size_t block(std::int32_t r) const { return 3 * m_n * static_cast<std::size_t>(r); }
    std::size_t m_n;
    std::vector<double> m_v;
};

// Set x := FI rot(x, SI) + FJ rot(y, SJ), harmonic h = k + 2 at k.
void cmeanCore(std::int32_t imax, double* xre, double* xim, const double* yre, const double* yim, double FI, double FJ,
               double SI, double SJ)
{
    for (std::int32_t j = 3; j <= imax; ++j) {
        double ar = 0, ai = 0, br = 0, bi = 0;
        hangle::complexpow(std::cos(SI), std::sin(SI), j - 1, ar, ai);
        hangle::complexpow(std::cos(SJ), std::sin(SJ), j - 1, br, bi);
        const auto k = static_cast<std::size_t>(j - 3);
        // All four parts are copied first because the result overwrites x, and the imaginary part
        // still needs the old real part.
        const double xr = xre[k], xi = xim[k], yr = yre[k], yi = yim[k];
        xre[k] = FI * (xr * ar - xi * ai) + FJ * (yr * br - yi * bi);
        xim[k] = FI * (xr * ai + xi * ar) + FJ * (yr * bi + yi * br);
    }
}

// The work matrices' sets ini and inj, or the tables' rows, as a SetTable.
SetTable fromWork(std::int32_t imax, const TarrayDD& Cre, const TarrayDD& Cim, std::initializer_list<std::int32_t> sets)
{
    SetTable t(imax, static_cast<std::int32_t>(sets.size()));
    std::int32_t at = 0;
    // Sets are numbered from 0 in the order listed, whatever their column in the work matrices.
    for (const std::int32_t r : sets) {
        for (std::int32_t j = 3; j <= imax; ++j) {
            t.re(at)[j - 3] = Cre[j][r];
            t.im(at)[j - 3] = Cim[j][r];
        }
        t.modulate(at);
        ++at;
    }
    return t;
}

} // namespace

void DIST(std::int32_t imax, std::int32_t ini, std::int32_t inj, const TarrayDD& Cre, const TarrayDD& Cim, double& DMIN,
          double& SMIN)
{
    // SMIN is the turn to apply to inj so that it fits ini; swapping the two sets reverses its
    // sign.
    const SetTable t = fromWork(imax, Cre, Cim, {ini, inj});
    distCore(imax, t.view(0), t.view(1), DMIN, SMIN);
}

void CMEAN(std::int32_t imax, std::int32_t ini, std::int32_t inj, TarrayDD& Cre, TarrayDD& Cim, double FI, double FJ,
           double SI, double SJ)
{
    SetTable t = fromWork(imax, Cre, Cim, {ini, inj});
    cmeanCore(imax, t.re(0), t.im(0), t.re(1), t.im(1), FI, FJ, SI, SJ);
    // The mean replaces set ini; set inj keeps its values because only the copy in t was read.
    for (std::int32_t j = 3; j <= imax; ++j) {
        Cre[j][ini] = t.re(0)[j - 3];
        Cim[j][ini] = t.im(0)[j - 3];
    }
}

void HMATCH(std::int32_t nfft, std::int32_t ncoeff, std::int32_t Nr, TarrayDD& coeffsre, TarrayDD& coeffsim,
            const base::ProgressCallback& progress)
{
    // A single outline has nothing to be matched with, and its coefficients stay as they are.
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
            // The product is taken in 64 bits, and adding nfft before the second remainder makes
            // negative shifts valid indices: h = 2, s = -1 with nfft = 1024 gives 1022. Rotation
            // starts from the original coefficients, so repeated shifts do not accumulate
            // rounding.
            const auto m = static_cast<std::size_t>((((j - 1) * static_cast<std::int64_t>(s)) % nfft + nfft) % nfft);
            re[j - 3] = Cre[j][r] * tr[m] - Cim[j][r] * ti[m];
            im[j - 3] = Cre[j][r] * ti[m] + Cim[j][r] * tr[m];
        }
    };
    std::vector<std::int32_t> shift(static_cast<std::size_t>(Nr) + 1, 0);
    // The rotated sets at the current shifts, and their sum over the matched outlines.
    std::vector<double> curre((static_cast<std::size_t>(Nr) + 1) * uH), curim(curre.size());
    const auto cur = [&](std::vector<double>& v, std::int32_t r) {
        return v.data() + static_cast<std::size_t>(r) * uH;
    };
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
    // Outlines join one at a time: n enters with shift 0, then all n are adjusted in turn until a
    // complete pass moves none of them.
    for (std::int32_t n = 2; n <= Nr; ++n) {
        base::step(progress, n - 1, Nr);
        bool changed = true;
        while (changed) {
            changed = false;
            // The sums are rebuilt at each pass, which also discards the rounding left by the
            // subtractions and additions further down.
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
                    // Outline m is taken out of the sum so that it is not compared with itself.
                    // The divisor is at least 1 because n starts at 2.
                    mr[k] = (sumr[k] - cur(curre, m)[k]) / (n - 1);
                    mi[k] = (sumi[k] - cur(curim, m)[k]) / (n - 1);
                }
                std::int32_t& s = shift[static_cast<std::size_t>(m)];
                const std::int32_t was = s;
                double d0 = distance(m, s);
                // Walks one sample at a time while the distance strictly falls, so a tie stops it
                // and the result is the local minimum next to the current shift. If this loop
                // moved, the one for larger shifts stops at once, as it would go back to a worse
                // position.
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
                    // Swaps the outline's old contribution for the new one, so that the outlines
                    // visited later in this pass see its new position.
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
        // Taking the same q from every shift keeps the relative positions, and hence the fit,
        // while stopping the group from drifting round. Shifts 5, 4, -1 sum to 8, so q = 2 and
        // they become 3, 2, -3.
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
    // Kept because the final turns are applied to the input coefficients, not to the cluster
    // means.
    const TarrayDD origre = coeffsre, origim = coeffsim;
    // The clusters' sets, each contiguous with its moduli.
    SetTable sets(ncoeff, Nr);
    for (std::int32_t r = 1; r <= Nr; ++r) {
        for (std::int32_t j = 3; j <= ncoeff; ++j) {
            sets.re(r)[j - 3] = coeffsre[r][j - 2];
            sets.im(r)[j - 3] = coeffsim[r][j - 2];
        }
        sets.modulate(r);
    }
    // phase[r] is the total turn of outline r so far, cluster[r] the number of the cluster it is
    // in. size is 0 for a cluster that has been merged into another.
    std::vector<double> phase(static_cast<std::size_t>(Nr) + 1, 0.0);
    std::vector<std::int32_t> cluster(static_cast<std::size_t>(Nr) + 1), size(static_cast<std::size_t>(Nr) + 1, 1);
    for (std::int32_t r = 1; r <= Nr; ++r)
        cluster[static_cast<std::size_t>(r)] = r;
    // Pair (i, j), i < j, at (j - 1)(j - 2)/2 + i - 1.
    const auto pair = [](std::int32_t i, std::int32_t j) {
        // Packs the pairs without gaps: (1,2), (1,3), (2,3), (1,4) go to 0, 1, 2, 3. pair(1, Nr +
        // 1) is therefore the number of pairs, 6 for four outlines.
        return static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(j - 2) / 2 + static_cast<std::size_t>(i - 1);
    };
    std::vector<double> D(pair(1, Nr + 1)), S(pair(1, Nr + 1));
    // The initial table on every core, in slices of similar work; the best
    // pair chosen afterwards in scan order.
    base::step(progress, 0, Nr);
    const std::size_t pairs = D.size();
    const std::int32_t slices =
        static_cast<std::int32_t>(std::min<std::size_t>(pairs, 64 * static_cast<std::size_t>(base::parallelThreads())));
    base::parallelFor(slices, [&](std::int32_t t) {
        // Consecutive slices share their boundary, so each pair belongs to exactly one slice and
        // no two tasks write the same entry of D or S.
        const std::size_t from = pairs * static_cast<std::size_t>(t) / static_cast<std::size_t>(slices);
        const std::size_t to = pairs * (static_cast<std::size_t>(t) + 1) / static_cast<std::size_t>(slices);
        // The pair at index from: the largest j with pair(1, j) <= from.
        std::int32_t j = 2;
        while (pair(1, j + 1) <= from)
            ++j;
        // For from = 4, j is 4 because pair(1, 4) = 3 and pair(1, 5) = 6, and i is 2; the slice
        // starts at pair (2, 4).
        std::int32_t i = static_cast<std::int32_t>(from - pair(1, j)) + 1;
        for (std::size_t q = from; q < to; ++q) {
            distCore(ncoeff, sets.view(i), sets.view(j), D[q], S[q]);
            if (++i == j) {
                i = 1;
                ++j;
            }
        }
    });
    // The choice is made serially, and <= lets the last of equally close pairs win, so the number
    // of threads does not affect the tree.
    std::int32_t bi = 1, bj = 2;
    for (std::int32_t j = 2; j <= Nr; ++j)
        for (std::int32_t i = 1; i < j; ++i)
            if (D[pair(i, j)] <= D[pair(bi, bj)])
                bi = i, bj = j;
    std::vector<std::int32_t> partners;
    partners.reserve(static_cast<std::size_t>(Nr));
    for (std::int32_t merge = 1; merge <= Nr - 1; ++merge) {
        base::step(progress, merge, Nr);
        const std::int32_t I = bi, J = bj;
        const double s = S[pair(I, J)];
        const double nI = size[static_cast<std::size_t>(I)], nJ = size[static_cast<std::size_t>(J)];
        const double FI = nI / (nI + nJ), FJ = nJ / (nI + nJ);
        // S holds the turn of J onto I, as i < j in every call. It is shared so that SJ - SI = s
        // and the larger cluster moves less: sizes 3 and 1 with s = 0.4 give SI = -0.1 and SJ =
        // 0.3.
        const double SI = -FJ * s, SJ = FI * s;
        cmeanCore(ncoeff, sets.re(I), sets.im(I), sets.re(J), sets.im(J), FI, FJ, SI, SJ);
        sets.modulate(I);
        // The merged cluster lives on under number I; the weights above had to be taken from the
        // old sizes.
        size[static_cast<std::size_t>(I)] += size[static_cast<std::size_t>(J)];
        size[static_cast<std::size_t>(J)] = 0;
        // A turn of a cluster applies to all its members, so each one adds it to its own phase.
        // Members of J are relabelled in the same pass.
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
        partners.clear();
        for (std::int32_t k = 1; k <= Nr; ++k)
            if (k != I && size[static_cast<std::size_t>(k)] > 0)
                partners.push_back(k);
        base::parallelFor(static_cast<std::int32_t>(partners.size()), [&](std::int32_t t) {
            const std::int32_t k = partners[static_cast<std::size_t>(t)];
            const std::int32_t i = std::min(k, I), j = std::max(k, I);
            distCore(ncoeff, sets.view(i), sets.view(j), D[pair(i, j)], S[pair(i, j)]);
        });
        bool any = false;
        for (std::int32_t j = 2; j <= Nr; ++j) {
            if (size[static_cast<std::size_t>(j)] == 0)
                continue;
            for (std::int32_t i = 1; i < j; ++i) {
                if (size[static_cast<std::size_t>(i)] == 0)
                    continue;
                // The old best pair contains the cluster just merged away, and its distance is
                // still in D. The first live pair is therefore taken without a comparison.
                if (!any || D[pair(i, j)] <= D[pair(bi, bj)]) {
                    bi = i;
                    bj = j;
                    any = true;
                }
            }
        }
    }
    // The accumulated turn is applied once to the saved input, so every row keeps its own moduli
    // and only its starting point changes.
    TarrayDD Cre, Cim;
    toWork(origre, origim, ncoeff, Nr, Cre, Cim);
    for (std::int32_t r = 1; r <= Nr; ++r)
        rotateInto(Cre, Cim, ncoeff, r, phase[static_cast<std::size_t>(r)], coeffsre, coeffsim);
}

} // namespace geometry::hanglematch
