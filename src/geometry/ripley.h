#pragma once
// Ripley's K of a point pattern in its bounding rectangle (widened by 0.1 %)
// with the isotropic edge correction, at 100 distances up to half the
// shorter side, and its envelope from patterns of complete spatial
// randomness drawn from the shared generator.

#include "base/arrays.h"
#include "base/options.h"
#include "base/progress.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace geometry::ripley {

inline constexpr const char* kZeroArea = "Zero area";
inline constexpr std::int32_t BINS = 100;
inline constexpr std::int32_t kPatterns = 400;

// The points and their study rectangle.
struct Pattern {
    TarrayE vec1, vec2; // x and y, [1..N]
    std::int32_t N = 0;
    double minx = 0, maxx = 0, miny = 0, maxy = 0;
    double A = 0; // the rectangle's area
    TarrayE dist; // d(1..BINS)
};

// The rectangle, its area and the distances of the points x[1..N], y[1..N];
// error kZeroArea when the rectangle has no area.
struct Setup {
    Pattern pattern;
    std::string error;
};
Setup setup(const TarrayE& x, const TarrayE& y, std::int32_t N);

// The rectangle widened about its centre by the factor 1.001.
void widen(double& lo, double& hi);
// The extents of the points x[1..N], y[1..N].
void boundingbox(const TarrayE& x, const TarrayE& y, std::int32_t N, double& minx, double& maxx, double& miny,
                 double& maxy);
// A pattern `p` of the points x[1..N], y[1..N]: their rectangle widened and
// its area A (and, where p keeps them, the extents rangex and rangey before
// widening).
template <class P>
void enclose(P& p, const TarrayE& x, const TarrayE& y, std::int32_t N)
{
    p.vec1 = x;
    p.vec2 = y;
    p.N = N;
    boundingbox(x, y, N, p.minx, p.maxx, p.miny, p.maxy);
    if constexpr (requires { p.rangex; }) {
        p.rangex = p.maxx - p.minx;
        p.rangey = p.maxy - p.miny;
    }
    widen(p.minx, p.maxx);
    widen(p.miny, p.maxy);
    p.A = (p.maxx - p.minx) * (p.maxy - p.miny);
}

// K of the points at the distances dist[1..BINS] into kd[1..BINS] (sized
// here): A / N^2 times the sum of the edge weights of the ordered pairs
// closer than each distance. Memory linear in N.
void computeripley(const TarrayE& vec1, const TarrayE& vec2, TarrayE& kd, const TarrayE& dist, std::int32_t N, double A,
                   double minx, double maxx, double miny, double maxy);

// The 2pi / (2pi - a) weight of a circle of radius c about (x, y) that
// leaves the rectangle by the angle a.
double edgeweight(double x, double y, double c, double minx, double maxx, double miny, double maxy);

// The order statistics lo and hi (1-based) of `replicates` sorted values in
// each column of a replicates x (BINS + 1) table stored row after row.
void envelope(std::vector<double>& table, std::int32_t replicates, std::int32_t bins, std::int32_t lo, std::int32_t hi,
              TarrayE& low, TarrayE& high);

// Random patterns of N points in the rectangle, drawn from randomuniform in
// order (x then y for each point), ten at a time; each block is measured on
// several threads: measure(r, x, y) for pattern r (1-based; x, y [1..N]).
// progress(r, patterns) at every tenth pattern; false stops (false returned).
bool randompatterns(std::int32_t N, double minx, double maxx, double miny, double maxy, std::int32_t patterns,
                    const std::function<void(std::int32_t, const TarrayE&, const TarrayE&)>& measure,
                    const base::ProgressCallback& progress);

// K of `patterns` random patterns of N points in the rectangle, drawn from
// randomuniform in order (x then y for each point), their statistics
// computed on several threads; row r - 1 of the result holds pattern r's
// K[0..BINS]. progress(r, patterns) at every tenth pattern; false cancels
// (the result is then empty).
std::vector<double> simulate(const Pattern& p, std::int32_t patterns, const base::ProgressCallback& progress);

// The study area a run may be given instead of its rectangle's.
inline constexpr base::RealOption kArea{.name = "Area", .min = 0, .minOpen = true, .initial = 1};
struct Options {
    double area = 1;
};

struct Result {
    TarrayE dist, kd, kdlo, kdhi; // [1..BINS]
    double A = 0;
    std::string error; // an area kArea refuses
};
// The data's K and the envelope (10th and 390th of 400) with area A.
Result compute(const Pattern& p, double A, const base::ProgressCallback& progress = {});

// The curve shown for the function box: 0 K(d), 1 L(d), 2 L(d) - d.
TarrayE transform(const TarrayE& k, const TarrayE& dist, std::int32_t curve);

// The grid: row 0 titles, row m the values with 5 significant digits.
std::vector<StringList> table(const Result& r);

} // namespace geometry::ripley
