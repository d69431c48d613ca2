#pragma once
// The combined errors window's computation: the inverse-variance weighted
// mean of measurements with their standard deviations and its standard
// error, and the plot of the values' histogram overlaid with the sum of the
// measurements' normal error curves scaled to the histogram's area. Qt-free.

#include "base/arrays.h"
#include "base/options.h"
#include "graph/core/grcontext.h"
#include "numlib/records.h"

#include <cstdint>
#include <string>

namespace univariate::combineerrors {

inline constexpr const char* kTwoColumns = "Two columns required";
inline constexpr const char* kNotPositive = "Standard deviations must be positive";
inline constexpr std::uint32_t kCurveColour = 0xFFFF0000u;

struct Options {
    bool flip = false;      // the values along the vertical axis, the frequencies along the horizontal one
    int bins = 0;           // histogram bins; 0: Scott's count of the values
    double start = MISSING; // the histogram's lower edge; MISSING: the smallest value
    double end = MISSING;   // its upper edge; MISSING: the largest value
};
// The window's controls beside the plot, which show the options of the
// result drawn (a new selection starts from the defaults above).
inline constexpr base::FlagOption kFlip{.name = "Flip axes", .initial = false};
inline constexpr base::WholeOption kBins{.name = "Bins", .min = 1, .max = 1000, .initial = 1};
inline constexpr base::RealOption kStart{.name = "Start"};
inline constexpr base::RealOption kEnd{.name = "End"};

// The selected rows: values in the first column, their standard deviations in the second.
struct Input {
    int columns = 0;  // selected columns (two expected)
    std::string name; // the values' column name
    TarrayE values;   // [1..rows], MISSING for empty cells
    TarrayE sds;      // [1..rows], MISSING for empty cells; empty with fewer than two columns
};
Input makeInput(const numlib::Tmyarray& arr);

struct Result {
    std::string error;             // non-empty: the message, nothing else valid
    std::string name;              // the values' column name
    int n = 0;                     // complete rows
    TarrayE vec1;                  // [1..n] values in row order
    TarrayE vec2;                  // [1..n] their standard deviations
    double mean = 0.0;             // sum(x / s^2) / sum(1 / s^2)
    double se = 0.0;               // sqrt(1 / sum(1 / s^2))
    int bins = 2;                  // the histogram's bins
    double start = 0.0, end = 0.0; // its edges, the values' extremes where the options give none
    double area = 0.0;             // counted values times the bin width; 0 without spread (start = end)
    TarrayE curvex, curvey;        // [1..101] the summed error curve over the widened range; empty when area is 0
};

// Checks the rows (two columns; at least two rows and two complete ones;
// positive standard deviations) and computes the mean, the histogram's
// settings and the error curve.
Result compute(const Input& input, const Options& options = {});

// The number of values counted into `bins` bins from start to end as the
// histogram counts them (values outside start..end in none); 0 when end is
// not above start.
int countedValues(const TarrayE& values, int n, int bins, double start, double end);

// Whether a typed edge can replace the start (a value below the shown end)
// or the end (a value above the shown start) of the shown result.
enum class Edge { Start, End };
bool edgefits(Edge edge, double value, const Result& shown);

// Fills the emptied graph: axis titles, the histogram, the error curve,
// doublescalefact, the ranges with the count axis from 0. Without spread
// there are no bars and no curve, and the histogram's message is given only
// when `announce` is set.
void buildPlot(graph::grcontext& g, const Result& result, const Options& options, bool announce);

} // namespace univariate::combineerrors
