/*
 * Ordinates samples and species by correspondence analysis, with axes either detrended by segments
 * and rescaled or kept orthogonal to the earlier ones. compute() packs the positive abundances
 * into sparse arrays and calls EIGY for up to four axes in order, as an axis needs the scores or
 * segment numbers of those before it. EIGY iterates through TRANS, from species scores to sample
 * scores and back, and passes a detrended axis to STRTCH. Arrays count from 1; samples carry
 * compact numbers 1..MI, which INFLAG maps back to the rows.
 */
#include "multivariate/detrend.h"

#include "base/index.h"
#include "numlib/descstat.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace multivariate::detrend {

namespace {

using base::at;

// Segment vectors of DETRND and STRTCH: above the largest MK (50) and the
// largest rescaling segment count (45).
constexpr std::int32_t kSegments = 100;

// The whole part of q within lo .. hi; lo for a value that is not a number.
std::int32_t wholeWithin(double q, std::int32_t lo, std::int32_t hi)
{
    // The negated test also catches NaN, and both limits come before the cast, since converting a
    // double outside the integer's range is undefined.
    if (!(q >= lo))
        return lo;
    if (q > hi)
        return hi;
    return static_cast<std::int32_t>(q);
}

// Whole hundredths, truncated towards zero.
double hundredths(double x)
{
    return std::trunc(100 * x);
}

} // namespace

namespace {

// The sparse arrays of QUIKIN from value(m, j), the abundance of species m
// (1..NMAX) in sample j (1..MMAX).
template <typename Value>
void quikin(const Value& value, std::int32_t MMAX, std::int32_t NMAX, std::int32_t NDAT, std::int32_t& MM,
            std::int32_t& N, TarrayI& IDAT, TarrayE& QIDAT, TarrayI& IX4, TarrayI& IEND, TarrayI& INFLAG,
            std::int32_t& err)
{
    std::int64_t positives = 0;
    for (std::int32_t j = 1; j <= MMAX; ++j)
        for (std::int32_t m = 1; m <= NMAX; ++m)
            positives += value(m, j) > 0;
    MM = 0;
    N = 0;
    if (positives > NDAT) {
        // The entry that would not fit.
        err = 1;
        return;
    }
    IDAT.assign(at(static_cast<std::int32_t>(positives)) + 1, 0);
    QIDAT.assign(IDAT.size(), 0.0);
    IX4.assign(at(MMAX) + 2, 0);
    IEND.assign(at(MMAX) + 2, 0);
    INFLAG.assign(at(MMAX) + 2, 0);
    std::int32_t count = 0, p = 1;
    // The extra step past MMAX closes the last occupied sample, whose end is otherwise written on
    // reaching the next one.
    for (std::int32_t j = 1; j <= MMAX + 1; ++j) {
        bool any = false;
        if (j <= MMAX) {
            for (std::int32_t m = 1; m <= NMAX && !any; ++m)
                any = value(m, j) > 0;
            if (!any)
                continue;
        }
        IEND[at(p)] = count;
        if (j > MMAX)
            break;
        IX4[at(j)] = count + 1;
        p = j;
        for (std::int32_t m = 1; m <= NMAX; ++m) {
            const double v = value(m, j);
            if (!(v > 0))
                continue;
            // N is the highest species number met, not a count: species below it may have no
            // entry.
            N = std::max(N, m);
            INFLAG[at(j)] = 1;
            ++count;
            IDAT[at(count)] = m;
            QIDAT[at(count)] = v;
        }
    }
    MM = p;
    IX4[1] = 1;
    std::int32_t l = 0;
    // Closes the gaps of empty samples in place; l cannot pass m, so no unread element is lost.
    // INFLAG turns from a flag into the original number: with samples 2 and 4 occupied it begins
    // 2, 4 and MM is 2.
    for (std::int32_t m = 1; m <= MM; ++m) {
        if (INFLAG[at(m)] != 1)
            continue;
        ++l;
        IX4[at(l)] = IX4[at(m)];
        IEND[at(l)] = IEND[at(m)];
        INFLAG[at(l)] = m;
    }
    MM = l;
}

} // namespace

