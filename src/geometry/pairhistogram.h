#pragma once
// Point patterns measured by a histogram of distances (all pair distances up
// to half the diagonal, or the minimal spanning tree's edge lengths up to an
// eighth of it) and their mean, compared with 999 patterns of complete
// spatial randomness: envelope, mean curve and a Monte Carlo p for the mean.

#include "base/arrays.h"
#include "base/options.h"
#include "base/progress.h"

#include <cstdint>
#include <string>
#include <vector>

namespace geometry::pairhistogram {

inline constexpr std::int32_t kPatterns = 999;
inline constexpr std::int32_t kMaxBins = 10000;

enum class Statistic { pairs, tree };

// The number of bins, by statistic: the pairs' distances start from 100
// bins, the spanning tree's edges from 10.
inline constexpr base::WholeOption kPairBins{.name = "Bins", .min = 1, .max = kMaxBins, .initial = 100};
inline constexpr base::WholeOption kTreeBins{.name = "Bins", .min = 1, .max = kMaxBins, .initial = 10};
const base::WholeOption& binsOption(Statistic s);

// What a window may change of a run.
struct Options {
    std::int32_t bins = 0;
};

// The points, their bounding box and the widened rectangle random points fall in.
struct Pattern {
    TarrayE vec1, vec2; // [1..N]
    std::int32_t N = 0;
    double minx = 0, maxx = 0, miny = 0, maxy = 0, A = 0;
    double rangex = 0, rangey = 0;
};
struct Setup {
    Pattern pattern;
    std::string error; // "Zero area"
};
Setup setup(const TarrayE& x, const TarrayE& y, std::int32_t N);

// One pattern's histogram hist[1..bins] with bin centres dist[1..bins]
// (sized here) and its mean: all pair distances binned below h = half the
// diagonal of the box rangex x rangey.
void computecorr(const TarrayE& vec1, const TarrayE& vec2, TarrayE& kd, TarrayE& dist, std::int32_t N, double& sbar,
                 std::int32_t bins, double rangex, double rangey);
// The N - 1 edge lengths of the points' minimal spanning tree, in the
// order the points join it.
TarrayE treeedges(const TarrayE& vec1, const TarrayE& vec2, std::int32_t N);
// The minimal spanning tree's N - 1 edge lengths binned below an eighth of the diagonal.
void computemst(const TarrayE& vec1, const TarrayE& vec2, TarrayE& md, TarrayE& dist, std::int32_t N, double& mbar,
                std::int32_t bins, double rangex, double rangey);

struct Result {
    Statistic statistic = Statistic::pairs;
    std::int32_t bins = 0;
    TarrayE dist, fd, fdlo, fdhi, fdmean; // [1..bins]
    double sbar = 0;                      // the data's mean
    double csr_sbar = 0;                  // mean of the simulated means
    double p = 1;
    bool cancelled = false;
    std::string error; // a bins count the statistic's option refuses
};

// The data's histogram and mean, then the random patterns (drawn from
// randomuniform in order, x then y per point, measured on several threads):
// envelope as the 25th and 974th of 999 sorted values, mean curve and
// p = (count + 1) / 1000 of patterns at least as far from the simulated mean.
// A bins count outside binsOption(s) is refused (error).
Result compute(const Pattern& p, Statistic s, std::int32_t bins, std::int32_t patterns = kPatterns,
               const base::ProgressCallback& progress = {});

// The grid: row 0 titles, row m the values with 5 significant digits.
std::vector<StringList> table(const Result& r);

} // namespace geometry::pairhistogram
