#pragma once
// Least trimmed squares line y = intercept + slope x (or through the origin)
// by FAST-LTS: the line minimising the sum of the h = (n + p + 1) div 2
// smallest squared residuals, searched from elemental starts (every pair up
// to 50 points, 500 random ones above; every point up to 500 points through
// the origin) with concentration steps, the data split into up to five
// subgroups from 600 points on. Random draws come from the platform
// generator, never seeded here.

#include "base/arrays.h"

#include <cstdint>
#include <vector>

namespace model::fastlts {

inline constexpr const char* kTooFewRows = "The number of rows must be at least 5";
inline constexpr const char* kTooFewRowsOrigin = "The number of rows must be at least 3"; // through the origin

struct Fit {
    double slope = 0.0, interc = 0.0;
    bool ltserr = false;    // no fit could be made
    double objective = 0.0; // the sum of the h smallest squared residuals (data units)
};

// The fit of x[1..n], y[1..n]. Unless quiet, n <= 2p shows kTooFewRows
// (kTooFewRowsOrigin through the origin).
void fastlts(const TarrayE& xdata, const TarrayE& ydata, std::int32_t n, double& slope, double& interc, bool& ltserr,
             bool zeroInter, bool quiet, double* objective = nullptr);
Fit fastlts(const TarrayE& x, const TarrayE& y, std::int32_t n, bool zeroInter, bool quiet);

// The fit in two stages. draw() standardises the data and takes every random
// number the fit needs (the partition and the random starts) from the
// platform generator, on the calling thread; search() then makes the fit
// without drawing, on any thread. search(draw(...)) is fastlts(...).
struct Draws {
    struct Coef {
        double b = 0.0, a = 0.0; // standardised y = b x + a
        bool operator==(const Coef&) const = default;
    };
    bool failed = false; // too few rows, or no scale: no fit
    bool icpt = true;
    std::int32_t n = 0, h = 0;
    double cx = 0.0, sx = 1.0, cy = 0.0, sy = 1.0;
    std::vector<double> xdata, ydata; // the data as given, 0-based
    std::vector<double> x, y;         // standardised
    bool enumerate = false;           // every p-subset is a start (no draws)
    // The point sets searched (all points, or the subgroups) with the
    // random starts of each, in drawing order.
    std::vector<std::vector<std::int32_t>> sets;
    std::vector<std::vector<Coef>> starts;
};
Draws draw(const TarrayE& xdata, const TarrayE& ydata, std::int32_t n, bool zeroInter, bool quiet);
Fit search(const Draws& draws);

// --- Steps (public for the tests) ------------------------------------------------------------

// The k-th smallest (1-based) of a[0..n-1] by partitioning: a is permuted in
// place so that a[k-1] holds it, no larger value before it and no smaller
// after it, and index follows every move of a.
double findq(std::vector<double>& a, std::vector<std::int32_t>& index, std::int32_t k);

// v in ascending order (a radix sort of the values' bits: the order of
// std::sort, with -0 before +0; no NaN).
void sortvalues(std::vector<double>& v, std::vector<std::uint64_t>& work);

// Univariate LTS location of sorted residuals r[0..m-1] with coverage h: the
// mean of the window of h consecutive values with the smallest sum of squared
// deviations from its mean; among equal sums the middle window.
double mcduni(const std::vector<double>& sorted, std::int32_t h);

// C(n, k) as trunc(product + 0.5).
std::int64_t ncomb(std::int32_t n, std::int32_t k);

// The subgroup sizes of a partitioned run of n >= 600 points.
std::vector<std::int32_t> subgroupsizes(std::int32_t n);

} // namespace model::fastlts
