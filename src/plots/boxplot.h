#pragma once
// The box plot window's chart: per column (or group) a bar of the mean, a box
// plot, a mean with whiskers, jittered points, a violin, or combinations,
// side by side at 1, 2, ... or at positions read from the first row. The
// jitter draws from the platform generator, reseeded with 100 every drawing.

#include "graph/core/grcontext.h"
#include "numlib/records.h"

#include <vector>

namespace plots::boxplot {

enum class Type { Bar, Box, MeanWhisker, Jitter, BoxJitter, Violin, ViolinBox };

struct Options {
    Type type = Type::Bar;
    bool stdErr = true;    // the standard error whisker
    bool stdDev = false;   // the standard deviation whisker (drawn first)
    bool conf95 = false;   // whiskers times 1.96 ("95% interval")
    bool notch = false;    // notched boxes
    bool outliers = false; // whiskers within 1.5 IQR, the values beyond marked
    int method = 1;        // quartiles: 0 rounding, 1 interpolation
    int jitter = 0;        // jitter spread 0..100 % of the width
    int width = 100;       // figure width 1..200 %
    bool flip = false;     // categories along y
    bool xpos = false;     // the first cell of each column is its position
};

// The option groups a plot type uses.
struct Enabled {
    bool whiskers = false;   // "Whisker type" and "Whisker length"
    bool boxOptions = false; // "Outliers", "Notches", "Quartile method"
    bool jitter = false;     // the jitter slider and its label
};
Enabled enabledControls(Type type);

inline constexpr int kViolinPoints = 200;
inline constexpr std::uint32_t kJitterSeed = 100;

// The violin's half-widths d_1..d_200 (0-based) at y_j = lo + (j - 1)(hi - lo) / 199:
// the Gaussian kernel sum of bandwidth h at y_j, scaled to 0.4 u at its largest.
std::vector<double> violinWidths(const TarrayE& values, double h, double u);

// `groupdata`: the columns are the groups of one column, so jitter points are
// black dots rather than the rows' symbols. Reseeds the platform generator.
void build(graph::grcontext& g, const numlib::Tcolumns& columns, bool groupdata, const Options& options);

} // namespace plots::boxplot
