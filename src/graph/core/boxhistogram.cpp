/*
 * Builds box plots and histograms by appending drawing objects to the grcontext it is given, and
 * picks a default bin count. The box plot sorts its sample in place, reads the quartiles from it,
 * and derives the whisker ends, outliers and notch from those. The histogram settles its range
 * first, then counts each value through histogrambin; the bars, the confidence limits and the
 * scale of the kernel curve all rest on those counts. Sample vectors are 1-based throughout, so
 * loops start at 1 and copies begin with a dummy element. Flipped or horizontal output is made by
 * swapping coordinates at the last moment, so the calculations know only one orientation.
 */
#include "graph/core/boxhistogram.h"

#include "base/messages.h"
#include "graph/core/areas.h"
#include "graph/core/bandwidth.h"
#include "graph/core/colormaps.h"
#include "numlib/finv.h"
#include "graph/core/lines.h"
#include "graph/core/pointsymbols.h"
#include "numlib/descstat.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace graph {

namespace {

// 201 points make 200 equal steps. The curve loops divide by a literal 200, so both must change
// together.
constexpr int kCurvePoints = 201;

// Rounds to the nearest whole number, halves to the even one.
double roundhalfeven(double v)
{
    const double f = std::floor(v);
    const double d = v - f;
    if (d > 0.5)
        return f + 1;
    if (d < 0.5)
        return f;
    // Only an exact half gets here: 2.5 has the even floor 2 and stays 2, while 3.5 has the odd
    // floor 3 and becomes 4.
    return std::fmod(f, 2.0) == 0 ? f : f + 1;
}

// Appends a Polygon through the points, placed at (y, x) with flip.
grobject& addpolygonobject(grcontext& g, std::vector<double> px, std::vector<double> py, bool flip)
{
    // The tag and the colours are left to the caller, which sets them through the returned
    // reference before adding another object.
    grobject& o = g.grobjects.emplace_back();
    o.otyp = otype::Polygon;
    if (flip)
        std::swap(px, py);
    o.pointlistx = std::move(px);
    o.pointlisty = std::move(py);
    o.style = DashStyle::Solid;
    return o;
}

} // namespace

double boxquartile(const TarrayE& x, std::int32_t n, double p, std::int32_t method)
{
    // With n = 10 and p = 0.25, h is 2.75: method 1 gives x[2] + 0.75 (x[3] - x[2]), the other
    // methods round to 3 and give x[3].
    const double h = (n + 1) * p;
    if (method == 1) {
        const double k = std::floor(h);
        // Both end checks come before the interpolation, so x[i + 1] below is at most x[n] and the
        // unused x[0] is never read.
        if (k >= n)
            return x[static_cast<std::size_t>(n)];
        if (k < 1)
            return x[1];
        const auto i = static_cast<std::size_t>(k);
        return x[i] + (x[i + 1] - x[i]) * (h - k);
    }
    // Clamping follows the rounding because small samples can round to 0: n = 1 and p = 0.25 give
    // h = 0.5, which rounds to 0 and is raised to 1.
    const double k = std::clamp(roundhalfeven(h), 1.0, static_cast<double>(n));
    return x[static_cast<std::size_t>(k)];
}

