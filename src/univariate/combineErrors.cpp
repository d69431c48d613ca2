#include "univariate/combineErrors.h"

#include "base/format.h"
#include "graph/core/builders.h"
#include "graph/core/boxhistogram.h"
#include "graph/core/scaling.h"

#include <algorithm>
#include <cmath>

namespace combineerrors {

std::string fetch(const numlib::Tmyarray& arr, Data& data)
{
    if (arr.numcolumns != 2)
        return kTwoColumns;
    if (arr.numrows < 2)
        return kMoreThanOne;
    Data d;
    d.name = arr.colnames.empty() ? std::string() : arr.colnames[0];
    d.vec1.assign(1, 0.0);
    d.vec2.assign(1, 0.0);
    for (int i = 1; i <= arr.numrows; ++i) {
        const double x = arr.arr[i][1];
        const double s = arr.arr[i][2];
        if (x == MISSING || s == MISSING)
            continue;
        if (!(s > 0.0))
            return kNotPositive;
        d.vec1.push_back(x);
        d.vec2.push_back(s);
    }
    d.n = static_cast<int>(d.vec1.size()) - 1;
    // Fewer than two complete rows leave nothing to combine.
    if (d.n < 2)
        return kMoreThanOne;
    data = std::move(d);
    return {};
}

Weighted weightedmean(const Data& data)
{
    double sx = 0.0, sw = 0.0;
    for (int i = 1; i <= data.n; ++i) {
        const double w = 1.0 / (data.vec2[i] * data.vec2[i]);
        sx += data.vec1[i] * w;
        sw += w;
    }
    return {sx / sw, std::sqrt(1.0 / sw)};
}

int countedvalues(const TarrayE& values, int n, int bins, double start, double end)
{
    if (!(end > start) || bins < 1)
        return 0;
    int counted = 0;
    for (int i = 1; i <= n; ++i) {
        const double x = values[i];
        if (x == MISSING)
            continue;
        const double position = bins * (x - start) / (end - start);
        if (!(std::fabs(position) < 2.0 * bins + 2.0))
            continue; // far outside: no bin
        long k = static_cast<long>(std::trunc(position));
        if (k == bins)
            k = bins - 1;
        counted += k >= 0 && k < bins;
    }
    return counted;
}

namespace {

void extremes(const Data& data, double& lo, double& hi)
{
    lo = *std::min_element(data.vec1.begin() + 1, data.vec1.end());
    hi = *std::max_element(data.vec1.begin() + 1, data.vec1.end());
}

} // namespace

std::optional<double> typedstart(std::string_view text, const Data& data, double endbin)
{
    const auto v = base::tryParseReal(text);
    if (!v || data.n < 1)
        return std::nullopt;
    double lo, hi;
    extremes(data, lo, hi);
    const double end = endbin == MISSING ? hi : endbin;
    if (!(*v < end))
        return std::nullopt;
    return v;
}

std::optional<double> typedend(std::string_view text, const Data& data, double startbin)
{
    const auto v = base::tryParseReal(text);
    if (!v || data.n < 1)
        return std::nullopt;
    double lo, hi;
    extremes(data, lo, hi);
    const double start = startbin == MISSING ? lo : startbin;
    if (!(*v > start))
        return std::nullopt;
    return v;
}

double buildplot(graph::grcontext& g, const Data& data, int numbins, double& startbin, double& endbin, bool flip,
                 bool announce)
{
    g.xlabeltext = flip ? "Frequency" : data.name;
    g.ylabeltext = flip ? data.name : "Frequency";
    double lo, hi;
    extremes(data, lo, hi);
    if (startbin == MISSING)
        startbin = lo;
    if (endbin == MISSING)
        endbin = hi;
    const double start = startbin;
    const double end = endbin;

    double area = 0.0;
    if (start != end || announce) {
        double s = start, e = end;
        graph::addhistogram(g, data.vec1, 0, 1, 0, numbins, s, e, false, false, flip, false, false);
    }
    if (end > start) {
        const double width = (end - start) / numbins;
        area = countedvalues(data.vec1, data.n, numbins, start, end) * width;
    }
    if (area > 0.0) {
        // The sum of the measurements' normal densities over the widened
        // range, scaled so that its area is the histogram's.
        const double a = 1.1 * start - 0.1 * end;
        const double b = 1.1 * end - 0.1 * start;
        const double factor = area / data.n;
        const double root2pi = std::sqrt(2.0 * 3.14159265358979323846);
        TarrayE x(102, 0.0), y(102, 0.0);
        for (int j = 1; j <= 101; ++j) {
            x[j] = a + (j - 1) * (b - a) / 100.0;
            double sum = 0.0;
            for (int i = 1; i <= data.n; ++i) {
                const double s = data.vec2[i];
                const double z = x[j] - data.vec1[i];
                sum += std::exp(-z * z / (2.0 * s * s)) / (s * root2pi);
            }
            y[j] = factor * sum;
        }
        graph::addpolyline(g, x, y, 2, kCurveColour, graph::DashStyle::Solid, flip);
    }
    // The second scale of the count axis reads as probability density.
    g.doublescalefact = area > 0.0 ? 1.0 / area : 0.0;

    graph::autoscale(g, true, true);
    if (flip)
        g.xscalestart = 0;
    else
        g.yscalestart = 0;
    graph::setscale(g);
    return area;
}

} // namespace combineerrors
