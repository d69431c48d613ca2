/*
 * Fits straight lines to x-y column pairs by five methods (least squares, reduced major axis,
 * major axis, least trimmed squares and Prais-Winsten), tests them, and turns the results into
 * report text and plots. linmodpairs builds an Input from fetched columns; compute runs oneregress
 * on each pair, fills a text grid and, with two or more comparable pairs, may compare their
 * slopes. The fill functions, comparetext and the plot functions then read the finished Result by
 * the pair's index, so Input, Options and Result must belong together. Vectors are 1-based with
 * slot 0 as filler, and MISSING marks absent values. Data of extreme magnitude are fitted in
 * scaled units and taken back at the end of oneregress. The bootstrap and the permutation test
 * draw from one shared random stream, so the order of calls affects their numbers.
 */
#include "model/linmod.h"

#include "base/format.h"
#include "base/messages.h"
#include "base/parallel.h"
#include "graph/core/boxhistogram.h"
#include "graph/core/builders.h"
#include "graph/core/colormaps.h"
#include "graph/core/lines.h"
#include "graph/core/scaling.h"
#include "model/curvefit.h"
#include "model/fastlts.h"
#include "numlib/descstat.h"
#include "numlib/powerscale.h"
#include "numlib/eigen.h"
#include "numlib/finv.h"
#include "numlib/linalg.h"
#include "numlib/random.h"
#include "numlib/reportwriter.h"
#include "numlib/samerows.h"
#include "numlib/specfun.h"
#include "numlib/windowtext.h"
#include "numlib/teststat.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <utility>

