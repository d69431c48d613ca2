#pragma once
// Spatial autocorrelation of values at points: the point pairs split into
// distance classes, Moran's I of the centred values with binary weights per
// class, and a one-sided 5 % critical value from the variance under
// randomization.

#include "base/arrays.h"
#include "base/options.h"
#include "graph/core/grcontext.h"
#include "numlib/records.h"

#include <cstdint>
#include <string>
#include <vector>

namespace geometry::spatautocorr {

inline constexpr const char* kThreeColumns = "Three columns must be selected";

// The number of distance classes.
inline constexpr base::WholeOption kBins{.name = "Bins", .min = 1, .max = 1000000, .initial = 10};
struct Options {
    std::int32_t bins = 10;
};

// The complete points and the sums every class count needs.
struct Data {
    std::int32_t n = 0;
    TarrayE x, y, z;  // [1..n]; z minus its mean
    double denom = 0; // sum of z^2 / n
    double b2 = 0;    // n sum z^4 / (sum z^2)^2
    double maxx = 0;  // the largest distance between two points
};

// Rows with x, y and z all present, in row order, of the first three columns.
Data prepare(const numlib::Tmyarray& arr);

// Per class d = 1..numbins: pair count, mean distance, Moran's I and critical
// value. An empty class holds MISSING in the last three; an undefined figure
// (I with denom 0, the critical value with n < 4 or a negative variance) NaN.
struct Classes {
    std::int32_t numbins = 0;
    TarrayE count, dist, moran, crit; // [1..numbins]
    std::string error;                // a count above kBins
};

// Classes centred on 0, w, 2w, ... with w = maxx / numbins (numbins below 1
// taken as 1, above kBins refused), in one pass over the pairs while a table of every point's
// partners per class takes at most degreeCells cells; beyond it, a second
// pass over the pairs counts them point by point (the same figures).
inline constexpr std::int64_t kDegreeCells = std::int64_t{1} << 24;
Classes calcbins(const Data& data, std::int32_t numbins, std::int64_t degreeCells = kDegreeCells);

// The critical value of a class of c pairs among n points with kurtosis b2,
// s2 the sum over the points of (2 x their partners in the class)^2: the
// one-sided 5 % point of I under randomization; NaN when undefined.
double critical(std::int32_t n, double c, double s2, double b2);

// Row 0 the headers, row d class d with 5 significant digits; "0" in the
// value columns of an empty class, "NA" for an undefined figure.
std::vector<StringList> table(const Classes& c);

// Moran's I (with the critical line when crit) or the pair counts against
// the mean distance; classes without a value are left out.
void columnsPlot(graph::grcontext& g, const Classes& c, bool moran, bool crit);

} // namespace geometry::spatautocorr
