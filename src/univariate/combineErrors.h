#pragma once
// The combined errors window's computation: the inverse-variance weighted
// mean of measurements with their standard deviations and its standard
// error, and the plot of the values' histogram overlaid with the sum of the
// measurements' normal error curves scaled to the histogram's area. Qt-free.

#include "base/arrays.h"
#include "graph/core/grcontext.h"
#include "numlib/records.h"

#include <optional>
#include <string>
#include <string_view>

namespace combineerrors {

inline constexpr const char* kTwoColumns = "Two columns required";
inline constexpr const char* kMoreThanOne = "More than one value must be given";
inline constexpr const char* kNotPositive = "Standard deviations must be positive";
inline constexpr std::uint32_t kCurveColour = 0xFFFF0000u;

// The complete rows of the selection.
struct Data {
    std::string name; // the values' column name
    int n = 0;
    TarrayE vec1;     // [1..n] values in row order
    TarrayE vec2;     // [1..n] their standard deviations
};

// Checks the selection (two columns; at least two complete rows; positive
// standard deviations) and copies its complete rows. Returns the message of
// the first failed check, or empty with `data` filled.
std::string fetch(const numlib::Tmyarray& arr, Data& data);

// sum(x / s^2) / sum(1 / s^2) and sqrt(1 / sum(1 / s^2)).
struct Weighted {
    double mean = 0.0;
    double se = 0.0;
};
Weighted weightedmean(const Data& data);

// The number of values counted into `bins` bins from start to end as the
// histogram counts them (values less than one bin width outside count in
// the end bins); 0 when end is not above start.
int countedvalues(const TarrayE& values, int n, int bins, double start, double end);

// A histogram edge typed into "Start:" or "End:": the number in the shared
// format when it lies below the other edge (start) or above it (end),
// otherwise nothing. The other edge MISSING stands for the values' extreme.
std::optional<double> typedstart(std::string_view text, const Data& data, double endbin);
std::optional<double> typedend(std::string_view text, const Data& data, double startbin);

// Fills the emptied graph: axis titles, the histogram (its missing edges
// replaced by the values' extremes, in `startbin` and `endbin` too), the
// error curve, doublescalefact, the ranges with the count axis from 0.
// Without spread (start = end) there are no bars and no curve, and the
// histogram's message is given only when `announce` is set. Returns the
// histogram's area.
double buildplot(graph::grcontext& g, const Data& data, int numbins, double& startbin, double& endbin, bool flip,
                 bool announce);

} // namespace combineerrors
