/*
 * Fits several dependent columns on the same independent columns and writes the tests as text into
 * one grid. check is meant to pass first, since compute relies on at least one independent column.
 * compute fits the full model once, forms the residual cross products E and the total T, and gets
 * the overall Wilks' lambda as det E / det T. Each independent variable is then tested by
 * refitting without it and comparing determinants, which reuses det E. Columns and rows of the
 * data count from 1, those of the grid from 0.
 */
#include "model/linmultimulti.h"

#include "base/messages.h"
#include "model/lsfit.h"
#include "numlib/descstat.h"
#include "numlib/linalg.h"
#include "numlib/numcore.h"
#include "numlib/reportwriter.h"
#include "numlib/specfun.h"

#include <algorithm>
#include <numeric>

namespace model::linmultimulti {

namespace {

// The determinant, false when singular or zero.
bool determinant(const TarrayDD& a, std::int32_t m, double& det)
{
    // The finiteness test also catches NaN, which would pass the comparison with zero.
    return lsfit::determinant(a, m, det) && det != 0.0 && std::isfinite(det);
}

// The m x m cross products of the residuals.
TarrayDD sscp(const lsfit::Fit& f)
{
    // One row and column more than needed, because the indices run from 1; index 0 is not used.
    // Element (i, j) sums the products of the residuals of dependents i and j, and the diagonal
    // holds sums of squares.
    TarrayDD e(f.m + 1, f.m + 1);
    for (std::int32_t i = 1; i <= f.m; ++i)
        for (std::int32_t j = 1; j <= f.m; ++j) {
            double s = 0.0;
            for (std::int32_t r = 1; r <= f.n; ++r)
                s += f.resid[r][i] * f.resid[r][j];
            e[i][j] = s;
        }
    return e;
}

// F of Wilks' lambda with Rao's s, and its upper tail.
double raoF(double lambda, double s, double df1, double df2)
{
    // With lambda 0.25, s 2, df1 4 and df2 10 the root is 0.5 and F is 0.5 / 0.5 * 10 / 4 = 2.5. A
    // lambda of 1, meaning no effect, gives F = 0.
    const double root = std::pow(lambda, 1.0 / s);
    return (1.0 - root) / root * df2 / df1;
}

double upper(double F, double df1, double df2)
{
    // The upper tail of F as an incomplete beta function: F = 0 makes the last argument 1, and a
    // growing F moves it towards 0. A value above 1 is mirrored back below it.
    const double p = numlib::incbeta(df2 / 2.0, df1 / 2.0, df2 / (df2 + df1 * F));
    return p > 1.0 ? 2.0 - p : p;
}

std::string g4(double v)
{
    return numlib::num(v, 4);
}

} // namespace

std::string check(const numlib::Tmyarray& a, std::int32_t depn)
{
    // The count is tested first, so that p below is at least 1.
    if (std::string refused = dependentCount(a.numcolumns).refusal(depn); !refused.empty())
        return refused;
    const std::int32_t p = a.numcolumns - depn;
    // With 5 columns of which 2 are dependent, p is 3 and at least 4 rows are needed. Exactly 4
    // pass but leave no residual degrees of freedom, which compute handles by leaving out the
    // tests.
    if (p >= a.numrows)
        return kMoreRows;
    return numlib::emptycolumnrefusal(a);
}

Result compute(numlib::Tmyarray& a, std::int32_t m)
{
    Result r;
    // Works on the caller's record, so the filled cells stay in it; all reads of a.arr below see
    // them.
    numlib::fillmissingmean(a.arr);
    const std::int32_t n = a.numrows, p = a.numcolumns - m, dfe = n - p - 1;
    std::vector<std::int32_t> ycols(static_cast<std::size_t>(m)), xcols(static_cast<std::size_t>(p));
    std::iota(ycols.begin(), ycols.end(), 1);
    std::iota(xcols.begin(), xcols.end(), m + 1);
    const lsfit::Fit full = lsfit::fit(a.arr, n, xcols, ycols);
    if (!full.ok) {
        r.error = base::kRegressionNotInvertible;
        return r;
    }
    const auto name = [&](std::int32_t j) {
        return j - 1 < static_cast<std::int32_t>(a.colnames.size()) ? a.colnames[static_cast<std::size_t>(j - 1)]
                                                                    : std::string();
    };
    // The grid's sections.
    const std::int32_t rows = p + m + 6 + m * (p + 1);
    r.grid.assign(static_cast<std::size_t>(rows), std::vector<std::string>(7));
    const auto cell = [&](std::int32_t row, std::int32_t col) -> std::string& {
        return r.grid[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
    };
    const auto heads = [&](std::int32_t row, std::int32_t first, std::initializer_list<const char*> texts) {
        std::int32_t c = first;
        for (const char* t : texts)
            cell(row, c++) = t;
    };
    r.titleRows = {0, p + 2, p + m + 4};
    cell(0, 0) = "Tests on independent variables";
    heads(1, 1, {"Wilks lambda", "F", "df1", "df2", "p"});
    cell(p + 2, 0) = "Tests on dependent variables";
    heads(p + 3, 1, {"R^2", "F", "df1", "df2", "p"});
    cell(p + m + 4, 0) = "Regression coefficients and statistics";
    heads(p + m + 5, 2, {"Coeff.", "Std.err.", "t", "p", "R^2"});

    // Coefficient blocks.
    for (std::int32_t i = 1; i <= m; ++i) {
        const std::int32_t top = p + m + 6 + (i - 1) * (p + 1);
        TarrayE y(static_cast<std::size_t>(n) + 1);
        for (std::int32_t row = 1; row <= n; ++row)
            y[row] = a.arr[row][i];
        const double sdy = numlib::stdevvec(y);
        const double sse = full.sse[static_cast<std::size_t>(i)];
        const bool tests = dfe > 0 && sse > 0.0;
        cell(top, 0) = name(i);
        for (std::int32_t k = 0; k <= p; ++k) {
            const std::int32_t row = top + k;
            cell(row, 1) = k == 0 ? "Constant" : name(m + k);
            const double b = full.B[k][i];
            cell(row, 2) = numlib::num(b);
            double se = NAN, t = NAN, pt = NAN;
            // A negative or NaN factor, no degrees of freedom or a zero residual sum leaves the
            // three values NaN instead of dividing by zero.
            if (tests && full.factor[static_cast<std::size_t>(k)] >= 0.0) {
                se = std::sqrt(full.factor[static_cast<std::size_t>(k)] * sse / dfe);
                t = b / se;
                // The two-sided p of Student's t: t = 0 makes the last argument 1.
                pt = numlib::incbeta(dfe / 2.0, 0.5, dfe / (dfe + t * t));
            }
            cell(row, 3) = numlib::num(se);
            cell(row, 4) = numlib::num(t);
            cell(row, 5) = numlib::num(pt);
            if (k > 0) {
                TarrayE x(static_cast<std::size_t>(n) + 1);
                for (std::int32_t rr = 1; rr <= n; ++rr)
                    x[rr] = a.arr[rr][m + k];
                const double sdx = numlib::stdevvec(x);
                // The squared correlation of this one pair of columns, not the R^2 of the model. A
                // constant column gives 0, and the clamp removes rounding beyond 1.
                const double c =
                    sdx == 0.0 || sdy == 0.0 ? 0.0 : std::clamp(numlib::covarpairs(y, x, n) / (sdy * sdx), -1.0, 1.0);
                cell(row, 6) = numlib::num(c * c);
            }
        }
    }

    // The overall test.
    const TarrayDD E = sscp(full);
    TarrayDD T(m + 1, m + 1);
    std::vector<double> ybar(static_cast<std::size_t>(m) + 1, 0.0);
    for (std::int32_t i = 1; i <= m; ++i) {
        for (std::int32_t row = 1; row <= n; ++row)
            ybar[static_cast<std::size_t>(i)] += a.arr[row][i];
        ybar[static_cast<std::size_t>(i)] /= n;
    }
    for (std::int32_t i = 1; i <= m; ++i)
        for (std::int32_t j = 1; j <= m; ++j) {
            double h = 0.0;
            for (std::int32_t row = 1; row <= n; ++row)
                h += (full.fitted[row][i] - ybar[static_cast<std::size_t>(i)]) *
                     (full.fitted[row][j] - ybar[static_cast<std::size_t>(j)]);
            T[i][j] = E[i][j] + h;
        }
    r.df1 = p * m;
    const double q = static_cast<double>(m) * m + static_cast<double>(p) * p - 5.0;
    // With p = m = 2, df1 is 4, q is 3 and s is sqrt(12 / 3) = 2; for n = 20, df2 is then 2 * 16.5
    // - 1 = 32. With p = m = 1, q is -3 and s falls back to 1.
    const double s = q > 0.0 ? std::sqrt((static_cast<double>(r.df1) * r.df1 - 4.0) / q) : 1.0;
    r.df2 = s * (n - p - 1 - (m - p + 1) / 2.0) - (r.df1 - 2) / 2.0;
    r.df1Label = std::to_string(r.df1);
    r.df2Label = g4(r.df2);
    double detE = 0.0, detT = 0.0;
    bool usableE = false;
    if (n < m + 2) {
        base::showError(base::kManovaCases);
    } else {
        usableE = determinant(E, m, detE);
    }
    // Set beforehand, so whichever step below fails leaves "error" in the labels not yet reached.
    r.lambdaLabel = r.FLabel = r.pregLabel = "error";
    if (usableE && determinant(T, m, detT)) {
        r.lambda = detE / detT;
        r.lambdaLabel = g4(r.lambda);
        const double F = raoF(r.lambda, s, r.df1, r.df2);
        // False for NaN as well as for zero, so r.F and r.p then keep their NaN.
        if (F > 0.0) {
            r.F = F;
            r.p = upper(F, r.df1, r.df2);
            r.FLabel = g4(F);
            r.pregLabel = g4(r.p);
        }
    }

    // Each independent variable: the fit without it.
    const double sj = m * m - 4 > 0 ? std::sqrt((m * m - 4.0) / (m * m - 4.0)) : 1.0;
    const double df2j = sj * (n - p - 1 - m / 2.0) - (m - 2) / 2.0;
    for (std::int32_t j = 1; j <= p; ++j) {
        const std::int32_t row = j + 1;
        cell(row, 0) = name(m + j);
        cell(row, 3) = std::to_string(m);
        cell(row, 4) = g4(df2j);
        std::vector<std::int32_t> others;
        for (std::int32_t k = 1; k <= p; ++k)
            if (k != j)
                others.push_back(m + k);
        // The residuals of this fit contain what variable j alone explains, so det E over its
        // determinant is the lambda of that variable. A failed fit marks only its own row and the
        // loop goes on.
        const lsfit::Fit reduced = lsfit::fit(a.arr, n, others, ycols);
        if (!reduced.ok) {
            cell(row, 1) = "error";
            for (int c = 2; c <= 5; ++c)
                cell(row, c).clear();
            continue;
        }
        double detEj = 0.0;
        cell(row, 1) = cell(row, 2) = cell(row, 5) = "error";
        if (usableE && determinant(sscp(reduced), m, detEj)) {
            const double lj = detE / detEj;
            cell(row, 1) = g4(lj);
            const double Fj = raoF(lj, sj, m, df2j);
            if (Fj > 0.0) {
                cell(row, 2) = g4(Fj);
                cell(row, 5) = g4(upper(Fj, m, df2j));
            }
        }
    }

    // Each dependent variable.
    for (std::int32_t i = 1; i <= m; ++i) {
        const std::int32_t row = p + 3 + i;
        cell(row, 0) = name(i);
        double ssr = 0.0;
        for (std::int32_t rr = 1; rr <= n; ++rr)
            ssr += (full.fitted[rr][i] - ybar[static_cast<std::size_t>(i)]) *
                   (full.fitted[rr][i] - ybar[static_cast<std::size_t>(i)]);
        const double sse = full.sse[static_cast<std::size_t>(i)];
        cell(row, 1) = g4(ssr / (ssr + sse));
        cell(row, 3) = std::to_string(p);
        cell(row, 4) = std::to_string(dfe);
        // With NaN here the comparison below fails, and F and p both read "error" while R^2 is
        // still shown.
        const double F = dfe > 0 && sse > 0.0 ? (ssr / p) / (sse / dfe) : NAN;
        if (F > 0.0) {
            cell(row, 2) = g4(F);
            cell(row, 5) = g4(upper(F, p, dfe));
        } else {
            cell(row, 2) = cell(row, 5) = "error";
        }
    }
    return r;
}

} // namespace model::linmultimulti
