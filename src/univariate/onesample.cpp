#include "univariate/onesample.h"

#include "base/format.h"
#include "numlib/finv.h"
#include "numlib/descstat.h"
#include "numlib/distrib.h"
#include "numlib/reportwriter.h"
#include "numlib/specfun.h"
#include "univariate/proportion.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace univariate::onesample {

namespace {

std::int32_t countOf(const TarrayE& v)
{
    return v.empty() ? 0 : static_cast<std::int32_t>(v.size() - 1);
}

constexpr const char* kZeroVariance = "Zero variance in data, can not compute";

// The error as the report's one line.
std::string errorLine(const std::string& error)
{
    return error + "<br>";
}

// "(lo hi)" after a tab stop.
void interval(numlib::ReportWriter& w, std::string_view label, int x, double lo, double hi, int digits = 5)
{
    w.text(label).tab(x).text("(").num(lo, digits).text(" ").num(hi, digits).text(")<br>");
}

} // namespace

TtestResult ttest(const Input& input, const TtestOptions& options)
{
    const TarrayE& vec = input.values;
    TtestResult r;
    r.error = kMean.refusal(options.mean);
    if (!r.error.empty())
        return r;
    const std::int32_t N = countOf(vec);
    const double m = numlib::meanvec(vec);
    const double s = numlib::stdevvec(vec);
    // Equal values compared as such: the rounding of their mean may leave s a little above 0.
    if (s == 0.0 || numlib::constantvec(vec, N)) {
        r.error = kZeroVariance;
        return r;
    }
    r.df = N - 1;
    double q = 0.0;
    numlib::tquantile(0.975, r.df, q);
    const double rootN = std::sqrt(static_cast<double>(N));
    const double h = q * s / rootN;
    r.mean = m;
    r.lower = m - h;
    r.upper = m + h;
    r.difference = std::fabs(m - options.mean);
    r.diffLower = r.difference - h;
    r.diffUpper = r.difference + h;
    r.t = (m - options.mean) / (s / rootN);
    r.p = numlib::incbeta(r.df / 2.0, 0.5, r.df / (r.df + r.t * r.t));
    return r;
}

std::string reportTtest(const TtestResult& r, std::string_view given)
{
    if (!r.error.empty())
        return errorLine(r.error);
    numlib::ReportWriter w;
    w.line("<b>Given mean:</b>", 130, given);
    w.line("<b>Sample mean:</b>", 130, r.mean);
    interval(w, "<b>95% conf. interval:</b>", 130, r.lower, r.upper);
    w.line("<b>Difference:</b>", 130, r.difference);
    interval(w, "<b>95% conf. interval:</b>", 130, r.diffLower, r.diffUpper);
    w.br();
    w.line("<b><i>t</i> :</b>", 130, r.t);
    w.line("<b><i>p</i> (same mean)</b>:", 130, r.p).br();
    w.text(r.p < 0.05 ? "Means are significantly different<br>" : "Means are not significantly different</br>");
    return std::move(w).str();
}

