/*
 * Splits point pairs into distance classes and measures for each class how alike the centred
 * values are. Data flows one way: prepare turns the columns into points and shared sums, calcbins
 * sorts the pairs and calls critical for each class that got one, and table and columnsPlot only
 * read the result. Arrays count from 1 with a filler at index 0. A count of 0 marks an empty
 * class, while NaN marks a figure that cannot be computed.
 */
#include "geometry/spatautocorr.h"

#include "base/format.h"
#include "geometry/columndata.h"
#include "graph/core/builders.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace geometry::spatautocorr {

namespace {

constexpr double kNA = std::numeric_limits<double>::quiet_NaN();

double distance(const Data& d, std::int32_t i, std::int32_t j)
{
    const double dx = d.x[i] - d.x[j], dy = d.y[i] - d.y[j];
    return std::sqrt(dx * dx + dy * dy);
}

bool plotted(double v)
{
    return v != MISSING && !std::isnan(v);
}

} // namespace

Data prepare(const numlib::Tmyarray& arr)
{
    Data d;
    columndata::completetriples(arr, d.x, d.y, d.z);
    d.n = static_cast<std::int32_t>(d.x.size()) - 1;
    if (d.n == 0)
        return d;
    double mean = 0;
    for (std::int32_t i = 1; i <= d.n; ++i)
        mean += d.z[i];
    mean /= d.n;
    double s2 = 0, s4 = 0;
    for (std::int32_t i = 1; i <= d.n; ++i) {
        d.z[i] -= mean;
        const double q = d.z[i] * d.z[i];
        s2 += q;
        s4 += q * q;
    }
    d.denom = s2 / d.n;
    // Values 1, 2, 3 centre to -1, 0, 1: s2 = 2, s4 = 2, denom = 2/3 and b2 = 3 * 2 / 4 = 1.5.
    // With s2 = 0 the ratio is undefined, and critical passes the NaN on.
    d.b2 = s2 > 0 ? d.n * s4 / (s2 * s2) : kNA;
    double maxx = -2147483647.0;
    for (std::int32_t i = 2; i <= d.n; ++i)
        for (std::int32_t j = 1; j < i; ++j)
            maxx = std::max(maxx, distance(d, i, j));
    d.maxx = d.n > 1 ? maxx : 0.0;
    return d;
}

double critical(std::int32_t n, double c, double s2, double b2)
{
    // The logarithm of n - 3 needs n of at least 4, and c = 0 would make W zero.
    if (n < 4 || c <= 0 || std::isnan(b2))
        return kNA;
    // Randomization variance of I (Cliff and Ord 1981) with symmetric 0/1
    // weights: W = 2c, S1 = 4c, S2 = sum over the points of (2 degree)^2.
    const double nn = n;
    const double W = 2 * c, S1 = 4 * c, S2 = s2;
    // Four points in a ring, c = 4 with two partners each, give W = 8, S1 = 16, S2 = 64 and E1 =
    // 0.5; with b2 = 1, E2 is 1/6, the variance 0.222 and the result 0.442.
    const double E1 = std::exp(std::log(nn) + std::log((nn * nn - 3 * nn + 3) * S1 - nn * S2 + 3 * W * W) -
                               std::log(nn - 1) - std::log(nn - 2) - std::log(nn - 3) - 2 * std::log(W));
    const double E2 = b2 * ((nn * nn - nn) * S1 - 2 * nn * S2 + 6 * W * W) / ((nn - 1) * (nn - 2) * (nn - 3) * W * W);
    const double var = E1 - E2 - 1.0 / ((nn - 1) * (nn - 1));
    // Negated so that a NaN, as from the logarithm of a negative bracket, is refused along with a
    // negative variance.
    if (!(var >= 0))
        return kNA;
    // The one-sided 5 % point above E(I) = -1/(n - 1).
    return std::min(1.6452 * std::sqrt(var) - 1.0 / (nn - 1), 1.0);
}

