/*
 * Gathers the numbers of the selected columns into one sample, finds the power lambda whose
 * transform has the highest normal log-likelihood, and writes the transformed values out as cell
 * texts. Data passes from pool to optimizelambda, where mnbrak brackets a minimum of the negated
 * likelihood and brent narrows it. The shift chosen by pool has to reach transform together with
 * lambda, since the likelihood was computed on shifted values. Samples and column vectors are
 * indexed from 1, with slot 0 unused.
 */
#include "shell/boxcox.h"

#include "base/format.h"
#include "base/messages.h"
#include "numlib/numcore.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace boxcox {

namespace {

// A zero b counts as negative: sign(2, 0) is -2.
double sign(double a, double b)
{
    return b > 0.0 ? std::fabs(a) : -std::fabs(a);
}

// The strict comparison is needed because the values run from index 1 to nall, so the vector must
// hold nall + 1 entries.
bool numeric(const numlib::Tcolumn& c)
{
    return !c.strings && c.vec.size() > static_cast<std::size_t>(c.nall);
}

} // namespace

Sample pool(const numlib::Tcolumns& columns)
{
    Sample s;
    int n = 0;
    double minval = MISSING;
    double maxval = -MISSING;
    for (const auto& c : columns.columnlist) {
        if (!numeric(*c))
            continue;
        for (int i = 1; i <= c->nall; ++i) {
            const double v = c->vec[static_cast<std::size_t>(i)];
            if (v == MISSING)
                continue;
            ++n;
            minval = std::min(minval, v);
            maxval = std::max(maxval, v);
        }
    }
    // Equal values have zero variance at whatever lambda, and its logarithm would be infinite.
    if (n < 2 || minval == maxval) {
        s.error = kNeedTwoValues;
        return s;
    }
    s.N = n;
    s.minval = minval;
    // Logarithms and fractional powers need positive input. A smallest value of -3 gives a shift
    // of 4, which makes the smallest pooled value 1.
    if (minval <= 0.0) {
        s.shift = 1.0 - minval;
        s.warning = "Adding " + base::formatDefault(s.shift) + " to avoid zero or negative input values";
    }
    setlength(s.vec, static_cast<std::ptrdiff_t>(n) + 1);
    std::size_t k = 0;
    // This pass must skip exactly what the counting pass skipped, or k would not end at n, the
    // size given to the vector.
    for (const auto& c : columns.columnlist) {
        if (!numeric(*c))
            continue;
        for (int i = 1; i <= c->nall; ++i) {
            const double v = c->vec[static_cast<std::size_t>(i)];
            if (v != MISSING)
                s.vec[++k] = v + s.shift;
        }
    }
    // Values that differ only below the resolution of their logarithms leave
    // no variance to fit.
    if (Likelihood(s.vec).func(0.0) >= kWall) {
        // A fresh sample carries the error alone, without the values, shift and warning gathered
        // so far.
        Sample refused;
        refused.error = kNeedTwoValues;
        return refused;
    }
    return s;
}

// The sum of logarithms does not depend on lambda, so it is taken once here and reused by every
// evaluation.
Likelihood::Likelihood(const TarrayE& vec) : m_vec(vec), m_n(static_cast<int>(vec.size()) - 1)
{
    for (int i = 1; i <= m_n; ++i)
        m_sumlog += std::log(m_vec[static_cast<std::size_t>(i)]);
    setlength(m_tvec, static_cast<std::ptrdiff_t>(m_n) + 1);
}

