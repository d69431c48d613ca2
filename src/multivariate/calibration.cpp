/*
 * Sorts samples into modern and downcore runs, measures differences, and plots observed against
 * estimated values. spreadError() and buildPlot() both go through pairsOf() and spreadOf(), so a
 * check made beforehand agrees with the plot built later.
 */
#include "multivariate/calibration.h"

#include "graph/core/lines.h"
#include "numlib/descstat.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace multivariate::calibration {

namespace {

bool present(double v)
{
    return std::isfinite(v) && v != MISSING;
}

} // namespace

Split split(const TarrayDD& arr, std::int32_t numrows)
{
    // Counts the leading filled rows, then the empty ones after them. First cells 5, 7, empty,
    // empty give 2 and 2; 5, empty, 7 gives 1 and 1, which leaves a row over and is refused.
    Split s;
    while (s.nmod < numrows && arr[s.nmod + 1][1] != MISSING)
        ++s.nmod;
    if (s.nmod == 0) {
        s.error = kNoModern;
        return s;
    }
    if (s.nmod == numrows) {
        s.noDowncore = true;
        return s;
    }
    while (s.nmod + s.npal < numrows && arr[s.nmod + s.npal + 1][1] == MISSING)
        ++s.npal;
    if (s.nmod + s.npal < numrows)
        s.error = kNotContiguous;
    return s;
}

double rms(const TarrayE& x, const TarrayE& y, std::int32_t n)
{
    double sum = 0;
    std::int32_t k = 0;
    for (std::int32_t i = 1; i <= n; ++i) {
        const double a = x[static_cast<std::size_t>(i)], b = y[static_cast<std::size_t>(i)];
        if (!present(a) || !present(b))
            continue;
        sum += (a - b) * (a - b);
        ++k;
    }
    return k > 0 ? std::sqrt(sum / k) : std::numeric_limits<double>::quiet_NaN();
}

namespace {

// The pairs with both values present, from index 1 (index 0 unused).
struct Pairs {
    // x and y keep each sample's position, with MISSING for gaps, to match the plot's rows. px and
    // py are packed for the statistics, starting with a dummy 0 at index 0.
    TarrayE x, y, px{0.0}, py{0.0};
};

Pairs pairsOf(const TarrayE& observed, const TarrayE& estimate, std::int32_t n)
{
    Pairs p;
    p.x.assign(static_cast<std::size_t>(n) + 1, MISSING);
    p.y.assign(static_cast<std::size_t>(n) + 1, MISSING);
    for (std::int32_t i = 1; i <= n; ++i) {
        const double a = observed[static_cast<std::size_t>(i)], b = estimate[static_cast<std::size_t>(i)];
        if (!present(a) || !present(b))
            continue;
        p.x[static_cast<std::size_t>(i)] = a;
        p.y[static_cast<std::size_t>(i)] = b;
        p.px.push_back(a);
        p.py.push_back(b);
    }
    return p;
}

// No spread, also when equal values leave a deviation of rounding only (their
// mean is not exact): a correlation of such noise means nothing.
bool noSpread(const TarrayE& v, double s)
{
    double largest = 0;
    for (std::size_t i = 1; i < v.size(); ++i)
        largest = std::max(largest, std::fabs(v[i]));
    // Written as a negation so that a NaN deviation also counts as no spread. With a largest value
    // of 50, deviations up to 5e-11 are taken as rounding.
    return !(s > 1e-12 * largest);
}

std::string spreadOf(const Pairs& p, double& sx, double& sy)
{
    sx = numlib::stdevvec(p.px);
    sy = numlib::stdevvec(p.py);
    // X is tested first, so it is the one named when both lack spread.
    if (noSpread(p.px, sx))
        return kZeroVarianceX;
    if (noSpread(p.py, sy))
        return kZeroVarianceY;
    return {};
}

} // namespace

std::string spreadError(const TarrayE& observed, const TarrayE& estimate, std::int32_t n)
{
    double sx = 0, sy = 0;
    return spreadOf(pairsOf(observed, estimate, n), sx, sy);
}

std::string buildPlot(graph::grcontext& g, const TarrayE& observed, const TarrayE& estimate, std::int32_t n,
                      const ordscatter::Rows& rows, const PlotOptions& options, double& r)
{
    // Only the pairs with an estimate take part.
    const Pairs p = pairsOf(observed, estimate, n);
    const TarrayE &x = p.x, &y = p.y, &px = p.px, &py = p.py;
    double sx = 0, sy = 0;
    // Must come before the division by sx * sy, and before anything is added to g.
    if (std::string error = spreadOf(p, sx, sy); !error.empty())
        return error;
    // The size less one leaves out the dummy at index 0.
    r = numlib::covarpairs(px, py, static_cast<std::int32_t>(px.size() - 1)) / (sx * sy);
    const double lo = *std::min_element(px.begin() + 1, px.end());
    const double hi = *std::max_element(px.begin() + 1, px.end());
    graph::addline(g, lo, lo, hi, hi, 1, 0xFFFF0000u, graph::DashStyle::Solid, -1);
    using ordscatter::Piece;
    ordscatter::Options o;
    o.order = {Piece::Points, Piece::Labels};
    ordscatter::addoverlays(o.order, {options.ellipses, options.hulls, options.groupLabels, options.hullsFirst});
    o.labelColour = 0xFF0000FFu;
    o.labelsVisible = options.labels;
    // Takes the unpacked x and y, because rows describes samples by position; packed values would
    // get the wrong symbols and labels after a gap.
    ordscatter::addscatter(g, x, y, rows, o);
    return {};
}

} // namespace multivariate::calibration
