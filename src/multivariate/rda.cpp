/*
 * Fits the response columns to the explanatory columns by least squares and finds the principal
 * axes of the fit and of its residuals. split sets the sizes; compute does the fitting, the
 * decompositions and the permutation test and leaves unscaled axes and projections in the Result.
 * scores and report only rescale or format these, so another scaling needs no new fit. Undefined
 * figures are passed on as NaN, while unusable input or a failed decomposition ends compute early
 * with a text in error.
 */
#include "multivariate/rda.h"

#include "base/index.h"
#include "base/messages.h"
#include "multivariate/constrained.h"
#include "numlib/descstat.h"
#include "numlib/eigen.h"
#include "numlib/linalg.h"
#include "numlib/matprod.h"
#include "numlib/replicates.h"
#include "numlib/reportwriter.h"
#include "numlib/teststat.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace multivariate::rda {

namespace {

using constrained::block;
using constrained::emptyColumn;
using constrained::nameOf;

constexpr double kUndefined = std::numeric_limits<double>::quiet_NaN();
// Eigenvalues below this fraction of the largest are rounding noise of a
// rank-deficient matrix and count as 0.
constexpr double kEigenNoise = 1e-12;

using base::at;

// Each column of b[1..n][1..m] minus mean[j].
void subtract(TarrayDD& b, std::int32_t n, std::int32_t m, const TarrayE& mean)
{
    for (std::int32_t i = 1; i <= n; ++i)
        for (std::int32_t j = 1; j <= m; ++j)
            b[i][j] -= mean[at(j)];
}

TarrayE columnMeans(const TarrayDD& b, std::int32_t n, std::int32_t m)
{
    TarrayE mean(at(m) + 1, 0.0);
    for (std::int32_t j = 1; j <= m; ++j) {
        for (std::int32_t i = 1; i <= n; ++i)
            mean[at(j)] += b[i][j];
        mean[at(j)] /= n;
    }
    return mean;
}

// c = a (n x k) times b (k x m).
void multiply(const TarrayDD& a, const TarrayDD& b, std::int32_t n, std::int32_t k, std::int32_t m, TarrayDD& c)
{
    // c is cleared before the factors are read, so it must not be the same matrix as a or b.
    c.setlength(n + 1, m + 1);
    c.fill(0.0);
    for (std::int32_t i = 1; i <= n; ++i) {
        double* ci = c.row(i);
        const double* ai = a.row(i);
        for (std::int32_t l = 1; l <= k; ++l) {
            const double x = ai[l];
            if (x == 0)
                continue;
            const double* bl = b.row(l);
            for (std::int32_t j = 1; j <= m; ++j)
                ci[j] += x * bl[j];
        }
    }
}

// Sum of squares about the grand mean of a[1..n][1..m].
double sumSquares(const TarrayDD& a, std::int32_t n, std::int32_t m)
{
    // The matrices passed here have centred columns, or are fits on centred columns, so the grand
    // mean is 0 apart from rounding.
    double s = 0;
    for (std::int32_t i = 1; i <= n; ++i)
        for (std::int32_t j = 1; j <= m; ++j)
            s += a[i][j];
    const double mean = s / (static_cast<double>(n) * m);
    double ss = 0;
    for (std::int32_t i = 1; i <= n; ++i)
        for (std::int32_t j = 1; j <= m; ++j)
            ss += (a[i][j] - mean) * (a[i][j] - mean);
    return ss;
}

// The principal axes of the centred a (n x p): eigenvalues w^2 / (n - 1),
// descending, with the right singular vectors. False when the decomposition
// failed (its message sent).
bool axes(TarrayDD a, std::int32_t n, std::int32_t p, TarrayE& d, TarrayDD& v)
{
    // a is taken by value because svdecomp overwrites it, while the caller still needs the fit and
    // the residuals for its projections.
    d.assign(at(p) + 1, 0.0);
    v.setlength(p + 1, p + 1);
    int err = 0;
    numlib::svdecomp(a, n, p, d, v, err, {}, false);
    if (err != 0)
        return false;
    // Turns singular values into variances: 6 with n = 10 gives 36 / 9 = 4.
    for (std::int32_t k = 1; k <= p; ++k)
        d[at(k)] = d[at(k)] * d[at(k)] / (n - 1);
    numlib::eigensort(d, v, p);
    return true;
}

// The Pearson correlation of column ka of a with column kb of b over rows 1..n;
// NaN when either has no spread.
double pearson(const TarrayDD& a, std::int32_t ka, const TarrayDD& b, std::int32_t kb, std::int32_t n)
{
    double ma = 0, mb = 0;
    for (std::int32_t i = 1; i <= n; ++i) {
        ma += a[i][ka];
        mb += b[i][kb];
    }
    ma /= n;
    mb /= n;
    double sab = 0, saa = 0, sbb = 0;
    for (std::int32_t i = 1; i <= n; ++i) {
        const double x = a[i][ka] - ma, y = b[i][kb] - mb;
        sab += x * y;
        saa += x * x;
        sbb += y * y;
    }
    // Written as a negated comparison so that a NaN sum is also treated as having no spread.
    if (!(saa > 0) || !(sbb > 0))
        return kUndefined;
    return sab / std::sqrt(saa * sbb);
}

// The explained share per degree of freedom over the unexplained one. R2 = 0.5, M = 3 and N = 20
// give (0.5 / 3) / (0.5 / 16) = 5.33, as P cancels. N - M - 1 must be positive.
double pseudoF(double R2, std::int32_t M, std::int32_t P, std::int32_t N)
{
    return (R2 / (static_cast<double>(M) * P)) / ((1 - R2) / (static_cast<double>(N - M - 1) * P));
}

} // namespace

