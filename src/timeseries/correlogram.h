#pragma once
// What the correlation windows share: the plot-style choice ("Line", "Bars",
// "Points") and drawing a series of lags with it, where a missing value
// leaves a gap; table cells of 5 significant digits or "NA".

#include "base/arrays.h"
#include "graph/core/grcontext.h"

#include <array>
#include <cstdint>
#include <string>

namespace timeseries::correlogram {

enum class PlotStyle : std::int32_t { Line, Bars, Points };
inline constexpr std::array<const char*, 3> kPlotStyles = {"Line", "Bars", "Points"};

// The choices beside a plot of lags: its style and whether the confidence
// band is drawn.
struct PlotOptions {
    PlotStyle style = PlotStyle::Line;
    bool confidence = false;
};

// values[1..n] at x = start + i - 1: "Line" joins consecutive present values
// (a missing value breaks the line), "Bars" draws bar slot `slot` of `slots`
// in `barColour`, "Points" one dot per present value.
void drawSeries(graph::grcontext& g, const TarrayE& values, double start, std::uint32_t colour, PlotStyle style,
                std::int32_t slot, std::int32_t slots, std::uint32_t barColour);
// The runs of present values of values[1..n] as lines in `colour` and `dash`.
void addSeriesRuns(graph::grcontext& g, const TarrayE& values, double start, std::uint32_t colour,
                   graph::DashStyle dash);
// General format with 5 significant digits; "NA" for the missing value.
std::string cell(double v);

} // namespace timeseries::correlogram