void QUIKIN(const TarrayDD& dcarr, std::int32_t MMAX, std::int32_t NMAX, std::int32_t NDAT, std::int32_t& MM,
            std::int32_t& N, TarrayI& IDAT, TarrayE& QIDAT, TarrayI& IX4, TarrayI& IEND, TarrayI& INFLAG,
            std::int32_t& err)
{
    quikin([&dcarr](std::int32_t m, std::int32_t j) { return dcarr[m][j]; }, MMAX, NMAX, NDAT, MM, N, IDAT, QIDAT, IX4,
           IEND, INFLAG, err);
}

void XMAXMI(const TarrayE& X, double& AXMAX, double& AXMIN, std::int32_t M)
{
    AXMAX = -1e10;
    AXMIN = 1e10;
    for (std::int32_t i = 1; i <= M; ++i) {
        if (X[at(i)] > AXMAX)
            AXMAX = X[at(i)];
        if (X[at(i)] < AXMIN)
            AXMIN = X[at(i)];
    }
}

void XYMULT(const TarrayE& X, TarrayE& Y, std::int32_t MI, std::int32_t N, const TarrayI& IX4, const TarrayI& IEND,
            const TarrayI& IDAT, const TarrayE& QIDAT)
{
    // Cleared before X is read, so X and Y must be different arrays. The result is a sum per
    // species, not an average.
    std::fill(Y.begin() + 1, Y.begin() + 1 + N, 0.0);
    for (std::int32_t i = 1; i <= MI; ++i) {
        const double x = X[at(i)];
        for (std::int32_t e = IX4[at(i)]; e <= IEND[at(i)]; ++e)
            Y[at(IDAT[at(e)])] += x * QIDAT[at(e)];
    }
}

void YXMULT(const TarrayE& Y, TarrayE& X, std::int32_t MI, std::int32_t /*N*/, const TarrayI& IX4, const TarrayI& IEND,
            const TarrayI& IDAT, const TarrayE& QIDAT)
{
    for (std::int32_t i = 1; i <= MI; ++i) {
        double s = 0;
        for (std::int32_t e = IX4[at(i)]; e <= IEND[at(i)]; ++e)
            s += Y[at(IDAT[at(e)])] * QIDAT[at(e)];
        X[at(i)] = s;
    }
}

void CUTUP(const TarrayE& X, TarrayI& IX, std::int32_t MI, std::int32_t MK)
{
    double AXMAX, AXMIN;
    XMAXMI(X, AXMAX, AXMIN, MI);
    // Scores fill segments 3..MK-2; the two at either end stay empty for the running means of
    // DETRND. With MK = 30 and scores 0 to 26, w is 1: 5.5 goes to segment 8, and 26 is held at 28
    // instead of 29.
    const double w = (AXMAX - AXMIN) / (MK - 4);
    for (std::int32_t i = 1; i <= MI; ++i) {
        if (!(w > 0)) {
            IX[at(i)] = 3;
            continue;
        }
        IX[at(i)] = wholeWithin(std::trunc((X[at(i)] - AXMIN) / w) + 3, 3, MK - 2);
    }
}

void DETRND(TarrayE& X, const TarrayE& AIDOT, const TarrayI& IX, std::int32_t MI, std::int32_t MK)
{
    // Takes from X its smoothed mean along an earlier axis. IX must lie in 3..MK-2, where ZV ends
    // up holding means, and MK must not exceed kSegments.
    TarrayE ZN(at(kSegments) + 1, 0.0), ZV(ZN.size(), 0.0), Z(ZN.size(), 0.0);
    for (std::int32_t i = 1; i <= MI; ++i) {
        const auto k = at(IX[at(i)]);
        ZN[k] += AIDOT[at(i)];
        ZV[k] += X[at(i)] * AIDOT[at(i)];
    }
    for (std::int32_t k = 2; k <= MK - 1; ++k)
        Z[at(k)] = (ZV[at(k - 1)] + ZV[at(k)] + ZV[at(k + 1)]) / (ZN[at(k - 1)] + ZN[at(k)] + ZN[at(k + 1)] + 1e-12);
    for (std::int32_t k = 3; k <= MK - 2; ++k)
        ZV[at(k)] = (Z[at(k - 1)] + Z[at(k)] + Z[at(k + 1)]) / 3;
    for (std::int32_t i = 1; i <= MI; ++i)
        X[at(i)] -= ZV[at(IX[at(i)])];
}

