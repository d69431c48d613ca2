#pragma once
// Pieces shared by the curve-fitting windows: the x-y pairs of a two-column
// selection, the case bootstrap of a fitted curve with its bounds read at
// fixed ranks of the sorted replicate values, and the plot of the points,
// their labels, the fitted curve and the bootstrap band.

#include "base/arrays.h"
#include "base/progress.h"
#include "graph/core/grcontext.h"
#include "numlib/records.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace model::curvefit {

inline constexpr const char* kTwoColumns = "Two columns not selected";
inline constexpr const char* kEqualCounts = "Column counts must be equal";
inline constexpr const char* kThreePairs = "At least 3 value pairs must be given";
inline constexpr const char* kIdenticalX = "All x values are identical";

// Points of a drawn curve, and the replicates and attempts of a bootstrap.
inline constexpr std::int32_t kCurvePoints = 200;
inline constexpr std::int32_t kReplicates = 1999;
inline constexpr std::int32_t kAttempts = 9999;

// The two selected columns over their span (missing values kept) with the
// selection's row names, symbols and colours: what the plot shows.
struct Columns {
    TarrayE x, y; // [1..nall]
    std::string xname, yname;
    StringList rownames, rowsymbols;
    TarrayCol rowcolors;
};

// The complete pairs in row order: what is fitted.
struct Pairs {
    TarrayE x, y; // [1..n]
    std::int32_t n = 0;
    double minx = 0.0, maxx = 0.0, miny = 0.0, maxy = 0.0;
};

// The selection checked: two columns of equal span with at least minPairs
// complete pairs (else fewPairs) whose x values are not all equal.
struct Selection {
    numlib::TcolumnsP columns;
    Columns data;
    Pairs pairs;
    std::string error; // non-empty: the message, and nothing else is set
};
Selection curvepairs(numlib::TcolumnsP fetched, std::int32_t minPairs = 3, const char* fewPairs = kThreePairs);

// Copies the selection's row names, symbols and colours: what a plot shows of
// each row.
template <class Data, class Record>
void takeRowLabels(Data& d, const Record& selection)
{
    d.rownames = selection.rownames;
    d.rowsymbols = selection.rowsymbols;
    d.rowcolors = selection.rowcolors;
}

// The first two selected columns over their span with their names and the
// selection's row names, symbols and colours.
Columns columnsOf(const numlib::Tcolumns& fetched);

// The complete pairs of two columns with their extremes.
Pairs completepairs(const TarrayE& x, const TarrayE& y);

// Least-squares fit of the basis 1, x, .., x^(ma - 1) with unit weights (the
// constant 0 instead of 1 when zeroConstant: its coefficient comes out 0):
// coefficients a[1..ma] by singular value decomposition, singular values
// below 1e-5 of the largest set to 0; the residual sum of squares, R^2 and
// F. Work arrays are passed in so that a bootstrap allocates them once.
// The design matrix u [1..ndata][1..ma], v, the singular values w and the
// right-hand side b of a least-squares fit by singular values.
struct SvdSpace {
    TarrayEE u, v;
    TarrayE w, b;
    void size(std::int32_t ndata, std::int32_t ma);
};
struct Workspace : SvdSpace {
    TarrayE xs, ys; // room for transformed pairs
    void size(std::int32_t ndata, std::int32_t ma);
};
struct SvdFit {
    double chisq = 0.0, r2 = 0.0, F = 0.0;
    bool failed = false; // the decomposition did not converge
};
SvdFit svdfit(const TarrayE& x, const TarrayE& y, std::int32_t ndata, TarrayE& a, std::int32_t ma, Workspace& work,
              bool quiet, bool zeroConstant = false);

// Solves u a = b for a[1..ma] by least squares through the singular values
// of u (rows 1..ndata, decomposed in place into u, w and v), those below 1e-5
// of the largest set to 0. False, a untouched, when the decomposition failed.
bool svdsolve(TarrayEE& u, TarrayE& w, TarrayEE& v, const TarrayE& b, std::int32_t ndata, std::int32_t ma, TarrayE& a,
              bool quiet);

// A selected column's values over its span, the missing value in empty cells.
TarrayE spanOf(const numlib::Tcolumn& c);

// Whether v[1..n] are all the same value (compared as values), and their mean.
bool allEqual(const TarrayE& v, std::int32_t n);
double meanOf(const TarrayE& v, std::int32_t n);

// The 200 curve abscissae minx + (l - 1)/199 (maxx - minx), l = 1..200.
TarrayE curveabscissae(double minx, double maxx);

