#pragma once
// Radiocarbon calibration on the compiled-in IntCal20 and Marine20 curves:
// each 14C age with its one-sigma error becomes a likelihood over whole
// calendar years (normal in the 14C age against the linearly interpolated
// curve), with its mode, median, 2.5 % and 97.5 % points and 95 % level set
// (highest-density intervals). Qt-free.

#include "base/options.h"
#include "base/arrays.h"
#include "graph/core/grcontext.h"
#include "numlib/records.h"
#include "numlib/windowtext.h"

#include <optional>
#include <string>
#include <vector>

namespace stratigraphy::radiocarbon {

enum class Curve { IntCal20, Marine20 };
enum class Format { BP1950, BP2000, CE };
enum class Ci { Percentile, LevelSet };

// Level-set intervals stored per sample.
inline constexpr int kMaxIntervals = 100;

// The curve's 14C age at calendar age T (cal BP), linearly interpolated
// between the first row from the old end at or below T and the row before;
// its error goes to csigma.
double g(Curve curve, double T, double& csigma);
// The calendar age (cal BP) at which the curve, read from its old end, first
// comes down to the 14C age T; 0 at or below the curve's youngest 14C age;
// beyond 55,000 cal BP by extrapolation.
double h(Curve curve, double T);
// A delta R edit: empty or "-" is 0, else a real in `separator`; nothing when
// the text is no number.
std::optional<double> readDeltaR(const std::string& text, char separator);
// area minus the sum of yvec[1..n] above level.
double efunc(double level, double area, const TarrayE& yvec, int n);
// The level between x1 and x2 where efunc changes sign, by bisection to xacc
// (at most 100 halvings); 0 when efunc has one sign at both ends.
double rtbis(const TarrayE& yvec, int n, double area, double x1, double x2, double xacc);

struct Interval {
    double start = 0, end = 0, share = 0; // plotted values; share in per cent
};

// One sample on its calendar grid.
struct Sample {
    double age = 0, error = 0;                      // as selected
    int tlo = 0, thi = 0;                           // the grid: whole years tlo..thi cal BP
    TarrayE x;                                      // [1..m]: plotted calendar values
    TarrayE p;                                      // [1..m]: likelihood over its peak (empty without one)
    bool peak = false;                              // false: zero likelihood everywhere, nothing below holds
    double mode = 0, median = 0, low = 0, high = 0; // plotted values
    double level = 0;                               // the 95 % level of the level set
    std::vector<Interval> intervals;                // at most kMaxIntervals, in grid order
    std::vector<Interval> allIntervals;             // every run above the level (the plot's lines)
    int first = -1, second = -1, third = -1;        // the largest intervals (indices), -1 none
    int m() const { return static_cast<int>(x.size()) - 1; }
};

// The calendar value of year T cal BP in a format.
double plotted(double T, Format format);

// Calibrates one sample (14C age, one-sigma error).
Sample calibrate(Curve curve, double age, double error, double deltaR, double sigmaDeltaR, Format format);

// The marine reservoir offset and its error, in 14C years (Marine20 only).
inline constexpr base::RealOption kDeltaR{.name = "Delta R", .initial = 0};
inline constexpr base::RealOption kSigmaDeltaR{.name = "Delta R sigma", .initial = 0};

struct Options {
    Curve curve = Curve::IntCal20;
    Format format = Format::BP1950;
    Ci ci = Ci::Percentile;
    double deltaR = 0, sigmaDeltaR = 0; // Marine20 only
};

struct Result {
    std::vector<Sample> samples; // in row order
    numlib::TextGrid grid;       // header row included
};

// The selection's refusal, or "": not two columns, a missing age or error.
std::string checkSelection(const numlib::Tmyarray& arr);
// Every row of the selection (column 1 the 14C age, 2 its error).
Result compute(const numlib::Tmyarray& arr, const Options& o);

// The graph title and the citation of a curve (mini-HTML).
std::string curveTitle(Curve curve);
std::string citation(Curve curve);
// The x-axis title of a format.
std::string axisTitle(Format format);

// The plot of a Compute on an emptied graph: per sample its interval lines,
// median mark and curve; y labels the row names in the row colours; scaled.
void plot(graph::grcontext& g, const Result& r, const Options& o, const numlib::Tmyarray& arr);

} // namespace stratigraphy::radiocarbon
