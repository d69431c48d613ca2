/*
 * Tests whether two samples of counts have equal Shannon H and equal Simpson D. check and
 * checkCounts turn away unsuitable input and are meant to pass before compute, which does not
 * repeat them. compute reduces each sample to its total, indices and variances with plugin, then
 * feeds the two reductions to ttest once per index. report turns the two tests into HTML.
 */
#include "diversity/divttest.h"

#include "base/refusals.h"
#include "diversity/diversity.h"
#include "numlib/reportwriter.h"
#include "numlib/specfun.h"

#include <cmath>
#include <limits>

namespace diversity::divttest {

using alpha::shown;

namespace {

// plugin and ttest fill their results by position, so the order of the fields here and in Test
// matters.
struct Plugin {
    double N = 0.0, H = 0.0, varH = 0.0, D = 0.0, varD = 0.0;
};

// The plug-in H and D of one sample with their variances; a sample summing
// to 0 gives NaN throughout.
Plugin plugin(const TarrayE& x)
{
    Plugin s;
    for (std::size_t i = 1; i < x.size(); ++i)
        s.N += x[i];
    const double N = s.N;
    double sumxlnx = 0.0, sumxln2 = 0.0, sump2 = 0.0, sump3 = 0.0;
    double S = 0.0;
    for (std::size_t i = 1; i < x.size(); ++i) {
        // Needs the complete total, hence the separate loop before. Zero counts are skipped, as
        // their logarithm does not exist, and do not add to S. In an all-zero sample p is 0/0, a
        // NaN, which the negated test skips too.
        const double p = x[i] / N;
        if (!(p > 0.0))
            continue;
        const double lx = std::log(x[i]);
        ++S;
        s.H -= p * std::log(p);
        sumxlnx += x[i] * lx;
        sumxln2 += x[i] * lx * lx;
        sump2 += p * p;
        sump3 += p * p * p;
    }
    if (!(N > 0.0)) {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        return {N, nan, nan, nan, nan};
    }
    // Logarithms of the counts serve as well as those of p: they differ by the constant ln N,
    // which cancels in a variance. Counts 2 and 2 give 0 for the first term and 1 / 32 for the
    // second.
    s.varH = (sumxln2 - sumxlnx * sumxlnx / N) / (N * N) + (S - 1.0) / (2.0 * N * N);
    s.D = sump2;
    s.varD = (4.0 * N * (N - 1.0) * (N - 2.0) * sump3 + 2.0 * N * (N - 1.0) * sump2 -
              2.0 * N * (N - 1.0) * (2.0 * N - 3.0) * sump2 * sump2) /
             (N * N * (N - 1.0) * (N - 1.0));
    return s;
}

// Each variance is already that of the index, so the two are added without dividing by the sample
// sizes; N1 and N2 enter the degrees of freedom only.
Test ttest(double I1, double V1, double N1, double I2, double V2, double N2)
{
    Test t{I1, I2, V1, V2};
    const double V = V1 + V2;
    // Written as a negation so that a NaN variance, as from a sample summing to 0, also ends here.
    if (!(V > 0.0)) {
        t.failed = true;
        return t;
    }
    t.t = (I1 - I2) / std::sqrt(V);
    // Variances of 0.04 and 0.04 with totals of 20 and 20 give 0.0064 / 0.00016 = 40.
    t.df = V * V / (V1 * V1 / N1 + V2 * V2 / N2);
    // The two-sided probability of Student's t as an incomplete beta function; t = 0 makes the
    // last argument 1 and p = 1.
    t.p = numlib::incbeta(t.df / 2.0, 0.5, t.df / (t.df + t.t * t.t));
    return t;
}

} // namespace

std::string check(std::int32_t ncolumns, std::int32_t n1, std::int32_t n2)
{
    // Comes first, because the caller passes 0 as the size of a column that does not exist, and
    // the message should then be about the columns.
    if (ncolumns != 2)
        return base::kTwoColumns;
    if (n1 < 3 || n2 < 3)
        return kThreeValues;
    return {};
}

std::string checkCounts(const Input& input)
{
    for (const TarrayE* x : {&input.x1, &input.x2})
        for (std::size_t i = 1; i < x->size(); ++i)
            if ((*x)[i] < 0.0)
                return base::kNegativeNotSupported;
    return {};
}

Result compute(const Input& input)
{
    Result r;
    r.name1 = input.name1;
    r.name2 = input.name2;
    const Plugin a = plugin(input.x1);
    const Plugin b = plugin(input.x2);
    r.H = ttest(a.H, a.varH, a.N, b.H, b.varH, b.N);
    r.D = ttest(a.D, a.varD, a.N, b.D, b.varD, b.N);
    return r;
}

std::string report(const Result& r)
{
    using numlib::ind;
    const auto num = [](double x) { return shown(x, 5); };
    // A failed test still has its indices and variances printed by the code below; only t, df and
    // p give way to the message.
    const auto tested = [&](const Test& t, const char* end) {
        if (t.failed)
            return std::string("t test failed due to zero variance<br><br>");
        return "<b><i>t</i>:</b>" + ind(100) + num(t.t) + "<br>" + "<b>df:</b>" + ind(100) + num(t.df) + "<br>" +
               "<b><i>p</i>(same):</b>" + ind(100) + num(t.p) + end;
    };
    const auto variance = [&](const Test& t) {
        return "<b>Variance:</b>" + ind(100) + num(t.V1) + ind(200) + "<b>Variance:</b>" + ind(300) + num(t.V2) +
               "<br><br>";
    };
    std::string out = "<b>Shannon index</b><br><br><b>" + r.name1 + "</b>" + ind(200) + "<b>" + r.name2 + "</b><br>";
    out +=
        "<b><i>H</i>:</b>" + ind(100) + num(r.H.I1) + ind(200) + "<b><i>H</i>:</b>" + ind(300) + num(r.H.I2) + "<br>";
    out += variance(r.H);
    out += tested(r.H, "<br><br>");
    out += "<b>Simpson index</b><br><br>";
    out +=
        "<b><i>D</i>:</b>" + ind(100) + num(r.D.I1) + ind(200) + "<b><i>D</i>:</b>" + ind(300) + num(r.D.I2) + "<br>";
    out += variance(r.D);
    out += tested(r.D, "<br>");
    return out;
}

} // namespace diversity::divttest
