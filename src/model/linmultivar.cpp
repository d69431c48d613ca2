/*
 * Fits each dependent column separately on the x in column 1, then combines the fits into one
 * multivariate test. The residuals and fitted values of the separate lines give the matrices E and
 * H, whose sum is T; their traces give R2 and MSE, and the determinants of E and T give Wilks'
 * lambda. A constant x ends the run with an error, but trouble in the multivariate part leaves the
 * separate fits usable and only the Manova flags unset.
 */
#include "model/linmultivar.h"

#include "base/messages.h"
#include "model/curvefit.h"
#include "model/lsfit.h"
#include "numlib/descstat.h"
#include "numlib/linalg.h"
#include "numlib/numcore.h"
#include "numlib/reportwriter.h"
#include "numlib/specfun.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace model::linmultivar {

namespace {

// Whether a (p x p) is of full rank: no singular value below p eps times the largest.
bool fullRank(const TarrayDD& a, std::int32_t p)
{
    // The decomposition works on a copy, so the caller still has the matrix for its determinant.
    // With p = 3 and a largest singular value of 100, the smallest must reach about 6.7e-14.
    TarrayDD u = a, v(p + 1, p + 1);
    TarrayE w(static_cast<std::size_t>(p) + 1, 0.0);
    int err = 0;
    numlib::svdecomp(u, p, p, w, v, err, {}, true);
    if (err != 0)
        return false;
    const double largest = *std::max_element(w.begin() + 1, w.end());
    const double smallest = *std::min_element(w.begin() + 1, w.end());
    return largest > 0.0 && smallest >= p * std::numeric_limits<double>::epsilon() * largest;
}

} // namespace

std::string check(const numlib::Tmyarray& a, MissingX missing)
{
    std::int32_t present = 0;
    // With Filled every row counts; otherwise only rows with an x do, since the others take no
    // part in the fit. Three rows leave n - 2 = 1 degree of freedom.
    for (int i = 1; i <= a.numrows; ++i)
        present += missing == MissingX::Filled || numlib::present(a.arr[i][1]);
    if (present < 3 || a.numcolumns < 2)
        return kTooSmall;
    return numlib::emptycolumnrefusal(a, 2);
}

