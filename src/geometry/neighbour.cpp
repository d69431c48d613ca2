/*
 * Measures how far each point lies from its nearest neighbour and compares the mean with the one
 * expected of a random pattern. compute() does the statistics, with the area taken from the
 * bounding rectangle or from convexarea(), and returns a Result. report(), table() and
 * columnsPlot() only read that Result and expect one whose error is empty. Point arrays are used
 * from index 1.
 */
#include "geometry/neighbour.h"

#include "base/format.h"
#include "graph/core/boxhistogram.h"
#include "graph/core/builders.h"
#include "numlib/specfun.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace geometry::neighbour {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

} // namespace

// Walks the hull counter-clockwise from the lowest point, each time taking the smallest direction
// angle still above that of the last edge, and moves the hull points to the front of local copies.
// For the unit square the edges run at 0, 90 and 180 degrees, the one at 270 leads back to the
// start, and the area is 1. Needs at least one point.
double convexarea(const TarrayE& x1, const TarrayE& y1)
{
    const std::int32_t N = static_cast<std::int32_t>(x1.size()) - 1;
    std::vector<double> x(x1.begin() + 1, x1.end()), y(y1.begin() + 1, y1.end());
    std::int32_t start = 0;
    for (std::int32_t k = 1; k < N; ++k)
        if (y[k] < y[start])
            start = k;
    // A copy of the start at index N lets the walk meet its own beginning as an ordinary
    // candidate.
    x.push_back(x[start]);
    y.push_back(y[start]);
    // Below every possible angle, so that a first edge at angle 0 qualifies.
    double v = -1.0;
    std::int32_t M = 0;
    std::int32_t chosen = start;
    for (;; ++M) {
        std::swap(x[M], x[chosen]);
        std::swap(y[M], y[chosen]);
        std::int32_t candidate = N;
        double best = kTwoPi;
        double reach = 0.0;
        for (std::int32_t k = M + 1; k <= N; ++k) {
            // On the first step the copy coincides with the current point, and its angle of 0
            // could close the hull at once.
            if (M == 0 && k == N)
                continue;
            double t = std::atan2(y[k] - y[M], x[k] - x[M]);
            if (t < 0)
                t += kTwoPi;
            // Of points at the same angle the farthest, so that points along a
            // hull edge do not end the edge early.
            const double far = std::hypot(x[k] - x[M], y[k] - y[M]);
            // The strict test against v also passes over duplicates of the current point, whose
            // angle is 0, once v has reached 0.
            if (t > v && (t < best || (t == best && far > reach))) {
                candidate = k;
                best = t;
                reach = far;
            }
        }
        if (candidate == N)
            break;
        v = best;
        chosen = candidate;
    }
    // M is the index of the last hull point, at most N - 1, so the closing point still fits.
    x[M + 1] = x[0];
    y[M + 1] = y[0];
    double a = 0.0;
    for (std::int32_t j = 0; j <= M; ++j)
        a += x[j] * y[j + 1] - x[j + 1] * y[j];
    return a / 2.0;
}

