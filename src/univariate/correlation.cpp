/*
 * Computes a correlation matrix for the columns of a data table, then turns it into a text grid or
 * a plot. compute is the entry point: it visits each pair of columns once, picks out the usable
 * rows, hands them to the routine of the chosen statistic and writes the results to both triangles
 * of the Result, which table and buildPlot later read. Data vectors are 1-based with index 0
 * unused, and MISSING stands for an undefined value from the statistics through to the output. The
 * permutation tests reuse the same statistics on shuffled copies of one column and report progress
 * through steps that compute offsets by the pairs already finished.
 */
#include "univariate/correlation.h"

#include "base/colors.h"
#include "base/format.h"
#include "base/index.h"
#include "graph/core/areas.h"
#include "graph/core/colormaps.h"
#include "graph/core/ellipses.h"
#include "graph/core/grcontext.h"
#include "graph/core/lines.h"
#include "graph/core/texts.h"
#include "numlib/descstat.h"
#include "numlib/distrib.h"
#include "numlib/linalg.h"
#include "numlib/minimize1d.h"
#include "numlib/random.h"
#include "numlib/replicates.h"
#include "numlib/reportwriter.h"
#include "numlib/specfun.h"
#include "numlib/teststat.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <numbers>
#include <numeric>
#include <utility>
#include <vector>

namespace univariate::correlation {

namespace {

using base::at;

// The rows of columns i and j where both values are present, in row order.
int completerows(const TarrayDD& arr, int M, int i, int j, TarrayE& x, TarrayE& y)
{
    // Sized for the case that no row is dropped; the final resize cuts both vectors to the n rows
    // kept.
    x.assign(at(M) + 1, 0.0);
    y.assign(at(M) + 1, 0.0);
    int n = 0;
    for (int row = 1; row <= M; ++row) {
        const double a = arr[row][i];
        const double b = arr[row][j];
        if (a != MISSING && b != MISSING) {
            ++n;
            x[at(n)] = a;
            y[at(n)] = b;
        }
    }
    // The exact length n + 1 matters: phicorr passes these vectors to helpers that take no count,
    // so spare trailing zeros would enter their means and variances.
    x.resize(at(n) + 1);
    y.resize(at(n) + 1);
    return n;
}

// True when x[1..n] holds one value only: no statistic of the pair is defined.
bool constant(const TarrayE& x, int n)
{
    // Compares exactly, without a tolerance. With n of 0 or 1 the loop does not run and the answer
    // is true. linearr has its own relative test for columns that vary only by rounding.
    for (int k = 2; k <= n; ++k)
        if (x[at(k)] != x[1])
            return false;
    return true;
}

// Keeps the matrix symmetric, so readers may index a pair in either order. The diagonal is not
// touched by the pair loops, and buildPlot supplies its own values there.
void setpair(TarrayDD& m, int i, int j, double v)
{
    m[i][j] = v;
    m[j][i] = v;
}

// Reports permutation progress every 64 shuffles; throws base::Cancelled once cancelled.
class PermProgress {
public:
    explicit PermProgress(const PermutationSteps& steps) : m_steps(steps) {}
    void step(int perm) const
    {
        // Adding done lets the count run on from one pair to the next instead of restarting at 0
        // for each. Without a progress pointer the test runs silently and cannot be cancelled from
        // here.
        if ((perm & 63) == 0 && m_steps.progress != nullptr)
            base::step(*m_steps.progress, m_steps.done + perm, m_steps.total);
    }

private:
    PermutationSteps m_steps;
};

// One shuffle of v[1..n] from the top: v[k] is exchanged with v[1 + trunc(u k)].
template <typename T>
inline void shuffle(T* v, int n)
{
    // Position k is final once exchanged, so the range left to draw from shrinks by one each time.
    // With k = 5 and u = 0.5, j = 1 + trunc(2.5) = 3. The draw must stay below 1, or j would reach
    // k + 1. Callers shuffle the same array again and again without restoring it, which is sound
    // because a uniform shuffle of any starting order is uniform.
    for (int k = n; k >= 2; --k) {
        const int j = 1 + static_cast<int>(numlib::randomuniform() * k);
        std::swap(v[k], v[j]);
    }
}

inline double permp(std::int64_t count, int perms)
{
    return numlib::montecarlop(count, perms);
}

// Mid-ranks of v[1..n] in place of the values, in their own order, and the
// tie sum of t^3 - t over the runs of equal values.
void midranks(const TarrayE& v, int n, TarrayE& ranks, double& ties)
{
    // Sorting row indices instead of values leaves v alone and lets each rank be written back to
    // its own row. For 10, 20, 20, 30 the ranks are 1, 2.5, 2.5, 4 and the tie sum is 2^3 - 2 = 6.
    std::vector<int> order(at(n));
    std::iota(order.begin(), order.end(), 1);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return v[at(a)] < v[at(b)]; });
    ranks.assign(at(n) + 1, 0.0);
    ties = 0.0;
    int k = 0;
    while (k < n) {
        int e = k + 1;
        while (e < n && v[at(order[at(e)])] == v[at(order[at(k)])])
            ++e;
        // Positions k+1 .. e share the mean rank.
        const double rank = (static_cast<double>(k + 1) + static_cast<double>(e)) / 2.0;
        for (int m = k; m < e; ++m)
            ranks[at(order[at(m)])] = rank;
        // A run of one adds 1 - 1 = 0, so untied values need no special case.
        const double t = e - k;
        ties += t * t * t - t;
        k = e;
    }
}

// Strict inversions of a[0..n-1] (pairs i < j with a[i] > a[j]) by merge
// sort; a is left sorted, buf is scratch of the same size.
std::int64_t inversions(double* a, double* buf, int n)
{
    std::int64_t count = 0;
    // Bottom-up merging: runs of 1, 2, 4, ... are already sorted when they are joined. A left run
    // without a right neighbour is skipped by the bound on lo and waits for a wider pass.
    for (int width = 1; width < n; width *= 2) {
        for (int lo = 0; lo < n - width; lo += 2 * width) {
            const int mid = lo + width;
            const int hi = std::min(lo + 2 * width, n);
            int i = lo, j = mid, k = lo;
            while (i < mid && j < hi) {
                if (a[j] < a[i]) {
                    // The right element is smaller than a[i] and hence than the rest of the left
                    // run, so it forms mid - i inversions at once. For 3, 1, 2 the first pass
                    // counts 1 and the second 1, giving 2. The strict comparison takes equal
                    // values from the left and counts nothing for them.
                    count += mid - i;
                    buf[k++] = a[j++];
                } else {
                    buf[k++] = a[i++];
                }
            }
            while (i < mid)
                buf[k++] = a[i++];
            while (j < hi)
                buf[k++] = a[j++];
            std::copy(buf + lo, buf + hi, a + lo);
        }
    }
    return count;
}