Classes calcbins(const Data& data, std::int32_t numbins, std::int64_t degreeCells)
{
    Classes c;
    // On a refusal numbins stays 0 and the arrays stay empty, so table then gives only its
    // headers.
    if (c.error = kBins.refusal(std::max<std::int32_t>(numbins, 1)); !c.error.empty())
        return c;
    c.numbins = std::max<std::int32_t>(numbins, 1);
    const std::size_t size = static_cast<std::size_t>(c.numbins) + 1;
    c.count.assign(size, 0.0);
    TarrayE sumd(size, 0.0), P(size, 0.0), S2(size, 0.0);
    const double w = data.maxx / c.numbins;
    // w is 0 with fewer than two points or when all coincide; every class then stays empty.
    if (w > 0) {
        // The class of a distance, 0 for none: (d - 1.5) w <= t < (d - 0.5) w.
        const auto classOf = [&](double t) {
            // Class 1 covers half a width, from 0 to 0.5 w, and the last class ends half a width
            // short of maxx. With maxx 20 and 10 classes w is 2: a distance of 3.2 gives f = 2 and
            // class 3 (3 to 5), while 19 and above belong to none.
            const double f = std::floor(t / w + 0.5);
            // Negated to catch NaN too, before a cast that is undefined for values the integer
            // cannot hold.
            if (!(f <= c.numbins)) // beyond the last class, or a distance that overflowed
                return 0;
            std::int32_t d = static_cast<std::int32_t>(f) + 1;
            // the division may land one class off at a boundary
            if (d >= 1 && t < (d - 1.5) * w)
                --d;
            else if (t >= (d - 0.5) * w)
                ++d;
            return d < 1 || d > c.numbins ? 0 : d;
        };
        // Each pair once, i > j.
        const auto eachPair = [&](auto&& visit) {
            // Adds to the shared sums as it goes, so it must run exactly once, whichever branch
            // below is taken.
            for (std::int32_t i = 2; i <= data.n; ++i)
                for (std::int32_t j = 1; j < i; ++j) {
                    const double t = distance(data, i, j);
                    if (const std::int32_t d = classOf(t); d > 0) {
                        c.count[d] += 1;
                        sumd[d] += t;
                        P[d] += data.z[i] * data.z[j];
                        visit(i, j, d);
                    }
                }
        };
        // S2 needs every point's partners in each class (its degree k):
        // S2 = sum of (2 k)^2.
        const std::size_t points = static_cast<std::size_t>(data.n) + 1;
        // Index 0 takes room in both factors: 10 classes and 1000 points need 11 * 1001 = 11011
        // cells. A limit of 0 or less forces the branch without the table.
        if (size * points <= static_cast<std::size_t>(std::max<std::int64_t>(degreeCells, 0))) {
            std::vector<std::int32_t> degree(size * points, 0);
            eachPair([&](std::int32_t i, std::int32_t j, std::int32_t d) {
                ++degree[static_cast<std::size_t>(d) * points + static_cast<std::size_t>(i)];
                ++degree[static_cast<std::size_t>(d) * points + static_cast<std::size_t>(j)];
            });
            for (std::int32_t d = 1; d <= c.numbins; ++d)
                for (std::size_t i = 1; i < points; ++i) {
                    const double k = 2.0 * degree[static_cast<std::size_t>(d) * points + i];
                    S2[d] += k * k;
                }
        } else {
            // Too many classes for the table: each point's degrees from its
            // own pass over the others, the classes it touched reset after it.
            eachPair([](std::int32_t, std::int32_t, std::int32_t) {});
            std::vector<std::int32_t> degree(size, 0), touched;
            for (std::int32_t i = 1; i <= data.n; ++i) {
                // Runs over j on both sides of i, since a pair counts for both its ends; distance
                // is symmetric, so both ends see the same class.
                for (std::int32_t j = 1; j <= data.n; ++j)
                    if (const std::int32_t d = j == i ? 0 : classOf(distance(data, i, j));
                        d > 0 && degree[static_cast<std::size_t>(d)]++ == 0)
                        touched.push_back(d);
                for (const std::int32_t d : touched) {
                    const double k = 2.0 * degree[static_cast<std::size_t>(d)];
                    S2[d] += k * k;
                    degree[static_cast<std::size_t>(d)] = 0;
                }
                touched.clear();
            }
        }
    }
    c.dist.assign(size, MISSING);
    c.moran.assign(size, MISSING);
    c.crit.assign(size, MISSING);
    for (std::int32_t d = 1; d <= c.numbins; ++d) {
        if (c.count[d] == 0)
            continue;
        c.dist[d] = sumd[d] / c.count[d];
        c.moran[d] = data.denom > 0 ? (P[d] / c.count[d]) / data.denom : kNA;
        c.crit[d] = critical(data.n, c.count[d], S2[d], data.b2);
    }
    return c;
}

std::vector<StringList> table(const Classes& c)
{
    std::vector<StringList> rows;
    rows.push_back({"Lag class", "Average dist.", "Moran I", "p<0.05 critical"});
    auto f = [](double v) { return std::isnan(v) ? std::string("NA") : base::formatGeneral(v, 5); };
    for (std::int32_t d = 1; d <= c.numbins; ++d) {
        // Tested first because an empty class holds MISSING, which f would print as a number.
        if (c.count[d] == 0)
            rows.push_back({std::to_string(d), "0", "0", "0"});
        else
            rows.push_back({std::to_string(d), f(c.dist[d]), f(c.moran[d]), f(c.crit[d])});
    }
    return rows;
}

void columnsPlot(graph::grcontext& g, const Classes& c, bool moran, bool crit)
{
    TarrayE x(1, 0.0), y(1, 0.0);
    const TarrayE& values = moran ? c.moran : c.count;
    for (std::int32_t d = 1; d <= c.numbins; ++d)
        if (c.count[d] > 0 && plotted(values[d])) {
            x.push_back(c.dist[d]);
            y.push_back(values[d]);
        }
    graph::adddots(g, x, y, moran ? 0xFF000000u : 0xFF0000FFu, false);
    if (moran && crit) {
        TarrayE cx(1, 0.0), cy(1, 0.0);
        for (std::int32_t d = 1; d <= c.numbins; ++d)
            if (c.count[d] > 0 && plotted(c.crit[d])) {
                cx.push_back(c.dist[d]);
                cy.push_back(c.crit[d]);
            }
        graph::addpolyline(g, cx, cy, 1, 0xFFFF0000u, graph::DashStyle::Dash, false);
    }
}

} // namespace geometry::spatautocorr
