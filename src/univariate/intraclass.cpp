/*
 * Splits the variation of a cases-by-raters table into mean squares and builds six intraclass
 * correlations from them, with 95 % limits. compute takes the sums of squares from twowaynorep,
 * turns them into Line records and fills icc in the order report prints it, so the index ties the
 * two together. Quotients of mean squares go through ratio, whose NaN carries through the later
 * arithmetic instead of stopping it.
 */
#include "univariate/intraclass.h"

#include "numlib/finv.h"
#include "numlib/reportwriter.h"

#include <cmath>
#include <limits>

namespace univariate::intraclass {

namespace {

constexpr double kNA = std::numeric_limits<double>::quiet_NaN();

// a / b, or NaN when b is 0.
double ratio(double a, double b)
{
    return b == 0.0 ? kNA : a / b;
}

// The area 0.025 on each side leaves 95 % between the limits. For models 1 and 3, compute divides
// an F ratio by this quantile for the lower bound and multiplies for the upper one, with the
// degrees of freedom swapped.
double Q(double d1, double d2)
{
    return numlib::finv(d1, d2, 0.025);
}

Line line(double ss, int df)
{
    return {ss, ss / df, df};
}

// ICC(x,1) and ICC(x,k) limits from the F bounds of models 1 and 3.
void limitsFromF(double FL, double FU, double k, Coefficient& single, Coefficient& average)
{
    // With k = 3 and FL = 4 the single-measure limit is 3 / 6 = 0.5 and the average-measures limit
    // 1 - 1 / 4 = 0.75.
    single.lower = ratio(FL - 1.0, FL + k - 1.0);
    single.upper = ratio(FU - 1.0, FU + k - 1.0);
    average.lower = 1.0 - ratio(1.0, FL);
    average.upper = 1.0 - ratio(1.0, FU);
}

// The average-measures limit from a single-measure one.
double averaged(double L, double k)
{
    // Spearman-Brown step from one rating to the mean of k: L = 0.5 with k = 3 gives 1.5 / 2 =
    // 0.75, the value limitsFromF reaches directly.
    return ratio(k * L, (k - 1.0) * L + 1.0);
}

} // namespace

Result compute(const Table& t)
{
    Result r;
    const twowaynorep::Sums s = twowaynorep::sums(t);
    if (twowaynorep::zeroError(s)) {
        r.error = twowaynorep::kZeroError;
        return r;
    }
    const int n = t.rows, k = t.cols;
    r.raters = line(s.cols, k - 1);
    r.cases = line(s.rows, n - 1);
    r.resid = line(s.error, (n - 1) * (k - 1));
    // Within cases pools raters and residual, so its degrees of freedom are the sum of theirs: 6
    // cases and 4 raters give 18 = 3 + 15.
    r.within = line(s.total - s.rows, n * k - n);
    r.total = {s.total, 0.0, n * k - 1};
    const double R = r.cases.ms, C = r.raters.ms, E = r.resid.ms, W = r.within.ms;
    const double dn = n, dk = k;
    r.Fraters = ratio(C, E);
    r.Fcases = ratio(R, E);

    auto& c = r.icc;
    c[0].icc = ratio(R - W, R + (dk - 1.0) * W);
    c[1].icc = ratio(R - W, R);
    c[2].icc = ratio(R - E, R + (dk - 1.0) * E + dk * (C - E) / dn);
    c[3].icc = ratio(R - E, R + (C - E) / dn);
    c[4].icc = ratio(R - E, R + (dk - 1.0) * E);
    c[5].icc = ratio(R - E, R);

    // Model 1.
    const double F1 = ratio(R, W);
    limitsFromF(ratio(F1, Q(dn - 1.0, dn * (dk - 1.0))), F1 * Q(dn * (dk - 1.0), dn - 1.0), dk, c[0], c[1]);

    // Model 2, with Satterthwaite-style degrees of freedom v.
    const double rho = c[2].icc;
    // b and cc - a are the weighted rater and residual terms of the Satterthwaite formula, both
    // multiplied by n (1 - rho) / E. The common factor cancels in v, and no division by 1 - rho is
    // needed when rho is 1.
    const double a = dk * rho, b = a * ratio(C, E), cc = dn * ((dk - 1.0) * rho + 1.0);
    r.v = ratio((dk - 1.0) * (dn - 1.0) * (b + cc - a) * (b + cc - a), (dn - 1.0) * b * b + (cc - a) * (cc - a));
    const double Fs = Q(dn - 1.0, r.v), Gs = Q(r.v, dn - 1.0);
    const double D = dk * C + (dk * dn - dk - dn) * E;
    c[2].lower = ratio(dn * (R - Fs * E), Fs * D + dn * R);
    c[2].upper = ratio(dn * (Gs * R - E), D + dn * Gs * R);
    c[3].lower = averaged(c[2].lower, dk);
    c[3].upper = averaged(c[2].upper, dk);

    // Model 3.
    const double F3 = ratio(R, E);
    limitsFromF(ratio(F3, Q(dn - 1.0, (dn - 1.0) * (dk - 1.0))), F3 * Q((dn - 1.0) * (dk - 1.0), dn - 1.0), dk, c[4],
                c[5]);
    return r;
}

std::string report(const Result& r)
{
    if (!r.error.empty())
        return {};
    numlib::ReportWriter w;
    // The first stop leaves room for the longest row label, "Between raters:" in bold.
    w.text("<b>ANOVA table</b><br><b>").tab(140).text("Sum of sqrs").tab(240).text("df").tab(290);
    w.text("Mean square").tab(390).text("<i>F</i></b><br>");
    // Leaves the line open, so that the caller can still append an F value at stop 390 before the
    // break.
    const auto row = [&w](const char* label, const Line& l, bool ms) {
        w.text(label).tab(140).num(l.ss, 6).tab(240).text(std::to_string(l.df));
        if (ms)
            w.tab(290).num(l.ms, 6);
    };
    row("<b>Between raters:</b>", r.raters, true);
    w.tab(390).num(r.Fraters, 4).br();
    row("<b>Between cases:</b>", r.cases, true);
    w.tab(390).num(r.Fcases, 4).br();
    row("<b>Within cases:</b>", r.within, true);
    w.br();
    row("<b>Residual:</b>", r.resid, true);
    w.br();
    row("<b>Total:</b>", r.total, false);
    w.br().br();
    w.tab(330).text("<b>95% confidence</b><br>");
    const auto coefficient = [&w](const char* model, const char* measure, const char* name, const Coefficient& c) {
        w.text("<b>").text(model).tab(80).text(measure).tab(160).text(name).text("</b>").tab(250).num(c.icc, 4);
        w.tab(330).text("[").num(c.lower, 4).text(", ").num(c.upper, 4).text("]");
    };
    coefficient("Model 1", "Individual", "ICC(1,1)", r.icc[0]);
    w.br();
    coefficient("", "Mean", "ICC(1,k)", r.icc[1]);
    w.br();
    w.text("<font color=\"claBrown\">");
    coefficient("Model 2", "Individual", "ICC(2,1)", r.icc[2]);
    w.text("</font>").br();
    coefficient("", "Mean", "ICC(2,k)", r.icc[3]);
    w.br();
    coefficient("Model 3", "Individual", "ICC(3,1)", r.icc[4]);
    w.br();
    coefficient("", "Mean", "ICC(3,k)", r.icc[5]);
    w.br();
    return std::move(w).str();
}

} // namespace univariate::intraclass
