#include "univariate/onesample.h"

#include "base/format.h"
#include "numlib/finv.h"
#include "numlib/descstat.h"
#include "numlib/distrib.h"
#include "numlib/specfun.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace onesample {

namespace {

std::string num(double x, int digits = 5)
{
    return std::isfinite(x) ? base::formatGeneral(x, digits) : std::string("NA");
}

std::int32_t countOf(const TarrayE& v)
{
    return v.empty() ? 0 : static_cast<std::int32_t>(v.size() - 1);
}

constexpr const char* kZeroVariance = "Zero variance in data, can not compute<br>";

// True when every value equals the first: no spread, though the rounding of
// their mean may leave s a little above 0.
bool allequal(const TarrayE& v)
{
    for (std::size_t i = 2; i < v.size(); ++i)
        if (v[i] != v[1])
            return false;
    return true;
}

} // namespace

TarrayE presentvalues(const numlib::Tcolumn& column)
{
    TarrayE v(1, 0.0);
    for (std::size_t i = 1; i < column.vec.size(); ++i)
        if (column.vec[i] != MISSING)
            v.push_back(column.vec[i]);
    return v;
}

std::string ttest(const TarrayE& vec, std::string_view meanText)
{
    const auto mu = base::tryParseReal(meanText);
    if (!mu)
        return "Invalid value for mean<br>";
    const std::int32_t N = countOf(vec);
    const double m = numlib::meanvec(vec);
    const double s = numlib::stdevvec(vec);
    if (s == 0.0 || allequal(vec))
        return kZeroVariance;
    const std::int32_t df = N - 1;
    double q = 0.0;
    numlib::tquantile(0.975, df, q);
    const double rootN = std::sqrt(static_cast<double>(N));
    const double h = q * s / rootN;
    const double t = (m - *mu) / (s / rootN);
    const double p = numlib::incbeta(df / 2.0, 0.5, df / (df + t * t));
    const double d = std::fabs(m - *mu);

    std::string r;
    r += "<b>Given mean:</b><ind x=\"130\">" + std::string(meanText) + "<br>";
    r += "<b>Sample mean:</b><ind x=\"130\">" + num(m) + "<br>";
    r += "<b>95% conf. interval:</b><ind x=\"130\">(" + num(m - h) + " " + num(m + h) + ")<br>";
    r += "<b>Difference:</b><ind x=\"130\">" + num(d) + "<br>";
    r += "<b>95% conf. interval:</b><ind x=\"130\">(" + num(d - h) + " " + num(d + h) + ")<br><br>";
    r += "<b><i>t</i> :</b><ind x=\"130\">" + num(t) + "<br>";
    r += "<b><i>p</i> (same mean)</b>:<ind x=\"130\">" + num(p) + "<br><br>";
    r += p < 0.05 ? "Means are significantly different<br>" : "Means are not significantly different</br>";
    return r;
}

