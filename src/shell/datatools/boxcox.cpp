/*
 * Fits and applies a power transform. pool gathers the present values into one positive sample,
 * optimizelambda minimises the negative log likelihood that Likelihood computes for it, and
 * transform applies the chosen power to the original cells. The shift found by pool must also be
 * given to transform, or the cells would not match the fitted sample.
 */
#include "shell/datatools/boxcox.h"

#include "base/format.h"
#include "base/messages.h"
#include "numlib/minimize1d.h"
#include "numlib/numcore.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace boxcox {

namespace {

// The size test guards the 1-based access: index nall exists only if vec has at least nall + 1
// elements.
bool numeric(const numlib::Tcolumn& c)
{
    return !c.strings && c.vec.size() > static_cast<std::size_t>(c.nall);
}

// Calls f(column, i, value) for each value of the numeric columns in order,
// the column's i-th; stops when f returns false, and says whether it ran through.
template <typename F>
bool eachValue(const numlib::Tcolumns& columns, F f)
{
    for (const auto& c : columns.columnlist) {
        if (!numeric(*c))
            continue;
        for (int i = 1; i <= c->nall; ++i) {
            const double v = c->vec[static_cast<std::size_t>(i)];
            if (v != MISSING && !f(*c, i, v))
                return false;
        }
    }
    return true;
}

} // namespace

Sample pool(const numlib::Tcolumns& columns)
{
    Sample s;
    int n = 0;
    double minval = MISSING;
    double maxval = -MISSING;
    eachValue(columns, [&](const numlib::Tcolumn&, int, double v) {
        ++n;
        minval = std::min(minval, v);
        maxval = std::max(maxval, v);
        return true;
    });
    // Also catches a selection without values, where minval and maxval still hold their starting
    // values.
    if (n < 2 || minval == maxval) {
        s.error = kNeedTwoValues;
        return s;
    }
    s.N = n;
    s.minval = minval;
    if (minval <= 0.0) {
        // Moves the smallest value to exactly 1, so that every logarithm exists: a minimum of -3
        // gives the shift 4, a minimum of 0 the shift 1.
        s.shift = 1.0 - minval;
        s.warning = "Adding " + base::formatDefault(s.shift) + " to avoid zero or negative input values";
    }
    setlength(s.vec, static_cast<std::ptrdiff_t>(n) + 1);
    std::size_t k = 0;
    eachValue(columns, [&](const numlib::Tcolumn&, int, double v) {
        s.vec[++k] = v + s.shift;
        return true;
    });
    // Values that differ only below the resolution of their logarithms leave
    // no variance to fit.
    if (Likelihood(s.vec).func(0.0) >= kWall) {
        // A fresh Sample, so that the fields already filled in s do not go out with the error.
        Sample refused;
        refused.error = kNeedTwoValues;
        return refused;
    }
    return s;
}

// Keeps a reference to vec, which must outlive this object. The sum of logarithms does not depend
// on lambda and is therefore computed once. m_tvec is scratch space that loglike overwrites, so
// threads must not share one object.
Likelihood::Likelihood(const TarrayE& vec) : m_vec(vec), m_n(static_cast<int>(vec.size()) - 1)
{
    for (int i = 1; i <= m_n; ++i)
        m_sumlog += std::log(m_vec[static_cast<std::size_t>(i)]);
    setlength(m_tvec, static_cast<std::ptrdiff_t>(m_n) + 1);
}

double Likelihood::func(double lambda) const
{
    if (lambda <= -4.0 || lambda >= 4.0)
        return kWall;
    const double L = loglike(lambda);
    return std::isfinite(L) ? -L : kWall;
}

double Likelihood::loglike(double lambda) const
{
    if (m_n < 2)
        return std::numeric_limits<double>::quiet_NaN();
    double mean = 0.0;
    for (int i = 1; i <= m_n; ++i) {
        const double v = m_vec[static_cast<std::size_t>(i)];
        // The logarithm is the limit of the power formula as lambda nears 0, where the formula
        // itself would divide by zero. For v = 4 and lambda = 0.5 the result is (2 - 1) / 0.5 = 2.
        const double t = lambda == 0.0 ? std::log(v) : (std::pow(v, lambda) - 1.0) / lambda;
        m_tvec[static_cast<std::size_t>(i)] = t;
        mean += t;
    }
    mean /= m_n;
    double ss = 0.0;
    for (int i = 1; i <= m_n; ++i) {
        const double d = m_tvec[static_cast<std::size_t>(i)] - mean;
        ss += d * d;
    }
    const double s2 = ss / (m_n - 1);
    const double L = -(m_n / 2.0) * std::log(s2) + (lambda - 1.0) * m_sumlog;
    // Equal transformed values give s2 = 0 and an infinite L, which becomes NaN here and kWall in
    // func.
    return std::isfinite(L) ? L : std::numeric_limits<double>::quiet_NaN();
}

void mnbrak(double& ax, double& bx, double& cx, double& fa, double& fb, double& fc, const Function& func)
{
    numlib::bracketminimum(ax, bx, cx, fa, fb, fc, func);
}

double brent(double ax, double bx, double cx, double tol, double& xmin, const Function& func)
{
    bool converged = true;
    const double fmin = numlib::brentminimum(ax, bx, cx, tol, xmin, func, converged);
    if (!converged)
        base::showError(kTooManyIterations);
    return fmin;
}

double optimizelambda(const TarrayE& vec, double& loglike)
{
    const Likelihood likelihood(vec);
    const Function func = [&likelihood](double lambda) { return likelihood.func(lambda); };
    // The start at -4 lies on the wall, while pool has made sure that 0 has a finite likelihood,
    // so the search begins downhill towards 0.
    double ax = -4.0, bx = 0.0, cx = 0.0, fa = 0.0, fb = 0.0, fc = 0.0;
    mnbrak(ax, bx, cx, fa, fb, fc, func);
    double xmin = 0.0;
    const double fmin = brent(ax, bx, cx, 1e-6, xmin, func);
    loglike = -fmin;
    return xmin;
}

std::vector<shell::CellText> transform(const numlib::Tcolumns& columns, double lambda, double shift, std::string& error)
{
    std::vector<shell::CellText> cells;
    // The first result that is not finite ends the walk, and the cells gathered until then are
    // dropped.
    const bool finite = eachValue(columns, [&](const numlib::Tcolumn& c, int i, double v) {
        const double x = v + shift;
        const double t = lambda == 0.0 ? std::log(x) : (std::pow(x, lambda) - 1.0) / lambda;
        if (!std::isfinite(t))
            return false;
        // The column's own first row: columns of a selection may start lower.
        cells.push_back({c.colnum, c.firstrow + i - 1, base::formatDefault(t)});
        return true;
    });
    if (!finite) {
        error = numlib::kInvalidOperation;
        return {};
    }
    return cells;
}

std::string shortText(double x)
{
    return base::formatGeneral(x, 6);
}

} // namespace boxcox