void TRANS(const TarrayE& Y, TarrayE& YY, TarrayE& X, std::int32_t NEIG, std::int32_t IRA, const TarrayE& AIDOT,
           const TarrayE& XEIG1, const TarrayE& XEIG2, const TarrayE& XEIG3, const TarrayI& IX1, const TarrayI& IX2,
           const TarrayI& IX3, std::int32_t MI, std::int32_t MK, std::int32_t N, const TarrayI& IX4,
           const TarrayI& IEND, const TarrayI& IDAT, const TarrayE& QIDAT)
{
    YXMULT(Y, X, MI, N, IX4, IEND, IDAT, QIDAT);
    for (std::int32_t i = 1; i <= MI; ++i)
        X[at(i)] /= AIDOT[at(i)];
    if (NEIG > 0) {
        if (IRA == 1) {
            const TarrayE* earlier[] = {&XEIG1, &XEIG2, &XEIG3};
            for (std::int32_t k = 0; k < NEIG && k < 3; ++k) {
                const TarrayE& e = *earlier[k];
                double a = 0;
                // Subtracting a times the earlier axis leaves X orthogonal to it only because EIGY
                // scales such an axis to a weighted sum of squares of 1.
                for (std::int32_t i = 1; i <= MI; ++i)
                    a += AIDOT[at(i)] * X[at(i)] * e[at(i)];
                for (std::int32_t i = 1; i <= MI; ++i)
                    X[at(i)] -= a * e[at(i)];
            }
        } else {
            // Removing the trend along one axis can bring some back along another, so the passes
            // go up to the newest axis and down again. The step count must match the order chosen.
            const TarrayI* order1[] = {&IX1};
            const TarrayI* order2[] = {&IX1, &IX2, &IX1};
            const TarrayI* order3[] = {&IX1, &IX2, &IX3, &IX2, &IX1};
            const TarrayI* const* order = NEIG == 1 ? order1 : NEIG == 2 ? order2 : order3;
            const int steps = NEIG == 1 ? 1 : NEIG == 2 ? 3 : 5;
            for (int s = 0; s < steps; ++s)
                DETRND(X, AIDOT, *order[s], MI, MK);
        }
    }
    // X is complete before YY is written, so Y and YY may be the same array, as in EIGY's first
    // call.
    XYMULT(X, YY, MI, N, IX4, IEND, IDAT, QIDAT);
}

void SEGMNT(TarrayE& X, TarrayE& Y, TarrayE& ZN, TarrayE& ZV, std::int32_t MI, std::int32_t MK, std::int32_t N,
            const TarrayE& AIDOT, const TarrayI& IX4, const TarrayI& IEND, const TarrayI& IDAT, const TarrayE& QIDAT)
{
    // The tiny negative start keeps an empty segment below 0, the sign by which SMOOTH knows that
    // there are gaps left to fill.
    for (std::int32_t k = 1; k <= MK; ++k) {
        ZN[at(k)] = -1e-20;
        ZV[at(k)] = -1e-20;
    }
    double AXMAX, AXMIN;
    XMAXMI(X, AXMAX, AXMIN, MI);
    const double w = (AXMAX - AXMIN) / MK;
    for (std::int32_t i = 1; i <= MI; ++i)
        X[at(i)] -= AXMIN;
    for (std::int32_t j = 1; j <= N; ++j)
        Y[at(j)] -= AXMIN;
    for (std::int32_t i = 1; i <= MI; ++i) {
        // sq becomes the sum of squared proportions: two species of abundance 5 give 50 / 100 =
        // 0.5 and a weight of 0.5; a single species gives 1, capped so that a weight of 0.0001
        // remains. ss is the abundance-weighted variance of the species about the sample.
        double sq = 0, ss = 2e-20;
        for (std::int32_t e = IX4[at(i)]; e <= IEND[at(i)]; ++e) {
            const double v = QIDAT[at(e)], d = X[at(i)] - Y[at(IDAT[at(e)])];
            sq += v * v;
            ss += v * d * d;
        }
        const double tot = AIDOT[at(i)];
        sq = std::min(sq / (tot * tot), 0.9999);
        ss /= tot;
        std::int32_t k = 1;
        if (w > 0)
            k = wholeWithin(std::trunc(X[at(i)] / w) + 1, 1, MK);
        ZV[at(k)] += ss;
        ZN[at(k)] += 1 - sq;
    }
}

