#include "univariate/combineErrors.h"

#include "base/refusals.h"
#include "graph/core/boxhistogram.h"
#include "graph/core/builders.h"
#include "graph/core/scaling.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace univariate::combineerrors {

namespace {

// The complete rows; the message of the first failed check, or empty.
std::string completerows(const Input& input, Result& r)
{
    if (input.columns != 2)
        return kTwoColumns;
    const int rows = static_cast<int>(input.values.size()) - 1;
    if (rows < 2)
        return base::kMoreThanOneValue;
    r.name = input.name;
    r.vec1.assign(1, 0.0);
    r.vec2.assign(1, 0.0);
    for (int i = 1; i <= rows; ++i) {
        const double x = input.values[i];
        const double s = input.sds[i];
        if (x == MISSING || s == MISSING)
            continue;
        if (!(s > 0.0))
            return kNotPositive;
        r.vec1.push_back(x);
        r.vec2.push_back(s);
    }
    r.n = static_cast<int>(r.vec1.size()) - 1;
    // Fewer than two complete rows leave nothing to combine.
    if (r.n < 2)
        return base::kMoreThanOneValue;
    return {};
}

void weightedmean(Result& r)
{
    double sx = 0.0, sw = 0.0;
    for (int i = 1; i <= r.n; ++i) {
        const double w = 1.0 / (r.vec2[i] * r.vec2[i]);
        sx += r.vec1[i] * w;
        sw += w;
    }
    r.mean = sx / sw;
    r.se = std::sqrt(1.0 / sw);
}

// The sum of the measurements' normal densities over the range widened by a
// tenth on each side, scaled so that its area is the histogram's.
void errorcurve(Result& r)
{
    const double a = 1.1 * r.start - 0.1 * r.end;
    const double b = 1.1 * r.end - 0.1 * r.start;
    const double factor = r.area / r.n;
    const double root2pi = std::sqrt(2.0 * std::numbers::pi);
    r.curvex.assign(102, 0.0);
    r.curvey.assign(102, 0.0);
    for (int j = 1; j <= 101; ++j) {
        r.curvex[j] = a + (j - 1) * (b - a) / 100.0;
        double sum = 0.0;
        for (int i = 1; i <= r.n; ++i) {
            const double s = r.vec2[i];
            const double z = r.curvex[j] - r.vec1[i];
            sum += std::exp(-z * z / (2.0 * s * s)) / (s * root2pi);
        }
        r.curvey[j] = factor * sum;
    }
}

} // namespace

Input makeInput(const numlib::Tmyarray& arr)
{
    return {arr.numcolumns, arr.colnames.empty() ? std::string() : arr.colnames[0], numlib::arraycolumn(arr, 1),
            numlib::arraycolumn(arr, 2)};
}

Result compute(const Input& input, const Options& options)
{
    Result r;
    if (std::string error = completerows(input, r); !error.empty()) {
        Result failed;
        failed.error = std::move(error);
        return failed;
    }
    weightedmean(r);
    r.bins = options.bins > 0 ? options.bins : graph::scottbins(r.vec1);
    r.start = options.start == MISSING ? *std::min_element(r.vec1.begin() + 1, r.vec1.end()) : options.start;
    r.end = options.end == MISSING ? *std::max_element(r.vec1.begin() + 1, r.vec1.end()) : options.end;
    if (r.end > r.start)
        r.area = countedValues(r.vec1, r.n, r.bins, r.start, r.end) * ((r.end - r.start) / r.bins);
    if (r.area > 0.0)
        errorcurve(r);
    return r;
}

int countedValues(const TarrayE& values, int n, int bins, double start, double end)
{
    if (!(end > start) || bins < 1)
        return 0;
    int counted = 0;
    for (int i = 1; i <= n; ++i)
        counted += values[i] != MISSING && graph::histogrambin(values[i], bins, start, end) > 0;
    return counted;
}

bool edgefits(Edge edge, double value, const Result& shown)
{
    if (shown.n < 1)
        return false;
    return edge == Edge::Start ? value < shown.end : value > shown.start;
}

void buildPlot(graph::grcontext& g, const Result& result, const Options& options, bool announce)
{
    const bool flip = options.flip;
    // Titles as for the upright plot: a flipped graph draws each on the
    // other axis, and its second (density) scale along the count axis on top.
    g.flipaxes = flip;
    g.xlabeltext = result.name;
    g.ylabeltext = "Frequency";
    if (result.start != result.end || announce) {
        double s = result.start, e = result.end;
        graph::addhistogram(g, result.vec1, 0, 1, 0, result.bins, s, e, false, false, flip, false, false);
    }
    if (result.area > 0.0)
        graph::addpolyline(g, result.curvex, result.curvey, 2, kCurveColour, graph::DashStyle::Solid, flip);
    // The second scale of the count axis reads as probability density.
    g.doublescalefact = result.area > 0.0 ? 1.0 / result.area : 0.0;

    graph::autoscale(g, true, true);
    if (flip)
        g.xscalestart = 0;
    else
        g.yscalestart = 0;
    graph::setscale(g);
}

} // namespace univariate::combineerrors
