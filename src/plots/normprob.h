#pragma once
// The normal probability plot: the sorted values of every sample against the
// normal order statistic medians, with a reference line of slope s_y / s_x
// through the means, the correlation of each plot in a report and the pairs
// in a table. Each point keeps its own row's symbol, name and colour.

#include "graph/core/grcontext.h"
#include "numlib/records.h"
#include "numlib/windowtext.h"

#include <string>

namespace plots::normprob {

// One sample's scores: x the order statistic medians, y the sorted present
// values, row the cell each value came from (all 1-based).
struct Scores {
    TarrayE x, y, row;
    int n = 0;
};
Scores scores(const numlib::Tcolumn& column);

// The fit of a sample: not fitted with fewer than two values or a zero
// standard deviation (the message names the axis).
struct Fit {
    bool fitted = false;
    double r = 0;
    double slope = 0;
    double intercept = 0;
};
Fit fit(const Scores& s);

inline constexpr const char* kZeroX = "Zero standard deviation on X";
inline constexpr const char* kZeroY = "Zero standard deviation on Y";

// A sample's correlation of values and normal order statistic medians.
struct Correlation {
    std::string name;    // the sample's column
    bool fitted = false; // false: N/A
    double r = 0;
};

struct Output {
    std::vector<Correlation> correlations; // in column order
    numlib::TextGrid grid;                 // header row, then the pairs; at least 100 rows
};

// `groupdata`: the samples are the groups of one column, drawn as dots.
Output build(graph::grcontext& g, const numlib::Tcolumns& columns, bool groupdata);

// The correlation report (mini-HTML).
std::string report(const Output& out);

} // namespace plots::normprob
