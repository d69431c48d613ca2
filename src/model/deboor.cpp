/*
 * Computes cubic smoothing splines in piecewise-polynomial form, evaluates them, tests them for
 * monotonicity and picks a smoothing factor by leave-one-out validation; a generator of normal
 * deviates stands apart. A fit runs setupq, then chol1d for a weight p between the straight line
 * (0) and interpolation (1), then the conversion to coefficients. These stages share the arrays v
 * and a, each using its own columns. Validation prepares every reduced data set once and lets many
 * candidate factors start from that stored state, in parallel.
 */
#include "model/deboor.h"

#include "base/parallel.h"
#include "base/platformrandom.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <cmath>
#include <vector>

namespace model::deboor {

// Columns 1..3 of v receive the three nonzero entries of each row of the second-difference matrix
// Q' scaled by dx, column 4 the steps of x, and columns 5..7 the diagonals of Q'D²Q. The steps are
// divisors, so x must be strictly increasing. For x = 1, 2, 3 with dx = 1 the row is 1, -2, 1 and
// v[2][5] = 6.
void setupq(const TarrayE& x, const TarrayE& dx, const TarrayE& y, std::int32_t n, TarrayEE& v, TarrayEE& qty,
            std::int32_t qtycol)
{
    v[1][4] = x[2] - x[1];
    for (std::int32_t i = 2; i <= n - 1; ++i) {
        v[i][4] = x[i + 1] - x[i];
        v[i][1] = dx[i - 1] / v[i - 1][4];
        v[i][2] = -dx[i] / v[i][4] - dx[i] / v[i - 1][4];
        v[i][3] = dx[i + 1] / v[i][4];
    }
    v[n][1] = 0.0;
    for (std::int32_t i = 2; i <= n - 1; ++i)
        v[i][5] = v[i][1] * v[i][1] + v[i][2] * v[i][2] + v[i][3] * v[i][3];
    for (std::int32_t i = 3; i <= n - 1; ++i)
        v[i - 1][6] = v[i - 1][2] * v[i][1] + v[i - 1][3] * v[i][2];
    v[n - 1][6] = 0.0;
    for (std::int32_t i = 4; i <= n - 1; ++i)
        v[i - 2][7] = v[i - 2][3] * v[i][1];
    // For n = 2 the index n - 2 would be row 0, outside the rows 1..n used here.
    if (n >= 3)
        v[n - 2][7] = 0.0;
    v[n - 1][7] = 0.0;
    double prev = (y[2] - y[1]) / v[1][4];
    // Q'y is the change of slope at each interior point: y = 0, 1, 4 at unit steps has slopes 1
    // and 3, giving 2.
    for (std::int32_t i = 2; i <= n - 1; ++i) {
        const double d = (y[i + 1] - y[i]) / v[i][4];
        qty[i][qtycol] = d - prev;
        prev = d;
    }
}

// Solves (6(1 - p) Q'D²Q + p R) u = Q'y, R being the tridiagonal matrix of the steps, then forms
// Qu. Only columns 1..3 of v are overwritten, so it can be repeated with another p after one
// setupq. Callers pass one matrix as qty, u and qu, which works because the three column numbers
// differ.
void chol1d(double p, TarrayEE& v, TarrayEE& qty, std::int32_t qtycol, std::int32_t n, TarrayEE& u, std::int32_t ucol,
            TarrayEE& qu, std::int32_t qucol)
{
    const double six1mp = 6.0 * (1.0 - p), twop = 2.0 * p;
    for (std::int32_t i = 2; i <= n - 1; ++i) {
        v[i][1] = six1mp * v[i][5] + twop * (v[i - 1][4] + v[i][4]);
        v[i][2] = six1mp * v[i][6] + p * v[i][4];
        v[i][3] = six1mp * v[i][7];
    }
    // With n = 3 there is one interior point and the system is a single division.
    if (n - 2 < 2) {
        u[1][ucol] = 0.0;
        u[2][ucol] = qty[2][qtycol] / v[2][1];
        u[3][ucol] = 0.0;
    } else {
        // Factors the band in place as L D L': column 1 keeps the pivots, columns 2 and 3 become
        // multipliers. Each off-diagonal is replaced only after its last use in the rows below.
        // The last pass writes v[n][1], so row n must exist.
        for (std::int32_t i = 2; i <= n - 2; ++i) {
            double r = v[i][2] / v[i][1];
            v[i + 1][1] -= r * v[i][2];
            v[i + 1][2] -= r * v[i][3];
            v[i][2] = r;
            r = v[i][3] / v[i][1];
            v[i + 2][1] -= r * v[i][3];
            v[i][3] = r;
        }
        // The zeros at both ends let the recurrences run without special cases: the first forward
        // step reads u[1] and v[1][3], the first backward step reads u[n].
        u[1][ucol] = 0.0;
        v[1][3] = 0.0;
        u[2][ucol] = qty[2][qtycol];
        for (std::int32_t i = 2; i <= n - 2; ++i)
            u[i + 1][ucol] = qty[i + 1][qtycol] - v[i][2] * u[i][ucol] - v[i - 1][3] * u[i - 1][ucol];
        u[n][ucol] = 0.0;
        u[n - 1][ucol] = u[n - 1][ucol] / v[n - 1][1];
        for (std::int32_t i = n - 2; i >= 2; --i)
            u[i][ucol] = u[i][ucol] / v[i][1] - u[i + 1][ucol] * v[i][2] - u[i + 2][ucol] * v[i][3];
    }
    // Each difference quotient is stored in qu[i] and then used to finish qu[i - 1]; the last
    // entry only needs its sign changed. For u = 0, 1, 0 at unit steps the result is 1, -2, 1.
    double prev = 0.0;
    for (std::int32_t i = 2; i <= n; ++i) {
        qu[i][qucol] = (u[i][ucol] - u[i - 1][ucol]) / v[i - 1][4];
        qu[i - 1][qucol] = qu[i][qucol] - prev;
        prev = qu[i][qucol];
    }
    qu[n][qucol] = -qu[n][qucol];
}

namespace {

// The weighted residual sum of squares without its factor (1 - p)², which the caller applies; at p
// = 0 that factor is 1.
double weightedSum(const TarrayEE& a, const TarrayE& dy, std::int32_t n)
{
    double s = 0.0;
    for (std::int32_t i = 1; i <= n; ++i)
        s += (a[i][1] * dy[i]) * (a[i][1] * dy[i]);
    return 36.0 * s;
}

// The pp coefficients from chol1d's u (column 3) and Qu (column 1) at p.
void coefficients(const TarrayE& y, const TarrayE& dy, std::int32_t n, double p, double six1mp, TarrayEE& a,
                  const TarrayEE& v)
{
    // Columns 1..4 end up as value and first, second and third derivative at the left end of each
    // piece. Values and second derivatives must be complete first, since the other two are
    // differences of neighbouring rows. Column 4 held Q'y, so chol1d cannot be run again on this
    // array afterwards.
    for (std::int32_t i = 1; i <= n; ++i) {
        a[i][1] = y[i] - six1mp * dy[i] * dy[i] * a[i][1];
        a[i][3] = 6.0 * p * a[i][3];
    }
    for (std::int32_t i = 1; i <= n - 1; ++i) {
        a[i][4] = (a[i + 1][3] - a[i][3]) / v[i][4];
        a[i][2] = (a[i + 1][1] - a[i][1]) / v[i][4] - (a[i][3] + a[i][4] / 3.0 * v[i][4]) / 2.0 * v[i][4];
    }
}

} // namespace

// Stores all that does not depend on the smoothing limit s: the band, Q'y and the solution at p =
// 0, whose fit is the weighted least-squares line.
void prepare(const TarrayE& x, const TarrayE& y, const TarrayE& dy, std::int32_t n, Prepared& pr)
{
    pr.n = n;
    pr.v.setlength(n + 1, 8);
    pr.a.setlength(n + 1, 5);
    setupq(x, dy, y, n, pr.v, pr.a, 4);
    chol1d(0.0, pr.v, pr.a, 4, n, pr.a, 3, pr.a, 1);
    pr.sfq = weightedSum(pr.a, dy, n);
    pr.utru = 0.0;
    for (std::int32_t i = 2; i <= n; ++i)
        pr.utru += pr.v[i - 1][4] * (pr.a[i - 1][3] * (pr.a[i - 1][3] + pr.a[i][3]) + pr.a[i][3] * pr.a[i][3]);
}

// Looks for the p whose weighted residual sum is s. If the straight line already meets s, p stays
// 0 and no iteration runs. When s is below the line's sum it must be positive, because its root is
// a divisor. If err is 1, a holds intermediate values and not coefficients.
double smooth(const Prepared& pr, const TarrayE& y, const TarrayE& dy, double s, TarrayEE& a, TarrayEE& v,
              std::int32_t& err)
{
    err = 0;
    const std::int32_t n = pr.n;
    // What setupq and chol1d(0) left: the band's columns 4..7, Q'y and the
    // solution at p = 0.
    for (std::int32_t i = 1; i <= n; ++i) {
        for (std::int32_t j = 4; j <= 7; ++j)
            v[i][j] = pr.v[i][j];
        for (std::int32_t j = 1; j <= 4; ++j)
            a[i][j] = pr.a[i][j];
    }
    double p = 0.0, six1mp = 6.0, sfq = pr.sfq;
    if (sfq > s) {
        // Secant iteration in q = p/(1 - p) on the reciprocal root of the residual sum. For q = 1,
        // p is 0.5 and the raw sum is divided by 4. A sum within 1% of s is accepted, so s = 10
        // takes 9.9 to 10.1.
        const double ooss = 1.0 / std::sqrt(s);
        double oosf = 1.0 / std::sqrt(sfq);
        double q = -(oosf - ooss) * sfq / (6.0 * pr.utru * oosf);
        double prevq = 0.0, prevsf = oosf;
        for (std::int32_t round = 1;; ++round) {
            chol1d(q / (1.0 + q), v, a, 4, n, a, 3, a, 1);
            sfq = weightedSum(a, dy, n) / ((1.0 + q) * (1.0 + q));
            if (std::fabs(sfq - s) <= 0.01 * s) {
                p = q / (1.0 + q);
                six1mp = 6.0 / (1.0 + q);
                break;
            }
            oosf = 1.0 / std::sqrt(sfq);
            // Two equal ordinates would make the secant's divisor zero.
            if (oosf == prevsf || round >= kMaxRounds || !std::isfinite(oosf)) {
                err = 1;
                return sfq;
            }
            const double change = (q - prevq) / (oosf - prevsf) * (oosf - ooss);
            prevq = q;
            q -= change;
            prevsf = oosf;
        }
    }
    coefficients(y, dy, n, p, six1mp, a, v);
    return sfq;
}

double smooth(const TarrayE& x, const TarrayE& y, const TarrayE& dy, std::int32_t n, double s, TarrayEE& a, TarrayEE& v,
              std::int32_t& err)
{
    err = 0;
    // Two points have no interior equation, so the single piece is the line through them.
    if (n == 2) {
        a[1][1] = y[1];
        a[2][1] = y[2];
        a[1][2] = (y[2] - y[1]) / (x[2] - x[1]);
        a[1][3] = 0.0;
        a[1][4] = 0.0;
        return 0.0;
    }
    // No residual allowed means interpolation, p = 1, solved directly without a search.
    if (s <= 0.0) {
        setupq(x, dy, y, n, v, a, 4);
        chol1d(1.0, v, a, 4, n, a, 3, a, 1);
        coefficients(y, dy, n, 1.0, 0.0, a, v);
        return 0.0;
    }
    Prepared pr;
    prepare(x, y, dy, n, pr);
    return smooth(pr, y, dy, s, a, v, err);
}

double smoothp(const TarrayE& x, const TarrayE& y, const TarrayE& dy, std::int32_t n, double p, TarrayEE& a,
               TarrayEE& v)
{
    setupq(x, dy, y, n, v, a, 4);
    chol1d(p, v, a, 4, n, a, 3, a, 1);
    coefficients(y, dy, n, p, 6.0 * (1.0 - p), a, v);
    double s = 0.0;
    for (std::int32_t i = 1; i <= n; ++i)
        s += ((y[i] - a[i][1]) / dy[i]) * ((y[i] - a[i][1]) / dy[i]);
    return s;
}

// Finds the piece, 1 to lxt - 1, for x; mflag is -1 left of the knots, 1 right of them, else 0.
// ilo is the caller's memory of the last piece found, tried before the binary search.
void interv(const TarrayE& xt, std::int32_t lxt, double x, std::int32_t& left, std::int32_t& mflag, std::int32_t& ilo)
{
    if (x >= xt[lxt]) {
        mflag = x == xt[lxt] ? 0 : 1;
        left = lxt - 1;
        // Steps back over repeated end knots: for knots 1, 2, 3, 3 and x = 3 the piece is 2, the
        // last one with positive width.
        while (left > 1 && xt[left] >= xt[lxt])
            --left;
        left = std::max(left, 1);
        return;
    }
    if (x < xt[1]) {
        mflag = -1;
        left = 1;
        return;
    }
    mflag = 0;
    if (ilo >= 1 && ilo < lxt && xt[ilo] <= x && x < xt[ilo + 1]) {
        left = ilo;
        return;
    }
    // The last index with xt[left] <= x.
    const auto it = std::upper_bound(xt.begin() + 1, xt.begin() + lxt + 1, x);
    left = static_cast<std::int32_t>(it - xt.begin()) - 1;
    ilo = left;
}

// Here coef[m][i] is derivative m - 1 at brk[i], the transpose of the layout the fits produce. An
// x outside the breaks is evaluated with the first or last piece extended.
double ppvalu(const TarrayE& brk, const TarrayEE& coef, std::int32_t l, std::int32_t k, double x, std::int32_t jderiv,
              std::int32_t& ilo)
{
    if (k - jderiv <= 0)
        return 0.0;
    std::int32_t i = 1, mflag = 0;
    interv(brk, l + 1, x, i, mflag, ilo);
    const double h = x - brk[i];
    double value = 0.0;
    std::int32_t m = k;
    // Nested evaluation with the factorials folded into the divisors: for k = 4 and jderiv = 0 it
    // gives c1 + h(c2 + h/2 (c3 + h/3 c4)). The first divisor acts on 0 and has no effect.
    for (double f = k - jderiv; f > 0.0; f -= 1.0) {
        value = value / f * h + coef[m][i];
        --m;
    }
    return value;
}

bool monotone(const TarrayE& brk, const TarrayEE& coef, std::int32_t l)
{
    const double first = coef[2][1];
    if (first != 0.0)
        for (std::int32_t i = 2; i <= l; ++i)
            if ((first > 0.0 && coef[2][i] < 0.0) || (first < 0.0 && coef[2][i] > 0.0))
                return false;
    for (std::int32_t i = 1; i <= l; ++i) {
        const double width = brk[i + 1] - brk[i];
        const double b = coef[2][i], c = coef[3][i], d = coef[4][i];
        const auto inside = [width](double t) { return t >= 0.0 && t < width; };
        // The slope within a piece is b + c t + d t²/2. Any zero in [0, width) rejects the curve,
        // even one where the slope only touches zero: b = 1, c = -2, d = 2 has its double zero at
        // t = 1. The right end is left to the next piece.
        if (d != 0.0) {
            const double e = c * c - 2.0 * b * d;
            if (e >= 0.0 && (inside((-c - std::sqrt(e)) / d) || inside((-c + std::sqrt(e)) / d)))
                return false;
        } else if (c != 0.0 && inside(-b / c)) {
            return false;
        }
    }
    return true;
}

namespace {

constexpr std::int32_t kCandidates = 401;
constexpr double kInvalid = 2147483647.0;

// The data with point i left out (i = 2..n-1), prepared once for every
// candidate factor.
struct LeftOut {
    TarrayE xs, ys, dys;
    Prepared pr;
};

// The error of one candidate factor with its own work arrays.
struct Validation {
    TarrayE brk;
    TarrayEE a, v, coef;
    explicit Validation(std::int32_t n) : brk(static_cast<std::size_t>(n) + 1), a(n + 1, 5), v(n + 1, 8), coef(5, n + 1)
    {
    }
    // kInvalid as well once the sum passes `bound` (a complete candidate's
    // sum: this one can no longer be the first smallest).
    double error(const std::vector<LeftOut>& sets, const TarrayE& x, const TarrayE& y, std::int32_t n, double sf,
                 bool monotoneOnly, const std::atomic<double>& bound)
    {
        double e = 0.0;
        for (std::int32_t i = 2; i <= n - 1; ++i) {
            const LeftOut& set = sets[static_cast<std::size_t>(i)];
            std::int32_t err = 0;
            // The limit grows with the n - 1 points kept: factor 0.5 and n = 11 give 0.25 * 10 =
            // 2.5. The stored preparation exists only for more than two points, and its search
            // needs a positive s.
            const double s = sf * sf * (n - 1);
            if (s > 0.0 && n - 1 > 2)
                smooth(set.pr, set.ys, set.dys, s, a, v, err);
            else
                smooth(set.xs, set.ys, set.dys, n - 1, s, a, v, err);
            for (std::int32_t r = 1; r <= n - 2; ++r)
                for (std::int32_t j = 1; j <= 4; ++j)
                    coef[j][r] = a[r][j];
            if (err != 0 || (monotoneOnly && !monotone(set.xs, coef, n - 2)))
                return kInvalid;
            std::int32_t ilo = 1;
            // Only interior points are left out, so the prediction lies between remaining
            // neighbours and is no extrapolation.
            const double f = ppvalu(set.xs, coef, n - 2, 4, x[i], 0, ilo);
            e += (f - y[i]) * (f - y[i]);
            if (e > bound.load(std::memory_order_relaxed))
                return kInvalid;
        }
        return e;
    }
};

} // namespace

double crossvalidate(const TarrayE& x, const TarrayE& y, const TarrayE& dy, std::int32_t n, bool monotoneOnly)
{
    // Indexed by the omitted point itself, so every parallel task writes only its own entry.
    std::vector<LeftOut> sets(static_cast<std::size_t>(std::max(n, 0)) + 1);
    base::parallelFor(std::max(n - 2, 0), [&](std::int32_t k) {
        const std::int32_t i = k + 2;
        LeftOut& set = sets[static_cast<std::size_t>(i)];
        set.xs = TarrayE(static_cast<std::size_t>(n), 0.0);
        set.ys = set.xs;
        set.dys = set.xs;
        std::int32_t m = 0;
        for (std::int32_t j = 1; j <= n; ++j)
            if (j != i) {
                ++m;
                set.xs[m] = x[j];
                set.ys[m] = y[j];
                set.dys[m] = dy[j];
            }
        if (n - 1 > 2)
            prepare(set.xs, set.ys, set.dys, n - 1, set.pr);
    });
    std::vector<double> errors(kCandidates, kInvalid);
    // The smallest complete sum so far: a candidate whose partial sum passes
    // it cannot be chosen and is dropped early. Sums only grow, so the choice
    // is the same whatever order the candidates finish in.
    std::atomic<double> bound{std::numeric_limits<double>::infinity()};
    constexpr std::int32_t kSlices = 16;
    base::parallelFor(kSlices, [&](std::int32_t slice) {
        Validation work(n);
        // Slice 3 takes candidates 3, 19, 35 and so on, which spreads small and large factors over
        // the slices while each reuses one set of work arrays.
        for (std::int32_t m = slice; m < kCandidates; m += kSlices) {
            const double e = work.error(sets, x, y, n, 0.025 * m, monotoneOnly, bound);
            errors[static_cast<std::size_t>(m)] = e == kInvalid ? kInvalid : std::sqrt(e);
            if (e != kInvalid) {
                double seen = bound.load(std::memory_order_relaxed);
                // A failed exchange reloads seen, so the loop ends once this sum is stored or
                // another slice has stored one at least as small.
                while (e < seen && !bound.compare_exchange_weak(seen, e, std::memory_order_relaxed)) {
                }
            }
        }
    });
    // Scanning upwards with a strict comparison gives ties to the smaller factor. The result stays
    // -1 when no candidate is valid.
    double best = -1.0, bestError = kInvalid;
    for (std::int32_t m = 0; m < kCandidates; ++m) {
        const double e = errors[static_cast<std::size_t>(m)];
        if (e != kInvalid && (best < 0.0 || e < bestError)) {
            best = 0.025 * m;
            bestError = e;
        }
    }
    return best;
}

// Polar method: one accepted pair of uniforms yields two deviates, and the second waits for the
// next call, so the platform generator advances only on every other call.
double Gasdev::next()
{
    if (m_iset) {
        m_iset = false;
        return m_gset;
    }
    double w1 = 0.0, w2 = 0.0, r = 0.0;
    // Repeats until the point lies inside the unit circle but not at its centre, where the
    // logarithm and the division would fail. For w1 = 0.6 and w2 = 0.3, r is 0.45 and fac about
    // 1.884: 0.565 is returned and 1.130 kept.
    do {
        w1 = 2.0 * base::platformRandom().randomReal() - 1.0;
        w2 = 2.0 * base::platformRandom().randomReal() - 1.0;
        r = w1 * w1 + w2 * w2;
    } while (!(r > 0.0 && r < 1.0));
    const double fac = std::sqrt(-2.0 * std::log(r) / r);
    m_gset = w1 * fac;
    m_iset = true;
    return w2 * fac;
}

} // namespace model::deboor