void addboxplot(grcontext& g, TarrayE& values, double x, double width, std::int32_t method, bool notched, bool outliers,
                bool flip, std::uint32_t fillcolour)
{
    if (values.size() < 2)
        return;
    // Present values first, ascending; missing entries (NaN and infinite ones
    // too) stay behind them in their order.
    const auto present = std::stable_partition(values.begin() + 1, values.end(),
                                               [](double v) { return v != MISSING && std::isfinite(v); });
    // Only the present part is sorted. A NaN in the range would break the ordering std::sort
    // requires, so the partition has to come first.
    std::sort(values.begin() + 1, present);
    const auto n = static_cast<std::int32_t>(present - values.begin() - 1);
    if (n < 1)
        return;
    const TarrayE& v = values;
    const double q1 = boxquartile(v, n, 0.25, method);
    const double q2 = boxquartile(v, n, 0.5, method);
    const double q3 = boxquartile(v, n, 0.75, method);
    const double iqr = q3 - q1;
    const double step = 1.5 * iqr;

    double lo = v[1], hi = v[static_cast<std::size_t>(n)];
    if (outliers) {
        // Walks inward from the largest value to the last one not above the upper fence. The test
        // is strict, so a value exactly on the fence still belongs to the whisker, and k > 1 keeps
        // the walk inside the sample.
        std::int32_t k = n;
        while (k > 1 && v[static_cast<std::size_t>(k)] > q3 + step)
            --k;
        hi = v[static_cast<std::size_t>(k)];
        k = 1;
        while (k < n && v[static_cast<std::size_t>(k)] < q1 - step)
            ++k;
        lo = v[static_cast<std::size_t>(k)];
    }
    // An interpolated quartile can lie beyond the last value inside the fence; the whisker then
    // has no length instead of running into the box. For 1, 2, 3, 4, 5, 105 with method 1, q3 is
    // 30 and the fence 72.375, so hi drops to 5 and is raised back to 30.
    if (q3 >= hi)
        hi = q3;
    if (q1 <= lo)
        lo = q1;

    const auto place = [flip](double a, double b) { return flip ? std::pair{b, a} : std::pair{a, b}; };
    if (outliers) {
        for (std::int32_t k = 1; k <= n; ++k) {
            const double value = v[static_cast<std::size_t>(k)];
            bool star;
            // Uses the same fences as the whisker ends above, so a value is either covered by the
            // whiskers and box or gets a symbol, not both. The two must be changed together.
            if (value > q3 + step)
                star = value > q3 + 3 * iqr;
            else if (value < q1 - step)
                star = value < q1 - 3 * iqr;
            else
                continue;
            const auto [px, py] = place(x, value);
            addpointsymbol(g, star ? otype::Star : otype::Circle, px, py, 1, kBlack);
        }
    }

    // Half widths: the box takes half the category width, the waist of the notch a quarter, and
    // the whisker caps a fifth.
    const double w4 = width / 4, w8 = width / 8, wc = 0.1 * width;
    const auto line = [&](double x1, double y1, double x2, double y2) {
        const auto [a1, b1] = place(x1, y1);
        const auto [a2, b2] = place(x2, y2);
        addline(g, a1, b1, a2, b2, 2, kBlack, DashStyle::Solid, -1);
    };
    line(x - wc, lo, x + wc, lo);
    line(x - wc, hi, x + wc, hi);
    // The median line is as wide as the box at that height, which for a notched box is the narrow
    // waist.
    const double wm = notched ? w8 : w4;
    line(x - wm, q2, x + wm, q2);
    line(x, q3, x, hi);
    line(x, q1, x, lo);

    if (!notched) {
        const auto [a1, b1] = place(x - w4, q1);
        const auto [a2, b2] = place(x + w4, q3);
        addrect(g, a1, b1, a2, b2, 1, fillcolour, false, false);
        return;
    }
    const double d = 1.58 * iqr / std::sqrt(static_cast<double>(n));
    // Limiting the notch to the quartiles keeps the outline from folding back over itself when a
    // small n makes d larger than the distance from the median to a box edge.
    const double nlo = std::max(q1, q2 - d);
    const double nhi = std::min(q3, q2 + d);
    // The ten corners run from the upper left along the top, down the right side through its
    // notch, along the bottom and up the left side. The x and y lists must stay in step.
    grobject& o = addpolygonobject(g, {x - w4, x + w4, x + w4, x + w8, x + w4, x + w4, x - w4, x - w4, x - w8, x - w4},
                                   {q3, q3, nhi, q2, nlo, q1, q1, nlo, q2, nhi}, flip);
    o.tag = 0;
    o.Color = kBlack;
    o.fillColor = fillcolour;
}