// Pairs among groups of equal values: the sum of t (t - 1) / 2.
std::int64_t tiedpairs(std::vector<double> v)
{
    // The vector is taken by value because sorting would otherwise disturb the caller's row order.
    // A group of 3 equal values gives 3 pairs, a single value gives 0.
    std::sort(v.begin(), v.end());
    std::int64_t pairs = 0;
    std::size_t k = 0;
    while (k < v.size()) {
        std::size_t e = k + 1;
        while (e < v.size() && v[e] == v[k])
            ++e;
        const auto t = static_cast<std::int64_t>(e - k);
        pairs += t * (t - 1) / 2;
        k = e;
    }
    return pairs;
}

// The means of x[1..n] and y[1..n], each summed in order.
std::pair<double, double> means(const TarrayE& x, const TarrayE& y, int n)
{
    double mx = 0.0, my = 0.0;
    for (int i = 1; i <= n; ++i) {
        mx += x[at(i)];
        my += y[at(i)];
    }
    return {mx / n, my / n};
}

// Plain sums, not divided by n or n - 1. The factor would cancel in r = xy / sqrt(xx yy), so the
// callers work with the sums directly.
struct CrossSums {
    double xx = 0.0, yy = 0.0, xy = 0.0;
};

// The sums of squares and of cross-products of the deviations of x[1..n]
// from mx and of y[1..n] from my, each summed in order.
CrossSums crossSums(const TarrayE& x, const TarrayE& y, int n, double mx, double my)
{
    CrossSums s;
    for (int i = 1; i <= n; ++i) {
        const double dx = x[at(i)] - mx;
        const double dy = y[at(i)] - my;
        s.xx += dx * dx;
        s.yy += dy * dy;
        s.xy += dx * dy;
    }
    return s;
}

} // namespace

// ---------------------------------------------------------------- linear r

void linearr(const TarrayE& x, const TarrayE& y, int n, double& r, double& p, double& sxy)
{
    // Two passes, means first and deviations second, lose far less precision than a one-pass
    // formula when the values are large compared with their spread.
    const auto [mx, my] = means(x, y, n);
    const CrossSums sums = crossSums(x, y, n, mx, my);
    const double sxx = sums.xx, syy = sums.yy;
    // Set before the test for flat columns, so the caller gets the cross-product even when r and p
    // come back MISSING.
    sxy = sums.xy;
    // A column whose spread is only the rounding of its mean counts as
    // constant: r is undefined (MISSING, and so p); otherwise no absolute
    // guard, which would pull r of data in small units (both columns below
    // about 1e-9) toward 0.
    const double dn = n;
    // The limit is relative: a column is flat when its root mean square deviation is at most 1e-10
    // of its mean. With mean 1e6 and n = 100 the limit on sxx is 1e-6, a deviation of 1e-4. The
    // negated comparison also counts a NaN sum as flat, and a column of zeros, where 0 > 0 fails.
    const bool flat = !(sxx > 1e-20 * mx * mx * dn) || !(syy > 1e-20 * my * my * dn);
    if (flat) {
        r = p = MISSING;
        return;
    }
    // For very small data the product can underflow although each factor is still representable;
    // taking the two roots separately then keeps the denominator above 0.
    const double prod = sxx * syy;
    r = sxy / (prod >= DBL_MIN ? std::sqrt(prod) : std::sqrt(sxx) * std::sqrt(syy));
    const double df = n - 2.0;
    // The 1e-10 terms keep t finite at r = 1 or -1, and the max guards the root should rounding
    // push r past 1. For n = 10 and r = 0.5, t = 0.5 sqrt(8 / 0.75), about 1.63.
    const double t = r * std::sqrt(std::max(0.0, df / ((1.0 - r + 1e-10) * (1.0 + r + 1e-10))));
    // The two-sided p of Student's t with df degrees of freedom, written as an incomplete beta
    // function. Its last argument is 1 - r^2 apart from the 1e-10 terms, 0.75 in the example
    // above. n must exceed 2, which compute ensures by refusing pairs with fewer than 3 rows.
    p = numlib::incbeta(df / 2.0, 0.5, df / (df + t * t));
}

// Puts the logarithm of the Gauss hypergeometric function 2F1(a, b; c; z) in result and returns
// whether it could be found. On false the caller must not use result, which may be untouched or
// not finite.
bool lnhypgeom(double a, double b, double c, double z, double& result)
{
    if (!(z >= 0.0 && z < 1.0))
        return false;
    // Euler's transformation: the transformed series has the parameters c - a
    // and c - b, converges for every z < 1 and never meets the overflow of the
    // factor (1 - z)^(c - a - b), which is taken as a logarithm.
    const double a1 = c - a;
    const double b1 = c - b;
    double term = 1.0;
    double sum = 1.0;
    constexpr int kMaxTerms = 1000000;
    bool converged = false;
    for (int i = 0; i < kMaxTerms; ++i) {
        // Each term follows from the one before, so no factorial or power is formed that could
        // overflow by itself.
        term *= (a1 + i) * (b1 + i) * z / ((c + i) * (i + 1.0));
        sum += term;
        // Stops when a term no longer changes the sum at double precision. Close to z = 1 the
        // terms shrink slowly, hence the high limit on their number; running into it counts as
        // failure.
        if (std::fabs(term) < 1e-16 * std::fabs(sum)) {
            converged = true;
            break;
        }
    }
    if (!converged || !(sum > 0.0) || !std::isfinite(sum))
        return false;
    result = (c - a - b) * std::log1p(-z) + std::log(sum);
    return std::isfinite(result);
}

// The log of the Bayes factor for a correlation r from n pairs. The log is kept because the factor
// itself soon leaves the range of a double. At r = 1 or -1 the argument r * r is 1, which
// lnhypgeom refuses, so the result is false.
bool lnbayesfactor(int n, double r, double& lnbf)
{
    const double en = n;
    double lnf = 0.0;
    // With these parameters c - a = 7/4 and c - b = 5/4 whatever n is, so the transformed series
    // has small positive parameters and positive terms. The growth sits in the exponent c - a - b
    // = 2 - n/2, which is -48 for n = 100.
    if (!lnhypgeom((2.0 * en - 3.0) / 4.0, (2.0 * en - 1.0) / 4.0, (en + 2.0) / 2.0, r * r, lnf))
        return false;
    lnbf = std::log(std::sqrt(std::numbers::pi) / 2.0) + numlib::lngamma9((en + 1.0) / 2.0) -
           numlib::lngamma9((en + 2.0) / 2.0) + lnf;
    return std::isfinite(lnbf);
}

// ---------------------------------------------------------------- polyserial

double clipln(double x)
{
    // The floor keeps an impossible category from giving log(0): it costs about -460.5 instead of
    // minus infinity, so the likelihood stays finite and can still be compared.
    return std::log(std::max(x, 1e-200));
}