double wilcoxonexact(const TarrayE& ranks, const std::vector<bool>& positive, double W)
{
    const std::int32_t n = countOf(ranks);
    const std::uint32_t patterns = std::uint32_t{1} << n;
    std::uint32_t count = 0;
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

std::string wilcoxontest(const TarrayE& vec, std::string_view medianText)
{
    const auto M = base::tryParseReal(medianText);
    if (!M)
        return "Invalid value for median<br>";
    const std::int32_t N = countOf(vec);

    // The differences from the given median, values equal to it left out.
    TarrayE d(1, 0.0);
    TarrayE a(1, 0.0);
    for (std::int32_t i = 1; i <= N; ++i) {
        const double x = vec[static_cast<std::size_t>(i)];
        if (x != *M) {
            d.push_back(x - *M);
            a.push_back(std::fabs(x - *M));
        }
    }
    const std::int32_t n = countOf(d);
    if (n == 0)
        return "No values differ from the given median<br>";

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
    const double W = wplus > wminus ? wplus : wminus;
    const double dn = n;
    const double E = dn * (dn + 1.0) / 4.0;
    const double V = dn * (dn + 1.0) * (2.0 * dn + 1.0) / 24.0 - T / 48.0;
    const double z = (W - E) / std::sqrt(V);
    const double p = numlib::erfcomp(std::fabs(z) / std::sqrt(2.0));

    std::string r;
    if (n < 6)
        r += "Normal approximation inaccurate (N&lt;6)</br><br>";
    r += "<b>Given median:</b><ind x=\"120\">" + std::string(medianText) + "<br>";
    r += "<b>Sample median:</b><ind x=\"120\">" + num(numlib::medianvec(vec)) + "<br>";
    r += "<b><i>W</i> :</b><ind x=\"120\">" + num(W) + "<br>";
    r += "<b>Normal appr. <i>z :</i></b><ind x=\"120\">" + num(z) + "<br>";
    r += "<b><i>p</i> (same median)</b>:<ind x=\"120\">" + num(p) + "<br>";
    double verdict = p;
    if (n > 12) {
        r += "Exact test not executed (N>12)<br><br>";
    } else {
        verdict = wilcoxonexact(a, positive, W);
        r += "<b><i>p</i> (exact)</b>:<ind x=\"120\">" + num(verdict) + "<br><br>";
    }
    r += verdict < 0.05 ? "Medians are significantly different<br>" : "Medians are not significantly different</br>";
    return r;
}

std::string singletest(const TarrayE& vec, std::string_view caseText)
{
    const auto y = base::tryParseReal(caseText);
    if (!y)
        return "Invalid value for mean<br>";
    const double N = countOf(vec);
    const double m = numlib::meanvec(vec);
    const double s = numlib::stdevvec(vec);
    if (s == 0.0 || allequal(vec))
        return kZeroVariance;
    const double Z = (*y - m) / s;
    const double pZ = numlib::erfcomp(std::fabs(Z) / std::sqrt(2.0));
    const double t = (*y - m) / (s * std::sqrt((N + 1.0) / N));
    const double pt = numlib::incbeta((N - 1.0) / 2.0, 0.5, (N - 1.0) / (N - 1.0 + t * t));

    std::string r;
    r += "<b>Sample mean:</b><ind x=\"120\">" + num(m) + "<br><br>";
    r += "<b>Z:</b><ind x=\"120\">" + num(Z) + "<br>";
    r += "<b>p(two tailed):</b><ind x=\"120\">" + num(pZ) + "<br><br>";
    r += "<b>t:</b><ind x=\"120\">" + num(t) + "<br>";
    r += "<b>p(two tailed):</b><ind x=\"120\">" + num(pt) + "<br><br>";
    r += pt < 0.05 ? "Single case is significantly different from sample"
                   : "Single case is not significantly different from sample";
    return r;
}

std::string binomtest(const TarrayE& vec, std::string_view proportionText)
{
    const auto pi = base::tryParseReal(proportionText);
    // 0 and 1 leave no standard error of z; beyond them it has no square root.
    if (!pi || !(*pi > 0.0 && *pi < 1.0))
        return "Invalid value for proportion<br>";
    const std::int32_t N = countOf(vec);
    std::int32_t k = 0;
    for (std::int32_t i = 1; i <= N; ++i)
        if (vec[static_cast<std::size_t>(i)] != 0.0)
            ++k;
    const double dN = N;
    const double dk = k;
    const double P = dk / dN;
    const double z = (P - *pi) / std::sqrt(*pi * (1.0 - *pi) / dN);
    const double p = numlib::erfcomp(std::fabs(z) / std::sqrt(2.0));
    const double half = 1.96 * std::sqrt(P * (1.0 - P) / dN);
    const double lower = k == 0 ? 0.0
                                : 1.0 / (1.0 + (dN - dk + 1.0) / (dk * graph::finv(2.0 * dk, 2.0 * (dN - dk + 1.0), 0.975)));
    const double upper = k == N ? 1.0
                                : 1.0 / (1.0 + (dN - dk) / ((dk + 1.0) * graph::finv(2.0 * dk + 2.0, 2.0 * (dN - dk), 0.025)));

    std::string r;
    r += "<b>Sample proportion:</b><ind x=\"160\">" + num(P) + "<br>";
    r += "<b><i>N</i> </b>:<ind x=\"160\">" + std::to_string(N) + "<br>";
    r += "<b>95% conf. (exact):</b><ind x=\"160\">(" + num(lower, 4) + " " + num(upper, 4) + ")<br>";
    r += "<b>95% conf. (normal):</b><ind x=\"160\">(" + num(P - half, 4) + " " + num(P + half, 4) + ")<br><br>";
    r += "<b>Hypothetical proportion:</b><ind x=\"160\">" + num(*pi) + "<br><br>";
    r += "<b><i>Z</i> </b>:<ind x=\"160\">" + num(z) + "<br>";
    r += "<b><i>p</i> (same)</b>:<ind x=\"160\">" + num(p) + "<br><br>";
    return r;
}

} // namespace onesample