// Compares every point with every other, so the time grows with the square of N, which must be at
// least 1. With A = 100, N = 25 and no Donnelly correction, delta is 0.5 * sqrt(4) = 1 and se
// about 0.105.
Result compute(const TarrayE& vec1, const TarrayE& vec2, std::int32_t N, AreaMode area, Edge edge)
{
    Result r;
    r.N = N;
    r.edge = edge;
    const auto [x0, x1] = std::minmax_element(vec1.begin() + 1, vec1.begin() + N + 1);
    const auto [y0, y1] = std::minmax_element(vec2.begin() + 1, vec2.begin() + N + 1);
    r.W = std::abs(*x1 - *x0);
    r.H = std::abs(*y1 - *y0);
    r.A = area == AreaMode::convexHull
              ? convexarea(TarrayE(vec1.begin(), vec1.begin() + N + 1), TarrayE(vec2.begin(), vec2.begin() + N + 1))
              : r.W * r.H;
    // The density and the test divide by terms that vanish with the area. The distances stay empty
    // on this return.
    if (r.A <= 0) {
        r.error = "Zero area";
        return r;
    }
    const double A = r.A, n = N;
    r.delta = 0.5 * std::sqrt(A / n);
    // The constants are 4 - pi and 4 pi.
    double V = 0.8584073464102068 * A / (12.566370614359172 * n * n);
    if (edge == Edge::donnelly) {
        // The perimeter is that of the bounding rectangle, also when A is the hull's area.
        const double P = 2.0 * (r.W + r.H);
        r.delta += (0.0412 / std::sqrt(n) + 0.0514) * P / n;
        V = 0.07 * A / (n * n) + 0.037 * P * std::sqrt(A / std::pow(n, 5));
    }
    r.se = std::sqrt(V);
    r.nndists.assign(N + 1, 0.0);
    r.directions.assign(N + 1, 0.0);
    double sum = 0.0;
    for (std::int32_t i = 1; i <= N; ++i) {
        double best = 1e10, dir = 0.0;
        for (std::int32_t j = 1; j <= N; ++j) {
            if (j == i)
                continue;
            double dx = std::abs(vec1[i] - vec1[j]), dy = std::abs(vec2[i] - vec2[j]);
            // On the torus the shorter way round counts: with W = 10, a dx of 8 becomes 2.
            if (edge == Edge::wrapAround) {
                if (dx > r.W - dx)
                    dx = r.W - dx;
                if (dy > r.H - dy)
                    dy = r.H - dy;
            }
            const double d = std::sqrt(dx * dx + dy * dy);
            if (d < best) {
                best = d;
                dir = std::atan2(vec2[i] - vec2[j], vec1[i] - vec1[j]) * 180.0 / std::numbers::pi;
            }
        }
        // Folds the angle into 0..180, an axis without a sense: -135 becomes 45.
        while (dir > 180)
            dir -= 180;
        while (dir < 0)
            dir += 180;
        r.nndists[i] = best;
        r.directions[i] = dir;
        sum += best;
    }
    r.dmean = sum / n;
    r.R = r.dmean / r.delta;
    r.Z = (r.dmean - r.delta) / r.se;
    // Taking |Z| makes the test two-sided; R then tells clustering from overdispersion in the
    // report.
    r.p = numlib::erfcomp(std::abs(r.Z) / std::sqrt(2.0));
    return r;
}

std::string report(const Result& r)
{
    auto f = [](double x) { return base::formatGeneral(x, 5); };
    std::string s;
    s += "<b>Number of points:</b><ind x=\"150\">" + std::to_string(r.N) + "<br>";
    s += "<b>Area:</b><ind x=\"150\">" + f(r.A) + "<br>";
    s += "<b>Mean density:</b><ind x=\"150\">" + f(r.N / r.A) + "<br><br>";
    s += "<b>Nearest neighbours analysis with ";
    s += r.edge == Edge::none ? "no" : r.edge == Edge::wrapAround ? "wrap-around" : "Donnelly\u00B4s";
    s += " edge correction</b><br>";
    s += "<b>Mean distance:</b><ind x=\"150\">" + f(r.dmean) + "<br>";
    s += "<b>Expected distance:</b><ind x=\"150\">" + f(r.delta) + "<br>";
    s += "<b><i>R</i> :</b><ind x=\"150\">" + f(r.R) + "<br>";
    s += "<b><i>Z</i> :</b><ind x=\"150\">" + f(r.Z) + "<ind x=\"260\"><b><i>p</i> (random):</b><ind x=\"390\">" +
         f(r.p) + "<br><br>";
    if (r.p < 0.05)
        s += r.R < 1 ? "There is statistically significant clustering<br>"
                     : "There is statistically significant overdispersion<br>";
    else
        s += "The null hypothesis of a random pattern (Poisson process)<br>can not be rejected at <i>p</i>&lt;0.05<br>";
    return s;
}

std::vector<StringList> table(const Result& r)
{
    std::vector<StringList> rows{{"Direction", "Distance"}};
    for (std::int32_t i = 1; i <= r.N; ++i)
        rows.push_back({base::formatGeneral(r.directions[i], 6), base::formatGeneral(r.nndists[i], 6)});
    return rows;
}

void columnsPlot(graph::grcontext& g, const Result& r, std::int32_t bins)
{
    double startbin = 0, endbin = MISSING;
    graph::addhistogram(g, r.nndists, 1, 1, 0, bins, startbin, endbin, false, false, false, false, false);
    if (endbin == MISSING)
        return;
    // The density that would give the expected distance delta: delta = 1 gives 0.25. Without
    // Donnelly's correction this is just N / A.
    const double lambda = 1.0 / ((2 * r.delta) * (2 * r.delta));
    TarrayE x(101, 0.0), y(101, 0.0);
    for (int k = 1; k <= 100; ++k) {
        x[k] = (k - 1) * 1.1 * endbin / 100;
        // The density of nearest-neighbour distances in a random pattern, times N and the bin
        // width, so that the curve is in counts like the bars.
        y[k] = r.N * ((endbin - startbin) / bins) * kTwoPi * lambda * x[k] *
               std::exp(-std::numbers::pi * lambda * x[k] * x[k]);
    }
    graph::addpolyline(g, x, y, 2, 0xFF000000, graph::DashStyle::Solid, false);
}

} // namespace geometry::neighbour