double func(double rho, const TarrayE& tau, const TarrayE& z, const TarrayI& y, int N, int r)
{
    // A huge value outside the open interval turns the minimiser back without a constraint of its
    // own, and keeps the divisor a below from being 0 or NaN.
    if (rho <= -1.0 || rho >= 1.0)
        return 1e100;
    // Given z, the latent variable behind y has mean rho z and standard deviation a. The end
    // categories are open on one side and so need one threshold, the middle ones the difference of
    // two areas.
    const double a = std::sqrt(1.0 - rho * rho);
    double sum = 0.0;
    for (int i = 1; i <= N; ++i) {
        const int k = y[at(i)];
        const double rz = rho * z[at(i)];
        double prob;
        if (k == 1)
            prob = numlib::normtail((tau[1] - rz) / a, false);
        else if (k == r)
            prob = 1.0 - numlib::normtail((tau[at(r - 1)] - rz) / a, false);
        else
            prob = numlib::normtail((tau[at(k)] - rz) / a, false) - numlib::normtail((tau[at(k - 1)] - rz) / a, false);
        sum += clipln(prob);
    }
    return -sum;
}

// Binds the data to func so that the general bracketing routine sees a function of rho alone. The
// points and their function values are updated in place, and brent needs the three points.
void mnbrak(double& ax, double& bx, double& cx, double& fa, double& fb, double& fc, const TarrayE& tau,
            const TarrayE& z, const TarrayI& y, int N, int r)
{
    numlib::bracketminimum(ax, bx, cx, fa, fb, fc, [&](double rho) { return func(rho, tau, z, y, N, r); });
}

double brent(double ax, double bx, double cx, double tol, double& xmin, const TarrayE& tau, const TarrayE& z,
             const TarrayI& y, int N, int r)
{
    bool converged = true;
    return numlib::brentminimum(
        ax, bx, cx, tol, xmin, [&](double rho) { return func(rho, tau, z, y, N, r); }, converged);
}

// Fits rho by maximum likelihood and gives in chisq the likelihood ratio statistic against rho =
// 0. The bracket must be found before brent can refine it.
void polyser(const TarrayE& z, const TarrayE& tau, const TarrayI& y, int N, int r, double& rho, double& chisq,
             double /*sigma*/)
{
    // The search starts from -1, where func gives its penalty value, and 0, so its first downhill
    // direction is toward positive rho.
    double ax = -1.0, bx = 0.0, cx = 0.0, fa = 0.0, fb = 0.0, fc = 0.0;
    mnbrak(ax, bx, cx, fa, fb, fc, tau, z, y, N, r);
    const double fmin = brent(ax, bx, cx, 1e-6, rho, tau, z, y, N, r);
    // Twice the gain in log-likelihood over no correlation, to be referred to chi-square with 1
    // degree of freedom.
    chisq = 2.0 * (func(0.0, tau, z, y, N, r) - fmin);
    // If the fit is no better than rho = 0, up to the minimiser's tolerance, the difference can be
    // zero or slightly negative. The small positive value keeps the argument of gammaq valid and
    // gives a p of nearly 1.
    if (chisq <= 0.0)
        chisq = 1e-10;
}

// Correlates the continuous x with the ordered categories y, using thresholds from the category
// shares first and a one-parameter fit after that. On false, for codes that are not whole, an
// unusable number of categories or an x without spread, rho and p are not set and compute shows
// MISSING.
bool polyserial(const TarrayE& x, const TarrayE& y, int n, double& rho, double& p)
{
    // Whole-number codes; the smallest becomes category 1.
    double lo = 0.0, hi = 0.0;
    for (int i = 1; i <= n; ++i) {
        const double c = std::trunc(y[at(i)]);
        if (c != y[at(i)])
            return false;
        if (i == 1 || c < lo)
            lo = c;
        if (i == 1 || c > hi)
            hi = c;
    }
    // Counts the codes from lowest to highest, with gaps included: codes 3, 5 and 6 give a range
    // of 4 and the categories 1, 3 and 4. The check is made on the double, before the cast to int,
    // so extreme codes cannot overflow it.
    const double range = hi - lo + 1.0;
    if (range < 2.0 || range > 100.0)
        return false;
    const int r = static_cast<int>(range);
    TarrayI cat(at(n) + 1, 0);
    std::vector<int> counts(at(r) + 1, 0);
    for (int i = 1; i <= n; ++i) {
        cat[at(i)] = static_cast<int>(y[at(i)] - lo) + 1;
        ++counts[at(cat[at(i)])];
    }
    // Thresholds 1..r-1 from the cumulative proportions; the upper bound of
    // the last category is +infinity and is never used.
    TarrayE tau(at(r) + 1, 0.0);
    // The smallest and largest codes both occur, so cumulative lies between 1 and n - 1 in this
    // loop and normquantile_bs gets a proportion strictly between 0 and 1. An unused code merely
    // repeats the threshold before it, and no observation asks for its empty interval.
    int cumulative = 0;
    for (int k = 1; k < r; ++k) {
        cumulative += counts[at(k)];
        tau[at(k)] = numlib::normquantile_bs(static_cast<double>(cumulative) / n);
    }
    tau[at(r)] = std::numeric_limits<double>::infinity();

    double mean = 0.0;
    for (int i = 1; i <= n; ++i)
        mean += x[at(i)];
    mean /= n;
    double ss = 0.0;
    for (int i = 1; i <= n; ++i)
        ss += (x[at(i)] - mean) * (x[at(i)] - mean);
    // Divides by n, not n - 1, so that z has mean 0 and variance exactly 1 over the sample, as
    // func assumes.
    const double s = std::sqrt(ss / n);
    if (!(s > 0.0))
        return false;
    TarrayE z(at(n) + 1, 0.0);
    for (int i = 1; i <= n; ++i)
        z[at(i)] = (x[at(i)] - mean) / s;

    double chisq = 0.0;
    polyser(z, tau, cat, n, r, rho, chisq, s);
    // The upper tail of chi-square with 1 degree of freedom, hence the halves in both arguments.
    p = numlib::gammaq(0.5, chisq / 2.0);
    return true;
}

// ---------------------------------------------------------------- tetrachoric

