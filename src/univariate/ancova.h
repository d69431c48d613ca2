#pragma once
// One-way analysis of covariance: k groups, each a pair of columns (covariate
// x, response y). The equality of the group means adjusted for the covariate,
// the homogeneity of the within-group slopes, the raw and adjusted means and
// slopes, and the plot of the groups with their regression lines.

#include "base/arrays.h"
#include "graph/core/grcontext.h"
#include "numlib/records.h"
#include "numlib/windowtext.h"
#include "univariate/twowayANOVA.h"

#include <string>
#include <vector>

namespace univariate::ancova {

inline constexpr const char* kFourColumns = "At least four columns required";
inline constexpr const char* kEvenColumns = "Even number of columns required";
inline constexpr const char* kUnequalPoints = "Unequal number of points in x/y columns";
inline constexpr const char* kThreePoints = "At least three points are required in each group";
inline constexpr const char* kEqualX = "Group contains all equal x values";
inline constexpr const char* kEqualY = "Group contains all equal y values";

struct Group {
    std::string yName;
    TarrayE x, y; // [1..rows]; MISSING for an empty cell
};

struct Input {
    std::vector<Group> groups;
    StringList rownames, rowsymbols; // row i has entry i - 1
};

struct Selection {
    Input input;
    std::string error;
};
// The column pairs of the selection, checked for shape.
Selection ancovaSamples(const numlib::Tcolumns& columns);

using FTest = twowayanova::FTest;

// The points of a group the plot draws: the rows with both values, x[1..n]
// and y[1..n], with their rows' names and symbols (names[0..n-1]).
struct GroupPoints {
    TarrayE x, y;
    StringList names, symbols;
};

struct Result {
    std::string error; // kEqualX or kEqualY; nothing below is set
    int k = 0, N = 0;
    double ssMeans = 0, ssError = 0, ssTotal = 0;
    int dfMeans = 0, dfError = 0;
    double msMeans = 0, msError = 0;
    FTest f;                                   // adjusted means
    FTest slopes;                              // homogeneity of slopes
    double bwg = 0.0;                          // pooled within-group slope
    std::vector<int> n;                        // [0..k-1] rows with both values
    std::vector<double> meanX, meanY, adjMean; // [0..k-1]
    std::vector<double> intercept, slope;      // [0..k-1], least squares per group
    std::vector<double> minX, maxX;            // [0..k-1]
    numlib::TextGrid groupsGrid;               // the "Groups" table
    std::vector<GroupPoints> points;           // [0..k-1]
};

Result compute(const Input& input);
std::string report(const Result& r);

// Fills a cleared graph: each group's points (symbol and name of their row, the
// group's colour), blue row labels when `labels`, and the group's line.
void addgroups(graph::grcontext& g, const Result& r, bool labels);

} // namespace univariate::ancova