Layout split(const TarrayDD& arr, std::int32_t numrows, std::int32_t numcolumns, std::int32_t M)
{
    Layout l;
    static_cast<constrained::Layout&>(l) =
        constrained::splitrows(arr, numrows, numcolumns, M, kMysteryNotAtBottom, kTooSmall);
    if (l.error.empty()) {
        // The fit cannot have more dimensions than the explanatory columns, the residuals are not
        // bound by M: P = 5, M = 2 and N = 10 give 2 canonical and 5 residual axes. On an error
        // both counts are left unset.
        l.numaxes = std::min({l.P, l.M, l.N - 1});
        l.numnon = std::min(l.P, l.N - 1);
    }
    return l;
}

Result compute(const Input& in, const Options& options, const base::ProgressCallback& progress)
{
    Result r;
    const std::int32_t M = in.layout.M, P = in.layout.P, N = in.layout.N, Nmyst = in.layout.Nmyst;
    constrained::takesizes(r, in.layout);
    r.numnon = in.layout.numnon;
    base::step(progress, 0, 100);

    // Blocks, filled with their own column means, then centred.
    r.X = block(in.arr, 0, N, 0, M);
    r.Y = block(in.arr, 0, N, M, P);
    TarrayDD Ymyst = block(in.arr, N, Nmyst, M, P);
    // Must come before the filling, since a column without a single value has no mean. The index
    // found counts within its block, so a response column needs M added to find its name.
    if (const std::int32_t j = emptyColumn(r.X, N, M)) {
        r.error = kNoValidData + nameOf(in.colnames, j);
        return r;
    }
    if (const std::int32_t j = emptyColumn(r.Y, N, P)) {
        r.error = kNoValidData + nameOf(in.colnames, M + j);
        return r;
    }
    numlib::fillmissingmean(r.X);
    numlib::fillmissingmean(r.Y);
    numlib::fillmissingmean(Ymyst);
    // Taken after the gaps are filled and before Y is centred; the mystery rows need these same
    // means below.
    const TarrayE ymean = columnMeans(r.Y, N, P);
    // Cells that the mystery block could not fill from its own rows get the mean of Y, which the
    // centring turns into 0, so they do not move the row.
    for (std::int32_t i = 1; i <= Nmyst; ++i)
        for (std::int32_t j = 1; j <= P; ++j)
            if (Ymyst[i][j] == MISSING)
                Ymyst[i][j] = ymean[at(j)];
    subtract(r.X, N, M, columnMeans(r.X, N, M));
    subtract(r.Y, N, P, ymean);
    // Centred on the means of Y, not on their own, so the mystery rows keep their position
    // relative to the sites.
    subtract(Ymyst, Nmyst, P, ymean);

    // C = X'X inverted; G = C^-1 X'; the fit Yhat = X G Y.
    TarrayDD C = numlib::crossproducts(r.X, N, M);
    {
        // Catches the message of a failed inversion so that it can be returned as the error text;
        // the general text stands in when none was sent.
        base::RecordingSink sink;
        TarrayDD rhs(M + 1, 2);
        int err = 0;
        {
            base::ScopedMessageSink scope(sink);
            numlib::gaussjordan(C, M, rhs, 0, err, false);
        }
        if (err != 0) {
            r.err = 1;
            r.error = sink.messages.empty() ? numlib::kGaussSingular : sink.messages.front().second;
            return r;
        }
    }
    // G depends on X alone, so the permutations below reuse it and need no further inversion.
    const TarrayDD G = numlib::timestransposed(C, r.X, M, N, M);
    TarrayDD B, Yhat;
    multiply(G, r.Y, M, N, P, B);
    multiply(r.X, B, N, M, P, Yhat);
    TarrayDD Res(N + 1, P + 1);
    for (std::int32_t i = 1; i <= N; ++i)
        for (std::int32_t j = 1; j <= P; ++j)
            Res[i][j] = r.Y[i][j] - Yhat[i][j];

    // Canonical and residual axes.
    if (!axes(Yhat, N, P, r.d, r.U)) {
        r.err = 2;
        r.error = numlib::kSvdNotConverged;
        return r;
    }
    if (!axes(Res, N, P, r.dnon, r.Unon)) {
        r.err = 3;
        r.error = numlib::kSvdNotConverged;
        return r;
    }
    // The total variance over both sets of axes, summed before the rounding noise is removed.
    r.sumeig = 0;
    for (std::int32_t k = 1; k <= P; ++k)
        r.sumeig += r.d[at(k)] + r.dnon[at(k)];
    // One threshold for both sets: with a largest value of 2.5, anything up to 2.5e-12 becomes 0.
    // An exact 0 then marks an axis without variance in the code below and in scores.
    const double top = std::max(r.d[1], r.dnon[1]);
    for (TarrayE* e : {&r.d, &r.dnon})
        for (std::int32_t k = 1; k <= P; ++k)
            if ((*e)[at(k)] <= top * kEigenNoise)
                (*e)[at(k)] = 0;

    // F projects the observed responses on the canonical axes and Z the fitted ones. The mystery
    // rows use the same axes but had no part in finding them.
    multiply(r.Y, r.U, N, P, P, r.F);
    multiply(Yhat, r.U, N, P, P, r.Z);
    multiply(Res, r.Unon, N, P, P, r.Fnon);
    multiply(Ymyst, r.U, Nmyst, P, P, r.Fmyst);
    r.corr.assign(at(r.numaxes) + 1, 0.0);
    r.Rxz.setlength(M + 1, r.numaxes + 1);
    for (std::int32_t k = 1; k <= r.numaxes; ++k) {
        // On an axis without variance the projections are only rounding noise, and a correlation
        // of them would look meaningful.
        const bool zero = r.d[at(k)] == 0;
        r.corr[at(k)] = zero ? kUndefined : pearson(r.F, k, r.Z, k, N);
        for (std::int32_t a = 1; a <= M; ++a)
            r.Rxz[a][k] = zero ? kUndefined : pearson(r.X, a, r.Z, k, N);
    }

    // Overall fit and its test.
    const double SSfit = sumSquares(Yhat, N, P);
    // Shuffling the rows of Y leaves this total unchanged, so it is computed once and serves the
    // replicates too.
    const double SStot = sumSquares(r.Y, N, P);
    const bool defined = SStot > 0;
    const bool residualDf = N - M - 1 > 0;
    r.R2 = defined ? SSfit / SStot : kUndefined;
    // R2 = 0.5 with N = 20 and M = 3 gives 1 - 0.5 * 19 / 16 = 0.406.
    r.R2adj = defined && residualDf ? 1 - (1 - r.R2) * (N - 1) / (N - M - 1) : kUndefined;
    r.Fstat = defined && residualDf ? pseudoF(r.R2, M, P, N) : kUndefined;
    r.p = kUndefined;
    // An R2 of exactly 1 makes F infinite; the test is then skipped and p stays NaN.
    if (defined && residualDf && std::isfinite(r.Fstat)) {
        const std::int32_t R = options.permutations;
        // The rows' order after each permutation's swaps, drawn in the serial
        // order; the fits on every core.
        TarrayI rows(at(N) + 1);
        // Starts in the original order; element 0 is unused.
        for (std::int32_t n = 0; n <= N; ++n)
            rows[at(n)] = n;
        std::int64_t count = 0;
        numlib::countReplicates(
            R, N, [&](double* v) { constrained::swaprows(rows, N, v); },
            [&](const double* v) {
                // Work matrices for each thread, kept between replicates; r, G and SStot are
                // shared and only read.
                thread_local TarrayDD Ys, Bs, Yhats;
                Ys.setlength(N + 1, P + 1);
                // Builds the shuffled responses from the row numbers, which arrive as doubles. P +
                // 1 values are copied because each row also has an unused element 0.
                for (std::int32_t n = 1; n <= N; ++n)
                    std::copy(r.Y.row(static_cast<std::int32_t>(v[n])),
                              r.Y.row(static_cast<std::int32_t>(v[n])) + P + 1, Ys.row(n));
                multiply(G, Ys, M, N, P, Bs);
                multiply(r.X, Bs, N, M, P, Yhats);
                const double R2s = sumSquares(Yhats, N, P) / SStot;
                // A replicate counts when it fits at least as well as the observed data, ties
                // included.
                return pseudoF(R2s, M, P, N) >= r.Fstat;
            },
            count,
            [&](std::int64_t done, std::int64_t total) {
                base::step(progress, done, total);
                return true;
            });
        r.permutations = R;
        r.p = numlib::montecarlop(count, R);
    }
    base::step(progress, 100, 100);
    return r;
}