void tetrachoriccounts(std::int64_t a, std::int64_t b, std::int64_t c, std::int64_t d, double& r, double& p)
{
    // Half an observation is added to each cell, which keeps the odds ratio and its standard error
    // finite when a cell is empty; total grows by 4 * 0.5 = 2 to match.
    const double A = static_cast<double>(a) + 0.5;
    const double B = static_cast<double>(b) + 0.5;
    const double C = static_cast<double>(c) + 0.5;
    const double D = static_cast<double>(d) + 0.5;
    const double total = static_cast<double>(a + b + c + d) + 2.0;
    const double w = A * D / (B * C);
    const double se = std::sqrt(1.0 / A + 1.0 / B + 1.0 / C + 1.0 / D);
    const double pa = A / total, pb = B / total, pc = C / total, pd = D / total;
    const double p1 = pa + pb;
    const double p2 = pa + pc;
    const double pmin = std::min({pa + pb, pc + pd, pa + pc, pb + pd});
    // The exponent is 1/2 when both variables split evenly and falls as the margins differ from
    // each other or move away from one half.
    const double k = (1.0 - std::fabs(p1 - p2) / 5.0 - (0.5 - pmin) * (0.5 - pmin)) / 2.0;
    const double wk = std::pow(w, k);
    // With a = d = 20 and b = c = 5, w = 20.5^2 / 5.5^2 = 13.89, k = 0.5 and wk = 3.73, so r =
    // cos(pi / 4.73), about 0.79. With w = 1 the angle is pi/2 and r is 0; a larger w moves r
    // toward 1, a smaller one toward -1.
    r = std::cos(std::numbers::pi / (1.0 + wk));
    // The delta method: se is the standard error of ln w, and the other factors are the derivative
    // of r with respect to ln w.
    const double sr =
        se * std::numbers::pi * k * wk * std::sin(std::numbers::pi / (1.0 + wk)) / ((1.0 + wk) * (1.0 + wk));
    // A two-sided normal p for r / sr; erfcomp takes the ratio divided by sqrt(2).
    p = numlib::erfcomp(std::fabs(r / (sr * std::numbers::sqrt2)));
}

// Splits both variables at 0, positive against the rest, and counts the four combinations: a both
// positive, b only vec1, c only vec2, d neither. Values other than 0 and 1 are therefore accepted,
// but only their sign counts.
void tetrachoric(const TarrayE& vec1, const TarrayE& vec2, int N, double& r, double& p)
{
    std::int64_t a = 0, b = 0, c = 0, d = 0;
    for (int i = 1; i <= N; ++i) {
        const bool x = vec1[at(i)] > 0.0;
        const bool y = vec2[at(i)] > 0.0;
        if (x && y)
            ++a;
        else if (x)
            ++b;
        else if (y)
            ++c;
        else
            ++d;
    }
    tetrachoriccounts(a, b, c, d, r, p);
}

// ---------------------------------------------------------------- partial r

void parscorr(const TarrayE& x, const TarrayE& y, const TarrayDD& z, int n, int p, double& r, double& prob)
{
    const int q = p + 1; // the intercept and the controlling columns
    // Each controlling column costs one degree of freedom beyond the usual n - 2. With 10 rows and
    // 2 controlling columns df is 6; 4 rows would leave 0 and no test.
    const int df = n - p - 2;
    if (df <= 0) {
        prob = -1.0;
        return;
    }
    // The controlling columns centred and scaled, x and y centred: the design
    // spans the same space, so the residuals are those of [1, z], but D'D is
    // no longer near singular for columns far from zero (years, large counts).
    TarrayDD zs(n + 1, p + 1);
    for (int c = 1; c <= p; ++c) {
        double mean = 0.0;
        for (int row = 1; row <= n; ++row)
            mean += z[row][c];
        mean /= n;
        double ss = 0.0;
        for (int row = 1; row <= n; ++row) {
            zs[row][c] = z[row][c] - mean;
            ss += zs[row][c] * zs[row][c];
        }
        // A constant column stays all 0: D'D is then singular, as with the column itself.
        if (ss > 0.0) {
            const double scale = 1.0 / std::sqrt(ss / n);
            for (int row = 1; row <= n; ++row)
                zs[row][c] *= scale;
        }
    }
    const auto centred = [n](const TarrayE& v) {
        double mean = 0.0;
        for (int row = 1; row <= n; ++row)
            mean += v[at(row)];
        mean /= n;
        TarrayE c(at(n) + 1, 0.0);
        for (int row = 1; row <= n; ++row)
            c[at(row)] = v[at(row)] - mean;
        return c;
    };
    const TarrayE xc = centred(x);
    const TarrayE yc = centred(y);

    // A = D'D of the design D = [1, zs].
    const auto design = [&](int row, int col) { return col == 1 ? 1.0 : zs[row][col - 1]; };
    TarrayDD A(q + 1, q + 1);
    // Only the upper triangle is summed and then mirrored, as D'D is symmetric. The sums are added
    // straight into A, which relies on a new TarrayDD being zero-filled.
    for (int row = 1; row <= n; ++row)
        for (int a = 1; a <= q; ++a) {
            const double da = design(row, a);
            for (int b = a; b <= q; ++b)
                A[a][b] += da * design(row, b);
        }
    for (int a = 1; a <= q; ++a)
        for (int b = 1; b < a; ++b)
            A[a][b] = A[b][a];
    TarrayDD none;
    int err = 0;
    // Replaces A by its inverse, which residuals then uses for x and y alike, so it must run
    // before either call. There are no right-hand sides, hence the empty matrix and the 0. An
    // error means that the controlling columns are linearly dependent.
    numlib::gaussjordan(A, q, none, 0, err, true);
    if (err != 0) {
        prob = -1.0;
        return;
    }
    // Residuals of v regressed on D: v - D A^-1 D'v.
    const auto residuals = [&](const TarrayE& v, TarrayE& e) {
        TarrayE dv(at(q) + 1, 0.0);
        for (int row = 1; row <= n; ++row)
            for (int a = 1; a <= q; ++a)
                dv[at(a)] += design(row, a) * v[at(row)];
        TarrayE beta(at(q) + 1, 0.0);
        for (int a = 1; a <= q; ++a)
            for (int b = 1; b <= q; ++b)
                beta[at(a)] += A[a][b] * dv[at(b)];
        e.assign(at(n) + 1, 0.0);
        for (int row = 1; row <= n; ++row) {
            double fit = 0.0;
            for (int a = 1; a <= q; ++a)
                fit += design(row, a) * beta[at(a)];
            e[at(row)] = v[at(row)] - fit;
        }
    };
    TarrayE e, f;
    residuals(xc, e);
    residuals(yc, f);
    double se = 0.0, sf = 0.0, see = 0.0, sff = 0.0, sef = 0.0;
    double sx = 0.0, sxx = 0.0, sy = 0.0, syy = 0.0;
    for (int row = 1; row <= n; ++row) {
        const double ei = e[at(row)], fi = f[at(row)];
        se += ei;
        sf += fi;
        see += ei * ei;
        sff += fi * fi;
        sef += ei * fi;
        sx += xc[at(row)];
        sxx += xc[at(row)] * xc[at(row)];
        sy += yc[at(row)];
        syy += yc[at(row)] * yc[at(row)];
    }
    const double en = n;
    // These are n^2 times the variances. The residuals of a model with an intercept sum to zero
    // only up to rounding, so the squared sums are still subtracted.
    const double ve = en * see - se * se;
    const double vf = en * sff - sf * sf;
    // Residuals at the rounding level of the data: a variable the others
    // explain completely has no partial correlation.
    const double vx = en * sxx - sx * sx;
    const double vy = en * syy - sy * sy;
    // Compares variances, so 1e-20 means a residual spread of 1e-10 of the original one. A
    // constant x or y gives 0 > 0 and ends here too, before any division by zero.
    if (!(ve > 1e-20 * vx) || !(vf > 1e-20 * vy)) {
        prob = -1.0;
        return;
    }
    r = (en * sef - se * sf) / (std::sqrt(ve) * std::sqrt(vf));
    const double one = 1.0 - r * r;
    // Rounding can bring r to 1 or slightly beyond; the division by one below would then fail or
    // give the root of a negative number.
    if (one <= 0.0) {
        r = r > 0.0 ? 1.0 : -1.0;
        prob = 0.0;
        return;
    }
    const double t = r * std::sqrt(df / one);
    prob = numlib::incbeta(df / 2.0, 0.5, df / (df + t * t));
}