void SMOOTH(TarrayE& Z, std::int32_t MK)
{
    // Ends after three passes in a row without a gap, or after 50: a gap puts clean back to 1,
    // gapless passes take it through 2 and 3 to 4.
    std::int32_t clean = 1;
    for (int pass = 1; pass <= 50; ++pass) {
        bool unclean = false;
        double a = Z[1], b = Z[2];
        if (b == 0)
            unclean = true;
        Z[1] = 0.75 * a + 0.25 * b;
        for (std::int32_t k = 3; k <= MK; ++k) {
            const double c = Z[at(k)];
            if (c <= 0)
                unclean = true;
            // a and b keep the old neighbours, so the weights 1/4, 1/2, 1/4 apply to unsmoothed
            // values: 0, 0, 4, 0, 0 becomes 0, 1, 2, 1, 0.
            Z[at(k - 1)] = 0.5 * (b + 0.5 * (a + c));
            a = b;
            b = c;
        }
        Z[at(MK)] = 0.25 * a + 0.75 * b;
        if (unclean)
            clean = 0;
        if (++clean == 4)
            return;
    }
}

void STRTCH(TarrayE& X, TarrayE& Y, double SHORT, std::int32_t MI, std::int32_t N, const TarrayE& AIDOT,
            const TarrayI& IX4, const TarrayI& IEND, const TarrayI& IDAT, const TarrayE& QIDAT)
{
    TarrayE ZN(at(kSegments) + 1, 0.0), ZV(ZN.size(), 0.0);
    // The first pass brings the axis to unit spread and evens the spread out along it; the second
    // only restores the unit, returning before the stretch.
    for (int pass = 1; pass <= 2; ++pass) {
        SEGMNT(X, Y, ZN, ZV, MI, 20, N, AIDOT, IX4, IEND, IDAT, QIDAT);
        SMOOTH(ZV, 20);
        SMOOTH(ZN, 20);
        double sum = 0;
        for (std::int32_t k = 1; k <= 20; ++k)
            sum += ZV[at(k)] / ZN[at(k)];
        const double sd = std::sqrt(std::abs(sum) / 20);
        // No spread to measure the axis by: it stays as it is.
        if (!(sd > 0) || !std::isfinite(sd))
            return;
        double AXLONG = 0;
        for (std::int32_t i = 1; i <= MI; ++i) {
            X[at(i)] /= sd;
            AXLONG = std::max(AXLONG, X[at(i)]);
        }
        for (std::int32_t j = 1; j <= N; ++j)
            Y[at(j)] /= sd;
        // An axis of no length (all samples alike) is not stretched.
        if (AXLONG < SHORT || pass == 2 || !(AXLONG > 0))
            return;
        // Five segments per unit of length, within 10..45: a length of 3.5 gives trunc(17.5) + 1 =
        // 18, and a length of 12 is held at 45.
        const std::int32_t MK = wholeWithin(std::trunc(5 * AXLONG) + 1, 10, 45);
        SEGMNT(X, Y, ZN, ZV, MI, MK, N, AIDOT, IX4, IEND, IDAT, QIDAT);
        SMOOTH(ZV, MK);
        SMOOTH(ZN, MK);
        double total = 0;
        for (std::int32_t k = 1; k <= MK; ++k) {
            // A wide spread gives a narrow new segment, and 0.2 / AXLONG limits how far one of
            // hardly any spread can grow. At length 4 that term is 0.05: variances 0.2 and 0.95
            // give widths 2 and 1.
            ZV[at(k)] = 1 / std::sqrt(0.2 / AXLONG + ZV[at(k)] / ZN[at(k)]);
            total += ZV[at(k)];
        }
        for (std::int32_t k = 1; k <= MK; ++k)
            ZV[at(k)] = ZV[at(k)] * AXLONG / total;
        ZN[1] = 0;
        for (std::int32_t k = 1; k <= MK; ++k)
            ZN[at(k + 1)] = ZN[at(k)] + ZV[at(k)];
        const double w = AXLONG / MK;
        for (std::int32_t j = 1; j <= N; ++j) {
            const double q = Y[at(j)] / w;
            const std::int32_t k = wholeWithin(std::trunc(q) + 1, 1, MK);
            // With w = 0.5 a score of 1.2 has q = 2.4 and lies 0.4 of the way through segment 3. k
            // is clamped but q is not, so species beyond the samples continue the end segments in
            // a straight line.
            Y[at(j)] = ZN[at(k)] + ZV[at(k)] * (q - (k - 1));
        }
        // The samples are not stretched themselves but averaged anew from the moved species, which
        // keeps them weighted averages.
        YXMULT(Y, X, MI, N, IX4, IEND, IDAT, QIDAT);
        for (std::int32_t i = 1; i <= MI; ++i)
            X[at(i)] /= AIDOT[at(i)];
    }
}