double wilcoxonexact(const TarrayE& ranks, const std::vector<bool>& positive, double W)
{
    const std::int32_t n = countOf(ranks);
    const std::uint32_t patterns = std::uint32_t{1} << n;
    // Ranks (midranks with ties) are multiples of 1/2: doubled they are
    // integers, and a Gray-code walk over the sign patterns changes one sign
    // per pattern, so each rank sum is the last one plus one exact addition.
    std::vector<std::int64_t> step(static_cast<std::size_t>(n));
    std::int64_t plus = 0, total = 0;
    bool halves = true;
    for (std::int32_t j = 1; j <= n && halves; ++j) {
        const double twice = 2.0 * ranks[static_cast<std::size_t>(j)];
        halves = std::fabs(twice) < 1e15 && twice == std::nearbyint(twice);
        if (!halves)
            break;
        const auto r = static_cast<std::int64_t>(twice);
        total += r;
        if (positive[static_cast<std::size_t>(j)])
            plus += r;
        // Reversing a positive difference takes its rank from W+, a negative one adds it.
        step[static_cast<std::size_t>(j - 1)] = positive[static_cast<std::size_t>(j)] ? -r : r;
    }
    std::uint32_t count = 0;
    if (halves) {
        const double twiceW = 2.0 * W;
        auto reached = [&] { return static_cast<double>(std::max(plus, total - plus)) >= twiceW; };
        count += reached();
        for (std::uint32_t k = 1; k < patterns; ++k) {
            const auto j = static_cast<std::size_t>(std::countr_zero(k));
            plus += step[j];
            step[j] = -step[j];
            count += reached();
        }
        return static_cast<double>(count) / patterns;
    }
    for (std::uint32_t k = 0; k < patterns; ++k) {
        double wp = 0.0;
        double wm = 0.0;
        for (std::int32_t j = 1; j <= n; ++j) {
            const bool reversed = (k >> (j - 1)) & 1u;
            const double r = ranks[static_cast<std::size_t>(j)];
            if (positive[static_cast<std::size_t>(j)] != reversed)
                wp += r;
            else
                wm += r;
        }
        if ((wp > wm ? wp : wm) >= W)
            ++count;
    }
    return static_cast<double>(count) / patterns;
}

WilcoxonResult wilcoxontest(const Input& input, const WilcoxonOptions& options)
{
    const TarrayE& vec = input.values;
    const double M = options.median;
    WilcoxonResult r;
    r.error = kMedian.refusal(M);
    if (!r.error.empty())
        return r;
    const std::int32_t N = countOf(vec);

    // The differences from the given median, values equal to it left out.
    TarrayE d(1, 0.0);
    TarrayE a(1, 0.0);
    for (std::int32_t i = 1; i <= N; ++i) {
        const double x = vec[static_cast<std::size_t>(i)];
        if (x != M) {
            d.push_back(x - M);
            a.push_back(std::fabs(x - M));
        }
    }
    const std::int32_t n = countOf(d);
    if (n == 0) {
        r.error = "No values differ from the given median";
        return r;
    }

    numlib::heapsortpair(n, a, d);
    double T = 0.0;
    numlib::rankties(n, a, T);
    double wplus = 0.0;
    double wminus = 0.0;
    std::vector<bool> positive(static_cast<std::size_t>(n) + 1, false);
    for (std::int32_t j = 1; j <= n; ++j) {
        const auto uj = static_cast<std::size_t>(j);
        positive[uj] = d[uj] > 0.0;
        if (positive[uj])
            wplus += a[uj];
        else
            wminus += a[uj];
    }
    r.n = n;
    r.median = numlib::medianvec(vec);
    r.W = wplus > wminus ? wplus : wminus;
    const double dn = n;
    const double E = dn * (dn + 1.0) / 4.0;
    const double V = dn * (dn + 1.0) * (2.0 * dn + 1.0) / 24.0 - T / 48.0;
    r.z = (r.W - E) / std::sqrt(V);
    r.p = numlib::erfcomp(std::fabs(r.z) / std::sqrt(2.0));
    r.exact = n <= 12;
    if (r.exact)
        r.pExact = wilcoxonexact(a, positive, r.W);
    return r;
}

std::string reportWilcoxon(const WilcoxonResult& r, std::string_view given)
{
    if (!r.error.empty())
        return errorLine(r.error);
    numlib::ReportWriter w;
    if (r.n < 6)
        w.text("Normal approximation inaccurate (N&lt;6)</br><br>");
    w.line("<b>Given median:</b>", 120, given);
    w.line("<b>Sample median:</b>", 120, r.median);
    w.line("<b><i>W</i> :</b>", 120, r.W);
    w.line("<b>Normal appr. <i>z :</i></b>", 120, r.z);
    w.line("<b><i>p</i> (same median)</b>:", 120, r.p);
    if (r.exact)
        w.line("<b><i>p</i> (exact)</b>:", 120, r.pExact).br();
    else
        w.text("Exact test not executed (N>12)<br><br>");
    const double verdict = r.exact ? r.pExact : r.p;
    w.text(verdict < 0.05 ? "Medians are significantly different<br>" : "Medians are not significantly different</br>");
    return std::move(w).str();
}