// ---------------------------------------------------------------- phi

void phicorr(const TarrayE& x, const TarrayE& y, int n, double& phi, double& p)
{
    const double gx = numlib::geomeanvec(x);
    const double gy = numlib::geomeanvec(y);
    TarrayE lxy(at(n) + 1, 0.0), u(at(n) + 1, 0.0), v(at(n) + 1, 0.0);
    for (int i = 1; i <= n; ++i) {
        lxy[at(i)] = std::log(x[at(i)] / y[at(i)]);
        u[at(i)] = std::log(x[at(i)] / gx);
        v[at(i)] = std::log(y[at(i)] / gy);
    }
    // The tiny addend only keeps the division defined when log x has no variance.
    phi = numlib::varvec(lxy) / (numlib::varvec(u) + 1e-20);
    const double mu = numlib::meanvec(u);
    const double mv = numlib::meanvec(v);
    const CrossSums sums = crossSums(u, v, n, mu, mv);
    const double suu = sums.xx, svv = sums.yy, suv = sums.xy;
    const double q = (suu + svv) * (suu + svv) - 4.0 * suv * suv;
    if (std::fabs(q) < 1e-20) {
        p = 0.0;
        return;
    }
    // g is the squared correlation between u + v and u - v, whose cross-product is suu - svv. It
    // is 0 when the two logs vary equally, so p tests equal spread of log x and log y and not
    // whether phi itself is 0.
    const double g = (suu - svv) * (suu - svv) / q;
    const double df = n - 2.0;
    if (g >= 1.0) {
        p = 0.0;
        return;
    }
    const double F = df * g / (1.0 - g);
    p = numlib::incbeta(df / 2.0, 0.5, df / (df + F));
}

// ---------------------------------------------------------------- permutations

std::optional<double> permlinear(const TarrayE& x, const TarrayE& y, int n, int perms, PermutationSteps steps)
{
    // Shuffling changes neither the means nor Sxx and Syy, so comparing |Sxy| ranks the orders
    // just as |r| would. That leaves one sum of products for each shuffle.
    const auto [mx, my] = means(x, y, n);
    // The deviations of y move with y: shuffling them shuffles y.
    TarrayE dx(at(n) + 1, 0.0), dy(at(n) + 1, 0.0);
    double observed = 0.0, sxx = 0.0, syy = 0.0;
    for (int i = 1; i <= n; ++i) {
        dx[at(i)] = x[at(i)] - mx;
        dy[at(i)] = y[at(i)] - my;
        observed += dx[at(i)] * dy[at(i)];
        sxx += dx[at(i)] * dx[at(i)];
        syy += dy[at(i)] * dy[at(i)];
    }
    observed = std::fabs(observed);
    // The sums' rounding grows with sqrt(Sxx Syy), the largest |Sxy| can be:
    // an uncorrelated order counts even when its sum comes out a hair apart.
    const double bound = numlib::extremebound(observed, std::sqrt(sxx * syy));
    const double* a = dx.data();
    double* b = dy.data();
    const PermProgress progress(steps);
    std::int64_t count = 0;
    for (int perm = 1; perm <= perms; ++perm) {
        shuffle(b, n);
        double s = 0.0;
        for (int i = 1; i <= n; ++i)
            s += a[i] * b[i];
        // The absolute value makes the test two-sided: strong correlations of either sign count
        // against the observed one.
        if (std::fabs(s) >= bound)
            ++count;
        progress.step(perm);
    }
    return permp(count, perms);
}

std::optional<double> permspearman(const TarrayE& x, const TarrayE& y, int n, bool useD, int perms,
                                   PermutationSteps steps)
{
    // The ranks stay with their values, so the tie sums do not change under
    // shuffling, and D, a sum of squared half-integers, is exact in any order.
    TarrayE ra, rb;
    double sf = 0.0, sg = 0.0;
    midranks(x, n, ra, sf);
    midranks(y, n, rb, sg);
    const double en = n;
    const double en3n = en * en * en - en;
    const double ties = sf + sg;
    // The tie correction. If a variable is all ties its sum equals n^3 - n and the factor is 0,
    // which makes s, the divisor in rs, 0 as well; the constant flag below keeps that division
    // from being used.
    const double fac = (1.0 - sf / en3n) * (1.0 - sg / en3n);
    const double s = std::sqrt(fac);
    const auto sumd = [&] {
        double d = 0.0;
        for (int i = 1; i <= n; ++i) {
            const double e = ra[at(i)] - rb[at(i)];
            d += e * e;
        }
        return d;
    };
    const auto rs = [&](double d) { return (1.0 - (6.0 / en3n) * (d + ties / 12.0)) / s; };

    const double d0 = sumd();
    double observed = 0.0;
    bool below = false;
    if (useD) {
        observed = d0;
        // Without ties the expected D under no association is (n^3 - n) / 6, for instance 165 for
        // n = 10. The side on which the observed D lies decides which tail is counted. No
        // tolerance is needed in that count because D is exact.
        below = d0 < en3n / 6.0;
    } else {
        // The observed rs as spearmancorr gives it.
        double d, zd, probd, r, probrs;
        numlib::spearmancorr(x, y, n, d, zd, probd, r, probrs);
        observed = std::fabs(r);
    }
    const bool constant = fac == 0.0;
    const PermProgress progress(steps);
    std::int64_t count = 0;
    double* b = rb.data();
    for (int perm = 1; perm <= perms; ++perm) {
        shuffle(b, n);
        const double d = sumd();
        if (useD) {
            if (below ? d <= observed : d >= observed)
                ++count;
        } else {
            // A constant variable gives rs = 0 for every order.
            const double r = constant ? 0.0 : rs(d);
            // The observed value comes from spearmancorr by its own arithmetic, so an equal result
            // may differ in its last bits. atleast is used here in place of a bare >= for that
            // reason.
            if (numlib::atleast(std::fabs(r), observed))
                ++count;
        }
        progress.step(perm);
    }
    // The count for D covers one tail, so it is doubled for a two-sided p and capped at 1. The
    // count for rs already covers both tails through the absolute value.
    if (useD)
        return std::min(1.0, 2.0 * permp(count, perms));
    return permp(count, perms);
}

