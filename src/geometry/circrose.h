#pragma once
// The rose or arrow plot of one sample of angles: fills a graph with the
// grid, the mean with its bootstrapped interval and the data, from a
// completed one-sample result and the plot options.

#include "base/arrays.h"
#include "base/options.h"
#include "geometry/circone.h"
#include "graph/core/grcontext.h"

#include <cstdint>
#include <string>

namespace geometry::circrose {

enum class PlotType { rose, arrow };
enum class GridType { none, coarse, fine };

// Above this many bins (a tenth of a degree) the bins text is refused like a
// non-positive one.
inline constexpr std::int32_t kMaxBins = 3600;
inline constexpr base::WholeOption kPlotBins{.name = "Plot bins", .min = 1, .max = kMaxBins, .initial = 10};

struct Options {
    PlotType plot = PlotType::rose; // "Plot type"
    GridType grid = GridType::fine; // "Grid type"
    bool equalarea = false;         // "Equal area": radii are square roots of counts
    bool mean = false;              // "Mean": the mean direction and its bootstrapped interval
    bool counts = false;            // "Counts": sector counts
    bool kernel = false;            // "Kernel density": the kernel curve
    std::int32_t bins = 10;         // "Plot bins:"
};

// The colours of the spreadsheet rows of the selection, rowcolors[1..].
// Builds the picture on an empty graph g (the caller clears it and sets the
// scale afterwards): axes and frame off, polar grid on, title the column's
// name, ranges +-1.25 b. Returns the largest bin count M.
std::int32_t columnsPlot(graph::grcontext& g, const circone::Result& r, const TarrayCol& rowcolors,
                         const std::string& name, const Options& o);

} // namespace geometry::circrose