// Akaike's criterion of a least-squares fit to n points with residual sum of
// squares rss: n ln(rss/n) + 2 params, where params counts every estimated
// parameter, the error variance included. It is -2 ln L of normal errors up to
// a constant that is the same for every model fitted to the same points, so
// differences between models are those of the full criterion, and the choice
// does not depend on the unit of y. NaN for a perfect fit (rss = 0).
double akaike(double rss, std::int32_t n, std::int32_t params);
// The same with the small-sample term of Hurvich and Tsai (1989),
// + 2 params (params + 1)/(n - params - 1); NaN when n - params - 1 <= 0.
double akaikecorrected(double rss, std::int32_t n, std::int32_t params);

// Ranks of the lower and upper bound among `count` sorted replicate values:
// 50 and 1950 of 1999, 25 and 975 of 999 or 1000.
std::int32_t lowerrank(std::int32_t count);
std::int32_t upperrank(std::int32_t count);

// The basic (reflected) interval of an estimate from the replicate bounds
// lo and hi: (2 estimate - hi, 2 estimate - lo).
struct Interval {
    double lo = 0.0, hi = 0.0;
};
Interval basicinterval(double estimate, double lo, double hi);

// Replicate values of a bootstrap: params[i][1..np] and curves[i][1..200]
// of replicate i = 1..stored.
struct Replicates {
    std::int32_t stored = 0;
    TarrayEE params, curves;
    bool complete() const { return stored == kReplicates; }
};

// Percentile bounds of every parameter and of the curve at each abscissa,
// read at the fixed ranks after sorting the replicate values (in place).
struct Bounds {
    TarrayE lo, hi;         // [1..np]
    TarrayE conflo, confhi; // [1..200]
};
Bounds bootbounds(Replicates& replicates, std::int32_t np);

// The bootstrap of a fit: intervals and band when every replicate was made.
struct Bootstrap {
    std::string error;               // base::kBootstrapFailed: not 1999 replicates within the attempt cap
    std::vector<Interval> intervals; // basic intervals of the parameters, in order
    TarrayE conflo, confhi;          // the band at the 200 abscissae
    // Intervals and band hold (none when not asked for or failed).
    bool complete() const { return !conflo.empty(); }
};
// Intervals about estimates[1..np] and band from stored replicates (sorted
// in place); nothing but the error when they are not all there.
Bootstrap bootresult(Replicates& replicates, const TarrayE& estimates, std::int32_t np);

// The fit of one resample: fills params[1..np] and returns false when the
// resample cannot be fitted (it is then drawn again).
using Refit = std::function<bool(const TarrayE& x, const TarrayE& y, std::int32_t n, TarrayE& params)>;
// Makes a refit with its own work arrays: the bootstrap fits on every core,
// one refit per thread. A refit sends no messages.
using RefitMaker = std::function<Refit()>;
// The fitted curve at t for parameters params[1..np].
using CurveAt = std::function<double(const TarrayE& params, double t)>;

// The case bootstrap: for replicate j = 1..1999 draw n indices 1 + (a draw
// below n of the platform generator), in order, refit, and store the
// parameters and the curve at the 200 abscissae from minx to maxx. One
// attempt counter for the whole run; beyond 9999 attempts the run stops with
// fewer replicates stored. A refit or curve that throws a numeric error, or a
// parameter or curve value that is not finite or missing, counts as a failed
// attempt. The replicates and the generator's state afterwards are those of
// the serial loop, whatever the number of cores. Progress every 200
// replicates; cancelling throws base::Cancelled.
Replicates bootstrap(const Pairs& pairs, std::int32_t np, const RefitMaker& makeRefit, const CurveAt& curve,
                     const base::ProgressCallback& progress = {});

// What the plot shows besides the points.
struct CurvePlot {
    TarrayE t, curve;                // the fitted curve at the abscissae, [1..200]
    const TarrayE* conflo = nullptr; // the band, or none
    const TarrayE* confhi = nullptr;
    std::string title;
    bool labels = false; // "Labels": the row names shown
    bool flip = false;   // "Flip axes": x and y exchanged
};
// Into an emptied graph: the points in their rows' symbols and colours, the
// blue row-name labels, the red curve and the blue band, the axis titles
// (exchanged when flipped) and the title; scaled to nice limits.
void curveplot(graph::grcontext& g, const Columns& data, const CurvePlot& plot);

} // namespace model::curvefit