// Puts y in the order of x, so that discordant pairs become inversions, which a merge sort counts
// in n log n steps instead of comparing all pairs for each shuffle. Returns no value when tau is
// undefined; that test also rules out a zero divisor below.
std::optional<double> permkendall(const TarrayE& x, const TarrayE& y, int n, int perms, PermutationSteps steps)
{
    double tau0, z0, p0;
    numlib::kendalltau(x, y, n, tau0, z0, p0);
    if (tau0 == MISSING)
        return std::nullopt;
    const double observed = std::fabs(tau0);

    // The order of x (ties by row) and its runs of equal values stay fixed.
    std::vector<int> order(at(n));
    std::iota(order.begin(), order.end(), 1);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return x[at(a)] < x[at(b)]; });
    std::vector<std::pair<int, int>> runs; // [start, end) of x-ties longer than 1
    // The products are formed in 64 bits, since pair counts grow with n^2 and would overflow an
    // int for large n.
    std::int64_t n1 = 0;
    for (int k = 0; k < n;) {
        int e = k + 1;
        while (e < n && x[at(order[at(e)])] == x[at(order[at(k)])])
            ++e;
        if (e - k > 1) {
            runs.emplace_back(k, e);
            n1 += static_cast<std::int64_t>(e - k) * (e - k - 1) / 2;
        }
        k = e;
    }
    const std::int64_t n2 = tiedpairs(std::vector<double>(y.begin() + 1, y.begin() + 1 + n));
    const std::int64_t n0 = static_cast<std::int64_t>(n) * (n - 1) / 2;
    // kendalltau's pair counts: pairs untied in x, pairs untied in y.
    const double cx = static_cast<double>(n0 - n1);
    const double cy = static_cast<double>(n0 - n2);

    // The shuffles are drawn in order on this thread; the counts of the
    // shuffled sequences (held in v[1..n]) run on every core.
    TarrayE yy(y.begin(), y.begin() + 1 + n);
    // The shuffle continues from the previous order in yy, and the result is laid out in the
    // sorted order of x. Since yy is shared and changes here, draws must stay sequential for the
    // random stream to give the same replicates each time.
    const auto draw = [&](double* v) {
        shuffle(yy.data(), n);
        for (int k = 0; k < n; ++k)
            v[k + 1] = yy[at(order[at(k)])];
    };
    // May run on several threads at once: it writes only to its own v and to a local buffer, and
    // merely reads the shared runs and counts.
    const auto hit = [&](double* v) {
        double* seq = v + 1;
        // Within a run of tied x the pairs are neither concordant nor
        // discordant: sort the run by y and count its pairs tied in both.
        std::int64_t n3 = 0;
        for (const auto& [s, e] : runs) {
            // Sorting a run of tied x removes the inversions inside it, so these pairs are not
            // mistaken for discordant ones.
            std::sort(seq + s, seq + e);
            for (int k = s; k < e;) {
                int m = k + 1;
                while (m < e && seq[m] == seq[k])
                    ++m;
                n3 += static_cast<std::int64_t>(m - k) * (m - k - 1) / 2;
                k = m;
            }
        }
        std::vector<double> buf(at(n));
        const std::int64_t discordant = inversions(seq, buf.data(), n);
        // Concordant minus discordant pairs. Pairs tied in both variables are in n1 and in n2, so
        // n3 adds them back once. For x = 1, 2, 3 and y = 1, 3, 2 there are 3 pairs, no ties and 1
        // inversion, so s = 3 - 2 = 1 and tau = 1/3.
        const double s = static_cast<double>(n0 - n1 - n2 + n3 - 2 * discordant);
        const double tau = s / (std::sqrt(cx) * std::sqrt(cy));
        return numlib::atleast(std::fabs(tau), observed);
    };
    // Offsets the replicate count by the pairs already finished. It returns true throughout;
    // cancelling works through the exception from base::step.
    const base::ProgressCallback progress = [&steps](std::int64_t done, std::int64_t) {
        if (steps.progress != nullptr)
            base::step(*steps.progress, steps.done + done, steps.total);
        return true;
    };
    std::int64_t count = 0;
    numlib::countReplicates(perms, n, draw, hit, count, progress);
    return permp(count, perms);
}

std::optional<double> permtetrachoric(const TarrayE& x, const TarrayE& y, int n, int perms, PermutationSteps steps)
{
    double r0, p0;
    tetrachoric(x, y, n, r0, p0);
    const double observed = std::fabs(r0);
    // The signs are taken once, as 0 or 1, so that a shuffle needs only a count of common ones.
    std::vector<unsigned char> bx(at(n) + 1, 0), by(at(n) + 1, 0);
    std::int64_t nx = 0, ny = 0;
    for (int i = 1; i <= n; ++i) {
        bx[at(i)] = x[at(i)] > 0.0 ? 1 : 0;
        by[at(i)] = y[at(i)] > 0.0 ? 1 : 0;
        nx += bx[at(i)];
        ny += by[at(i)];
    }
    const PermProgress progress(steps);
    std::int64_t count = 0;
    for (int perm = 1; perm <= perms; ++perm) {
        shuffle(by.data(), n);
        std::int64_t a = 0;
        for (int i = 1; i <= n; ++i)
            a += bx[at(i)] & by[at(i)];
        double r, p;
        // Shuffling keeps the margins nx and ny, so a fixes the whole 2 x 2 table. With n = 20, nx
        // = 8, ny = 10 and a = 5 the cells are 5, 3, 5 and 20 - 8 - 10 + 5 = 7.
        tetrachoriccounts(a, nx - a, ny - a, n - nx - ny + a, r, p);
        if (numlib::atleast(std::fabs(r), observed))
            ++count;
        progress.step(perm);
    }
    return permp(count, perms);
}

// ---------------------------------------------------------------- compute

