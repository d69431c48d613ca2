#pragma once
// Robust locally weighted regression of y on x: local straight lines with
// tricube weights over a window of a fraction f of the points, repeated with
// bisquare robustness weights, and on request a 95 % band from a bootstrap of
// the residuals (999 replicates drawn from the shared generator).

#include "base/arrays.h"
#include "base/options.h"
#include "base/progress.h"
#include "graph/core/grcontext.h"
#include "model/curvefit.h"
#include "numlib/records.h"
#include "numlib/windowtext.h"

#include <cstdint>
#include <string>
#include <vector>

namespace model::loess {

inline constexpr const char* kNoPairs = "At least one value pair must be given";
inline constexpr std::int32_t kReplicates = 999;

// One local weighted straight line over the points nleft..nright of the
// sorted x[1..n], evaluated at xs; w[1..n] is work space, rw the robustness
// weights applied when userw. ok is false when every weight is 0 (the value
// returned is then meaningless).
double lowest(const TarrayE& x, const TarrayE& y, std::int32_t n, double xs, std::int32_t nleft, std::int32_t nright,
              TarrayE& w, bool userw, const TarrayE& rw, bool& ok);

// The smoother over x[1..n] sorted ascending: window of the integer part of
// f n points (at least 2, at most n), nsteps robustness passes after the
// first, points closer than delta to the last fitted one interpolated (equal
// x always share one value). ys, rw and res are sized n + 1 by the caller.
void lowess(const TarrayE& x, const TarrayE& y, std::int32_t n, double f, std::int32_t nsteps, double delta,
            TarrayE& ys, TarrayE& rw, TarrayE& res);

// The complete rows of two columns sorted by x, with the selection row of
// each sorted point.
struct Points {
    TarrayE x, y;                  // [1..n], x ascending
    std::vector<std::int32_t> row; // [0..n-1]: the 1-based selection row of point i + 1
    std::int32_t n = 0;
};
Points completepoints(const TarrayE& xorg, const TarrayE& yorg, std::int32_t nrows);

// The selection of exactly two columns with its complete points; error
// holds the refusal ("Two columns must be selected", no complete row).
struct Selection {
    curvefit::Columns data; // every selected row, missing values kept
    Points points;
    std::string error;
};
Selection selection(const numlib::Tmyarray& arr);

// The smoothing factor: any number, the window of each local fit then held
// between 2 points and all of them.
inline constexpr base::RealOption kSmoothingFactor{.name = "Smoothing factor", .initial = 0.2};

struct Options {
    double f = 0.2;         // the smoothing factor: the fraction of the points in each local fit (kSmoothingFactor)
    bool bootstrap = false; // "Bootstrap": 95 % bounds from 999 residual resamples
};

struct Result {
    TarrayE ys, res;        // the smoothed values and residuals at the sorted points, [1..n]
    bool boot = false;      // bootlo and boothi hold a delivered bootstrap
    TarrayE bootlo, boothi; // basic 95 % bounds at each point
    std::string error;      // non-empty: nothing else is set
};

// The three-pass smooth (delta 0) and, when asked, the residual bootstrap;
// a factor kSmoothingFactor refuses is the error. Progress over the replicates; cancelling throws base::Cancelled. The
// replicates are smoothed on every core; the draws and results are those of
// the serial loop.
Result compute(const Points& points, const Options& options, const base::ProgressCallback& progress = {});

// Into an emptied graph: the blue band when the result holds a bootstrap,
// the red curve through the sorted points, the points ("Data points") and
// the blue row-name labels (shown with "Labels"); nice limits on the y axis
// only (the x axis when flipped).
struct PlotOptions {
    bool points = true;  // "Data points"
    bool labels = false; // "Labels"
    bool flip = false;   // "Flip axes"
};
void plot(graph::grcontext& g, const Selection& s, const Result& r, const PlotOptions& options);

// The "Numbers" table: a header row and one row per sorted point with its
// selection row's name, x, y, the smoothed value, the residual and, with a
// bootstrap, the two bounds, 15 significant digits.
numlib::TextGrid table(const Selection& s, const Result& r);

} // namespace model::loess