std::int32_t histogrambin(double v, std::int32_t bins, double start, double end)
{
    const double range = end - start;
    // Written as a negated range test so that NaN, which fails both comparisons, is turned away
    // too. When start is above end no value can pass.
    if (range == 0 || bins < 1 || !(v >= start && v <= end))
        return 0;
    // Compared as a real, so a far-away value never overflows the index; the
    // end itself (or a value rounded up to it) counts in the last bin. A value
    // within 1e-7 bin widths below an inner edge is on it (decimal edges: 4
    // (0.3 - 0.1) / 0.4 comes out as 1.9999999999999998) and goes up.
    const double k = std::min(std::floor(bins * (v - start) / range + 1e-7), bins - 1.0);
    // The comparison is also false for a k that is not a number, so such a value is never cast to
    // an integer.
    return k >= 0 ? static_cast<std::int32_t>(k) + 1 : 0;
}

CountLimits countlimits(double c, double n, double scale)
{
    // These defaults are the answers for c = 0 and c = n. The guards below skip exactly those
    // cases, where a degree of freedom passed to finv would be 0.
    CountLimits limits{0, scale};
    if (c > 0) {
        const double f1 = numlib::finv(2 * c, 2 * (n - c + 1), 0.975);
        limits.lower = scale / ((n - c + 1) / (c * f1) + 1);
    }
    if (c < n) {
        // The formula needs the large F quantile here and the small one for the lower limit, so
        // 0.025 and 0.975 act as upper-tail probabilities. For c = 0, n = 10 and scale 10 the
        // quantile is about 4.46 and the limit 10 / (10 / 4.46 + 1), about 3.08.
        const double f2 = numlib::finv(2 * (c + 1), 2 * (n - c), 0.025);
        limits.upper = scale / ((n - c) / ((c + 1) * f2) + 1);
    }
    return limits;
}