Result compute(const Input& input, const Options& options, const base::ProgressCallback& progress)
{
    const TarrayDD& arr = input.arr;
    const int M = input.M;
    const int N = input.N;
    Result m;
    m.N = N;
    for (TarrayDD* t : {&m.rvals, &m.pvals, &m.ppvals, &m.bayesvals, &m.lnbayes})
        t->setlength(N + 1, N + 1);
    // Pairs without a permutation test must read as not computed; only the pairs tested below
    // overwrite this.
    m.ppvals.fill(MISSING);
    m.haveperm = false;

    // A partial correlation needs at least one column to control for; with two columns the plain
    // linear r takes its place, and permutations follow the statistic really used.
    Statistic stat = options.statistic;
    if (stat == Statistic::Partial && N < 3)
        stat = Statistic::Linear;
    const bool permutations = options.permutations && (stat == Statistic::Linear || stat == Statistic::SpearmanRs ||
                                                       stat == Statistic::Kendall || stat == Statistic::SpearmanD ||
                                                       stat == Statistic::Tetrachoric);
    const std::int64_t pairs = static_cast<std::int64_t>(N) * (N - 1) / 2;
    // Progress is counted in shuffles when permutations run and in pairs otherwise, so that total
    // matches what the tests and advance report.
    const std::int64_t unit = permutations ? kPermutations : 1;
    const std::int64_t total = pairs * unit;
    std::int64_t pairsdone = 0;
    const auto advance = [&] {
        ++pairsdone;
        base::step(progress, pairsdone * unit, total);
    };
    const auto failed = [](const char* message) {
        Result f;
        f.error = message;
        return f;
    };
    // Built anew for each test because it captures pairsdone at that moment. The pointer refers to
    // the caller's callback, which outlives the call.
    const auto steps = [&] { return PermutationSteps{progress ? &progress : nullptr, pairsdone * unit, total}; };

    if (stat == Statistic::Partial) {
        TarrayDD filled = arr;
        // Partial correlations fill gaps with numlib::fillmissingmean in a copy and use all M
        // rows, whereas the other statistics drop incomplete rows pair by pair.
        numlib::fillmissingmean(filled);
        TarrayE x(at(M) + 1), y(at(M) + 1);
        TarrayDD z(M + 1, N - 1);
        for (int i = 2; i <= N; ++i)
            for (int j = 1; j < i; ++j) {
                for (int row = 1; row <= M; ++row) {
                    x[at(row)] = filled[row][i];
                    y[at(row)] = filled[row][j];
                    int c = 0;
                    // Gathers the N - 2 columns other than i and j, packed into 1..N-2 in their
                    // original order.
                    for (int k = 1; k <= N; ++k)
                        if (k != i && k != j)
                            z[row][++c] = filled[row][k];
                }
                double r = 0.0, prob = 0.0;
                parscorr(x, y, z, M, N - 2, r, prob);
                setpair(m.rvals, i, j, prob < 0.0 ? MISSING : r);
                setpair(m.pvals, i, j, prob < 0.0 ? MISSING : prob);
                advance();
            }
    } else if (stat == Statistic::Polyserial) {
        if (N != 2)
            return failed(kPolyserialTwoColumns);
        TarrayE x, y;
        const int n = completerows(arr, M, 1, 2, x, y);
        if (n < 3)
            return failed(kPolyserialTooFew);
        double rho = 0.0, p = 0.0;
        if (!polyserial(x, y, n, rho, p))
            rho = p = MISSING;
        setpair(m.rvals, 1, 2, rho);
        setpair(m.pvals, 1, 2, p);
        advance();
    } else {
        if (stat == Statistic::Phi) {
            for (int row = 1; row <= M; ++row)
                for (int c = 1; c <= N; ++c)
                    if (!(arr[row][c] > 0.0))
                        return failed(kNotPositive);
        }
        TarrayE x, y;
        for (int i = 2; i <= N; ++i)
            for (int j = 1; j < i; ++j) {
                const int n = completerows(arr, M, i, j, x, y);
                if (n < 3)
                    return failed(kTooManyMissing);
                // A constant column correlates with nothing: the pair shows NA.
                if (constant(x, n) || constant(y, n)) {
                    for (TarrayDD* t : {&m.rvals, &m.pvals, &m.lnbayes, &m.bayesvals})
                        setpair(*t, i, j, MISSING);
                    advance();
                    continue;
                }
                double r = 0.0, p = 0.0;
                std::optional<double> pp;
                switch (stat) {
                case Statistic::Linear: {
                    double sxy = 0.0;
                    linearr(x, y, n, r, p, sxy);
                    double lnbf = 0.0;
                    if (r != MISSING && lnbayesfactor(n, r, lnbf)) {
                        setpair(m.lnbayes, i, j, lnbf);
                        // exp overflows a double just above 709.7, so a larger factor is stored as
                        // MISSING here. Its logarithm is kept, and paircells prints from that.
                        setpair(m.bayesvals, i, j, lnbf < 709.0 ? std::exp(lnbf) : MISSING);
                    } else {
                        setpair(m.lnbayes, i, j, MISSING);
                        setpair(m.bayesvals, i, j, MISSING);
                    }
                    if (permutations && r != MISSING)
                        pp = permlinear(x, y, n, kPermutations, steps());
                    break;
                }
                case Statistic::SpearmanD:
                case Statistic::SpearmanRs: {
                    double d, zd, pd, rs, prs;
                    numlib::spearmancorr(x, y, n, d, zd, pd, rs, prs);
                    if (stat == Statistic::SpearmanD) {
                        r = d;
                        p = pd;
                    } else {
                        r = rs;
                        p = prs;
                        // For small samples the approximate p of rs is overwritten by the exact
                        // one. D keeps the p that spearmancorr gives.
                        if (n <= 9)
                            numlib::spearmanexact(x, y, n, p);
                    }
                    if (permutations)
                        pp = permspearman(x, y, n, stat == Statistic::SpearmanD, kPermutations, steps());
                    break;
                }
                case Statistic::Kendall: {
                    double z;
                    numlib::kendalltau(x, y, n, r, z, p);
                    if (permutations && r != MISSING)
                        pp = permkendall(x, y, n, kPermutations, steps());
                    break;
                }
                case Statistic::Phi:
                    phicorr(x, y, n, r, p);
                    break;
                case Statistic::Tetrachoric:
                    tetrachoric(x, y, n, r, p);
                    if (permutations)
                        pp = permtetrachoric(x, y, n, kPermutations, steps());
                    break;
                default:
                    break;
                }
                setpair(m.rvals, i, j, r);
                // Some routines can leave r undefined; p is then forced to MISSING so that no p
                // appears beside a missing statistic.
                setpair(m.pvals, i, j, r == MISSING ? MISSING : p);
                if (pp)
                    setpair(m.ppvals, i, j, *pp);
                advance();
            }
        m.haveperm = permutations;
    }
    return m;
}

// ---------------------------------------------------------------- table

double bonferroni(double p, int N)
{
    // MISSING has to pass through unchanged, or the multiplication would turn the marker into an
    // ordinary number. Otherwise p is multiplied by the number of pairs: with 5 columns there are
    // 10, so 0.02 becomes 0.2.
    if (p == MISSING)
        return MISSING;
    return std::min(1.0, p * (static_cast<double>(N) * (N - 1) / 2.0));
}

// Gives the texts for the cells below and above the diagonal, in that order. Only StatAndP makes
// them differ; the other formats print the same value twice. The adjustment covers the ordinary
// and the permutation p but not the statistic or the Bayes factor.
std::pair<std::string, std::string> paircells(const Result& m, int i, int j, TableFormat format, bool bonf)
{
    const double s = m.rvals[i][j];
    if (s == MISSING)
        return {"NA", "NA"};
    double p = m.pvals[i][j];
    double pp = m.ppvals[i][j];
    if (bonf) {
        p = bonferroni(p, m.N);
        pp = bonferroni(pp, m.N);
    }
    // MISSING marks a value that was not computed.
    const auto num = [](double v) { return v == MISSING ? std::string("NA") : numlib::num(v); };
    switch (format) {
    case TableFormat::StatAndP:
        return {num(s), num(p)};
    case TableFormat::Statistic:
        return {num(s), num(s)};
    case TableFormat::P:
        return {num(p), num(p)};
    case TableFormat::Permutation:
        return {num(pp), num(pp)};
    case TableFormat::Bayes: {
        const double l = m.lnbayes[i][j];
        // Formats from the logarithm, so factors too large for a double still get a number.
        const std::string b = l == MISSING ? std::string("NA") : numlib::formatfromlog(l, 5);
        return {b, b};
    }
    }
    return {};
}