std::string report(const Result& r)
{
    numlib::ReportWriter w;
    w.text("<b>Overall test</b>").br().br();
    w.text("<b>R<sup>2</sup> :</b>").tab(100).num(r.R2, 4).br();
    w.text("<b>R<sup>2</sup><sub>adj</sub> :</b>").tab(100).num(r.R2adj, 4).br();
    w.text("<b><i>F</i> :</b>").tab(100).num(r.Fstat, 4).br();
    w.text("<b>Perm <i>p</i>, n=999:</b>").tab(100).num(r.p, 4).br();
    return w.str();
}

Scores scores(const Result& r, bool type2, bool fitted)
{
    Scores s;
    // Canonical axes come first and residual ones after them: with numaxes = 2 the first residual
    // axis is column 3.
    const std::int32_t K = r.numaxes + r.numnon;
    s.responses.setlength(r.P + 1, K + 1);
    s.sites.setlength(r.N + 1, K + 1);
    s.mystery.setlength(r.Nmyst + 1, K + 1);
    s.explanatory.setlength(r.M + 1, K + 1);
    // Type 2 divides sites by sqrt(d): undefined on an axis with d = 0.
    auto over = [](double x, double d) { return d > 0 ? x / std::sqrt(d) : kUndefined; };
    // The choice between fitted and observed sites affects the canonical axes only.
    const TarrayDD& site = fitted ? r.Z : r.F;
    for (std::int32_t k = 1; k <= r.numaxes; ++k) {
        const double d = r.d[at(k)];
        for (std::int32_t j = 1; j <= r.P; ++j)
            s.responses[j][k] = type2 ? r.U[j][k] * std::sqrt(d) : r.U[j][k];
        for (std::int32_t i = 1; i <= r.N; ++i)
            s.sites[i][k] = type2 ? over(site[i][k], d) : site[i][k];
        // Mystery rows have no explanatory values here and so no fitted scores.
        for (std::int32_t i = 1; i <= r.Nmyst; ++i)
            s.mystery[i][k] = fitted ? kUndefined : type2 ? over(r.Fmyst[i][k], d) : r.Fmyst[i][k];
        // Type 2 shows the plain correlations; type 1 shrinks them by the axis's share of the
        // variance: d = 4 of a total of 16 halves them.
        for (std::int32_t a = 1; a <= r.M; ++a)
            s.explanatory[a][k] = type2 ? r.Rxz[a][k] : r.Rxz[a][k] * std::sqrt(d) / std::sqrt(r.sumeig);
    }
    // The residual axes are scaled in the same way, but mystery rows and explanatory variables
    // have no scores on them and are filled with NaN.
    for (std::int32_t k = 1; k <= r.numnon; ++k) {
        const double d = r.dnon[at(k)];
        const std::int32_t c = r.numaxes + k;
        for (std::int32_t j = 1; j <= r.P; ++j)
            s.responses[j][c] = type2 ? r.Unon[j][k] * std::sqrt(d) : r.Unon[j][k];
        for (std::int32_t i = 1; i <= r.N; ++i)
            s.sites[i][c] = type2 ? over(r.Fnon[i][k], d) : r.Fnon[i][k];
        for (std::int32_t i = 1; i <= r.Nmyst; ++i)
            s.mystery[i][c] = kUndefined;
        for (std::int32_t a = 1; a <= r.M; ++a)
            s.explanatory[a][c] = kUndefined;
    }
    return s;
}

} // namespace multivariate::rda