void addhistogram(grcontext& g, const TarrayE& values, std::int32_t group, std::int32_t groups, std::uint32_t colour,
                  std::int32_t bins, double& start, double& end, bool normalfit, bool kernel, bool horizontal,
                  bool confidence, bool mirrored)
{
    // NaN and infinite entries count as missing.
    const auto nonfinite = [](double v) { return !std::isfinite(v); };
    if (values.size() > 1 && std::any_of(values.begin() + 1, values.end(), nonfinite)) {
        TarrayE present = values;
        for (std::size_t i = 1; i < present.size(); ++i)
            if (!std::isfinite(present[i]))
                present[i] = MISSING;
        // The call repeats itself once on a cleaned copy, which leaves the caller's values
        // untouched. It ends there because the copy has only finite entries, which relies on
        // MISSING being finite itself. start and end are passed on by reference, so the caller
        // still gets them back.
        addhistogram(g, present, group, groups, colour, bins, start, end, normalfit, kernel, horizontal, confidence,
                     mirrored);
        return;
    }
    // N counts all entries and n only the present ones. The curves and limits below are scaled
    // with N.
    const std::size_t N = values.empty() ? 0 : values.size() - 1;
    std::size_t n = 0;
    double smallest = 0, largest = 0;
    for (std::size_t i = 1; i <= N; ++i) {
        const double v = values[i];
        if (v == MISSING)
            continue;
        if (n == 0 || v < smallest)
            smallest = v;
        if (n == 0 || v > largest)
            largest = v;
        ++n;
    }
    if (n == 0 || bins < 1)
        return;

    std::vector<std::uint32_t> colours;
    // Negative group counts are raised to 0, and a group outside the colour list falls back to
    // black.
    makecolors(colours, std::max(groups, 0), g.discretecolorscheme);
    const std::uint32_t groupcolour = group >= 0 && static_cast<std::size_t>(group) < colours.size()
                                          ? colours[static_cast<std::size_t>(group)]
                                          : kBlack;
    const std::uint32_t barcolour = colour != 0 ? colour : groupcolour;

    // Written back even if one of the checks below then returns without drawing. These checks must
    // precede the division by range in histogrambin.
    if (start >= MISSING)
        start = smallest;
    if (end >= MISSING)
        end = largest;
    if (start == end) {
        base::showError(kNoSpread);
        return;
    }
    if (start > end)
        return;

    const double range = end - start;
    const double w = range / bins;
    // With two groups and a bin width of 10, group 1 moves by 1 * 0.2 * 10 / 2 = 1.
    const double u = mirrored || groups < 1 ? 0 : group * 0.2 * w / groups;
    const double s = mirrored ? -1 : 1;
    // Bin j runs from edge(j) to edge(j + 1), so edge(1) is start and edge(bins + 1) is end.
    const auto edge = [&](std::int32_t j) { return start + (j - 1) * w; };

    // More bins than any picture has pixels cannot be drawn; their counts
    // alone would take gigabytes.
    constexpr std::int32_t mostBins = 1'000'000;
    if (bins > mostBins) {
        base::showError("Too many bins");
        return;
    }
    std::vector<std::int64_t> counts(static_cast<std::size_t>(bins) + 1, 0);
    for (std::size_t i = 1; i <= N; ++i) {
        const double v = values[i];
        if (v == MISSING)
            continue;
        // A value outside start to end gets bin 0 and is left out of the bars, though it still
        // counts in n and N.
        if (const std::int32_t bin = histogrambin(v, bins, start, end); bin > 0)
            ++counts[static_cast<std::size_t>(bin)];
    }

    const auto place = [horizontal](double a, double b) { return horizontal ? std::pair{b, a} : std::pair{a, b}; };
    for (std::int32_t j = 1; j <= bins; ++j) {
        const double c = static_cast<double>(counts[static_cast<std::size_t>(j)]);
        if (c <= 0)
            continue;
        const auto [x1, y1] = place(edge(j) + u, 0);
        const auto [x2, y2] = place(edge(j + 1) + u, s * c);
        addrect(g, x1, y1, x2, y2, 1, barcolour, true, false);
    }

    const double dN = static_cast<double>(N), dn = static_cast<double>(n);
    if (confidence) {
        // Empty bins are not skipped here as they are for the bars: they get an error bar from 0
        // to their upper limit.
        for (std::int32_t j = 1; j <= bins; ++j) {
            // With missing entries a bin may hold every present value (c = n < N):
            // its upper limit is then N as well.
            const auto [lower, upper] = countlimits(static_cast<double>(counts[static_cast<std::size_t>(j)]), dn, dN);
            const double mid = (edge(j) + edge(j + 1)) / 2 + u;
            if (horizontal)
                addhoribarline(g, s * lower, s * upper, mid, 1, kBlack, DashStyle::Solid);
            else
                addvertbarline(g, s * lower, s * upper, mid, 1, kBlack, DashStyle::Solid);
        }
    }

    // The normal curve reaches a fifth of the range past each end: 0 to 10 gives -2 to 12.
    const double a = 1.2 * start - 0.2 * end;
    const double b = 1.2 * end - 0.2 * start;
    // Empties both vectors by moving them into the polygon. The end heights are set to 0 so that
    // the outline starts and finishes on the base line. The colour is the group's even when the
    // bars were given their own.
    const auto addcurve = [&](std::vector<double>& along, std::vector<double>& height) {
        height.front() = 0;
        height.back() = 0;
        if (s < 0)
            for (double& h : height)
                h = -h;
        grobject& o = addpolygonobject(g, std::move(along), std::move(height), horizontal);
        o.tag = 2;
        o.Color = groupcolour;
    };

    if (normalfit) {
        const double m = numlib::meanvec(values);
        const double var = numlib::varvec(values);
        // Equal values have no variance, and the scale and exponent below would divide by 0.
        if (var != 0) {
            std::vector<double> px(kCurvePoints), py(kCurvePoints);
            const double scale = std::sqrt(1 / (2 * std::numbers::pi * var));
            for (int k = 1; k <= kCurvePoints; ++k) {
                const double xk = a + (k - 1) * (b - a) / 200;
                px[static_cast<std::size_t>(k - 1)] = xk;
                // Density times bin width times N gives an expected count: a density of 0.1 with w
                // = 2 and N = 50 is drawn at height 10.
                py[static_cast<std::size_t>(k - 1)] = scale * std::exp(-(xk - m) * (xk - m) / (2 * var)) * w * dN;
            }
            addcurve(px, py);
        }
    }

    if (kernel) {
        // The bandwidth from the present values only.
        double h;
        std::vector<double> present;
        present.reserve(n);
        for (std::size_t i = 1; i <= N; ++i)
            if (values[i] != MISSING)
                present.push_back(values[i]);
        if (n < N) {
            TarrayE compact(1, 0.0);
            compact.insert(compact.end(), present.begin(), present.end());
            h = kdebandwidth(compact);
        } else {
            h = kdebandwidth(values);
        }
        if (h != 0 && std::isfinite(h)) {
            double total = 0;
            for (std::int32_t j = 1; j <= bins; ++j)
                total += static_cast<double>(counts[static_cast<std::size_t>(j)]) * w;
            // One kernel term covers an area of h sqrt(2 pi). Dividing by that and by N, then
            // multiplying by the total bar area, gives the curve the same area as the bars when no
            // entry is missing.
            const double factor = total / (h * dN * std::sqrt(2 * std::numbers::pi));
            // The curve runs three bandwidths beyond the smallest and the
            // largest value, where the density has all but vanished.
            const auto [lo, hi] = std::minmax_element(present.begin(), present.end());
            const double from = *lo - 3 * h, to = *hi + 3 * h;
            std::vector<double> px(kCurvePoints), py(kCurvePoints);
            for (int k = 1; k <= kCurvePoints; ++k) {
                const double xk = from + (k - 1) * (to - from) / 200;
                double sum = 0;
                // Every curve point sums over all present values, so the work grows as 201 times
                // n.
                for (const double v : present) {
                    const double z = (xk - v) / h;
                    sum += std::exp(-0.5 * z * z);
                }
                px[static_cast<std::size_t>(k - 1)] = xk;
                py[static_cast<std::size_t>(k - 1)] = factor * sum;
            }
            addcurve(px, py);
        }
    }
}

