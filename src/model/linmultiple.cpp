/*
 * Regresses column 1 of a selection on its other columns and turns the outcome into figures, a
 * text grid and a mini-HTML report. The caller runs check first, then compute, then report. Data
 * flows from the filled array through the shared least-squares fit to sums of squares, the overall
 * F test and the tests of each coefficient. Figures that can't be had stay NAN, while a failed fit
 * or a constant dependent column returns early with only error, n and p set.
 */
#include "model/linmultiple.h"

#include "base/messages.h"
#include "model/lsfit.h"
#include "numlib/descstat.h"
#include "numlib/numcore.h"
#include "numlib/reportwriter.h"
#include "numlib/rounding.h"
#include "numlib/specfun.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace model::linmultiple {

namespace {

// Two-sided p of t with df degrees of freedom.
double tp(double t, double df)
{
    // The argument falls from 1 at t = 0, where p is 1, towards 0 as t grows; with df = 10 and t *
    // t = 10 it is 0.5. The sign of t drops out in the square, which makes the test two-sided.
    return numlib::incbeta(df / 2.0, 0.5, df / (df + t * t));
}

} // namespace

std::string check(const numlib::Tmyarray& arr)
{
    const int n = arr.numrows, m = arr.numcolumns;
    // The m columns include the dependent one, so this leaves at least one residual degree of
    // freedom: 4 columns need 5 rows, and df2 is then 5 - 3 - 1 = 1.
    if (n < m + 1)
        return kNeedMoreRows;
    return numlib::emptycolumnrefusal(arr);
}