// Finds one axis; returns 0, or 1 when it fails. A round builds up to four vectors, orthogonal and
// of length 1 under the weights ADOTJ, reduces the averaging to a 4 x 4 tridiagonal matrix on them
// and restarts from its leading eigenvector.
std::int32_t EIGY(TarrayE& X, TarrayE& Y, double& EIG, std::int32_t NEIG, std::int32_t IRA, std::int32_t IRESC,
                  double SHORT, std::int32_t MI, std::int32_t MK, std::int32_t N, const TarrayI& IX4,
                  const TarrayI& IEND, const TarrayI& IDAT, const TarrayE& QIDAT, TarrayE& Y2, TarrayE& Y3, TarrayE& Y4,
                  TarrayE& Y5, const TarrayE& XEIG1, const TarrayE& XEIG2, const TarrayE& XEIG3, const TarrayI& IX1,
                  const TarrayI& IX2, const TarrayI& IX3, const TarrayE& AIDOT, const TarrayE& ADOTJ,
                  const base::PumpCallback& cancel)
{
    const auto trans = [&](const TarrayE& from, TarrayE& to) {
        TRANS(from, to, X, NEIG, IRA, AIDOT, XEIG1, XEIG2, XEIG3, IX1, IX2, IX3, MI, MK, N, IX4, IEND, IDAT, QIDAT);
    };
    // Sum over species of a[j]^2 ADOTJ[j].
    const auto weightedsq = [&](const TarrayE& a) {
        double s = 0;
        for (std::int32_t j = 1; j <= N; ++j)
            s += a[at(j)] * a[at(j)] * ADOTJ[at(j)];
        return s;
    };
    double TOT = 0;
    for (std::int32_t j = 1; j <= N; ++j) {
        TOT += ADOTJ[at(j)];
        Y[at(j)] = j;
    }
    if (TOT == 0)
        return 1;
    Y[1] = 1.1;
    trans(Y, Y);
    std::int32_t ICOUNT = 0;
    double A11 = 0;
    for (;;) {
        base::pumpEvents(cancel);
        // Equal scores reproduce themselves under averaging, a trivial solution of eigenvalue 1;
        // taking out the weighted mean keeps the iteration away from it.
        double A = 0;
        for (std::int32_t j = 1; j <= N; ++j)
            A += Y[at(j)] * ADOTJ[at(j)];
        A /= TOT;
        for (std::int32_t j = 1; j <= N; ++j)
            Y[at(j)] -= A;
        double EX = std::sqrt(weightedsq(Y));
        if (EX == 0)
            return 1;
        for (std::int32_t j = 1; j <= N; ++j)
            Y[at(j)] /= EX;

        trans(Y, Y2);
        double A12 = 0, A22 = 0, A23 = 0, A33 = 0, A34 = 0, A44 = 0;
        A = 0;
        A11 = 0;
        for (std::int32_t j = 1; j <= N; ++j) {
            if (ADOTJ[at(j)] == 0)
                return 1;
            const double v = Y2[at(j)];
            Y2[at(j)] = v / ADOTJ[at(j)];
            A += v;
            A11 += v * Y[at(j)];
        }
        A /= TOT;
        for (std::int32_t j = 1; j <= N; ++j)
            Y2[at(j)] -= A + A11 * Y[at(j)];
        A12 = std::sqrt(weightedsq(Y2));
        if (A12 == 0)
            return 1;
        for (std::int32_t j = 1; j <= N; ++j)
            Y2[at(j)] /= A12;
        // A12 is the size of what averaging adds to Y beyond a multiple of it: below kTol, Y has
        // settled. After 1000 restarts it is taken as it stands.
        if (A12 < kTol || ICOUNT > 999)
            break;
        ++ICOUNT;

        bool tridiagonal = true;
        trans(Y2, Y3);
        A = 0;
        double B13 = 0;
        for (std::int32_t j = 1; j <= N; ++j) {
            const double v = Y3[at(j)];
            Y3[at(j)] = v / ADOTJ[at(j)];
            A += v;
            A22 += v * Y2[at(j)];
            B13 += v * Y[at(j)];
        }
        A /= TOT;
        for (std::int32_t j = 1; j <= N; ++j)
            Y3[at(j)] -= A + A22 * Y2[at(j)] + B13 * Y[at(j)];
        A23 = std::sqrt(weightedsq(Y3));
        if (A23 <= kTol) {
            A23 = 0;
            // The rest of T stays 0, so the first power step sets z[2] and z[3] to 0, and neither
            // the unscaled Y3 nor an old Y4 enters the new Y.
            tridiagonal = false;
        } else {
            for (std::int32_t j = 1; j <= N; ++j)
                Y3[at(j)] /= A23;
        }
        if (tridiagonal) {
            trans(Y3, Y4);
            A = 0;
            double B14 = 0, B24 = 0;
            for (std::int32_t j = 1; j <= N; ++j) {
                if (ADOTJ[at(j)] == 0)
                    return 1;
                const double v = Y4[at(j)];
                Y4[at(j)] = v / ADOTJ[at(j)];
                A += v;
                A33 += v * Y3[at(j)];
                B14 += v * Y[at(j)];
                B24 += v * Y2[at(j)];
            }
            A /= TOT;
            for (std::int32_t j = 1; j <= N; ++j)
                Y4[at(j)] -= A + A33 * Y3[at(j)] + B14 * Y[at(j)] + B24 * Y2[at(j)];
            A34 = std::sqrt(weightedsq(Y4));
            if (A34 <= kTol) {
                A34 = 0;
            } else {
                for (std::int32_t j = 1; j <= N; ++j)
                    Y4[at(j)] /= A34;
                trans(Y4, Y5);
                A44 = 0;
                for (std::int32_t j = 1; j <= N; ++j)
                    A44 += Y4[at(j)] * Y5[at(j)];
            }
        }

        // The leading eigenvector of the tridiagonal T by power steps on T^2.
        const double diag[4] = {A11, A22, A33, A44}, off[3] = {A12, A23, A34};
        const auto times = [&](const double(&z)[4], double(&out)[4]) {
            for (int r = 0; r < 4; ++r)
                out[r] = diag[r] * z[r] + (r > 0 ? off[r - 1] * z[r - 1] : 0) + (r < 3 ? off[r] * z[r + 1] : 0);
        };
        double z[4] = {1, 0.1, 0.01, 0.001};
        // T is applied twice per step, so a negative eigenvalue does not flip the sign of z, and
        // EX tends to the square of the leading eigenvalue.
        for (int ITIMES = 1; ITIMES <= 100; ++ITIMES) {
            double w[4], u[4];
            times(z, w);
            times(w, u);
            EX = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2] + u[3] * u[3]);
            if (EX == 0)
                return 1;
            for (int r = 0; r < 4; ++r)
                z[r] = u[r] / EX;
            if (ITIMES % 5 == 0)
                continue;
            const double root = std::sqrt(EX);
            double resi = 0;
            for (int r = 0; r < 4; ++r)
                resi += (z[r] - w[r] / root) * (z[r] - w[r] / root);
            if (std::sqrt(resi) < 0.05 * kTol)
                break;
        }
        for (std::int32_t j = 1; j <= N; ++j)
            Y[at(j)] = z[0] * Y[at(j)] + z[1] * Y2[at(j)] + z[2] * Y3[at(j)] + z[3] * Y4[at(j)];
    }

    double AYMAX, AYMIN;
    XMAXMI(Y, AYMAX, AYMIN, N);
    // The sign of an eigenvector is arbitrary; the side reaching farther from 0 is made positive,
    // so scores from -3 to 1 become -1 to 3.
    if (-AYMIN > AYMAX)
        for (std::int32_t j = 1; j <= N; ++j)
            Y[at(j)] = -Y[at(j)];
    YXMULT(Y, X, MI, N, IX4, IEND, IDAT, QIDAT);
    for (std::int32_t i = 1; i <= MI; ++i) {
        if (AIDOT[at(i)] == 0)
            return 1;
        X[at(i)] /= AIDOT[at(i)];
    }
    // An eigenvalue near 1 marks groups of samples with almost no species in common; such an axis
    // takes the scaling below, even with rescaling asked for.
    if (IRESC != 0 && A11 <= 0.999) {
        for (std::int32_t c = 0; c < IRESC; ++c)
            STRTCH(X, Y, SHORT, MI, N, AIDOT, IX4, IEND, IDAT, QIDAT);
        EIG = A11;
        return 0;
    }
    double A = 0;
    // Brings X to a weighted sum of squares of 1, which TRANS relies on; Y takes the same divisor
    // to stay in proportion.
    for (std::int32_t i = 1; i <= MI; ++i)
        A += AIDOT[at(i)] * X[at(i)] * X[at(i)];
    A = std::sqrt(A);
    if (A == 0)
        return 1;
    for (std::int32_t i = 1; i <= MI; ++i)
        X[at(i)] /= A;
    for (std::int32_t j = 1; j <= N; ++j)
        Y[at(j)] /= A;
    double S = 0;
    for (std::int32_t i = 1; i <= MI; ++i)
        for (std::int32_t e = IX4[at(i)]; e <= IEND[at(i)]; ++e) {
            const double d = X[at(i)] - Y[at(IDAT[at(e)])];
            S += QIDAT[at(e)] * d * d;
        }
    // Root mean square distance between species and the samples they occur in. Only Y is divided
    // by it, so X stays at length 1.
    double SD = std::sqrt(S / TOT);
    // That spread shrinks towards 0 as the eigenvalue nears 1, so the score farthest from 0 serves
    // as the unit instead and becomes 1 in size.
    if (A11 > 0.999)
        SD = std::max(AYMAX / A, -AYMIN / A);
    if (SD == 0)
        return 1;
    for (std::int32_t j = 1; j <= N; ++j)
        Y[at(j)] /= SD;
    EIG = A11;
    return 0;
}

