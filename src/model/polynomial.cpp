/*
 * Fits a polynomial to x, y pairs and turns the fit into statistics, a curve, a residual grid and
 * report text. compute runs the steps in order: fit checks the request and calls polyfit,
 * bootstrap repeats polyfit on resampled pairs, and finish tabulates curve and residuals; report
 * then words the result. A refusal or failure travels as text in the fit's error, which finish and
 * report test before they touch the numbers. Coefficient arrays count from 1, so the coefficient
 * of x^i sits in a[i + 1].
 */
#include "model/polynomial.h"

#include "base/format.h"
#include "base/messages.h"
#include "numlib/reportwriter.h"
#include "numlib/specfun.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace model::polynomial {

using curvefit::allEqual;
using curvefit::meanOf;

namespace {

// C(j, i) for j <= 5.
double binomial(std::int32_t j, std::int32_t i)
{
    double c = 1.0;
    // After step m, c equals C(j - i + m, m), a whole number, so the division leaves no rounding
    // error. C(4, 2) runs 3/1 = 3, then 3 * 4/2 = 6; i = 0 skips the loop and gives 1.
    for (std::int32_t m = 1; m <= i; ++m)
        c = c * (j - i + m) / m;
    return c;
}

// Repeated multiplication takes the negative base polyfit passes (-mx); k = 0 gives 1.
double power(double x, std::int32_t k)
{
    double r = 1.0;
    for (std::int32_t m = 0; m < k; ++m)
        r *= x;
    return r;
}

// x^i as plain text and as report text.
std::string powertext(std::int32_t i, bool html)
{
    if (i == 1)
        return "x";
    return html ? "x<sup>" + std::to_string(i) + "</sup>" : "x^" + std::to_string(i);
}

} // namespace

// The caller sizes work for n points and order + 1 coefficients, and a for index order + 1. stats
// is written only after a successful decomposition, and its values belong to the standardised
// data.
bool polyfit(const TarrayE& x, const TarrayE& y, std::int32_t n, std::int32_t order, TarrayE& a,
             curvefit::Workspace& work, bool quiet, curvefit::SvdFit* stats)
{
    const std::int32_t ma = order + 1;
    const double mx = meanOf(x, n), my = meanOf(y, n);
    double ss = 0.0;
    for (std::int32_t i = 1; i <= n; ++i)
        ss += (x[i] - mx) * (x[i] - mx);
    const double sx = std::sqrt(ss / (n - 1));
    // The negated test also catches NaN, as from 0/0 when n is 1. allEqual is asked as well
    // because a rounded mean can give identical x values a tiny spread above zero.
    if (!(sx > 0.0) || allEqual(x, n))
        return false;
    // High powers of raw x differ enormously in size (2000^5 is 3.2e16), which would make the
    // design columns badly scaled; standardised x keeps them comparable.
    for (std::int32_t i = 1; i <= n; ++i) {
        work.xs[i] = (x[i] - mx) / sx;
        work.ys[i] = y[i] - my;
    }
    const curvefit::SvdFit f = curvefit::svdfit(work.xs, work.ys, n, a, ma, work, quiet);
    if (f.failed)
        return false;
    if (stats)
        *stats = f;
    // Back to the x scale: ((x - mx)/sx)^j expanded binomially, fold by fold.
    for (std::int32_t j = 1; j <= order; ++j)
        a[j + 1] /= power(sx, j);
    // Ascending j matters: a[j + 1] is changed only by higher orders, so it is still the
    // unexpanded coefficient when its turn comes. With mx = 2, sx = 1 and coefficients 0, 0, 1,
    // the step j = 2 adds 4 to a[1] and -4 to a[2], giving x^2 - 4x + 4.
    for (std::int32_t j = 1; j <= order; ++j)
        for (std::int32_t i = 0; i < j; ++i)
            a[i + 1] += binomial(j, i) * a[j + 1] * power(-mx, j - i);
    // Undoes the centring of y, which shifts the constant term alone.
    a[1] += my;
    return true;
}