SingleResult singletest(const Input& input, const SingleOptions& options)
{
    const TarrayE& vec = input.values;
    const double y = options.value;
    SingleResult r;
    r.error = kSingle.refusal(y);
    if (!r.error.empty())
        return r;
    const double N = countOf(vec);
    const double m = numlib::meanvec(vec);
    const double s = numlib::stdevvec(vec);
    if (s == 0.0 || numlib::constantvec(vec, countOf(vec))) {
        r.error = kZeroVariance;
        return r;
    }
    r.mean = m;
    r.Z = (y - m) / s;
    r.pZ = numlib::erfcomp(std::fabs(r.Z) / std::sqrt(2.0));
    r.t = (y - m) / (s * std::sqrt((N + 1.0) / N));
    r.pt = numlib::incbeta((N - 1.0) / 2.0, 0.5, (N - 1.0) / (N - 1.0 + r.t * r.t));
    return r;
}

std::string reportSingle(const SingleResult& r)
{
    if (!r.error.empty())
        return errorLine(r.error);
    numlib::ReportWriter w;
    w.line("<b>Sample mean:</b>", 120, r.mean).br();
    w.line("<b>Z:</b>", 120, r.Z);
    w.line("<b>p(two tailed):</b>", 120, r.pZ).br();
    w.line("<b>t:</b>", 120, r.t);
    w.line("<b>p(two tailed):</b>", 120, r.pt).br();
    w.text(r.pt < 0.05 ? "Single case is significantly different from sample"
                       : "Single case is not significantly different from sample");
    return std::move(w).str();
}

BinomialResult binomtest(const Input& input, const BinomialOptions& options)
{
    const TarrayE& vec = input.values;
    const double pi = options.proportion;
    BinomialResult r;
    r.error = kProportion.refusal(pi);
    if (!r.error.empty())
        return r;
    const std::int32_t N = countOf(vec);
    std::int32_t k = 0;
    for (std::int32_t i = 1; i <= N; ++i)
        if (vec[static_cast<std::size_t>(i)] != 0.0)
            ++k;
    const double dN = N;
    r.N = N;
    r.k = k;
    r.proportion = pi;
    r.P = k / dN;
    r.z = (r.P - pi) / std::sqrt(pi * (1.0 - pi) / dN);
    r.p = numlib::erfcomp(std::fabs(r.z) / std::sqrt(2.0));
    const double half = 1.96 * std::sqrt(r.P * (1.0 - r.P) / dN);
    r.normalLower = r.P - half;
    r.normalUpper = r.P + half;
    proportion::exactlimits(k, dN, r.exactLower, r.exactUpper);
    return r;
}

std::string reportBinomial(const BinomialResult& r)
{
    if (!r.error.empty())
        return errorLine(r.error);
    numlib::ReportWriter w;
    w.line("<b>Sample proportion:</b>", 160, r.P);
    w.line("<b><i>N</i> </b>:", 160, std::to_string(r.N));
    interval(w, "<b>95% conf. (exact):</b>", 160, r.exactLower, r.exactUpper, 4);
    interval(w, "<b>95% conf. (normal):</b>", 160, r.normalLower, r.normalUpper, 4);
    w.br();
    w.line("<b>Hypothetical proportion:</b>", 160, r.proportion).br();
    w.line("<b><i>Z</i> </b>:", 160, r.z);
    w.line("<b><i>p</i> (same)</b>:", 160, r.p).br();
    return std::move(w).str();
}

} // namespace univariate::onesample