numlib::TextGrid table(const Result& m, const StringList& names, TableFormat format, bool bonf)
{
    const int N = m.N;
    // Row 0 and column 0 hold the names; the corner and the diagonal stay empty. names is 0-based,
    // and columns beyond its end get an empty label.
    numlib::TextGrid grid(at(N) + 1, std::vector<std::string>(at(N) + 1));
    for (int i = 1; i <= N; ++i) {
        const std::string name = i - 1 < static_cast<int>(names.size()) ? names[at(i - 1)] : std::string();
        grid[0][at(i)] = name;
        grid[at(i)][0] = name;
    }
    for (int i = 2; i <= N; ++i)
        for (int j = 1; j < i; ++j) {
            auto [below, above] = paircells(m, i, j, format, bonf);
            grid[at(i)][at(j)] = std::move(below);
            grid[at(j)][at(i)] = std::move(above);
        }
    return grid;
}

// ---------------------------------------------------------------- plot

void buildPlot(graph::grcontext& g, const Result& m, const StringList& names, const PlotOptions& o)
{
    using graph::kBlack;
    const int N = m.N;
    const double dN = N;
    for (int i = 1; i <= N; ++i)
        graph::addtoplabel(g, i - 0.5, dN - 1.0, 10, kBlack,
                           i - 1 < static_cast<int>(names.size()) ? names[at(i - 1)] : "");
    g.xlabels = true;
    g.M = 0;
    g.xlabeloffset = dN - 0.5;
    g.ylabels = true;
    g.N = N;
    // Copies at most N names and then pads with empty strings, so the list has exactly N entries
    // whether names is too long or too short.
    g.ylabelstringlist.assign(names.begin(), names.begin() + std::min<std::ptrdiff_t>(N, std::ssize(names)));
    g.ylabelstringlist.resize(at(N));
    g.ylabelcolors.assign(at(N) + 1, kBlack);
    g.colorscale = true;
    g.colorscalemin = -1.0;
    g.colorscalemax = 1.0;
    g.filledpoly = true;
    g.grid = true;

    const double quarter = std::numbers::pi / 4.0;
    for (int i = 1; i <= N; ++i)
        for (int j = 1; j <= N; ++j) {
            const bool diagonal = i == j;
            // The diagonal is given here, r = 1 and p = 0, as the pair loops of compute do not
            // fill it. With p = 0 its cells can be boxed but are not crossed or blanked.
            double v = diagonal ? 1.0 : m.rvals[i][j];
            double p = diagonal ? 0.0 : m.pvals[i][j];
            if (v == MISSING)
                continue;
            if (diagonal && !o.diagonal)
                continue;
            // i is the column from the left and j the row from the top, so j > i is the part below
            // the diagonal.
            if (j > i && !o.lower)
                continue;
            // Adjusted before the comparisons with 0.05, so boxes, crosses and blanks follow the
            // corrected p.
            if (o.bonferroni)
                p = bonferroni(p, N);
            const double cx = i - 0.5;
            // y grows upward, so row 1 gets the highest values. With N = 4, cell i = 1, j = 3
            // covers x 0..1 and y 1..2: its centre is (0.5, 1.5), and top is 1, the smaller y of
            // the cell.
            const double cy = dN - j + 0.5;
            const double top = dN - j;
            if (o.significance == Significance::Boxed && p < 0.05)
                graph::addrect(g, i - 0.95, top + 0.05, i - 0.05, top + 0.95, 1, 0xFFD3D3D3u, false, false);
            if (o.significance == Significance::Crossed && p > 0.05) {
                graph::addline(g, i - 0.8, top + 0.2, i - 0.2, top + 0.8, 3, kBlack, graph::DashStyle::Solid, -1);
                graph::addline(g, i - 0.8, top + 0.8, i - 0.2, top + 0.2, 3, kBlack, graph::DashStyle::Solid, -1);
            }
            // Leaves before the symbol and the number are added, so the cell stays empty.
            if (o.significance == Significance::Blank && p > 0.05)
                continue;
            if (!o.ellipses) {
                // The size grows with |v|, up to 0.45 of a cell, and the colour follows the signed
                // v.
                graph::addcolcircle(g, cx, cy, 0.45 * std::fabs(v), v, 2, false);
            } else if (v > 0.9999) {
                graph::addline(g, i - 0.8, top + 0.2, i - 0.2, top + 0.8, 2, graph::colormap(g, 1.0),
                               graph::DashStyle::Solid, 2);
            } else if (v < -0.9999) {
                graph::addline(g, i - 0.8, top + 0.8, i - 0.2, top + 0.2, 2, graph::colormap(g, -1.0),
                               graph::DashStyle::Solid, 2);
            } else if (v >= 0.0) {
                // The second half-axis shrinks as v grows: v = 0 gives a circle, v = 0.6 gives
                // 0.45 * sqrt(0.4 / 1.6) = 0.225. Negative values mirror this with the opposite
                // tilt. Beyond 0.9999 the ellipse would be almost flat, so the branches above draw
                // a line instead.
                graph::addellipse(g, cx, cy, 0.45, 0.45 * std::sqrt((1.0 - v) / (1.0 + v)), quarter, 1,
                                  graph::colormap(g, v), graph::DashStyle::Solid, 0, false, false);
            } else {
                graph::addellipse(g, cx, cy, 0.45, 0.45 * std::sqrt((1.0 + v) / (1.0 - v)), -quarter, 1,
                                  graph::colormap(g, v), graph::DashStyle::Solid, 0, false, false);
            }
            if (o.numbers) {
                // White on a dark fill, as the sheet's colour cells (r = +-1 is
                // a line, not a fill).
                const bool filled = !o.ellipses || std::fabs(v) <= 0.9999;
                const std::uint32_t colour = filled && base::darkSwatch(graph::colormap(g, v))       ? 0xFFFFFFFFu
                                             : (g.colorscheme == 1 || g.colorscheme == 4) && v > 0.7 ? 0xFF808080u
                                                                                                     : kBlack;
                graph::addtextcenter(g, cx, cy, 2, colour, base::formatFixed(v, 2), true);
            }
        }
    g.xscalestart = 0.0;
    g.xscaleend = dN;
    g.yscalestart = 0.0;
    g.yscaleend = dN;
}

} // namespace univariate::correlation