double polyvalue(const TarrayE& a, std::int32_t order, double t)
{
    double v = 0.0, tj = 1.0;
    // tj holds t^j on entry to each pass. For 1.5, -2, 0.25 at t = 2 the sum is 1.5 - 4 + 1 =
    // -1.5.
    for (std::int32_t j = 0; j <= order; ++j) {
        v += a[j + 1] * tj;
        tj *= t;
    }
    return v;
}

std::string equationtext(const TarrayE& a, std::int32_t order, bool html)
{
    std::string text = base::formatGeneral(a[1], 4);
    // The text grows leftwards, so the sign test looks at a[i], the coefficient that begins the
    // text so far; a negative one brings its own minus. From 1.5, -2, 0.25 the passes give
    // "-2x+1.5", then "0.25x^2-2x+1.5".
    for (std::int32_t i = 1; i <= order; ++i)
        text = base::formatGeneral(a[i + 1], 4) + powertext(i, html) + (a[i] < 0.0 ? "" : "+") + text;
    return text;
}

std::string check(const curvefit::Pairs& pairs, std::int32_t order)
{
    if (!kOrder.contains(order))
        return kOrder.refusal(order);
    // k + 1 coefficients leave no residual degree of freedom on k + 1 points:
    // the curve passes through every point whatever the data.
    if (pairs.n <= order + 1)
        return "Need at least " + std::to_string(order + 2) + " value pairs for order " + std::to_string(order);
    return {};
}

Fit fit(const curvefit::Pairs& pairs, std::int32_t order)
{
    Fit out;
    out.order = order;
    out.n = pairs.n;
    const std::int32_t n = pairs.n, k = order;
    // One slot beyond the k + 1 coefficients, since index 0 is unused.
    out.a.assign(static_cast<std::size_t>(k) + 2, 0.0);
    out.error = check(pairs, order);
    if (!out.error.empty())
        return out;
    curvefit::Workspace work;
    work.size(n, k + 1);
    curvefit::SvdFit s;
    bool fitted = false;
    out.error = base::firstError([&] { fitted = polyfit(pairs.x, pairs.y, n, order, out.a, work, false, &s); },
                                 base::FirstError::kept);
    if (!fitted) {
        if (out.error.empty()) // x without spread: the selection check refuses it first
            out.error = curvefit::kIdenticalX;
        return out;
    }
    out.chi2 = s.chisq;
    // k + 1 coefficients and the error variance.
    out.aicc = curvefit::akaikecorrected(s.chisq, n, k + 2);
    out.aic = curvefit::akaike(s.chisq, n, k + 2);
    // All y equal: R^2 and F are 0/0.
    const bool flat = allEqual(pairs.y, n);
    // F and p stay NaN along with R^2 when y is flat.
    if (!flat)
        out.r2 = s.r2;
    const std::int32_t df1 = k, df2 = n - k - 1;
    if (df2 > 0 && !flat) {
        // A perfect fit has no residual variance to divide by, so p is set to 0 and F stays NaN.
        if (s.chisq == 0.0) {
            out.p = 0.0;
        } else {
            out.F = s.F;
            // The upper tail of the F distribution through the incomplete beta function. With k =
            // 2, n = 10 and F = 3.5, df2 is 7 and the argument 7/(7 + 7) = 0.5, so p = 0.5^3.5,
            // about 0.088.
            out.p = numlib::incbeta(df2 / 2.0, df1 / 2.0, df2 / (df2 + df1 * s.F));
        }
    }
    out.chi2Label = numlib::num(out.chi2);
    out.aiccLabel = numlib::num(out.aicc);
    out.r2Label = numlib::num(out.r2);
    out.FLabel = numlib::num(out.F);
    out.pLabel = numlib::num(out.p);
    out.equation = equationtext(out.a, order);
    return out;
}

Bootstrap bootresult(curvefit::Replicates& replicates, const Fit& fit)
{
    return curvefit::bootresult(replicates, fit.a, fit.order + 1);
}