// Returns the negated log-likelihood, up to a constant, because the search minimises. For the
// values 1 and 4 with lambda 1, the transforms are 0 and 3, the variance is 4.5 and the result is
// ln 4.5, about 1.504. The transforms are kept in m_tvec, so evaluations of one object must not
// overlap.
double Likelihood::func(double lambda) const
{
    if (lambda <= -4.0 || lambda >= 4.0 || m_n < 2)
        return kWall;
    double mean = 0.0;
    for (int i = 1; i <= m_n; ++i) {
        const double v = m_vec[static_cast<std::size_t>(i)];
        // The logarithm is the limit of the power form as lambda goes to 0, where the formula
        // itself would divide zero by zero.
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
    // A zero variance or an overflowing power gives a result that is not finite; the wall turns it
    // into a plain high value that the search can compare.
    return std::isfinite(L) ? -L : kWall;
}

void mnbrak(double& ax, double& bx, double& cx, double& fa, double& fb, double& fc, const Function& func)
{
    constexpr double GOLD = 1.618034;
    constexpr double GLIMIT = 100.0;
    constexpr double TINY = 1e-20;
    fa = func(ax);
    fb = func(bx);
    // From here on, going from ax to bx leads downhill, so cx is sought beyond bx.
    if (fb > fa) {
        std::swap(ax, bx);
        std::swap(fa, fb);
    }
    cx = bx + GOLD * (bx - ax);
    fc = func(cx);
    // The walls of func make a flat stretch possible: the search stops once
    // the points leave the finite numbers rather than run on.
    while (fb >= fc && std::isfinite(cx)) {
        const double r = (bx - ax) * (fb - fc);
        const double q = (bx - cx) * (fb - fa);
        // u is the turning point of the parabola through the three points; TINY keeps the divisor
        // from being zero when they lie on a line.
        double u = bx - ((bx - cx) * q - (bx - ax) * r) / (2.0 * sign(std::max(std::fabs(q - r), TINY), q - r));
        const double ulim = bx + GLIMIT * (cx - bx);
        double fu;
        if ((bx - u) * (u - cx) > 0.0) {
            fu = func(u);
            if (fu < fc) {
                ax = bx;
                bx = u;
                fa = fb;
                fb = fu;
                return;
            }
            if (fu > fb) {
                cx = u;
                fc = fu;
                return;
            }
            // The parabola's point gave no bracket between bx and cx, so the search steps beyond
            // cx instead.
            u = cx + GOLD * (cx - bx);
            fu = func(u);
        } else if ((cx - u) * (u - ulim) > 0.0) {
            fu = func(u);
            if (fu < fc) {
                bx = cx;
                cx = u;
                u = cx + GOLD * (cx - bx);
                fb = fc;
                fc = fu;
                fu = func(u);
            }
        } else if ((u - ulim) * (ulim - cx) >= 0.0) {
            u = ulim;
            fu = func(u);
        } else {
            u = cx + GOLD * (cx - bx);
            fu = func(u);
        }
        // Drops the oldest point, so the three stay in order along the downhill direction.
        ax = bx;
        bx = cx;
        cx = u;
        fa = fb;
        fb = fc;
        fc = fu;
    }
}

// Keeps the minimum between a and b; x is the best point so far, w the second best and v the
// earlier w. Steps follow a parabola through these three when it is acceptable, else a golden
// section.
double brent(double ax, double bx, double cx, double tol, double& xmin, const Function& func)
{
    constexpr int ITMAX = 100;
    constexpr double CGOLD = 0.381966;
    constexpr double ZEPS = 1e-10;
    double a = std::min(ax, cx);
    double b = std::max(ax, cx);
    double x = bx, w = bx, v = bx;
    double fx = func(x);
    double fw = fx, fv = fx;
    double d = 0.0, e = 0.0;
    for (int iter = 1; iter <= ITMAX; ++iter) {
        const double xm = 0.5 * (a + b);
        // ZEPS keeps the tolerance above zero when the minimum lies at 0.
        const double tol1 = tol * std::fabs(x) + ZEPS;
        const double tol2 = 2.0 * tol1;
        if (std::fabs(x - xm) <= tol2 - 0.5 * (b - a)) {
            xmin = x;
            return fx;
        }
        bool golden = true;
        if (std::fabs(e) > tol1) {
            const double r = (x - w) * (fx - fv);
            double q = (x - v) * (fx - fw);
            double p = (x - v) * q - (x - w) * r;
            q = 2.0 * (q - r);
            if (q > 0.0)
                p = -p;
            q = std::fabs(q);
            const double etemp = e;
            e = d;
            // A parabolic step must stay inside the bracket and be shorter than half the step
            // before last, which forces the steps to shrink. A zero q fails the first test, so it
            // is not divided by.
            if (!(std::fabs(p) >= std::fabs(0.5 * q * etemp) || p <= q * (a - x) || p >= q * (b - x))) {
                golden = false;
                d = p / q;
                const double u = x + d;
                if (u - a < tol2 || b - u < tol2)
                    d = sign(tol1, xm - x);
            }
        }
        if (golden) {
            // The golden step goes into the larger part: with a = -4, b = 6.472 and x = 0, d is
            // 0.381966 * 6.472, about 2.472.
            e = x >= xm ? a - x : b - x;
            d = CGOLD * e;
        }
        // Points closer to x than tol1 would differ by little more than rounding, so the step is
        // at least that long.
        const double u = std::fabs(d) >= tol1 ? x + d : x + sign(tol1, d);
        const double fu = func(u);
        if (fu <= fx) {
            if (u >= x)
                a = x;
            else
                b = x;
            v = w;
            fv = fw;
            w = x;
            fw = fx;
            x = u;
            fx = fu;
        } else {
            if (u < x)
                a = u;
            else
                b = u;
            if (fu <= fw || w == x) {
                v = w;
                fv = fw;
                w = u;
                fw = fu;
            } else if (fu <= fv || v == x || v == w) {
                v = u;
                fv = fu;
            }
        }
    }
    // Running out of iterations is reported, yet the best point found is still returned.
    base::showError(kTooManyIterations);
    xmin = x;
    return fx;
}

double optimizelambda(const TarrayE& vec, double& loglike)
{
    const Likelihood likelihood(vec);
    const Function func = [&likelihood](double lambda) { return likelihood.func(lambda); };
    double ax = -4.0, bx = 0.0, cx = 0.0, fa = 0.0, fb = 0.0, fc = 0.0;
    // For a sample that pool accepts, -4 lies on the wall and 0 does not, so the first step, to 0
    // + 1.618034 * 4 = 6.472, meets the wall again and the bracket is complete at once.
    mnbrak(ax, bx, cx, fa, fb, fc, func);
    double xmin = 0.0;
    const double fmin = brent(ax, bx, cx, 1e-6, xmin, func);
    loglike = -fmin;
    return xmin;
}

std::vector<shell::CellText> transform(const numlib::Tcolumns& columns, double lambda, double shift,
                                       std::string& error)
{
    std::vector<shell::CellText> cells;
    for (const auto& c : columns.columnlist) {
        if (!numeric(*c))
            continue;
        for (int i = 1; i <= c->nall; ++i) {
            const double v = c->vec[static_cast<std::size_t>(i)];
            if (v == MISSING)
                continue;
            const double x = v + shift;
            const double t = lambda == 0.0 ? std::log(x) : (std::pow(x, lambda) - 1.0) / lambda;
            // One value that cannot be transformed, such as a zero x with lambda 0, discards all
            // the cells, so the caller gets a full result or none.
            if (!std::isfinite(t)) {
                error = numlib::kInvalidOperation;
                return {};
            }
            // The column's own first row: columns of a selection may start lower.
            cells.push_back({c->colnum, c->firstrow + i - 1, base::formatDefault(t)});
        }
    }
    return cells;
}

std::string shortText(double x)
{
    return base::formatGeneral(x, 6);
}

} // namespace boxcox