namespace model::linmod {

namespace {

bool present(double v)
{
    return v != MISSING;
}

// Allocates one element more than n, so that indices 1..n are valid and slot 0 stays an unused
// zero.
TarrayE sized(std::int32_t n)
{
    return TarrayE(static_cast<std::size_t>(n) + 1, 0.0);
}

double sumOf(const TarrayE& v, std::int32_t n)
{
    double s = 0.0;
    for (std::int32_t i = 1; i <= n; ++i)
        s += v[i];
    return s;
}

// Gives 0 for an empty vector rather than dividing by zero.
double meanOf(const TarrayE& v, std::int32_t n)
{
    return n > 0 ? sumOf(v, n) / n : 0.0;
}

// Sum of squared deviations from `centre`.
double squares(const TarrayE& v, std::int32_t n, double centre)
{
    double s = 0.0;
    for (std::int32_t i = 1; i <= n; ++i)
        s += (v[i] - centre) * (v[i] - centre);
    return s;
}

// Sum of cross products about the centres cx and cy. Passing 0 for both gives the raw sum of x*y,
// which the fits through the origin use; passing the means gives the centred sum behind the
// covariance.
double products(const TarrayE& x, const TarrayE& y, std::int32_t n, double cx, double cy)
{
    double s = 0.0;
    for (std::int32_t i = 1; i <= n; ++i)
        s += (x[i] - cx) * (y[i] - cy);
    return s;
}

// Two-tailed p of t with df degrees of freedom.
double tp(double t, double df)
{
    // Works through the incomplete beta function: t = 0 makes its argument 1, and the argument
    // falls towards 0 as |t| grows. The sign of t is lost in the square, hence both tails.
    return numlib::incbeta(df / 2.0, 0.5, df / (df + t * t));
}

// The slope of the major axis, the root of c B^2 - (vy - vx) B - c = 0 with
// the sign of c, taken without cancellation when vx exceeds vy.
double majoraxis(double vx, double vy, double c)
{
    // Both forms are the same root; the branch avoids subtracting nearly equal numbers. With vx =
    // 4, vy = 1, c = 2, d is -3 and root is 5, so the second form gives 4 / 8 = 0.5. A c of 0 has
    // no usable root when d >= 0, and mafit and methodrefit turn it away before calling.
    const double d = vy - vx, root = std::sqrt(d * d + 4.0 * c * c);
    return d >= 0.0 ? (d + root) / (2.0 * c) : 2.0 * c / (root - d);
}

// Multiplies v[1..n] by 2^e.
void scaleby(TarrayE& v, std::int32_t n, int e)
{
    for (std::int32_t i = 1; i <= n; ++i)
        v[i] = std::ldexp(v[i], e);
}

// Takes the results of a pair fitted to x / 2^ex and y / 2^ey back to the
// data's own scale (x, y the data): a result beyond the range of a double
// becomes infinite and is shown NA.
void scaleback(PairResult& out, const TarrayE& x, const TarrayE& y, int ex, int ey)
{
    // The exponent follows the units of the quantity: ex for x, ey for y and the intercept, ey -
    // ex for the slope, and doubled for squares. With ex = 3 and ey = 5 a slope is multiplied by
    // 2^2. Ratios such as r, t, rho and the p values have no units and are left as they are.
    const auto back = [](double& v, int e) { v = std::ldexp(v, e); };
    // The stored points and the x range come from the unscaled copies, so they equal the input
    // exactly instead of depending on a second scaling.
    out.x = x;
    out.y = y;
    const std::int32_t n = out.n;
    out.minx = *std::min_element(x.begin() + 1, x.begin() + 1 + n);
    out.maxx = *std::max_element(x.begin() + 1, x.begin() + 1 + n);
    back(out.meanx, ex);
    back(out.meany, ey);
    back(out.sx, ex);
    back(out.sxx, 2 * ex);
    back(out.s2, 2 * ey);
    back(out.A, ey);
    back(out.seA, ey);
    back(out.B, ey - ex);
    back(out.seB, ey - ex);
    back(out.alo, ey);
    back(out.ahi, ey);
    back(out.blo, ey - ex);
    back(out.bhi, ey - ex);
    // The band limits are predicted y values, so they scale with y alone.
    for (double& v : out.bootlo)
        back(v, ey);
    for (double& v : out.boothi)
        back(v, ey);
    back(out.SEE, ey);
    back(out.regSS, 2 * ey);
    back(out.resSS, 2 * ey);
    back(out.sumxy, ex + ey);
    Moments& m = out.moments;
    back(m.s2x, 2 * ex);
    back(m.s2y, 2 * ey);
    back(m.sxy, ex + ey);
    back(m.sumx, ex);
    back(m.sumy, ey);
    back(m.sumxx, 2 * ex);
    back(m.sumyy, 2 * ey);
    back(m.sumxy, ex + ey);
    // The comparison of slopes needs every moment as a number.
    for (double v : {m.s2x, m.s2y, m.sxy, m.sumx, m.sumy, m.sumxx, m.sumyy, m.sumxy})
        if (!std::isfinite(v))
            out.momentsOK = false;
}

} // namespace

// Turns fetched columns into pairs and takes over the fetched object. On an error the text is set,
// no pairs are left in the input and out.columns stays unset, so a caller has to look at error
// first.
Selection linmodpairs(numlib::TcolumnsP fetched)
{
    Selection out;
    const auto& cols = fetched->columnlist;
    // Copies a column into a 1-based vector of nall rows. Rows that vec does not reach keep
    // MISSING, as does slot 0.
    const auto column = [&](std::size_t i) {
        const numlib::Tcolumn& c = *cols[i];
        TarrayE v(static_cast<std::size_t>(c.nall) + 1, MISSING);
        for (int k = 1; k <= c.nall && k < static_cast<int>(c.vec.size()); ++k)
            v[k] = c.vec[k];
        return v;
    };
    if (cols.empty()) {
        out.error = base::kNoDataSelected;
        return out;
    }
    Input& in = out.input;
    if (cols.size() == 1) {
        // A single column is taken as y and gets the row numbers 1, 2, 3, ... as x. Its xname
        // stays empty, which is why compute and the plots use fixed labels when oneColumn is set.
        in.oneColumn = true;
        Pair p;
        p.y = column(0);
        p.x = TarrayE(p.y.size(), 0.0);
        for (std::size_t k = 1; k < p.x.size(); ++k)
            p.x[k] = static_cast<double>(k);
        p.yname = cols[0]->name;
        p.entry = cols[0]->name;
        in.pairs.push_back(std::move(p));
    } else if (cols.size() % 2 != 0) {
        out.error = kEvenColumns;
        return out;
    } else {
        // Columns are consumed two at a time, x first and then y: four columns give the pairs (0,
        // 1) and (2, 3).
        for (std::size_t i = 0; i + 1 < cols.size(); i += 2) {
            if (!numlib::samerows(*cols[i], *cols[i + 1])) {
                // One mismatched pair rejects the whole selection. Pairs built in earlier turns of
                // the loop are dropped too, so no partial input is returned.
                out.error = kEqualCounts;
                in = Input{};
                return out;
            }
            Pair p;
            p.x = column(i);
            p.y = column(i + 1);
            p.xname = cols[i]->name;
            p.yname = cols[i + 1]->name;
            p.entry = p.xname + "-" + p.yname;
            in.pairs.push_back(std::move(p));
        }
    }
    in.numrows = fetched->numrows;
    curvefit::takeRowLabels(in, *fetched);
    // The move comes last because cols refers into fetched, and numrows and the row labels are
    // read from it just above.
    out.columns = std::move(fetched);
    return out;
}

// --- Fits -----------------------------------------------------------------------------------

Fit olsfit(const TarrayE& x, const TarrayE& y, std::int32_t n, bool zero)
{
    // Ordinary least squares by numlib::linefit, with the empty nosig standing for no individual
    // errors of the points. With zero set the line is forced through the origin. oneregress takes
    // its main fit from here, praiswinsten its starting line, and methodrefit its bootstrap
    // refits.
    Fit f;
    const TarrayE nosig;
    double chi2 = 0.0, q = 0.0;
    numlib::linefit(x, y, n, nosig, 0, f.A, f.B, f.seA, f.seB, chi2, q, zero, f.failed);
    // MISSING is an ordinary number to arithmetic, so it would pass for a real standard error. NaN
    // fails the seB > 0 test in oneregress, and t and p of the slope then become NaN as well.
    if (!f.failed && (f.seA == MISSING || f.seB == MISSING)) {
        f.seA = NAN;
        f.seB = NAN;
    }
    return f;
}

// Reduced major axis: the slope's size is the ratio of the two spreads and its sign is that of the
// correlation. With sxx = 4, syy = 9, r = -0.5 and n = 5 the slope is -1.5 and its error 1.5 *
// sqrt(0.75 / 3) = 0.75.
Fit rmafit(const TarrayE& x, const TarrayE& y, std::int32_t n, bool zero)
{
    Fit f;
    const double mx = meanOf(x, n), my = meanOf(y, n);
    const double sxx = squares(x, n, mx), syy = squares(y, n, my), sxy = products(x, y, n, mx, my);
    // Rounding can push the quotient just past 1 for points on a line. Without the clamp 1 - r * r
    // would turn negative and the standard error NaN.
    const double r = std::clamp(sxy / std::sqrt(sxx * syy), -1.0, 1.0);
    if (!zero) {
        f.B = std::sqrt(syy / sxx);
        if (r < 0.0)
            f.B = -f.B;
        f.A = my - f.B * mx;
        f.seB = std::fabs(f.B) * std::sqrt((1.0 - r * r) / (n - 2));
        // V is the variance of y - B x, the scatter about the line. The intercept's error combines
        // V / n with the slope's error carried over the distance mx from the origin, so it grows
        // when x lies far from 0.
        TarrayE e = sized(n);
        for (std::int32_t i = 1; i <= n; ++i)
            e[i] = y[i] - f.B * x[i];
        const double V = squares(e, n, meanOf(e, n)) / (n - 1);
        f.seA = std::sqrt(V / n + mx * mx * f.seB * f.seB);
    } else {
        // Through the origin the spreads are raw sums of squares, but the sign still comes from
        // the centred r. K is the squared correlation about the origin, and the divisor is n - 1
        // since one coefficient is fitted.
        const double ux = squares(x, n, 0.0), uy = squares(y, n, 0.0), uxy = products(x, y, n, 0.0, 0.0);
        f.B = std::sqrt(uy / ux);
        if (r < 0.0)
            f.B = -f.B;
        const double K = uxy * uxy / (uy * ux);
        f.seB = std::fabs(f.B) * std::sqrt((1.0 - K) / (n - 1));
    }
    // The slope alone decides failure; an undefined standard error still leaves a line that can be
    // drawn and reported.
    f.failed = !std::isfinite(f.B);
    return f;
}

// Major axis: minimises distances perpendicular to the line, so the result depends on the units of
// x and y. With zero set, the means are replaced by 0 throughout and the moments are taken about
// the origin.
Fit mafit(const TarrayE& x, const TarrayE& y, std::int32_t n, bool zero)
{
    Fit f;
    const double mx = zero ? 0.0 : meanOf(x, n), my = zero ? 0.0 : meanOf(y, n);
    const double vx = squares(x, n, mx) / (n - 1), vy = squares(y, n, my) / (n - 1);
    const double c = products(x, y, n, mx, my) / (n - 1);
    // With no covariance the axis is horizontal, vertical or undetermined, and majoraxis would
    // divide by zero, so the fit is reported as failed.
    if (c == 0.0) {
        f.failed = true;
        return f;
    }
    f.B = majoraxis(vx, vy, c);
    f.A = zero ? 0.0 : meanOf(y, n) - f.B * meanOf(x, n);
    // u measures each point's offset from the line and v its position along it, both up to a
    // common factor. Their variances tell how elongated the cloud is, which sets the slope's
    // precision.
    TarrayE u = sized(n), v = sized(n);
    for (std::int32_t i = 1; i <= n; ++i) {
        u[i] = y[i] - f.B * x[i];
        v[i] = f.B * y[i] + x[i];
    }
    const double Vu = squares(u, n, zero ? 0.0 : meanOf(u, n)) / (n - 1);
    const double Vv = squares(v, n, zero ? 0.0 : meanOf(v, n)) / (n - 1);
    // Points exactly on a line give Vu = 0 and an infinite M. The slope's error then becomes NaN,
    // and so does the intercept's unless the line is held at the origin.
    const double M = Vv / Vu + Vu / Vv - 1.0;
    const double df = zero ? n - 1 : n - 2;
    // Residual variances beyond the range of a double leave the error undefined.
    f.seB = std::isfinite(M) ? std::sqrt((f.B * f.B + 1.0) * (f.B * f.B + 1.0) / df / M) : NAN;
    f.seA = zero ? 0.0 : std::sqrt(Vu / n + mx * mx * f.seB * f.seB);
    f.failed = !std::isfinite(f.B);
    return f;
}

// Adapts the least trimmed squares result to the local Fit. No standard errors are set, which is
// why fillstats leaves them out for the robust method.
Fit fastlts(const TarrayE& x, const TarrayE& y, std::int32_t n, bool zero, bool quiet)
{
    const model::fastlts::Fit lts = model::fastlts::fastlts(x, y, n, zero, quiet);
    Fit f;
    f.A = lts.interc;
    f.B = lts.slope;
    f.failed = lts.ltserr;
    return f;
}

// One regression step of praiswinsten. xs and ys are the series already transformed with rho,
// while x is the original one and serves to find the centring mean. The coefficients returned
// apply to the original x and y.
Fit praislinreg(const TarrayE& xs, const TarrayE& ys, const TarrayE& x, std::int32_t n, bool zero, double rho)
{
    Fit f;
    if (zero) {
        // Without an intercept the transformed series need just a one-term regression; syy - sxy *
        // sxy / sxx is the residual sum of squares left by that slope.
        const double sxy = products(xs, ys, n, 0.0, 0.0), sxx = squares(xs, n, 0.0), syy = squares(ys, n, 0.0);
        f.B = sxy / sxx;
        f.seB = std::sqrt((syy - sxy * sxy / sxx) / ((n - 1) * sxx));
        f.failed = !std::isfinite(f.B) || !std::isfinite(f.seB);
        return f;
    }
    // The design (c, x* - m c) of x - m, m the mean of x as fitted, which keeps
    // the 2 x 2 system well conditioned when x lies far from 0; the intercept
    // and its error are moved back to x afterwards.
    const double m = meanOf(x, n);
    // The constant column is transformed like the data, so it is no longer all ones: the first row
    // holds sqrt(1 - rho^2) and later rows 1 - rho. With rho = 0.6 these are 0.8 and 0.4. The root
    // needs |rho| below 1, which praiswinsten checks before calling.
    const double c1 = std::sqrt(1.0 - rho * rho), ct = 1.0 - rho;
    TarrayDD zz(3, 3), zy(3, 2);
    for (std::int32_t t = 1; t <= n; ++t) {
        const double c = t == 1 ? c1 : ct;
        // The centred x column after the transformation: subtracting m from x subtracts m * c from
        // the transformed value, with the c of that row.
        const double z2 = xs[t] - m * c;
        zz[1][1] += c * c;
        zz[1][2] += c * z2;
        zz[2][2] += z2 * z2;
        zy[1][1] += c * ys[t];
        zy[2][1] += z2 * ys[t];
    }
    // Only the upper off-diagonal sum was accumulated; the solver needs the full symmetric matrix.
    zz[2][1] = zz[1][2];
    int err = 0;
    // Replaces zy by the coefficients and zz by its inverse. The standard errors below read zz as
    // that inverse, so the order of these steps matters.
    numlib::gaussjordan(zz, 2, zy, 1, err, true);
    if (err != 0) {
        base::showError(kPraisNotInvertible);
        f.failed = true;
        return f;
    }
    const double a0 = zy[1][1];
    f.B = zy[2][1];
    // Residuals are taken in the transformed, centred design, so a0 must be used here and not yet
    // the intercept moved back to x.
    double sse = 0.0;
    for (std::int32_t t = 1; t <= n; ++t) {
        const double c = t == 1 ? c1 : ct;
        const double e = ys[t] - a0 * c - f.B * (xs[t] - m * c);
        sse += e * e;
    }
    const double s2 = sse / (n - 2);
    // a0 c + B (x* - m c) equals (a0 - B m) c + B x*, so the intercept on the original x is a0 - B
    // m. With a0 = 25, B = 2 and m = 10 it is 5.
    f.A = a0 - f.B * m;
    f.seB = std::sqrt(zz[2][2] * s2);
    // The variance of a0 - m B, built from both variances and the covariance in the inverse.
    // Leaving out the cross term would misstate it whenever the two estimates are correlated.
    f.seA = std::sqrt((zz[1][1] + m * m * zz[2][2] - 2.0 * m * zz[1][2]) * s2);
    f.failed = !std::isfinite(f.A) || !std::isfinite(f.B);
    return f;
}

// Allows for first-order autocorrelation of the residuals. It starts from the least squares line,
// then alternates between estimating rho from the residuals and refitting on data transformed with
// it. The rho handed back is the one used in the last transformation; it is 0 if the starting fit
// fails.
Fit praiswinsten(const TarrayE& x, const TarrayE& y, std::int32_t n, bool zero, double& rho)
{
    Fit f = olsfit(x, y, n, zero);
    rho = 0.0;
    if (f.failed)
        return f;
    // Puts the first comparison far from rho = 0, so that the loop body runs at least once.
    double previous = MISSING;
    TarrayE e = sized(n), lag = sized(n - 1), lead = sized(n - 1), xs = sized(n), ys = sized(n);
    const TarrayE nosig;
    // Stops when rho moves by no more than 0.001, or after ten passes. Reaching ten is not treated
    // as a failure; the last fit is returned.
    for (int iterations = 0; std::fabs(rho - previous) > 0.001 && iterations < 10; ++iterations) {
        previous = rho;
        // Residuals are taken on the original data with the current line. This works after the
        // first pass too, because praislinreg returns its coefficients in the original units.
        for (std::int32_t t = 1; t <= n; ++t)
            e[t] = y[t] - f.B * x[t] - f.A;
        // Lines up each residual with its successor: n = 4 gives the three pairs (e1, e2), (e2,
        // e3), (e3, e4). The slope of lead on lag through the origin is the new rho.
        for (std::int32_t t = 2; t <= n; ++t) {
            lag[t - 1] = e[t - 1];
            lead[t - 1] = e[t];
        }
        double a = 0.0, b = 0.0, sa = 0.0, sb = 0.0, chi2 = 0.0, q = 0.0;
        bool failed = false;
        numlib::linefit(lag, lead, n - 1, nosig, 0, a, b, sa, sb, chi2, q, true, failed);
        // If the residuals allow no estimate, rho = 0 makes the transformation an identity and the
        // pass reduces to least squares.
        rho = failed || !std::isfinite(b) ? 0.0 : b;
        // At |rho| = 1 the first row would vanish, and beyond it the square root below has no real
        // value.
        if (std::fabs(rho) >= 1.0) {
            base::showError(kRhoNotBelowOne);
            f.failed = true;
            return f;
        }
        const double c1 = std::sqrt(1.0 - rho * rho);
        // The first point has no predecessor to subtract, so it is kept with the weight sqrt(1 -
        // rho^2) rather than dropped. With rho = 0.6, x values 10 and 12 become 8 and 12 - 6 = 6.
        xs[1] = c1 * x[1];
        ys[1] = c1 * y[1];
        for (std::int32_t t = 2; t <= n; ++t) {
            xs[t] = x[t] - rho * x[t - 1];
            ys[t] = y[t] - rho * y[t - 1];
        }
        f = praislinreg(xs, ys, x, n, zero, rho);
        if (f.failed)
            return f;
    }
    return f;
}

// --- Permutation test and bootstrap ---------------------------------------------------------

double permutationp(const TarrayE& x, TarrayE& y, std::int32_t n, const base::ProgressCallback& progress)
{
    // Shuffling y changes only the cross-product sum; with x centred it is
    // the covariance up to the constant divisor.
    const double mx = meanOf(x, n);
    // Centred values sum to zero, so adding a constant to y does not change the cross sum and y
    // itself needs no centring.
    TarrayE xc = sized(n);
    for (std::int32_t i = 1; i <= n; ++i)
        xc[i] = x[i] - mx;
    const auto cross = [&] {
        double s = 0.0;
        for (std::int32_t i = 1; i <= n; ++i)
            s += xc[i] * y[i];
        return s;
    };
    const double c0 = cross();
    // Comparing squares counts both tails. The bound is lowered slightly because summing the same
    // products in another order may round differently, and such ties with the observed value must
    // count as extreme.
    const double bound = c0 * c0 * (1.0 - kExtremeTolerance);
    std::int32_t count = 0;
    for (std::int32_t perm = 1; perm <= kPermutations; ++perm) {
        if (perm % 500 == 0)
            base::step(progress, perm, kPermutations);
        // A Fisher-Yates shuffle with j drawn from 1..k. It works in place on the caller's y and
        // continues from the previous arrangement, which is why oneregress hands over a copy.
        for (std::int32_t k = n; k >= 2; --k) {
            const auto j = static_cast<std::int32_t>(numlib::randomuniform() * k) + 1;
            std::swap(y[j], y[k]);
        }
        const double c = cross();
        if (c * c >= bound)
            ++count;
    }
    return numlib::montecarlop(count, kPermutations);
}

// Builds the reduced fit that the bootstrap repeats: slope and intercept, no standard errors. The
// closure returns false for a resample that has no fit, and it captures its settings by value so
// it can outlive this call. Prais-Winsten gets an empty function, which stagedrefit tests for.
Refit methodrefit(Method method, bool zero)
{
    switch (method) {
    case Method::OLS:
        return [zero](const TarrayE& x, const TarrayE& y, std::int32_t n, double& a, double& b) {
            const Fit f = olsfit(x, y, n, zero);
            a = f.A;
            b = f.B;
            return !f.failed;
        };
    case Method::RMA:
    case Method::MA:
        return [zero, rma = method == Method::RMA](const TarrayE& x, const TarrayE& y, std::int32_t n, double& a,
                                                   double& b) {
            const double mx = zero ? 0.0 : meanOf(x, n), my = zero ? 0.0 : meanOf(y, n);
            const double vx = squares(x, n, mx) / (n - 1), vy = squares(y, n, my) / (n - 1);
            if (rma) {
                // A resample can consist of one point drawn again and again, or of points sharing
                // an x or y. Such a draw has no slope and is reported as unusable instead of
                // returning an infinite one.
                if (vx == 0.0 || vy == 0.0)
                    return false;
                b = std::sqrt(vy) / std::sqrt(vx);
                // The sign comes from the covariance even when the line goes through the origin,
                // matching the rule in rmafit.
                if (numlib::covarpairs(x, y, n) < 0.0)
                    b = -b;
            } else {
                const double c = products(x, y, n, mx, my) / (n - 1);
                if (vx == 0.0 || vy == 0.0 || c == 0.0)
                    return false;
                b = majoraxis(vx, vy, c);
            }
            a = zero ? 0.0 : my - b * mx;
            return true;
        };
    case Method::Robust:
        return [zero](const TarrayE& x, const TarrayE& y, std::int32_t n, double& a, double& b) {
            // The quiet argument is true here, while the main fit in oneregress passes false; this
            // one is repeated for a great many resamples.
            const Fit f = fastlts(x, y, n, zero, true);
            a = f.A;
            b = f.B;
            return !f.failed;
        };
    case Method::Prais:
        break;
    }
    return {};
}

// Splits a refit into a first stage run in order on the calling thread and a second stage that may
// run on a worker. The second stage must hold what it needs itself, since bootstrap refills its
// resample buffers straight after the first stage returns.
StagedRefit stagedrefit(Method method, bool zero)
{
    if (method == Method::Robust)
        return [zero](const TarrayE& x, const TarrayE& y, std::int32_t n) -> FitRest {
            // Drawing is kept apart from searching so that the resampling and the robust fit
            // consume random numbers in a fixed order. The shared pointer keeps the closure
            // copyable without copying the draws.
            auto draws = std::make_shared<const model::fastlts::Draws>(model::fastlts::draw(x, y, n, zero, true));
            return [draws](double& a, double& b) {
                const model::fastlts::Fit f = model::fastlts::search(*draws);
                a = f.interc;
                b = f.slope;
                return !f.ltserr;
            };
        };
    const Refit plain = methodrefit(method, zero);
    if (!plain)
        return {};
    return [plain](const TarrayE& x, const TarrayE& y, std::int32_t n) -> FitRest {
        // The copy protects the resample from being overwritten by the next one before a worker
        // gets to fit it.
        auto data = std::make_shared<const std::pair<TarrayE, TarrayE>>(x, y);
        return [plain, data, n](double& a, double& b) { return plain(data->first, data->second, n, a, b); };
    };
}

Bootstrap bootstrap(const TarrayE& x, const TarrayE& y, std::int32_t n, double minx, double maxx, double obsa,
                    double obsb, const Refit& refit, const base::ProgressCallback& progress)
{
    // The whole refit on the calling thread, in the serial order.
    const StagedRefit staged = [&refit](const TarrayE& bx, const TarrayE& by, std::int32_t m) -> FitRest {
        // The fit is finished here and the closure just hands over the stored values, so the
        // parallel phase of the other overload does not call refit.
        double a = 0.0, b = 0.0;
        const bool ok = refit(bx, by, m, a, b);
        return [ok, a, b](double& A, double& B) {
            A = a;
            B = b;
            return ok;
        };
    };
    return bootstrap(x, y, n, minx, maxx, obsa, obsb, staged, progress);
}

// Resamples whole points, refits until kBootReplicates fits succeed or the attempts run out, and
// derives intervals for the two coefficients and a band for the line. Callers must compare
// successes with kBootReplicates before reading the limits, which are not filled in on a
// shortfall.
Bootstrap bootstrap(const TarrayE& x, const TarrayE& y, std::int32_t n, double minx, double maxx, double obsa,
                    double obsb, const StagedRefit& refit, const base::ProgressCallback& progress)
{
    Bootstrap out;
    TarrayE as = sized(kBootReplicates), bs = sized(kBootReplicates);
    TarrayE bx = sized(n), by = sized(n);
    // Attempts are made in blocks, never more than the successes still
    // needed, so every attempt made is one the serial loop makes: the
    // resamples and first stages in order here, the second stages on every
    // core, the successes then taken in order.
    constexpr std::int32_t kBlock = 256;
    std::vector<FitRest> rest;
    std::vector<double> blockA, blockB;
    // Chars and not bools: a vector of bool packs its elements into shared words, so workers
    // writing neighbouring flags would interfere with one another.
    std::vector<char> good;
    // s is the slot for the next success and attempts counts from 1, so no more than kBootAttempts
    // - 1 resamples are made.
    std::int32_t s = 1, attempts = 1;
    while (s <= kBootReplicates && attempts < kBootAttempts) {
        base::step(progress, (100 * (s - 1)) / kBootReplicates, 100);
        // Limits the block to the free result slots. With 1999 replicates and s = 1900 there are
        // 100 slots left, so 100 resamples are drawn rather than 256, and as and bs cannot
        // overflow even if they all succeed.
        const std::int32_t m = std::min({kBlock, kBootReplicates - s + 1, kBootAttempts - attempts});
        rest.assign(static_cast<std::size_t>(m), FitRest());
        for (std::int32_t k = 0; k < m; ++k) {
            for (std::int32_t i = 1; i <= n; ++i) {
                // One index picks both coordinates, which keeps x and y of a point together. The
                // product lies below n, so j stays within 1..n.
                const auto j = static_cast<std::int32_t>(numlib::randomuniform() * n) + 1;
                bx[i] = x[j];
                by[i] = y[j];
            }
            rest[static_cast<std::size_t>(k)] = refit(bx, by, n);
        }
        blockA.assign(static_cast<std::size_t>(m), 0.0);
        blockB.assign(static_cast<std::size_t>(m), 0.0);
        good.assign(static_cast<std::size_t>(m), 0);
        // Worker k writes to slot k of the three block vectors and nothing else, so no lock is
        // needed. A fit with an infinite or NaN coefficient counts as failed, since it would upset
        // the sorting below.
        base::parallelFor(m, [&](std::int32_t k) {
            const auto u = static_cast<std::size_t>(k);
            good[u] = rest[u](blockA[u], blockB[u]) && std::isfinite(blockA[u]) && std::isfinite(blockB[u]);
        });
        for (std::size_t k = 0; k < static_cast<std::size_t>(m); ++k) {
            if (good[k]) {
                as[s] = blockA[k];
                bs[s] = blockB[k];
                ++s;
            }
            ++attempts;
        }
    }
    out.successes = s - 1;
    if (out.successes < kBootReplicates)
        return out;
    TarrayE line = sized(kBootReplicates);
    // At 21 evenly spaced x positions the replicate lines are evaluated and sorted. Ranks 50 and
    // 1950 of 1999 sit at 50 / 2000 and 1950 / 2000, the 2.5 and 97.5 percent points. The results
    // occupy slots 1..21.
    for (int j = 0; j <= 20; ++j) {
        const double xj = minx + j * (maxx - minx) / 20.0;
        for (std::int32_t k = 1; k <= kBootReplicates; ++k)
            line[k] = as[k] + bs[k] * xj;
        numlib::heapsortvec(kBootReplicates, line);
        out.bandlo[static_cast<std::size_t>(j) + 1] = line[50];
        out.bandhi[static_cast<std::size_t>(j) + 1] = line[1950];
    }
    // Sorting breaks the link between as[k] and bs[k], which belong to the same replicate line, so
    // it has to wait until the band has been computed.
    numlib::heapsortvec(kBootReplicates, as);
    numlib::heapsortvec(kBootReplicates, bs);
    // The limits are the percentiles reflected about the observed value, so the upper percentile
    // yields the lower limit. With obsb = 2, bs[50] = 1.5 and bs[1950] = 2.8 the interval is 1.2
    // to 2.5. The band above uses plain percentiles.
    out.alo = 2.0 * obsa - as[1950];
    out.ahi = 2.0 * obsa - as[50];
    out.blo = 2.0 * obsb - bs[1950];
    out.bhi = 2.0 * obsb - bs[50];
    return out;
}

// --- Residual statistics ----------------------------------------------------------------------

TarrayDD durbinmatrix(const TarrayE& x, std::int32_t n, bool zero)
{
    // H = U U' with orthonormal columns U spanning the design: (1/sqrt n,
    // (x - mean)/|x - mean|), or x/|x| through the origin.
    const int p = zero ? 1 : 2;
    // Working from these few columns avoids multiplying n x n matrices: the result costs a fixed
    // number of operations per element. The lengths used as divisors must not be zero, which holds
    // because oneregress rejects a constant x.
    TarrayDD U(static_cast<std::size_t>(n) + 1, 3);
    if (zero) {
        const double len = std::sqrt(squares(x, n, 0.0));
        for (std::int32_t i = 1; i <= n; ++i)
            U[i][1] = x[i] / len;
    } else {
        const double mx = meanOf(x, n), len = std::sqrt(squares(x, n, mx));
        for (std::int32_t i = 1; i <= n; ++i) {
            U[i][1] = 1.0 / std::sqrt(static_cast<double>(n));
            U[i][2] = (x[i] - mx) / len;
        }
    }
    // D U, banded D: row 1 (1, -1), rows 2..n-1 (-1, 2, -1), row n (-1, 1).
    TarrayDD DU(static_cast<std::size_t>(n) + 1, 3);
    for (int c = 1; c <= p; ++c)
        for (std::int32_t i = 1; i <= n; ++i) {
            // Adding the differences to whichever neighbours exist gives the end rows and the
            // inner rows without special cases. For column values 1, 3, 6 the middle row gives (3
            // - 1) + (3 - 6) = -1, the same as -1 + 6 - 6.
            double v = 0.0;
            if (i > 1)
                v += U[i][c] - U[i - 1][c];
            if (i < n)
                v += U[i][c] - U[i + 1][c];
            DU[i][c] = v;
        }
    // U' D U (p x p).
    double G[3][3] = {};
    for (int a = 1; a <= p; ++a)
        for (int b = 1; b <= p; ++b)
            for (std::int32_t i = 1; i <= n; ++i)
                G[a][b] += U[i][a] * DU[i][b];
    // M D M = D - U (DU)' - (DU) U' + U G U'.
    TarrayDD out(static_cast<std::size_t>(n) + 1, static_cast<std::size_t>(n) + 1);
    for (std::int32_t i = 1; i <= n; ++i) {
        // Row i of U G, computed once so that the inner loop over j does not repeat it.
        double UG[3] = {};
        for (int b = 1; b <= p; ++b)
            for (int a = 1; a <= p; ++a)
                UG[b] += U[i][a] * G[a][b];
        for (std::int32_t j = 1; j <= n; ++j) {
            double v = 0.0;
            for (int a = 1; a <= p; ++a)
                v += -U[i][a] * DU[j][a] - DU[i][a] * U[j][a] + UG[a] * U[j][a];
            out[i][j] = v;
        }
        // D itself is added last, to the diagonal and its two neighbours; the loop above has
        // filled in the correction terms only.
        out[i][i] += (i == 1 || i == n) ? 1.0 : 2.0;
        if (i > 1)
            out[i][i - 1] -= 1.0;
        if (i < n)
            out[i][i + 1] -= 1.0;
    }
    return out;
}

// Probability of a Durbin-Watson statistic below d when the errors are independent, so small
// values point to positive autocorrelation. It is taken from the eigenvalues of the matrix that
// durbinmatrix builds, and NaN is returned where it cannot be found.
double durbinexactp(const TarrayE& x, std::int32_t n, bool zero, double d)
{
    const int p = zero ? 1 : 2;
    // Projecting out the p design columns leaves p eigenvalues at zero, so n - p of them enter the
    // distribution.
    const std::int32_t m = n - p;
    if (m < 1)
        return NAN;
    TarrayDD a = durbinmatrix(x, n, zero);
    TarrayE ev;
    TarrayDD v(static_cast<std::size_t>(n) + 1, static_cast<std::size_t>(n) + 1);
    int iterations = 0;
    numlib::eigensym(a, n, ev, v, iterations, false);
    // A nonzero count after the call is taken as a failed eigenvalue solution.
    if (iterations != 0)
        return NAN;
    // The first m values are copied below, so the sort must have put the p zero ones at the end.
    numlib::eigensort(ev, v, n);
    TarrayE A = sized(m);
    // GRADSOL expects the statistic in slot 0, ahead of the eigenvalues.
    A[0] = d;
    for (std::int32_t i = 1; i <= m; ++i)
        A[i] = ev[i];
    // With hundreds of eigenvalues the alternating sums of Pan's procedure can
    // lose every digit; a value that is no probability is not shown.
    const double prob = GRADSOL(A, m, 0.0, 12);
    return prob >= 0.0 && prob <= 1.0 ? prob : NAN;
}

// Pan's procedure for the probability that a weighted sum of squared normal variables, compared
// with x times the plain sum, lies below C. A[0] holds x, A[1..M] the weights in ascending or
// descending order, and N is the number of nodes per integral. durbinexactp calls it with C = 0,
// where the result is the distribution function of the ratio at x.
double GRADSOL(const TarrayE& A, std::int32_t M, double C, std::int32_t N)
{
    std::int32_t h, k, last;
    // Sets up a walk from the smallest weight to the largest whichever way the vector is sorted: k
    // is the direction, h the first index and last the final one.
    if (A[1] > A[M]) {
        h = M;
        k = -1;
        last = 1;
    } else {
        h = 1;
        k = 1;
        last = M;
    }
    const double x = A[0];
    std::int32_t nu = h;
    bool found = false;
    for (;; nu += k) {
        if (A[nu] >= x) {
            found = true;
            break;
        }
        if (nu == last)
            break;
    }
    // x exceeds the largest weight, so with C >= 0 the probability is 1. Otherwise nu is placed
    // one step past the end and the calculation goes on.
    if (!found) {
        if (C >= 0.0)
            return 1.0;
        nu = last + k;
    }
    // x does not exceed the smallest weight, so for C <= 0 nothing lies below it.
    if (nu == h && C <= 0.0)
        return 0.0;
    // After this nu splits the vector for either order: the weights 1..nu lie on one side of x and
    // nu + 1..M on the other.
    if (k == 1)
        nu = nu - 1;
    h = M - nu;
    // With C = 0 the sign of y picks the side with fewer weights, which needs fewer integrals. For
    // M = 5 and nu = 3, h is 2 and y is -1, so the work starts from the upper end.
    const double y = C == 0.0 ? static_cast<double>(h - nu) : C * (A[1] - A[M]);
    std::int32_t step, j1, j2, j3, j4;
    if (y >= 0.0) {
        // j4 and l2 are the two weights that bound an interval. The products run over 1..j1 and
        // j3..M, which is what leaves those two out; the four indices have to move together by
        // step.
        step = 2;
        h = nu;
        k = -k;
        j1 = 0;
        j2 = 2;
        j3 = 3;
        j4 = 1;
    } else {
        step = -2;
        nu = nu + 1;
        j1 = M - 2;
        j2 = M - 1;
        j3 = M + 1;
        j4 = M;
    }
    const double pin = std::numbers::pi / (2.0 * N);
    // Starts the sum at 1 or 0 depending on the side worked from; the integrals then correct it
    // with alternating signs.
    double sum = (k + 1) / 2.0;
    double sgn = static_cast<double>(k) / N;
    // An odd number of weights leaves one without a partner, and a second pass handles it. The
    // extra additions keep the remainder from being negative. With h = 2 there is one pass, with h
    // = 3 there are two.
    const std::int32_t passes = ((h % 2) + 2) % 2 + 1;
    for (std::int32_t pass = 1; pass <= passes; ++pass) {
        for (std::int32_t l2 = j2; step == 2 ? l2 <= nu : l2 >= nu; l2 += step) {
            const double u = (A[j4] + A[l2]) / 2.0, v = (A[j4] - A[l2]) / 2.0;
            double s = 0.0;
            for (std::int32_t i = 1; i <= 2 * N - 1; i += 2) {
                // The nodes are Chebyshev points between the two bounding weights. The cosine does
                // not reach 1 or -1, so a node does not fall on an end of a nonempty interval,
                // where the integrand has its singularities.
                const double yy = u - v * std::cos(i * pin);
                const double num = yy - x;
                double prod = std::exp(-C / num);
                for (std::int32_t m = 1; m <= j1; ++m)
                    prod *= num / (yy - A[m]);
                for (std::int32_t m = j3; m <= M; ++m)
                    prod *= num / (yy - A[m]);
                s += std::sqrt(std::fabs(prod));
            }
            sgn = -sgn;
            sum += sgn * s;
            j1 += step;
            j3 += step;
            j4 += step;
        }
        // Prepares the second pass, in which l2 is 0, so the leftover weight is paired with x in
        // A[0]. Just one weight is then left out of the products, and the skipped gap has to
        // shrink by one.
        if (step == 2)
            j3 -= 1;
        else
            j1 += 1;
        j2 = 0;
        nu = 0;
    }
    return sum;
}

// Checks the residuals of a given line for scatter, unequal variance and autocorrelation. The
// Durbin-Watson part compares neighbours, so the points must be in their original order, which
// gather preserves.
ResidualStats residualstats(const TarrayE& x, const TarrayE& y, std::int32_t n, double slope, double intercept,
                            bool zero)
{
    ResidualStats out;
    TarrayE e = sized(n), q = sized(n);
    double sse = 0.0;
    for (std::int32_t i = 1; i <= n; ++i) {
        e[i] = y[i] - (slope * x[i] + intercept);
        q[i] = e[i] * e[i];
        sse += q[i];
    }
    // One coefficient is fitted through the origin, two otherwise.
    out.SEE = std::sqrt(sse / (zero ? n - 1 : n - 2));
    // Breusch-Pagan: n r^2 of the squared residuals on x (x and q hold n values).
    const double sxv = numlib::stdevvec(x);
    const double sq = numlib::stdevvec(q);
    // Squared residuals that are all equal have no correlation with x; the division is skipped and
    // both Breusch-Pagan values keep their initial state.
    if (sq != 0.0) {
        const double r = std::clamp(numlib::covarpairs(x, q, n) / (sxv * sq), -1.0, 1.0);
        out.breusch = n * r * r;
        // Upper tail of chi-squared with one degree of freedom. With n = 50 and r = 0.2 the
        // statistic is 2 and p about 0.16.
        out.breuschp = numlib::gammaq(0.5, n * r * r / 2.0);
    }
    double num = 0.0;
    for (std::int32_t i = 2; i <= n; ++i)
        num += (e[i] - e[i - 1]) * (e[i] - e[i - 1]);
    // A perfect fit gives 0 / 0 here; the finite test below then keeps NaN out of the exact
    // calculation.
    out.durbin = num / sse;
    // The exact p needs two n x n matrices and an eigenvalue solution, so it is limited to
    // kMaxDurbinExact points.
    if (n <= kMaxDurbinExact && std::isfinite(out.durbin))
        out.durbinp = durbinexactp(x, n, zero, out.durbin);
    return out;
}

// --- Comparison of slopes ---------------------------------------------------------------------

CommonSlope commonslope(const std::vector<Moments>& pairs, bool rma)
{
    // Estimates one slope shared by the pairs and tests whether it suits them. The first estimate
    // pools the moments weighted by n - 1; the iteration then reweights each pair by how tightly
    // it follows the current slope.
    CommonSlope out;
    double Sx = 0.0, Sy = 0.0, Sc = 0.0;
    for (const Moments& m : pairs) {
        Sx += (m.n - 1) * m.s2x;
        Sy += (m.n - 1) * m.s2y;
        Sc += (m.n - 1) * m.sxy;
    }
    // For the reduced major axis the size comes from the spreads and C supplies the sign, with C =
    // 0 counted as negative. The major axis carries its sign inside majoraxis.
    const auto slope = [rma](double X, double Y, double C) {
        if (rma)
            return C <= 0.0 ? -std::sqrt(Y / X) : std::sqrt(Y / X);
        return majoraxis(X, Y, C);
    };
    out.b0 = slope(Sx, Sy, Sc);
    double b = out.b0, change = 0.0;
    for (int it = 1; it <= 500; ++it) {
        double Wx = 0.0, Wy = 0.0, Wc = 0.0;
        for (const Moments& m : pairs) {
            const double k = (m.n - 1.0) / (m.n - 2.0);
            // R is the variance of the offsets from a line of slope b and F the variance along the
            // fitted axis, both corrected from n - 1 to n - 2 degrees of freedom.
            const double R = (m.s2y - 2.0 * b * m.sxy + b * b * m.s2x) * k;
            const double F =
                rma ? (m.s2y + 2.0 * b * m.sxy + b * b * m.s2x) * k : (b * b * m.s2y + 2.0 * b * m.sxy + m.s2x) * k;
            const double w = rma ? m.n * (1.0 / R + 1.0 / F) : m.n * (1.0 / R - 1.0 / F);
            Wx += w * m.s2x;
            Wy += w * m.s2y;
            Wc += w * m.sxy;
        }
        const double nb = slope(Wx, Wy, Wc);
        change = std::fabs(b - nb);
        b = nb;
    }
    // The loop runs its 500 turns without leaving early, so change is the size of the last step.
    // NaN fails this comparison as well, and the pooled first estimate is used in its place.
    out.converged = change <= 1e-4;
    const double m = out.converged ? b : out.b0;
    out.m = m;
    double chi2 = 0.0;
    for (const Moments& p : pairs) {
        const double k = (p.n - 1.0) / (p.n - 2.0);
        const double R = (p.s2y - 2.0 * m * p.sxy + m * m * p.s2x) * k;
        double D, F;
        // D is the covariance of the offsets with the position along the axis. It is zero when m
        // is the pair's own slope: with s2y = 9, s2x = 4 and m = 1.5 the first form gives 9 - 2.25
        // * 4 = 0, and the pair adds nothing to chi2.
        if (rma) {
            D = (p.s2y - m * m * p.s2x) * k;
            F = (p.s2y + 2.0 * m * p.sxy + m * m * p.s2x) * k;
        } else {
            D = (p.sxy + m * p.s2y - m * p.s2x - m * m * p.sxy) * k;
            F = (m * m * p.s2y + 2.0 * m * p.sxy + p.s2x) * k;
        }
        double r2 = D * D / (R * F);
        // Keeps the logarithm finite when rounding or points on a line bring the squared
        // correlation to 1.
        if (r2 >= 1.0)
            r2 = 0.999999999999999;
        chi2 -= (p.n - 2.5) * std::log(1.0 - r2);
    }
    out.chi2 = chi2;
    // One slope is estimated from the pairs, which leaves their number minus one as degrees of
    // freedom. A negative sum, possible through rounding, is reported as p = 1.
    out.p = chi2 < 0.0 ? 1.0 : numlib::gammaq((static_cast<double>(pairs.size()) - 1.0) / 2.0, chi2 / 2.0);
    return out;
}

// Tests equal slopes by comparing residual sums of squares: one slope for all pairs against a
// slope for each, with separate intercepts in both models.
EqualSlopes equalslopes(const std::vector<Moments>& pairs)
{
    EqualSlopes out;
    double syy = 0.0, sxy = 0.0, sxx = 0.0, separate = 0.0;
    std::int32_t N = 0;
    for (const Moments& m : pairs) {
        // Turns raw sums into sums about the pair's own mean, which is what gives each pair its
        // own intercept.
        const double Sxx = m.sumxx - m.sumx * m.sumx / m.n;
        const double Syy = m.sumyy - m.sumy * m.sumy / m.n;
        const double Sxy = m.sumxy - m.sumx * m.sumy / m.n;
        syy += Syy;
        sxy += Sxy;
        sxx += Sxx;
        separate += Sxy * Sxy / Sxx;
        N += m.n;
    }
    const double g = static_cast<double>(pairs.size());
    const double common = syy - sxy * sxy / sxx;
    const double sep = syy - separate;
    // Two coefficients are fitted per pair. Three pairs of 10 points give 30 - 6 = 24 degrees of
    // freedom here and 2 for the numerator.
    const double df2 = N - 2.0 * g;
    out.F = ((common - sep) / (g - 1.0)) / (sep / df2);
    out.p = numlib::incbeta(df2 / 2.0, (g - 1.0) / 2.0, df2 / (df2 + (g - 1.0) * out.F));
    return out;
}

namespace {

// The moments of the pairs that take part in the comparison of slopes.
std::vector<Moments> comparable(const Result& result)
{
    std::vector<Moments> pairs;
    for (const PairResult& p : result.pairs)
        if (p.momentsOK)
            pairs.push_back(p.moments);
    return pairs;
}

} // namespace

std::string comparetext(const Result& result, const Options& options)
{
    // Uses the same filter as compute, so the comparison results are looked for under the
    // condition that makes compute produce them.
    if (comparable(result).size() < 2)
        return "Only one x-y pair given";
    numlib::ReportWriter w;
    switch (options.method) {
    case Method::RMA:
    case Method::MA: {
        // Covers a Result computed under other options, for which this comparison was not made.
        if (!result.commonSlope)
            return {};
        const CommonSlope& c = *result.commonSlope;
        w.text("<b>Common slope, initial estimate:</b> ").num(c.b0).br();
        if (c.converged)
            w.text("<b>Common slope, max likelihood:</b> ").num(c.m).br();
        else
            w.text("Iteration did not converge; using initial estimate<br>");
        w.text("<b>chi<sup>2</sup>:</b> ").num(c.chi2).br();
        w.text("<b>p(same slope):</b> ").num(c.p).br();
        break;
    }
    case Method::OLS: {
        if (options.zeroIntercept)
            return "Comparison of slopes not implemented for OLS with zero intercept";
        if (!result.equalSlopes)
            return {};
        const EqualSlopes& e = *result.equalSlopes;
        w.text("<b><i>F</i>:</b> ").num(e.F).br();
        w.text("<b>p(same slope):</b> ").num(e.p).br();
        break;
    }
    case Method::Robust:
        return "Comparison of slopes not implemented for robust regression";
    case Method::Prais:
        return "Comparison of slopes not implemented for Prais-Winsten regression";
    }
    return std::move(w).str();
}

// --- One pair ---------------------------------------------------------------------------------

namespace {

// The complete points of a pair, in order.
void gather(const Pair& pair, TarrayE& x, TarrayE& y, std::int32_t& n)
{
    // Rows with a missing coordinate are squeezed out, so positions in the gathered vectors are
    // not row numbers. Slot 0 is put in first to keep the indexing 1-based.
    x.assign(1, 0.0);
    y.assign(1, 0.0);
    for (std::size_t k = 1; k < pair.x.size() && k < pair.y.size(); ++k)
        if (present(pair.x[k]) && present(pair.y[k])) {
            x.push_back(pair.x[k]);
            y.push_back(pair.y[k]);
        }
    n = static_cast<std::int32_t>(x.size()) - 1;
}

// Fits one pair. `poll` re-reports the last progress (for cancelling).
PairResult oneregress(const Pair& pair, const Options& o, const base::ProgressCallback& progress,
                      const base::ProgressCallback& poll, const Refit& refit)
{
    // Runs everything for one pair: cleaning, scaling, moments, fit, bootstrap, residual tests and
    // permutation test. Failures show a message and return early, before fitted is set, so later
    // code must test that flag before using the numbers.
    PairResult out;
    TarrayE x, y;
    std::int32_t n = 0;
    gather(pair, x, y, n);
    out.n = n;
    if (o.loglog) {
        // Tests the points before changing them: a single value of 0 or less rejects the pair, and
        // n is set to 0 with it.
        for (std::int32_t i = 1; i <= n; ++i)
            if (x[i] <= 0.0 || y[i] <= 0.0) {
                base::showError(kCannotLog);
                out.n = 0;
                return out;
            }
        for (std::int32_t i = 1; i <= n; ++i) {
            x[i] = std::log10(x[i]);
            y[i] = std::log10(y[i]);
        }
    }
    const bool zero = o.zeroIntercept;
    // A constant x gives no slope, and it would put zero into the divisors of the fits and of
    // durbinmatrix. Lines through the origin are held to the same rule.
    if (n < 1 || numlib::constantvec(x, n)) {
        base::showError(kZeroVarX);
        return out;
    }
    if (numlib::constantvec(y, n)) {
        base::showError(kZeroVarY);
        return out;
    }
    // Data whose squares or sums of products leave the range of a double are
    // fitted divided by powers of two (exact) and the results scaled back; the
    // major axis, which depends on the units, with one power for both.
    int ex = numlib::scaleexponent(x, n), ey = numlib::scaleexponent(y, n);
    if (o.method == Method::MA && (ex != 0 || ey != 0)) {
        const auto largest = [n](const TarrayE& v) {
            double m = 0.0;
            for (std::int32_t i = 1; i <= n; ++i)
                m = std::max(m, std::fabs(v[i]));
            return m;
        };
        // One exponent for both axes leaves the major axis slope unchanged, as ey - ex is then 0.
        // If the largest magnitude lies near 2^600, both coordinates are divided by 2^600.
        ex = ey = std::ilogb(std::max(largest(x), largest(y)));
    }
    // The unscaled points are kept for scaleback, which restores them in the result.
    const TarrayE xdata = x, ydata = y;
    if (ex != 0 || ey != 0) {
        scaleby(x, n, -ex);
        scaleby(y, n, -ey);
    }
    const double minx = *std::min_element(x.begin() + 1, x.end());
    const double maxx = *std::max_element(x.begin() + 1, x.end());
    const double mx = meanOf(x, n), my = meanOf(y, n);
    const double sx = std::sqrt(squares(x, n, mx) / (n - 1)), sy = std::sqrt(squares(y, n, my) / (n - 1));
    const double cov = products(x, y, n, mx, my) / (n - 1);
    // Moments about the origin for a line without intercept, about the means otherwise, so that
    // the comparison of slopes works with the same quantities as the fits. The raw sums are stored
    // in both cases.
    Moments mom;
    mom.n = n;
    mom.s2x = zero ? squares(x, n, 0.0) / (n - 1) : sx * sx;
    mom.s2y = zero ? squares(y, n, 0.0) / (n - 1) : sy * sy;
    mom.sxy = zero ? products(x, y, n, 0.0, 0.0) / (n - 1) : cov;
    mom.sumx = sumOf(x, n);
    mom.sumy = sumOf(y, n);
    mom.sumxx = squares(x, n, 0.0);
    mom.sumyy = squares(y, n, 0.0);
    mom.sumxy = products(x, y, n, 0.0, 0.0);

    const double r = std::clamp(cov / (sx * sy), -1.0, 1.0);
    // The tiny additions keep the divisor above zero at r = 1 or -1, so a perfect correlation
    // gives a very large but finite t.
    const double t = r * std::sqrt((n - 2.0) / ((1.0 - r + 1e-15) * (1.0 + r + 1e-15)));
    const double nu = n - 2.0, I = nu + t * t;
    const double p = I != 0.0 ? numlib::incbeta(nu / 2.0, 0.5, nu / I) : 1.0;

    Fit fit;
    double rho = NAN;
    switch (o.method) {
    case Method::OLS:
        fit = olsfit(x, y, n, zero);
        break;
    case Method::RMA:
        fit = rmafit(x, y, n, zero);
        break;
    case Method::MA:
        fit = mafit(x, y, n, zero);
        break;
    case Method::Robust:
        fit = fastlts(x, y, n, zero, false);
        break;
    case Method::Prais:
        fit = praiswinsten(x, y, n, zero, rho);
        break;
    }
    Bootstrap boot;
    // Prais-Winsten depends on the order of the points, which resampling would destroy, so it gets
    // no bootstrap. A refit supplied by the caller replaces the method's own. This runs before the
    // failure check, so a failed fit still advances the random stream.
    if (o.method != Method::Prais) {
        boot = refit ? bootstrap(x, y, n, minx, maxx, fit.A, fit.B, refit, progress)
                     : bootstrap(x, y, n, minx, maxx, fit.A, fit.B, stagedrefit(o.method, zero), progress);
        if (boot.successes < kBootReplicates)
            base::showError(base::kBootstrapFailed);
    }
    if (fit.failed) {
        base::showError(kRegressionError);
        return out;
    }
    out.fitted = true;
    out.x = x;
    out.y = y;
    out.minx = minx;
    out.maxx = maxx;
    out.meanx = mx;
    out.meany = my;
    out.sx = sx;
    // This is the raw sum of squares about 0, not about the mean; the bands through the origin
    // divide by it.
    out.sxx = mom.sumxx;
    out.r = r;
    out.t = t;
    out.p = p;
    out.moments = mom;
    out.momentsOK = true;
    out.A = fit.A;
    out.B = fit.B;
    out.seA = fit.seA;
    out.seB = fit.seB;
    out.rho = rho;
    double sse = 0.0;
    for (std::int32_t i = 1; i <= n; ++i)
        sse += (y[i] - fit.A - fit.B * x[i]) * (y[i] - fit.A - fit.B * x[i]);
    out.s2 = sse / (zero ? n - 1 : n - 2);
    // The t test of the Prais-Winsten slope gives up one more degree of freedom for the estimated
    // rho.
    double df = zero ? n - 1 : n - 2;
    if (o.method == Method::Prais)
        df -= 1;
    // A slope without standard error (the points on a line) has no t: NA
    // rather than a t of 0 beside a p of 0.
    if (fit.seB > 0.0) {
        out.tB = std::fabs(fit.B) / fit.seB;
        out.pB = tp(out.tB, df);
    } else {
        out.tB = out.pB = NAN;
    }
    // The intervals are copied when the full number of replicates succeeded; bootOK tells the plot
    // whether there is a band to draw.
    if (o.method != Method::Prais && boot.successes == kBootReplicates) {
        out.bootOK = true;
        out.alo = boot.alo;
        out.ahi = boot.ahi;
        out.blo = boot.blo;
        out.bhi = boot.bhi;
        out.bootlo = boot.bandlo;
        out.boothi = boot.bandhi;
    }
    const ResidualStats rs = residualstats(x, y, n, fit.B, fit.A, zero);
    out.SEE = rs.SEE;
    out.durbin = rs.durbin;
    out.durbinp = rs.durbinp;
    out.breusch = rs.breusch;
    out.breuschp = rs.breuschp;
    out.resSS = sse;
    double reg = 0.0;
    // Measured about the mean of y. For a line through the origin anovatable replaces it by
    // another expression.
    for (std::int32_t i = 1; i <= n; ++i)
        reg += (fit.A + fit.B * x[i] - my) * (fit.A + fit.B * x[i] - my);
    out.regSS = reg;
    out.sumxy = mom.sumxy;
    TarrayE shuffled = y;
    out.ppermut = permutationp(x, shuffled, n, poll);
    // Must stay the last step: the fit, the residual statistics and the permutation test above all
    // work in the scaled units.
    if (ex != 0 || ey != 0)
        scaleback(out, xdata, ydata, ex, ey);
    return out;
}

std::string logged(const std::string& name, bool loglog)
{
    return loglog ? "log10 " + name : name;
}

} // namespace

// Runs the pairs in turn and collects their results at matching indices. A pair that fails is
// added too, so that the plots and reports can use one index for Input and Result.
Result compute(const Input& input, const Options& options, const base::ProgressCallback& progress, const Refit& refit)
{
    Result out;
    const auto numreg = static_cast<int>(input.pairs.size());
    // Four columns per pair: x, y, fitted y and residual. Row 0 holds the headings, and the cells
    // of a pair without a fit stay empty.
    out.grid.assign(static_cast<std::size_t>(4 * numreg),
                    std::vector<std::string>(static_cast<std::size_t>(input.numrows) + 1));
    for (int i = 0; i < numreg; ++i) {
        auto& c = out.grid;
        const auto col = static_cast<std::size_t>(4 * i);
        if (input.oneColumn) {
            c[col][0] = options.loglog ? "log10 x" : "x";
            c[col + 1][0] = options.loglog ? "log10 y" : "y";
            c[col + 2][0] = "Regr. y";
        } else {
            c[col][0] = logged(input.pairs[static_cast<std::size_t>(i)].xname, options.loglog);
            c[col + 1][0] = logged(input.pairs[static_cast<std::size_t>(i)].yname, options.loglog);
            c[col + 2][0] = "Regress.";
        }
        c[col + 3][0] = "Residual";
    }
    std::int64_t last = 0;
    // Passes progress on and remembers the latest value, so that poll can repeat it.
    const base::ProgressCallback share = [&](std::int64_t done, std::int64_t total) {
        last = done;
        return !progress || progress(done, total);
    };
    // Ignores its arguments and repeats the last value out of 100, the total the bootstrap reports
    // with. The permutation test can thus let the caller react without moving the progress back.
    const base::ProgressCallback poll = [&](std::int64_t, std::int64_t) { return !progress || progress(last, 100); };
    for (int i = 0; i < numreg; ++i) {
        PairResult pr = oneregress(input.pairs[static_cast<std::size_t>(i)], options, progress ? share : progress,
                                   progress ? poll : progress, refit);
        if (pr.fitted) {
            const auto col = static_cast<std::size_t>(4 * i);
            // The points are the complete ones moved up, so after a gap a grid row no longer
            // equals the row of the data.
            for (std::int32_t k = 1; k <= pr.n && k <= input.numrows; ++k) {
                const double f = pr.A + pr.B * pr.x[k];
                out.grid[col][static_cast<std::size_t>(k)] = numlib::num(pr.x[k]);
                out.grid[col + 1][static_cast<std::size_t>(k)] = numlib::num(pr.y[k]);
                out.grid[col + 2][static_cast<std::size_t>(k)] = numlib::num(f);
                out.grid[col + 3][static_cast<std::size_t>(k)] = numlib::num(pr.y[k] - f);
            }
        }
        out.pairs.push_back(std::move(pr));
    }
    // Robust and Prais-Winsten fits, and least squares through the origin, get no comparison;
    // comparetext explains that in words.
    if (const std::vector<Moments> moments = comparable(out); moments.size() >= 2) {
        if (options.method == Method::RMA || options.method == Method::MA)
            out.commonSlope = commonslope(moments, options.method == Method::RMA);
        else if (options.method == Method::OLS && !options.zeroIntercept)
            out.equalSlopes = equalslopes(moments);
    }
    return out;
}

// --- Reports ----------------------------------------------------------------------------------

namespace {

// The method's enum value indexes kMethodTitles, so the order of the titles must follow the enum.
std::string heading(const Input& input, const Options& o, int k)
{
    std::string h = "<b>";
    h += kMethodTitles[static_cast<std::size_t>(o.method)];
    h += ": ";
    h += numlib::reporttext(input.pairs[static_cast<std::size_t>(k)].entry);
    if (o.loglog)
        h += ", log-log transformed";
    return h + "</b>";
}

std::string orNotAvailable(double v)
{
    return std::isfinite(v) ? numlib::num(v) : "Not available";
}

} // namespace

// The report calls the slope a and the intercept b, the reverse of the members: a prints p.B and b
// prints p.A. An index out of range gives an empty string.
std::string fillstats(const Input& input, const Options& o, const Result& result, int k)
{
    if (k < 0 || k >= static_cast<int>(result.pairs.size()))
        return {};
    const PairResult& p = result.pairs[static_cast<std::size_t>(k)];
    const bool robust = o.method == Method::Robust;
    numlib::ReportWriter w;
    w.text(heading(input, o, k)).text("<br><br>");
    w.text("<b>Slope <i>a</i>:</b>").tab(100).num(p.B);
    if (!robust) {
        w.tab(200).text("<b>Std. error <i>a</i>:</b>").tab(300).num(p.seB).br();
        w.tab(50)
            .text("<b><i>t</i>:</b>")
            .tab(100)
            .num(p.tB)
            .tab(200)
            .text("<b><i>p</i> (slope):</b>")
            .tab(300)
            .num(p.pB);
    }
    w.text("<br><b>Intercept <i>b</i>:</b>").tab(100).num(p.A);
    if (!robust)
        w.tab(200).text("<b>Std. error <i>b</i>:</b>").tab(300).num(p.seA);
    w.text("<br><br>");
    if (o.method != Method::Prais) {
        // The number is fixed text, so it has to be changed together with kBootReplicates and the
        // ranks 50 and 1950 in bootstrap.
        w.text("<b>95% bootstrapped confidence intervals (<i>N</i>=1999):</b><br>");
        w.text("<b>Slope <i>a</i>:</b>").tab(100).text("(").num(p.blo).text(", ").num(p.bhi).text(")<br>");
        w.text("<b>Intercept <i>b</i>:</b>").tab(100).text("(").num(p.alo).text(", ").num(p.ahi).text(")<br><br>");
    } else {
        w.text("<b><i>rho</i>:</b>").tab(100).num(p.rho).text("<br><br>");
    }
    w.text("<b>Correlation:</b><br>");
    w.line("<b><i>r</i>:</b>", 100, p.r);
    w.line("<b><i>r</i><sup>2</sup>:</b>", 100, p.r * p.r);
    w.line("<b><i>t</i>:</b>", 100, p.t);
    w.line("<b><i>p</i> (uncorr.):</b>", 100, p.p);
    w.line("<b>Permutation <i>p</i>:</b>", 100, p.ppermut);
    return std::move(w).str();
}

// Splits the variation in y into a part due to the line and a residual part with n - 2 degrees of
// freedom, or n - 1 through the origin. A pair without a fit gives the table's initial values.
Anova anovatable(const PairResult& p, bool zero)
{
    Anova a;
    if (!p.fitted)
        return a;
    // Through the origin the sums are taken about 0: for least squares B times the sum of x*y and
    // the residual part add up to the sum of y squared.
    a.regSS = zero ? p.B * p.sumxy : p.regSS;
    a.resSS = p.resSS;
    a.dfres = zero ? p.n - 1 : p.n - 2;
    const double d = a.dfres;
    // The regression has one degree of freedom, so its mean square is its sum of squares.
    // fillanova prints the same value in both columns for that reason.
    a.F = a.regSS / (a.resSS / d);
    // The upper tail of F(1, df) as one regularised beta: the mean of it and of
    // 1 - I(F / (F + df)) loses a small p to the cancellation in the second.
    a.p = numlib::regincbeta(d / 2.0, 0.5, d / (d + a.F));
    return a;
}

std::string fillanova(const Input& input, const Options& o, const Result& result, int k)
{
    if (k < 0 || k >= static_cast<int>(result.pairs.size()))
        return {};
    const PairResult& p = result.pairs[static_cast<std::size_t>(k)];
    const Anova a = anovatable(p, o.zeroIntercept);
    numlib::ReportWriter w;
    w.text(heading(input, o, k)).br();
    if (o.zeroIntercept)
        w.text("ANOVA table controversial for zero intercepts (Eisenhauer 2003)<br>");
    if (o.method != Method::OLS)
        w.text("Meaning of ANOVA table uncertain for other than OLS regression<br>");
    w.br();
    w.text("<b>").tab(90).text("SS").tab(180).text("df").tab(250).text("MS").tab(340).text("F").tab(430).text(
        "p</b><br>");
    const std::string df2 = p.fitted ? std::to_string(a.dfres) : "NA";
    w.text("<b>Regression</b>")
        .tab(90)
        .num(a.regSS)
        .tab(180)
        .text(p.fitted ? "1" : "NA")
        .tab(250)
        .num(a.regSS)
        .tab(340)
        .num(a.F)
        .tab(430)
        .num(a.p)
        .br();
    w.text("<b>Residual</b>").tab(90).num(a.resSS).tab(180).text(df2).tab(250).num(a.resSS / a.dfres).br();
    w.text("<b>Total SS</b>").tab(90).num(a.regSS + a.resSS).br();
    return std::move(w).str();
}

std::string fillresidualstats(const Result& result, int k)
{
    if (k < 0 || k >= static_cast<int>(result.pairs.size()))
        return {};
    const PairResult& p = result.pairs[static_cast<std::size_t>(k)];
    std::string s = "<b>Std. error of estimate:</b><br>" + numlib::num(p.SEE) + "<br><br>";
    s += "<b>Durbin-Watson statistic:</b><br>" + orNotAvailable(p.durbin) + "<br>";
    s += "<b><i>p</i> (no pos. autocorr.):</b><br>" + orNotAvailable(p.durbinp) + "<br><br>";
    s += "<b>Breusch-Pagan statistic:</b><br>" + orNotAvailable(p.breusch) + "<br>";
    s += "<b><i>p</i> (homoskedastic):</b><br>" + orNotAvailable(p.breuschp) + "<br>";
    return s;
}

// --- Plots ------------------------------------------------------------------------------------

namespace {

// The two-sided 95 % point of t with the pair's residual degrees of freedom,
// as the root of the F(1, df) point.
double bandt(const PairResult& p, bool zero)
{
    // An F with 1 and df degrees of freedom is the square of a t, so its upper 5 percent point has
    // the two-sided 5 percent point of t as its root.
    return std::sqrt(numlib::finv(1.0, zero ? p.n - 1 : p.n - 2, 0.05));
}

} // namespace

// Half the width of the 95 percent band for the line itself at x. Through the origin it shrinks to
// 0 at x = 0, where the line is fixed; otherwise it is narrowest at the mean of x.
double confidencehalf(const PairResult& p, bool zero, double x)
{
    const double t = bandt(p, zero);
    if (zero)
        return t * std::sqrt(p.s2 * x * x / p.sxx);
    const double u = (x - p.meanx) / p.sx; // in standard deviations: no square of x
    // Since (n - 1) sx^2 is the sum of squares about the mean, u * u / (n - 1) is the usual
    // leverage term. For n = 11 and x two standard deviations from the mean the bracket is 1/11 +
    // 4/10, about 0.49.
    return t * std::sqrt(p.s2 * (1.0 / p.n + u * u / (p.n - 1)));
}

// Half the width of the band for a new observation at x. The added 1 is that observation's own
// scatter, so the band stays wide even where the line is well determined.
double forecasthalf(const PairResult& p, bool zero, double x)
{
    const double t = bandt(p, zero);
    if (zero)
        return t * std::sqrt(p.s2 * (1.0 + x * x / p.sxx));
    const double u = (x - p.meanx) / p.sx;
    return t * std::sqrt(p.s2 * (1.0 + 1.0 / p.n + u * u / (p.n - 1)));
}

namespace {

// The point series of a pair as plotted: with "Log-log" the log10 of the
// values, and a point with a value of 0 or less (which has no logarithm) not
// drawn at all.
void series(const Pair& pair, bool loglog, TarrayE& x, TarrayE& y)
{
    // Rows keep their positions here, unlike in gather, so that symbols, names and colours given
    // by row still match their points.
    x = pair.x;
    y = pair.y;
    if (!loglog)
        return;
    for (TarrayE* v : {&x, &y})
        for (std::size_t k = 1; k < v->size(); ++k)
            if (present((*v)[k]))
                (*v)[k] = (*v)[k] > 0.0 ? std::log10((*v)[k]) : MISSING;
}

// Draws the lower and upper limits as two curves through 11 evenly spaced x positions over the
// fitted range. The centre uses the means, which is the fitted line for least squares, the method
// regressionplot calls it for.
void band(graph::grcontext& g, const PairResult& p, bool zero, bool forecast, std::uint32_t colour)
{
    TarrayE xs = sized(11), lo = sized(11), hi = sized(11);
    for (int k = 0; k <= 10; ++k) {
        const double x = p.minx + k * (p.maxx - p.minx) / 10.0;
        const double centre = zero ? p.B * x : p.meany + p.B * (x - p.meanx);
        const double half = forecast ? forecasthalf(p, zero, x) : confidencehalf(p, zero, x);
        xs[k + 1] = x;
        lo[k + 1] = centre - half;
        hi[k + 1] = centre + half;
    }
    graph::addpolyline(g, xs, lo, 1, colour, graph::DashStyle::Solid, false);
    graph::addpolyline(g, xs, hi, 1, colour, graph::DashStyle::Solid, false);
}

} // namespace

// Draws the points of the pairs with their fitted lines and the bands asked for. A single pair
// gets row symbols and its own axis names; several pairs are told apart by colour and a legend.
void regressionplot(graph::grcontext& g, const Input& input, const Options& options, const Result& result,
                    const PlotOptions& plot, int scheme)
{
    const auto numreg = static_cast<int>(input.pairs.size());
    std::vector<std::uint32_t> colours;
    graph::makecolors(colours, numreg, scheme);
    const bool ll = options.loglog;
    if (numreg == 1) {
        const Pair& p = input.pairs[0];
        g.xlabeltext = input.oneColumn ? logged("i", ll) : logged(p.xname, ll);
        g.ylabeltext = logged(p.yname, ll);
        g.legend = false;
    } else {
        g.xlabeltext = ll ? "log10 x" : "x";
        g.ylabeltext = ll ? "log10 y" : "y";
        g.legend = true;
        // Entries left in the context from an earlier plot would shift the names against the
        // colours. The colours are 1-based, hence the extra element.
        g.legendstringlist.clear();
        g.legendcolors.assign(static_cast<std::size_t>(numreg) + 1, 0);
    }
    graph::setscale(g);
    const bool ols = options.method == Method::OLS;
    for (int i = 0; i < numreg; ++i) {
        const Pair& pair = input.pairs[static_cast<std::size_t>(i)];
        TarrayE x, y;
        series(pair, ll, x, y);
        const std::uint32_t colour = colours[static_cast<std::size_t>(i)];
        if (numreg == 1) {
            graph::addpoints(g, x, y, 1, input.rowsymbols, input.rownames, input.rowcolors, false);
        } else {
            graph::adddots(g, x, y, colour, false);
            g.legendstringlist.push_back(pair.yname);
            g.legendcolors[static_cast<std::size_t>(i) + 1] = colour;
        }
        graph::addlabels(g, x, y, 0xFF0000FF, input.rownames, plot.labels, false);
        // A pair without a result or a fit still shows its points and labels; just the line and
        // bands are left out.
        if (i >= static_cast<int>(result.pairs.size()))
            continue;
        const PairResult& p = result.pairs[static_cast<std::size_t>(i)];
        if (!p.fitted)
            continue;
        // The line spans the observed x range and is not extended beyond it.
        graph::addline(g, p.minx, p.A + p.B * p.minx, p.maxx, p.A + p.B * p.maxx, 1, numreg == 1 ? 0xFFFF0000 : colour,
                       graph::DashStyle::Solid, -1);
        if (plot.confidence && ols)
            band(g, p, options.zeroIntercept, false, 0xFF0000FF);
        if (plot.bootconf && p.bootOK) {
            TarrayE xs = sized(21), lo = sized(21), hi = sized(21);
            // The x positions must be the 21 used in bootstrap, since the limits were computed for
            // exactly those.
            for (int j = 0; j <= 20; ++j) {
                xs[j + 1] = p.minx + j * (p.maxx - p.minx) / 20.0;
                lo[j + 1] = p.bootlo[static_cast<std::size_t>(j) + 1];
                hi[j + 1] = p.boothi[static_cast<std::size_t>(j) + 1];
            }
            graph::addpolyline(g, xs, lo, 1, 0xFF008000, graph::DashStyle::Solid, false);
            graph::addpolyline(g, xs, hi, 1, 0xFF008000, graph::DashStyle::Solid, false);
        }
        if (plot.forecast && ols)
            band(g, p, options.zeroIntercept, true, 0xFFA52A2A);
    }
    graph::autoscale(g, true, true);
}

// Plots the residuals of one pair against x or as a histogram. bins, start and end are outputs for
// the histogram settings; they keep the caller's values when the index is out of range or the pair
// has no fit.
void residualplot(graph::grcontext& g, const Input& input, const Options& options, const Result& result, int k,
                  const ResidualPlot& plot, std::int32_t& bins, double& start, double& end)
{
    graph::setscale(g);
    if (k < 0 || k >= static_cast<int>(result.pairs.size()) || k >= static_cast<int>(input.pairs.size()))
        return;
    const Pair& pair = input.pairs[static_cast<std::size_t>(k)];
    const PairResult& p = result.pairs[static_cast<std::size_t>(k)];
    if (plot.histogram) {
        g.xlabeltext = "Residual";
        g.ylabeltext = "Frequency";
    } else {
        g.xlabeltext = logged(input.oneColumn ? pair.yname : pair.xname, options.loglog);
        g.ylabeltext = "Residual";
    }
    if (!p.fitted)
        return;
    TarrayE x, y;
    series(pair, options.loglog, x, y);
    // Residuals are worked out again from the input rows rather than from the gathered points, so
    // they line up with the row labels. Rows without a complete point stay MISSING.
    TarrayE r(x.size(), MISSING);
    for (std::size_t i = 1; i < x.size(); ++i)
        if (present(x[i]) && present(y[i]))
            r[i] = y[i] - (p.A + p.B * x[i]);
    bins = graph::scottbins(r);
    // MISSING serves as the mark for no value yet, so the first residual found sets both ends of
    // the range.
    start = MISSING;
    end = MISSING;
    for (std::size_t i = 1; i < r.size(); ++i)
        if (present(r[i])) {
            start = start == MISSING ? r[i] : std::min(start, r[i]);
            end = end == MISSING ? r[i] : std::max(end, r[i]);
        }
    if (plot.histogram) {
        std::vector<std::uint32_t> colours;
        graph::makecolors(colours, 1, g.discretecolorscheme);
        graph::addhistogram(g, r, 0, 1, colours[0], bins, start, end, plot.normal, plot.kernel, false, false, false);
    } else {
        graph::addpoints(g, x, r, 1, input.rowsymbols, input.rownames, input.rowcolors, false);
        graph::addlabels(g, x, r, 0xFF0000FF, input.rownames, plot.labels, false);
    }
    graph::autoscale(g, true, true);
    // Drawn after autoscale because the zero line runs across the final x scale, which is not
    // settled before that.
    graph::addline(g, g.xscalestart, 0.0, g.xscaleend, 0.0, 1, 0xFF000000, graph::DashStyle::Solid, -1);
}

} // namespace model::linmod