Bootstrap bootstrap(const curvefit::Pairs& pairs, const Fit& fit, const base::ProgressCallback& progress,
                    const curvefit::Refit& refit)
{
    const std::int32_t order = fit.order, np = order + 1, n = pairs.n;
    // polyfit writes its standardised data into the workspace, so each refit made here owns one
    // and concurrent refits don't overwrite each other. A resample that drew a single x value
    // throughout comes back false, quietly.
    const curvefit::RefitMaker polyrefit = [order, np, n] {
        auto work = std::make_shared<curvefit::Workspace>();
        work->size(n, np);
        return [work, order](const TarrayE& x, const TarrayE& y, std::int32_t m, TarrayE& a) {
            return polyfit(x, y, m, order, a, *work, true);
        };
    };
    const curvefit::RefitMaker given = [&refit] { return refit; };
    const curvefit::CurveAt curve = [order](const TarrayE& a, double t) { return polyvalue(a, order, t); };
    curvefit::Replicates r = curvefit::bootstrap(pairs, np, refit ? given : polyrefit, curve, progress);
    return bootresult(r, fit);
}

Result finish(const curvefit::Pairs& pairs, Fit fit, Bootstrap boot, bool bootstrapAsked)
{
    Result r;
    r.fit = std::move(fit);
    r.boot = bootstrapAsked ? std::move(boot) : Bootstrap{};
    // A failed fit keeps its error but gets no curve or grid.
    if (!r.fit.error.empty())
        return r;
    const Fit& f = r.fit;
    const std::int32_t k = f.order;
    r.t = curvefit::curveabscissae(pairs.minx, pairs.maxx);
    r.curve.assign(r.t.size(), 0.0);
    for (std::int32_t l = 1; l <= curvefit::kCurvePoints; ++l)
        r.curve[l] = polyvalue(f.a, k, r.t[l]);
    r.grid.reserve(static_cast<std::size_t>(pairs.n));
    for (std::int32_t i = 1; i <= pairs.n; ++i) {
        const double fx = polyvalue(f.a, k, pairs.x[i]);
        r.grid.push_back({base::formatGeneral(pairs.x[i], 15), base::formatGeneral(pairs.y[i], 15), numlib::num(fx, 6),
                          numlib::num(pairs.y[i] - fx, 6)});
    }
    return r;
}

Result compute(const curvefit::Pairs& pairs, const Options& options, const base::ProgressCallback& progress)
{
    Fit f = fit(pairs, options.order);
    Bootstrap b;
    // f is still needed by finish, so it is moved only after the bootstrap has read it.
    if (f.error.empty() && options.bootstrap)
        b = bootstrap(pairs, f, progress);
    return finish(pairs, std::move(f), std::move(b), options.bootstrap);
}

std::string report(const Result& r)
{
    const Fit& f = r.fit;
    if (!f.error.empty())
        return kFailedReport;
    const std::int32_t k = f.order;
    numlib::ReportWriter w;
    w.text("<b>Polynomial regression, order " + std::to_string(k) + "</b><br><br>");
    w.text("<b>chi<sup>2</sup>:</b>").tab(100).text(f.chi2Label + "<br>");
    w.text("<b>Akaike ICc:</b>").tab(100).text(f.aiccLabel + "<br>");
    w.text("<b>Akaike IC:</b>").tab(100).text(numlib::num(f.aic));
    w.text("<br><b>R<sup>2</sup>:</b>").tab(100).text(f.r2Label + "<br>");
    w.text("<b><i>F</i>:</b>").tab(100).text(f.FLabel + "<br>");
    w.text("<b><i>p</i>:</b>").tab(100).text(f.pLabel + "<br><br>");
    const bool intervals = r.boot.complete();
    for (std::int32_t i = 0; i <= k; ++i) {
        w.text("<b>a<sub>" + std::to_string(i) + "</sub>:</b>").tab(100).text(numlib::num(f.a[i + 1], 6));
        if (intervals) {
            // Intervals count from 0 while coefficients count from 1, hence i here and i + 1
            // above.
            const curvefit::Interval& c = r.boot.intervals[static_cast<std::size_t>(i)];
            w.tab(200).text("(" + numlib::num(c.lo, 6) + ", " + numlib::num(c.hi, 6) + ")");
        }
        w.text("<br>");
    }
    w.text("<br><b>Equation:</b> " + equationtext(f.a, k, true) + "<br>");
    return w.str();
}

} // namespace model::polynomial