std::int32_t scottbins(const TarrayE& values)
{
    TarrayE x(1, 0.0);
    for (std::size_t i = 1; i < values.size(); ++i)
        if (values[i] != MISSING && std::isfinite(values[i]))
            x.push_back(values[i]);
    const std::size_t n = x.size() - 1;
    if (n < 2)
        return 2;
    std::sort(x.begin() + 1, x.end());
    const double dn = static_cast<double>(n);
    // For n = 10 the quartile positions are floor(8.5) = 8 and floor(3.5) = 3.
    const auto at = [&](double p) { return x[std::min(n, static_cast<std::size_t>(std::floor(p * dn + 1)))]; };
    const double R = (at(0.75) - at(0.25)) / 1.349;
    const double s = numlib::stdevvec(x);
    // For the values 1 to 100, s is about 29.0 and R about 37.1, so the width is about 21.8 and 99
    // / 21.8 = 4.5 rounds to 5 bins.
    const double width = 3.49 * std::min(s, R) * std::pow(dn, -1.0 / 3.0);
    // The width can be 0 although the values differ, when both quartile positions hold the same
    // value; the division below must not be reached then.
    if (width == 0 || !std::isfinite(width))
        return 2;
    const double bins = roundhalfeven((x[n] - x[1]) / width);
    if (!(bins >= 2))
        return 2;
    // Converting a double beyond the integer range is undefined, so the limit is applied before
    // the cast.
    return bins >= INT_MAX ? INT_MAX : static_cast<std::int32_t>(bins);
}

} // namespace graph
