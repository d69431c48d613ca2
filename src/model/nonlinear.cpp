/*
 * Fits one of ten curves to paired values, with optional bootstrap intervals, and prepares the
 * texts to show. compute calls fit, then bootstrap if it is asked for and the fit has no error,
 * then finish. Both fit and bootstrap go through start, which solves or estimates the parameters,
 * and refine, which improves them where start has no closed form. The meaning of a to d is set by
 * funcs, and start and equationtitle must agree with it. Refused data comes back as a message,
 * while failed arithmetic throws NumericError.
 */
#include "model/nonlinear.h"

#include "base/format.h"
#include "base/messages.h"
#include "numlib/descstat.h"
#include "numlib/levenberg.h"
#include "numlib/linalg.h"
#include "numlib/numcore.h"
#include "numlib/reportwriter.h"

#include <atomic>
#include <cmath>
#include <memory>
#include <utility>

namespace model::nonlinear {

using curvefit::allEqual;
using curvefit::meanOf;

namespace {

// Throws for zero, negative, NaN and infinite arguments, so that no bad transformed value reaches
// a line fit.
double checkedLog(double v)
{
    if (!(v > 0.0) || !std::isfinite(v))
        throw numlib::NumericError(numlib::kInvalidOperation);
    return std::log(v);
}

double checkedDiv(double a, double b)
{
    if (b == 0.0)
        throw numlib::NumericError(numlib::kDivisionByZero);
    return a / b;
}

// Catches overflow and NaN that the checked helpers do not see, such as the exp of a large
// intercept.
void requireFinite(const Params& p)
{
    for (double v : {p.a, p.b, p.c, p.d})
        if (!std::isfinite(v))
            throw numlib::NumericError(numlib::kInvalidOperation);
}

// The straight line of Y on X over 1..n: null when fitted, else why not.
const char* line(const TarrayE& X, const TarrayE& Y, std::int32_t n, bool zero, double& intercept, double& slope)
{
    const TarrayE nosig;
    double siga = 0.0, sigb = 0.0, chi2 = 0.0, q = 0.0;
    bool failed = false;
    numlib::linefit(X, Y, n, nosig, 0, intercept, slope, siga, sigb, chi2, q, zero, failed);
    if (failed)
        return curvefit::kIdenticalX;
    if (!std::isfinite(intercept) || !std::isfinite(slope))
        return numlib::kInvalidOperation;
    return nullptr;
}

bool any(const TarrayE& v, std::int32_t n, bool (*test)(double))
{
    for (std::int32_t i = 1; i <= n; ++i)
        if (test(v[i]))
            return true;
    return false;
}

// Parameters levmarfit adjusts; 0 for the closed forms.
std::int32_t lmcount(std::int32_t eq, bool zero)
{
    // Linear and Quadratic fall to 0, which makes refine leave the solution of start as it is. The
    // other counts refer to the leading entries of par there, in the order a, b, c, d.
    switch (eq) {
    case Power:
    case Exponential:
        return zero ? 2 : 3;
    case Michaelis:
        return 2;
    case Hill:
        return zero ? 3 : 4;
    case Bertalanffy:
    case Logistic:
    case Gompertz:
    case Gaussian:
        return 3;
    default:
        return 0;
    }
}

std::string g5(double v)
{
    return base::formatGeneral(v, 5);
}

// " + v" for v > 0, else " - (-v)": the constant of a title.
std::string constant(double v)
{
    return v > 0.0 ? " + " + g5(v) : " - " + g5(-v);
}

} // namespace

double funcs(std::int32_t eq, bool zero, const Params& p, double x)
{
    switch (eq) {
    case Linear:
        return zero ? p.a * x : p.a * x + p.b;
    case Quadratic:
        return zero ? p.a * x * x + p.b * x : p.a * x * x + p.b * x + p.c;
    case Power:
        return zero ? p.a * numlib::realpower(x, p.b) : p.a * numlib::realpower(x, p.b) + p.c;
    case Exponential:
        return zero ? p.a * std::exp(p.b * x) : p.a * std::exp(p.b * x) + p.c;
    case Bertalanffy:
        return p.a * (1.0 - p.b * std::exp(-p.c * x));
    case Michaelis:
        // A zero denominator gives MISSING instead of an infinity: fit throws when this happens at
        // a data point but keeps it in the drawn curve.
        return p.b + x == 0.0 ? MISSING : p.a * x / (p.b + x);
    case Logistic:
        return p.a / (p.b * std::exp(-p.c * x) + 1.0);
    case Gompertz:
        return p.a * std::exp(p.b * std::exp(p.c * x));
    case Gaussian:
        return p.a * std::exp(-(x - p.b) * (x - p.b) / (2.0 * p.c * p.c));
    case Hill: {
        // (b/x)^c equals (x/b)^-c, the form in the title, which is why finish and equationtitle
        // show -c.
        const double s = numlib::realpower(p.b / x, p.c) + 1.0;
        return zero ? p.a / s : p.d + (p.a - p.d) / s;
    }
    default:
        return 0.0;
    }
}

std::int32_t paramcount(std::int32_t eq, bool zero)
{
    switch (eq) {
    case Linear:
    case Michaelis:
        return zero && eq == Linear ? 1 : 2;
    case Quadratic:
    case Power:
    case Exponential:
        return zero ? 2 : 3;
    case Hill:
        return zero ? 3 : 4;
    default:
        return 3;
    }
}

// Estimates parameters from a line through transformed data, or directly for Linear, Quadratic and
// Gaussian. Returns null on success, else the message. A replicate skips the sign and zero checks,
// so bad values there surface as a NumericError, and its s still holds the extremes of the whole
// data.
const char* start(std::int32_t eq, bool zero, const TarrayE& x, const TarrayE& y, std::int32_t n, const Scales& s,
                  bool replicate, double mainB, Params& p, curvefit::Workspace& work)
{
    TarrayE& X = work.xs;
    TarrayE& Y = work.ys;
    double icpt = 0.0, slope = 0.0;
    const auto negative = [](double v) { return v < 0.0; };
    switch (eq) {
    case Linear:
        if (const char* failed = line(x, y, n, zero, icpt, slope))
            return failed;
        p.a = slope;
        p.b = zero ? 0.0 : icpt;
        break;
    case Quadratic: {
        TarrayE coef(4, 0.0);
        if (curvefit::svdfit(x, y, n, coef, 3, work, true, zero).failed)
            return numlib::kSvdNotConverged;
        // coef runs from the constant upwards: coef[1] is the constant, coef[3] the factor of x^2.
        p.a = coef[3];
        p.b = coef[2];
        p.c = coef[1];
        break;
    }
    case Power:
    case Exponential: {
        const bool power = eq == Power;
        if (!replicate && power && (any(x, n, negative) || any(y, n, negative)))
            return kNegativeValues;
        if (!replicate && !power && any(y, n, negative))
            return kNegativeY;
        for (std::int32_t i = 1; i <= n; ++i) {
            // Power becomes ln y = ln a + b ln x and Exponential ln y = ln a + b x. The added 1e-9
            // lets a zero through, as about -20.7.
            X[i] = power ? checkedLog(x[i] + 1e-9) : x[i];
            Y[i] = checkedLog(y[i] + 1e-9);
        }
        // The line keeps its intercept even with zero set, because here it is ln a; zero concerns
        // only c, which starts at 0.
        if (const char* failed = line(X, Y, n, false, icpt, slope))
            return failed;
        p.a = std::exp(icpt);
        p.b = slope;
        p.c = 0.0;
        break;
    }
    case Bertalanffy:
        for (std::int32_t i = 1; i <= n; ++i) {
            // From y = a(1 - b exp(-cx)) follows ln(1 - y/a) = ln b - cx. With a at 1.001 times
            // the largest y, that point gives the logarithm of about 0.001 instead of 0. x is
            // divided by maxx, so the slope must be too: slope -3 with maxx 50 gives c = 0.06.
            X[i] = checkedDiv(x[i], s.maxx);
            Y[i] = checkedLog(1.0 - checkedDiv(y[i], 1.001 * s.maxy));
        }
        if (const char* failed = line(X, Y, n, false, icpt, slope))
            return failed;
        p.a = 1.001 * s.maxy;
        p.b = std::exp(icpt);
        p.c = -slope / s.maxx;
        break;
    case Michaelis: {
        if (!replicate && any(x, n, [](double v) { return v == 0.0; }))
            return kZeroX;
        for (std::int32_t i = 1; i <= n; ++i) {
            X[i] = checkedDiv(y[i], x[i]);
            Y[i] = y[i];
        }
        // The curve rearranges to y = a - b(y/x), a line of Y on X. The points (2, 5) and (8, 8)
        // give means 1.75 and 6.5, suu 1.125, svv 4.5 and suv -2.25, so b = 22.5 / 11.25 = 2 and a
        // = 6.5 + 2 * 1.75 = 10.
        const double ub = meanOf(X, n), vb = meanOf(Y, n);
        double suu = 0.0, svv = 0.0, suv = 0.0;
        for (std::int32_t i = 1; i <= n; ++i) {
            suu += (X[i] - ub) * (X[i] - ub);
            svv += (Y[i] - vb) * (Y[i] - vb);
            suv += (X[i] - ub) * (Y[i] - vb);
        }
        p.b = checkedDiv(ub * svv - vb * suv, vb * suu - ub * suv);
        p.a = vb + p.b * ub;
        break;
    }
    case Logistic:
    case Gompertz: {
        if (!replicate && any(y, n, negative))
            return kNegativeY;
        const double top = 1.001 * s.maxy;
        for (std::int32_t i = 1; i <= n; ++i) {
            X[i] = checkedDiv(x[i], s.maxx);
            // Logistic uses ln(a/y - 1) = ln b - cx, Gompertz ln(-ln(y/a)) = ln(-b) + cx with b
            // negative, hence the different signs below. top lies above the largest y because at y
            // = a both outer logarithms would be of 0, and the small constants let y = 0 through.
            if (eq == Logistic)
                Y[i] = checkedLog(checkedDiv(top, y[i] + (replicate ? 1e-9 : 1e-6)) - 1.0);
            else
                Y[i] = checkedLog(-checkedLog(checkedDiv(y[i], top) + 1e-9));
        }
        if (const char* failed = line(X, Y, n, false, icpt, slope))
            return failed;
        p.a = top;
        if (eq == Logistic) {
            p.b = std::exp(icpt);
            p.c = -slope / s.maxx;
        } else {
            p.b = -std::exp(icpt);
            p.c = slope / s.maxx;
        }
        break;
    }
    case Gaussian: {
        double sxy = 0.0, sy = 0.0;
        for (std::int32_t i = 1; i <= n; ++i) {
            sxy += x[i] * y[i];
            sy += y[i];
        }
        p.a = s.maxy;
        p.b = checkedDiv(sxy, sy);
        // The main fit's spread about its own centre with m - 1; a replicate's
        // about the main centre with m.
        const double centre = replicate ? mainB : p.b;
        double ss = 0.0;
        std::int32_t m = 0;
        for (std::int32_t i = 1; i <= n; ++i)
            if (y[i] > 0.0) {
                // Points with a positive y count equally, whatever their height. For x = 1, 2, 3
                // and y = 1, 2, 1 the centre is 2, ss is 2 and m is 3, so the main fit gets c =
                // sqrt(2 / 2) = 1. A single positive y makes its divisor 0 and throws.
                ss += (x[i] - centre) * (x[i] - centre);
                ++m;
            }
        p.c = std::sqrt(checkedDiv(ss, replicate ? m : m - 1));
        break;
    }
    case Hill: {
        // a holds the range for now and becomes the upper level at the end, when d is added.
        p.a = s.maxy - s.miny;
        p.d = zero ? 0.0 : s.miny;
        if (!replicate &&
            (any(x, n, [](double v) { return v <= 0.0; }) || any(y, n, [](double v) { return v <= 0.0; })))
            return kNonPositive;
        const double r = s.maxy - s.miny;
        for (std::int32_t i = 1; i <= n; ++i) {
            X[i] = checkedLog(x[i]);
            // The log odds of the height within the range are c ln x - c ln b. The factors 0.999
            // and 1.001 keep both parts above 0 at the extremes: with miny 10 and maxy 110, the
            // numerator at y = 10 and the denominator at y = 110 are each 0.0001. If miny equals
            // maxy, r is 0 and the division throws.
            Y[i] = checkedLog(
                checkedDiv(checkedDiv(y[i] - 0.999 * s.miny, r), 1.0 - checkedDiv(y[i] - 1.001 * s.miny, r)));
        }
        if (const char* failed = line(X, Y, n, false, icpt, slope))
            return failed;
        // The line crosses 0 where x = b, so ln b = -icpt / slope.
        p.b = std::exp(checkedDiv(-icpt, slope));
        // A replicate starts from the same exponent as the main fit.
        p.c = slope;
        p.a = p.a + p.d;
        break;
    }
    default:
        return numlib::kInvalidOperation;
    }
    requireFinite(p);
    return nullptr;
}

void refine(std::int32_t eq, bool zero, const TarrayE& x, const TarrayE& y, std::int32_t n, Params& p)
{
    const std::int32_t np = lmcount(eq, zero);
    if (np == 0)
        return;
    TarrayE par = {p.a, p.b, p.c, p.d};
    numlib::lmcontrolT control = numlib::lmcontroldefault;
    numlib::lmstatusT status;
    const bool drop = zero && (eq == Power || eq == Exponential || eq == Hill);
    numlib::levmarfit(np, par, x, y, n, eq, drop, control, status, 0);
    p.a = par[0];
    p.b = par[1];
    // c is forced to 0 where the constant is dropped, and d is read back just for the Hill curve
    // that has it; otherwise d keeps its value from start.
    p.c = (eq == Power || eq == Exponential) && zero ? 0.0 : par[2];
    if (eq == Hill && !zero)
        p.d = par[3];
    requireFinite(p);
}

Fit fit(const curvefit::Pairs& pairs, std::int32_t eq, bool zero)
{
    Fit f;
    f.eq = eq;
    f.zero = zero;
    const std::int32_t n = pairs.n;
    curvefit::Workspace work;
    work.size(n, 3);
    const Scales s{pairs.maxx, pairs.miny, pairs.maxy};
    if (const char* failed = start(eq, zero, pairs.x, pairs.y, n, s, false, 0.0, f.p, work)) {
        f.error = failed;
        return f;
    }
    refine(eq, zero, pairs.x, pairs.y, n, f.p);
    for (std::int32_t i = 1; i <= n; ++i) {
        const double v = funcs(eq, zero, f.p, pairs.x[i]);
        if (v == MISSING)
            throw numlib::NumericError(numlib::kDivisionByZero);
        if (!std::isfinite(v))
            throw numlib::NumericError(numlib::kInvalidOperation);
        f.rss += (pairs.y[i] - v) * (pairs.y[i] - v);
    }
    const double ybar = meanOf(pairs.y, n);
    double sst = 0.0;
    for (std::int32_t i = 1; i <= n; ++i)
        sst += (pairs.y[i] - ybar) * (pairs.y[i] - ybar);
    // Equal y values make sst 0, so r2 then keeps its initial value instead of dividing by 0.
    if (!allEqual(pairs.y, n))
        f.r2 = 1.0 - f.rss / sst;
    f.k = paramcount(eq, zero);
    // The model's parameters and the error variance.
    f.aicc = curvefit::akaikecorrected(f.rss, n, f.k + 1);
    f.t = curvefit::curveabscissae(pairs.minx, pairs.maxx);
    f.curve.assign(f.t.size(), 0.0);
    for (std::int32_t l = 1; l <= curvefit::kCurvePoints; ++l) {
        const double v = funcs(eq, zero, f.p, f.t[l]);
        // MISSING is let through here, so a pole of the Michaelis curve within the drawn range
        // does not end the fit.
        if (v != MISSING && !std::isfinite(v))
            throw numlib::NumericError(numlib::kInvalidOperation);
        f.curve[l] = v;
    }
    return f;
}

std::array<bool, 4> shownparams(std::int32_t eq, bool zero)
{
    switch (eq) {
    case Linear:
        return {true, !zero, false, false};
    case Quadratic:
    case Power:
    case Exponential:
        return {true, true, !zero, false};
    case Michaelis:
        return {true, true, false, false};
    case Hill:
        return {true, true, true, !zero};
    default:
        return {true, true, true, false};
    }
}

std::string equationtitle(std::int32_t eq, bool zero, const Params& p)
{
    const std::string a = g5(p.a), b = g5(p.b), c = g5(p.c);
    std::string t = "y = ";
    switch (eq) {
    case Linear:
        t += a + "x";
        if (!zero && p.b != 0.0)
            t += p.b > 0.0 ? " + " + b : " - " + g5(-p.b);
        break;
    case Quadratic:
        t += a + "x^2";
        if (p.b != 0.0)
            t += (p.b > 0.0 ? " + " + b : " - " + g5(-p.b)) + "x";
        if (!zero)
            t += constant(p.c);
        break;
    case Power:
        t += a + "x^" + b;
        if (!zero)
            t += constant(p.c);
        break;
    case Exponential:
        t += a + "*exp(" + b + "x)";
        if (!zero)
            t += constant(p.c);
        break;
    case Bertalanffy:
        t += a + "*(1 " + (p.b > 0.0 ? "- " + b : "+ " + g5(-p.b)) + "*exp(-" + c + "x))";
        break;
    case Michaelis:
        t += a + "x / (" + b + " + x)";
        break;
    case Logistic:
        t += a + " / (1 " + (p.b > 0.0 ? "+ " + b : "- " + g5(-p.b)) + "*exp(" +
             (p.c > 0.0 ? "-" + c : "+" + g5(-p.c)) + "x))";
        break;
    case Gompertz:
        t += a + "*exp(" + b + "*exp(" + c + "x))";
        break;
    case Gaussian:
        t += a + "*exp(-((x " + (p.b > 0.0 ? "- " + b : "+ " + g5(-p.b)) + ")^2) / (2*" + g5(p.c * p.c) + "))";
        break;
    case Hill:
        t += zero ? a : g5(p.d) + " + (" + a + "-" + g5(p.d) + ")";
        // The exponent is printed as -c to match (b/x)^c in funcs: c = 2 gives (x/b)^-2.
        t += " / (1+(x/" + b + ")^" + g5(-p.c) + ")";
        break;
    default:
        break;
    }
    return t;
}

Bootstrap bootresult(curvefit::Replicates& replicates, const Fit& fit)
{
    // The leading 0.0 fills the unused element 0, so that a to d sit at 1..4 as in the output of a
    // refit.
    return curvefit::bootresult(replicates, {0.0, fit.p.a, fit.p.b, fit.p.c, fit.p.d}, 4);
}

Bootstrap bootstrap(const curvefit::Pairs& pairs, const Fit& fit, const base::ProgressCallback& progress)
{
    const Scales s{pairs.maxx, pairs.miny, pairs.maxy};
    const std::int32_t eq = fit.eq, n = pairs.n;
    const bool zero = fit.zero;
    const double mainB = fit.p.b;
    // A failed decomposition is told once, after the run.
    std::atomic<bool> svdFailed = false;
    // Each refit made gets its own workspace, since start overwrites the arrays in it. The shared
    // pointer keeps it alive in copies of the function. Other locals are captured by reference, so
    // a refit must not be kept beyond this call.
    const curvefit::RefitMaker makeRefit = [&] {
        auto work = std::make_shared<curvefit::Workspace>();
        work->size(n, 3);
        return [&, work](const TarrayE& x, const TarrayE& y, std::int32_t m, TarrayE& out) {
            Params q;
            if (start(eq, zero, x, y, m, s, true, mainB, q, *work)) {
                // The only message start can return for Quadratic is the failed decomposition, so
                // the model alone identifies it.
                if (eq == Quadratic)
                    svdFailed = true;
                return false;
            }
            refine(eq, zero, x, y, m, q);
            out[1] = q.a;
            out[2] = q.b;
            out[3] = q.c;
            out[4] = q.d;
            return true;
        };
    };
    const curvefit::CurveAt curve = [eq, zero](const TarrayE& q, double t) {
        return funcs(eq, zero, Params{q[1], q[2], q[3], q[4]}, t);
    };
    curvefit::Replicates r = curvefit::bootstrap(pairs, 4, makeRefit, curve, progress);
    if (svdFailed)
        base::showError(numlib::kSvdNotConverged);
    return bootresult(r, fit);
}

Result finish(Fit fit, Bootstrap boot, bool bootstrapAsked)
{
    Result r;
    r.fit = std::move(fit);
    r.boot = bootstrapAsked ? std::move(boot) : Bootstrap{};
    const Fit& f = r.fit;
    // After a refusal only fit, with its message, and boot are filled; the texts stay as
    // constructed.
    if (!f.error.empty())
        return r;
    const bool hill = f.eq == Hill;
    r.shown = shownparams(f.eq, f.zero);
    r.values = {numlib::num(f.p.a), numlib::num(f.p.b), numlib::num(hill ? -f.p.c : f.p.c), numlib::num(f.p.d)};
    if (r.boot.complete())
        for (std::size_t i = 0; i < 4; ++i) {
            if (!r.shown[i])
                continue;
            curvefit::Interval iv = r.boot.intervals[i];
            // Changing the sign swaps the ends: (1.5, 2.5) for c becomes (-2.5, -1.5) for -c.
            if (hill && i == 2) // the interval of the shown exponent -c
                iv = {-iv.hi, -iv.lo};
            r.intervals[i] = "(" + numlib::num(iv.lo, 4) + ", " + numlib::num(iv.hi, 4) + ")";
        }
    r.aicLabel = numlib::num(f.aicc);
    r.R2Label = numlib::num(f.r2, 4);
    r.title = equationtitle(f.eq, f.zero, f.p);
    return r;
}

Result compute(const curvefit::Pairs& pairs, const Options& options, const base::ProgressCallback& progress)
{
    Fit f = fit(pairs, options.model, options.zero);
    Bootstrap b;
    if (f.error.empty() && options.bootstrap)
        b = bootstrap(pairs, f, progress);
    return finish(std::move(f), std::move(b), options.bootstrap);
}

} // namespace model::nonlinear