Result compute(TarrayDD& arr, std::int32_t M, std::int32_t N, MissingX missing)
{
    Result r;
    const std::int32_t p = N - 1;
    // Missing dependent cells: the column's mean over all rows.
    for (std::int32_t j = 2; j <= N; ++j) {
        // The mean also uses rows that are later left out for want of x: cells 2, missing and 6
        // become 2, 4 and 6. A column with no value at all is left alone.
        double s = 0.0;
        std::int32_t c = 0;
        for (std::int32_t i = 1; i <= M; ++i)
            if (numlib::present(arr[i][j])) {
                s += arr[i][j];
                ++c;
            }
        for (std::int32_t i = 1; i <= M; ++i)
            if (!numlib::present(arr[i][j]) && c > 0)
                arr[i][j] = s / c;
    }
    // Maps the compact index k = 1..n to the array row. x and every y are read through it, which
    // keeps their pairs together.
    std::vector<std::int32_t> rows;
    for (std::int32_t i = 1; i <= M; ++i)
        if (missing == MissingX::Filled || numlib::present(arr[i][1]))
            rows.push_back(i);
    const auto n = static_cast<std::int32_t>(rows.size());
    r.n = n;
    TarrayE x(static_cast<std::size_t>(n) + 1);
    for (std::int32_t k = 1; k <= n; ++k)
        x[k] = arr[rows[static_cast<std::size_t>(k - 1)]][1];
    const double sdx = numlib::stdevvec(x);
    if (sdx == 0.0 || curvefit::allEqual(x, n)) {
        r.error = kZeroVarX;
        return r;
    }
    bool flatY = false;
    std::vector<TarrayE> ys(static_cast<std::size_t>(p) + 1);
    const TarrayE nosig;
    for (std::int32_t j = 1; j <= p; ++j) {
        TarrayE& y = ys[static_cast<std::size_t>(j)];
        y.assign(static_cast<std::size_t>(n) + 1, 0.0);
        for (std::int32_t k = 1; k <= n; ++k)
            y[k] = arr[rows[static_cast<std::size_t>(k - 1)]][j + 1];
        VarFit f;
        const double sdy = numlib::stdevvec(y);
        double rr = 0.0;
        // A constant dependent column keeps r = 0, hence t = 0 and p = 1, and the other columns
        // are still fitted; only the MANOVA is refused later.
        if (sdy == 0.0 || curvefit::allEqual(y, n))
            flatY = true;
        else
            rr = numlib::covarpairs(x, y, n) / (sdx * sdy);
        rr = std::clamp(rr, -1.0, 1.0);
        // The 1e-15 terms keep the divisor above zero for a perfect correlation: r = 1 with n = 10
        // gives a large but finite t of about 6.3e7.
        const double t = rr * std::sqrt((n - 2.0) / ((1.0 - rr + 1e-15) * (1.0 + rr + 1e-15)));
        f.r = rr;
        f.p = numlib::incbeta((n - 2.0) / 2.0, 0.5, (n - 2.0) / ((n - 2.0) + t * t));
        double chi2 = 0.0, q = 0.0;
        bool failed = false;
        numlib::linefit(x, y, n, nosig, 0, f.intercept, f.slope, f.errintercept, f.errslope, chi2, q, false, failed);
        r.fits.push_back(f);
    }
    // H, E and T.
    r.H = TarrayDD(p + 1, p + 1);
    r.E = TarrayDD(p + 1, p + 1);
    std::vector<double> ybar(static_cast<std::size_t>(p) + 1, 0.0);
    for (std::int32_t j = 1; j <= p; ++j) {
        double s = 0.0;
        for (std::int32_t k = 1; k <= n; ++k)
            s += ys[static_cast<std::size_t>(j)][k];
        ybar[static_cast<std::size_t>(j)] = s / n;
    }
    // Variable j counts from 1 but fits from 0, and k is the compact row index, not the array row.
    const auto fitted = [&](std::int32_t j, std::int32_t k) {
        const VarFit& f = r.fits[static_cast<std::size_t>(j - 1)];
        return f.intercept + f.slope * x[k];
    };
    // Both matrices hold sums of cross products over the rows taking part: H of the fitted values
    // about the column means, E of the residuals.
    for (std::int32_t j = 1; j <= p; ++j)
        for (std::int32_t l = 1; l <= p; ++l) {
            double h = 0.0, e = 0.0;
            for (std::int32_t k = 1; k <= n; ++k) {
                h += (fitted(j, k) - ybar[static_cast<std::size_t>(j)]) *
                     (fitted(l, k) - ybar[static_cast<std::size_t>(l)]);
                e += (ys[static_cast<std::size_t>(j)][k] - fitted(j, k)) *
                     (ys[static_cast<std::size_t>(l)][k] - fitted(l, k));
            }
            r.H[j][l] = h;
            r.E[j][l] = e;
        }
    r.T = TarrayDD(p + 1, p + 1);
    double trH = 0.0, trE = 0.0;
    for (std::int32_t j = 1; j <= p; ++j) {
        for (std::int32_t l = 1; l <= p; ++l)
            r.T[j][l] = r.E[j][l] + r.H[j][l];
        trH += r.H[j][j];
        trE += r.E[j][j];
    }
    // Both figures pool all dependent columns. With p = 2, n = 10, trH = 60 and trE = 40, R2 is 60
    // / 100 = 0.6 and MSE is 40 / (2 * 8) = 2.5.
    r.R2 = trH / (trE + trH);
    r.MSE = trE / (p * (n - 2.0));
    // MANOVA.
    Manova& m = r.manova;
    double detE = 0.0, detT = 0.0;
    // The residuals of n rows about fitted lines span at most n - 2 dimensions, so E is singular
    // below p + 2 rows. These two cases show a message; singular matrices only leave reached
    // false.
    if (flatY) {
        base::showError(kZeroVarY);
    } else if (n < p + 2) {
        base::showError(base::kManovaCases);
    } else if (fullRank(r.E, p) && fullRank(r.T, p) && lsfit::determinant(r.E, p, detE) &&
               lsfit::determinant(r.T, p, detT) && detT != 0.0) {
        m.reached = true;
        m.lambda = detE / detT;
        // With a single independent variable s is 1 for every p, and df2 reduces to n - p - 1. For
        // p = 3, n = 20 and lambda = 0.5, df2 is 18 - 1.5 - 0.5 = 16 and F = 1 * 16 / 3 = 5.33.
        const double s = p * p - 4 > 0 ? std::sqrt((p * p - 4.0) / (p * p - 4.0)) : 1.0;
        m.df1 = p;
        const double df2 = s * ((n - 2.0) - p / 2.0) - (p - 2.0) / 2.0;
        m.df2 = static_cast<std::int32_t>(std::lround(df2));
        const double root = std::pow(m.lambda, 1.0 / s);
        m.F = (1.0 - root) / root * df2 / m.df1;
        // A lambda of 1 or more gives no positive F, so ok stays false although lambda itself is
        // kept.
        if (m.F > 0.0) {
            m.ok = true;
            m.p = numlib::incbeta(df2 / 2.0, m.df1 / 2.0, df2 / (df2 + m.df1 * m.F));
            if (m.p > 1.0)
                m.p = 2.0 - m.p;
        }
    }
    return r;
}

std::string report(const Result& r)
{
    const Manova& m = r.manova;
    numlib::ReportWriter w;
    w.text("<b>Overall statistics</b><br><b><i>R</i><sup>2</sup>:</b>").tab(120).num(r.R2, 4).br();
    w.text("<b>MSE:</b>").tab(120).num(r.MSE, 4).text("<br><br>");
    w.text("<b>MANOVA</b><br>");
    // Three outcomes: lambda with F, df and p; lambda followed by FAILED; or FAILED alone when
    // lambda was never computed.
    if (m.reached) {
        w.text("<b>Wilks\u00b4 lambda:</b>").tab(120).num(m.lambda, 4).br();
        if (m.ok) {
            w.text("<b><i>F</i>:</b>").tab(120).num(m.F, 4).br();
            w.text("<b>df1:</b>").tab(120).text(std::to_string(m.df1)).br();
            w.text("<b>df2:</b>").tab(120).text(std::to_string(m.df2)).br();
            w.text("<b><i>p</i>(regr):</b>").tab(120).num(m.p, 4).br();
        } else {
            w.text("<b>FAILED</b>");
        }
    } else {
        w.text("<b>FAILED</b>");
    }
    return std::move(w).str();
}

} // namespace model::linmultivar