Result compute(numlib::Tmyarray& a)
{
    Result r;
    // Changes the caller's array in place and must come before y is copied and the fit is made, so
    // that both see the same complete cells.
    numlib::fillmissingmean(a.arr);
    const std::int32_t n = a.numrows, p = a.numcolumns - 1;
    r.n = n;
    r.p = p;
    TarrayE y(static_cast<std::size_t>(n) + 1);
    for (std::int32_t i = 1; i <= n; ++i)
        y[i] = a.arr[i][1];
    const double ybar = std::accumulate(y.begin() + 1, y.end(), 0.0) / n;
    std::vector<std::int32_t> xcols;
    for (std::int32_t j = 2; j <= p + 1; ++j)
        xcols.push_back(j);
    const lsfit::Fit fit = lsfit::fit(a.arr, n, xcols, {1});
    if (!fit.ok) {
        r.error = base::kRegressionNotInvertible;
        return r;
    }
    double sst = 0.0;
    for (std::int32_t i = 1; i <= n; ++i)
        sst += (y[i] - ybar) * (y[i] - ybar);
    const double sse = fit.sse[1];
    bool flat = true;
    // Compares the values directly because the rounded mean of equal decimals can differ from them
    // and leave a tiny sst above zero, which would then divide sse.
    for (std::int32_t i = 2; i <= n && flat; ++i)
        flat = y[i] == y[1];
    if (sst == 0.0 || flat) {
        r.error = kAllEqual;
        return r;
    }
    const std::int32_t df1 = p, df2 = n - p - 1;
    r.R2 = 1.0 - sse / sst;
    r.adjR2 = 1.0 - (1.0 - r.R2) * (n - 1) / df2;
    // Errors, t and F need residual degrees of freedom and a residual; an
    // exact fit of decimals leaves one of rounding only, which counts as none.
    double yy = 0.0;
    for (std::int32_t i = 1; i <= n; ++i)
        yy += y[i] * y[i];
    // The residual is judged against the uncentred sum of squares, that is, against the size of
    // the values themselves. Without tests the coefficients, R2 and adjR2 are still given, but F,
    // the errors, t and p stay NAN and df1 and df2 stay 0.
    const bool tests = df2 > 0 && !numlib::roundingonly(sse, yy);
    const double s2 = tests ? sse / df2 : NAN;
    if (p > 0 && tests) {
        r.df1 = df1;
        r.df2 = df2;
        // With n = 10, p = 2 and R2 = 0.75, df2 is 7 and F = 0.375 / (0.25 / 7) = 10.5; the
        // argument passed below is 7 / (7 + 21) = 0.25.
        r.F = (r.R2 / p) / ((1.0 - r.R2) / df2);
        r.pF = numlib::incbeta(df2 / 2.0, df1 / 2.0, df2 / (df2 + df1 * r.F));
        if (r.pF > 1.0)
            r.pF = 2.0 - r.pF;
    }
    r.beta.assign(static_cast<std::size_t>(p) + 1, 0.0);
    r.se.assign(static_cast<std::size_t>(p) + 1, NAN);
    r.t.assign(static_cast<std::size_t>(p) + 1, NAN);
    r.pvals.assign(static_cast<std::size_t>(p) + 1, NAN);
    r.r2.assign(static_cast<std::size_t>(p) + 1, NAN);
    for (std::int32_t k = 0; k <= p; ++k) {
        const auto kk = static_cast<std::size_t>(k);
        r.beta[kk] = fit.B[k][1];
        // A negative variance factor: no error, t or p.
        if (tests && fit.factor[kk] >= 0.0) {
            r.se[kk] = std::sqrt(fit.factor[kk] * s2);
            r.t[kk] = r.beta[kk] / r.se[kk];
            r.pvals[kk] = tp(r.t[kk], df2);
        }
    }
    const double sdy = numlib::stdevvec(y);
    for (std::int32_t j = 1; j <= p; ++j) {
        TarrayE x(static_cast<std::size_t>(n) + 1);
        for (std::int32_t i = 1; i <= n; ++i)
            x[i] = a.arr[i][j + 1];
        const double sdx = numlib::stdevvec(x);
        // A constant column has no correlation, so it gets 0 instead of a division by zero. The
        // clamp keeps rounding from pushing the square above 1.
        const double c = sdx == 0.0 ? 0.0 : std::clamp(numlib::covarpairs(y, x, n) / (sdy * sdx), -1.0, 1.0);
        r.r2[static_cast<std::size_t>(j)] = c * c;
    }
    // Takes a column number from 1, while the names count from 0; a column without a name gets an
    // empty string.
    const auto name = [&](std::int32_t j) {
        return j - 1 < static_cast<std::int32_t>(a.colnames.size()) ? a.colnames[static_cast<std::size_t>(j - 1)]
                                                                    : std::string();
    };
    r.yname = name(1);
    // One row for the headings, one for the constant and one for each independent column.
    r.grid.assign(static_cast<std::size_t>(p) + 2, std::vector<std::string>(6));
    const char* const heads[] = {"", "Coeff.", "Std.err.", "t", "p", "R^2"};
    for (std::size_t c = 0; c < 6; ++c)
        r.grid[0][c] = heads[c];
    for (std::int32_t k = 0; k <= p; ++k) {
        auto& row = r.grid[static_cast<std::size_t>(k) + 1];
        const auto kk = static_cast<std::size_t>(k);
        row[0] = k == 0 ? "Constant" : name(k + 1);
        row[1] = numlib::num(r.beta[kk]);
        row[2] = numlib::num(r.se[kk]);
        row[3] = numlib::num(r.t[kk]);
        row[4] = numlib::num(r.pvals[kk]);
        row[5] = k == 0 ? "" : numlib::num(r.r2[kk]);
    }
    return r;
}

std::string report(const Result& r)
{
    numlib::ReportWriter w;
    w.text("<b>Dependent variable:</b>").tab(140).plain(r.yname).br();
    w.text("<b><i>N</i>:</b>").tab(140).text(std::to_string(r.n)).br();
    // A negative or NAN R2 fails the comparison and prints NA, so no root is taken of it.
    w.text("<b>Multiple <i>R</i>:</b>").tab(140).text(r.R2 >= 0.0 ? numlib::num(std::sqrt(r.R2)) : "NA").br();
    w.text("<b>Multiple <i>R</i><sup>2</sup>:</b>").tab(140).num(r.R2).br();
    w.text("<b>Multiple <i>R</i><sup>2</sup> adj.:</b>").tab(140).num(r.adjR2).text("<br><br>");
    w.text("<b>ANOVA</b><br>");
    w.text("<b><i>F</i></b>:").tab(140).num(r.F).br();
    w.text("<b>df1, df2</b>:")
        .tab(140)
        .text(r.df1 > 0 ? std::to_string(r.df1) + ", " + std::to_string(r.df2) : "NA")
        .br();
    w.text("<b><i>p</i></b>:").tab(140).num(r.pF).br();
    return std::move(w).str();
}

} // namespace model::linmultiple
