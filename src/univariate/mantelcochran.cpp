/*
 * Tests for association across stacked 2 x 2 tables by adding up, stratum by stratum, the
 * deviation of the first cell from its expected count, its variance, and the two cross products of
 * the common odds ratio. compute checks the whole table before summing, and report prints the
 * three figures.
 */
#include "univariate/mantelcochran.h"

#include "numlib/reportwriter.h"
#include "numlib/specfun.h"
#include "univariate/contingency.h"

#include <cmath>
#include <limits>

namespace univariate::mantelcochran {

Result compute(const Input& input, const Options& /*options*/, const base::ProgressCallback& /*progress*/)
{
    Result r;
    const TarrayDD& arr = input.arr;
    const int rows = input.rows;
    const int cols = input.cols;
    // Zero rows need their own test because 0 is even.
    if (cols != 2 || rows % 2 != 0 || rows == 0) {
        r.error = kMantelShape;
        return r;
    }
    // A full pass for missing cells comes first, so a missing cell decides the message even when a
    // negative one stands above it.
    for (int i = 1; i <= rows; ++i)
        for (int j = 1; j <= 2; ++j)
            if (arr[i][j] == MISSING) {
                r.error = contingency::kMissingNotSupported;
                return r;
            }
    for (int i = 1; i <= rows; ++i)
        for (int j = 1; j <= 2; ++j)
            if (arr[i][j] < 0.0) {
                r.error = contingency::kNegativeNotSupported;
                return r;
            }

    double s = 0.0, v = 0.0, adn = 0.0, bcn = 0.0;
    for (int k = 1; k <= rows / 2; ++k) {
        const double a = arr[2 * k - 1][1];
        const double b = arr[2 * k - 1][2];
        const double c = arr[2 * k][1];
        const double d = arr[2 * k][2];
        const double n = a + b + c + d;
        // n = 0 would divide by zero below, and n = 1 would make n^3 - n^2 zero.
        if (n < 2.0)
            continue;
        // For 8 2 / 1 9, s gains 8 - 10 * 9 / 20 = 3.5, v gains 9900 / 7600 = 1.30, adn 3.6 and
        // bcn 0.1; alone this stratum gives chi2 = 3^2 / 1.30 = 6.9 and an odds ratio of 36.
        s += a - (a + b) * (a + c) / n;
        v += (a + b) * (a + c) * (b + d) * (c + d) / (n * n * n - n * n);
        adn += a * d / n;
        bcn += b * c / n;
    }
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    // v stays 0 when each stratum was skipped or has an empty row or column.
    if (v > 0.0) {
        // The continuity correction only where it cannot turn a small
        // deviation into a larger one.
        const double e = std::fabs(s) >= 0.5 ? std::fabs(s) - 0.5 : std::fabs(s);
        r.chi2 = e * e / v;
        r.p = numlib::gammaq(0.5, 0.5 * r.chi2);
    } else {
        r.chi2 = r.p = nan;
    }
    r.oddsratio = bcn > 0.0 ? adn / bcn : nan;
    return r;
}

std::string report(const Result& r)
{
    numlib::ReportWriter w;
    w.text("<b>chi<sup>2</sup><sub>MH</sub></b>:").tab(150).num(r.chi2).br();
    w.text("<b><i>p</i> (same)</b>:").tab(150).num(r.p).br();
    w.text("<b>Common odds ratio</b>:").tab(150).num(r.oddsratio).br();
    return std::move(w).str();
}

} // namespace univariate::mantelcochran
