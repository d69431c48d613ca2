#pragma once
// The smoothing-spline window's data and results: up to seven columns (x, y,
// s(y), interpolation x, x bounds or s(x), s(y) for the bars), equal x merged
// by inverse-variance weights, the fit at the data and interpolation points,
// a Monte Carlo bootstrap of the whole fit with a cross-validated factor per
// replicate, the plot and the two tables.

#include "base/arrays.h"
#include "base/options.h"
#include "base/progress.h"
#include "graph/core/grcontext.h"
#include "numlib/records.h"
#include "numlib/windowtext.h"

#include <cstdint>
#include <string>
#include <vector>

namespace model::smoothspline {

inline constexpr const char* kTwoColumns = "At least two columns must be selected";
inline constexpr const char* kUnequal = "Unequal numbers of points";
inline constexpr const char* kUpperBounds = "Need additional column with x upper boundaries";
inline constexpr const char* kTwoDistinct = "At least two distinct x values must be given";
inline constexpr const char* kPositiveSd = "Standard deviations must be positive";
inline constexpr const char* kNoConvergence = "Smoothing did not converge";
inline constexpr const char* kNoOptimum = "No smoothing factor passed the cross-validation";
inline constexpr std::int32_t kReplicates = 1000;
inline constexpr std::int32_t kAttempts = 2000;
inline constexpr std::int32_t kBand = 50;

// Sorted points with equal x merged: y the weighted mean, s(y) 1/sqrt(sum w),
// w = 1/s(y)^2.
struct Merged {
    TarrayE x, y, dy; // [1..n]
    std::int32_t n = 0;
};
// x, y, dy [1..n] in any order (left unchanged).
Merged mergepoints(const TarrayE& x, const TarrayE& y, const TarrayE& dy, std::int32_t n);

struct Data {
    std::int32_t ncols = 0;
    TarrayE xcol, ycol; // columns 1 and 2 over their span, for points and labels
    std::string xname, yname;
    StringList rownames, rowsymbols;
    TarrayCol rowcolors;
    std::int32_t npoints = 0;
    TarrayE x, y, dy, dx1, dx2, dy2; // the complete rows [1..npoints]
    std::vector<std::int32_t> row;   // [0..npoints-1]: the span row of point i + 1
    TarrayE interpx;                 // [1..ninterp]
    std::int32_t ninterp = 0;
    Merged red;
};

// The selection checked and read; error holds the first refusal.
struct Selection {
    Data data;
    std::string error;
};
Selection selection(const numlib::Tcolumns& cols);

// The smoothing factor: any number, S = sf^2 x npointsred.
inline constexpr base::RealOption kSmoothing{.name = "Smooth", .initial = 1.0};

struct Options {
    double sf = 1.0;           // "Smooth:" (kSmoothing)
    bool monotoneOnly = false; // "Monotone optimizatn": cross-validation counts monotone fits only
};

struct Fit {
    double sf = 1.0;
    TarrayEE coef;         // [1..4][1..npointsred-1], breaks data.red.x
    TarrayE expy;          // [1..npoints]
    TarrayE interpy, diff; // [1..ninterp], [1..ninterp-1]
    std::string error;     // non-empty: nothing else is set
};
// The spline with S = sf^2 x npointsred; a factor kSmoothing refuses is
// the error.
Fit compute(const Data& d, double sf);

struct Boot {
    TarrayE confx, conflo, confhi;              // [1..50]
    TarrayE interplo, interphi, difflo, diffhi; // like interpy and diff
    std::string error;                          // "Bootstrapping failed": nothing else is set
};
// 1000 replicates (at most 2000 attempts) from the platform generator: x
// uniform between its bounds or normal with s(x), y normal with its s(y);
// each replicate merged, cross-validated and smoothed; bounds the 25th and
// 975th values. Cancelling throws base::Cancelled. Each attempt's draws are
// taken in order; the attempts are then fitted on every core in batches and
// taken in order, the generators left where the serial loop (parallel false)
// leaves them: the results are the same.
Boot bootstrap(const Data& d, bool monotoneOnly, const base::ProgressCallback& progress = {}, bool parallel = true);

struct PlotOptions {
    bool conf = false;      // "95% confidence" (with a bootstrap)
    bool points = true;     // "Data points"
    bool errorbars = false; // "Data error bars"
    bool labels = false;    // "Labels"
    bool flip = false;      // "Flip axes"
};
void plot(graph::grcontext& g, const Data& d, const Fit& f, const Boot* boot, const PlotOptions& options);

// "Given points": row names, x, y, ys, s(y), y-ys, chi^2, prob, s(y)@p=.5.
numlib::TextGrid pointsTable(const Data& d, const Fit& f);
// "Interpolations": x, ys, [bounds], difference, [bounds].
numlib::TextGrid interpTable(const Data& d, const Fit& f, const Boot* boot);

} // namespace model::smoothspline