std::int32_t segmentsplus4(std::int32_t segments)
{
    // The four extra are the empty end segments of CUTUP: 26 asked for gives 30, 5 gives 14 and 60
    // gives 50.
    return std::clamp(segments + 4, 14, 50);
}

Result compute(const Input& in, const Options& options, const base::ProgressCallback& progress)
{
    Result res;
    const std::int32_t dcaN = in.rows, dcaM = in.cols;
    // Missing cells take their column's mean; a column without any present
    // value stays missing, and missing cells are absent. The sparse arrays
    // are read from the selection itself, species by samples.
    TarrayE mean(at(dcaM) + 1, MISSING), sum(at(dcaM) + 1, 0.0);
    std::vector<std::int32_t> count(at(dcaM) + 1, 0);
    bool gaps = false;
    for (std::int32_t j = 1; j <= dcaN; ++j)
        for (std::int32_t m = 1; m <= dcaM; ++m) {
            const double v = in.arr[j][m];
            if (v != MISSING) {
                sum[at(m)] += v;
                ++count[at(m)];
            } else {
                gaps = true;
            }
        }
    for (std::int32_t m = 1; gaps && m <= dcaM; ++m)
        if (count[at(m)] > 0)
            mean[at(m)] = sum[at(m)] / count[at(m)];
    const auto value = [&](std::int32_t m, std::int32_t j) {
        double v = in.arr[j][m];
        if (v == MISSING)
            v = mean[at(m)];
        return v == MISSING ? 0.0 : v;
    };
    const std::int32_t IRA = options.detrending ? 0 : 1;
    const std::int32_t MK = segmentsplus4(options.segments);
    const std::int32_t IRESC = IRA == 0 ? 4 : 0;
    const double SHORT = 0;

    std::int32_t MI = 0, N = 0, err = 0;
    TarrayI IDAT, IX4, IEND, INFLAG;
    TarrayE QIDAT;
    quikin(value, dcaN, dcaM, kMaxEntries, MI, N, IDAT, QIDAT, IX4, IEND, INFLAG, err);
    if (err != 0) {
        res.error = kNoSpace;
        return res;
    }
    base::step(progress, 1, 6);

    TarrayE ones(at(std::max(dcaN, dcaM)) + 1, 1.0);
    TarrayE ADOTJ(at(dcaM) + 1, 0.0), AIDOT(at(dcaN) + 1, 0.0);
    XYMULT(ones, ADOTJ, MI, N, IX4, IEND, IDAT, QIDAT);
    TarrayBool scored(at(dcaM) + 1, false);
    for (std::int32_t j = 1; j <= N; ++j) {
        // Noted before the floor of 1e-11 hides which species have no abundance; the floor lets
        // EIGY divide by the totals.
        scored[at(j)] = ADOTJ[at(j)] >= 1e-11;
        ADOTJ[at(j)] = std::max(ADOTJ[at(j)], 1e-11);
    }
    YXMULT(ones, AIDOT, MI, N, IX4, IEND, IDAT, QIDAT);

    TarrayE XEIG[4], YEIG[4];
    for (int k = 0; k < 4; ++k) {
        XEIG[k].assign(at(dcaN) + 1, 0.0);
        YEIG[k].assign(at(dcaM) + 1, 0.0);
    }
    TarrayI IX[3];
    for (auto& ix : IX)
        ix.assign(at(dcaN) + 1, 0);
    TarrayE Y2(at(dcaM) + 1, 0.0), Y3(Y2), Y4(Y2), Y5(Y2);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::int32_t axes = 0;
    const base::PumpCallback cancel = [&progress] { base::step(progress, 1, 6); };
    for (std::int32_t k = 1; k <= 4; ++k) {
        double EIG = 0;
        const std::int32_t failed = EIGY(XEIG[k - 1], YEIG[k - 1], EIG, k - 1, IRA, IRESC, SHORT, MI, MK, N, IX4, IEND,
                                         IDAT, QIDAT, Y2, Y3, Y4, Y5, XEIG[0], XEIG[1], XEIG[2], IX[0], IX[1], IX[2],
                                         AIDOT, ADOTJ, progress ? cancel : base::PumpCallback());
        // Later axes build on this one, so the search ends here; axes already found are still
        // reported.
        if (failed != 0) {
            res.warning = "Eigenanalysis failed for axis " + std::to_string(k);
            break;
        }
        res.eig[k] = EIG;
        axes = k;
        // Must follow EIGY for this axis and precede the next, whose detrending reads these
        // segment numbers; the fourth axis has no successor.
        if (IRA == 0 && k <= 3)
            CUTUP(XEIG[k - 1], IX[k - 1], MI, MK);
        base::step(progress, 1 + k, 6);
    }
    for (std::int32_t k = axes + 1; k <= 4; ++k)
        res.eig[k] = nan;

    res.rowscores.setlength(dcaN + 1, 4);
    res.colscores.setlength(dcaM + 1, 4);
    // Scores are given for three axes, eigenvalues for four. MISSING marks rows and columns
    // without abundance, NaN the others when their axis was not found.
    for (std::int32_t k = 1; k <= 3; ++k) {
        for (std::int32_t j = 1; j <= dcaN; ++j)
            res.rowscores[j][k] = MISSING;
        for (std::int32_t m = 1; m <= dcaM; ++m)
            res.colscores[m][k] = scored[at(m)] ? (k <= axes ? hundredths(YEIG[k - 1][at(m)]) : nan) : MISSING;
        if (k > axes) {
            for (std::int32_t i = 1; i <= MI; ++i)
                res.rowscores[INFLAG[at(i)]][k] = nan;
            continue;
        }
        TarrayE X(at(dcaN) + 1, 0.0);
        // The samples are averaged again because EIGY may leave its own X on another scale than Y;
        // INFLAG takes the score to the original row.
        YXMULT(YEIG[k - 1], X, MI, N, IX4, IEND, IDAT, QIDAT);
        for (std::int32_t i = 1; i <= MI; ++i)
            res.rowscores[INFLAG[at(i)]][k] = hundredths(X[at(i)] / AIDOT[at(i)]);
    }
    return res;
}

} // namespace multivariate::detrend
