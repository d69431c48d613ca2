#pragma once
// One ranking-scaling Compute on a copy of the selection (wells in rows,
// events in columns): the thresholds with their fallbacks, the events kept,
// the ranking and the scaling, the two grids' texts; the points of one well
// against the sequence and the quadratic line of correlation through them.
// Qt-free.

#include "base/options.h"
#include "graph/core/grcontext.h"
#include "numlib/records.h"
#include "numlib/windowtext.h"
#include "stratigraphy/ranking.h"
#include "stratigraphy/scaling.h"

#include <optional>
#include <climits>
#include <string>
#include <vector>

namespace stratigraphy::rasc {

// The four values of the Control tab.
inline constexpr base::WholeOption kWell{.name = "Well threshold", .min = 0, .max = INT_MAX, .initial = 1};
inline constexpr base::RealOption kTolerance{.name = "Tolerance", .min = 0, .initial = 0};
inline constexpr base::WholeOption kPair{.name = "Pair threshold", .min = 0, .max = INT_MAX, .initial = 1};
inline constexpr base::WholeOption kScaling{.name = "Scaling threshold", .min = 0, .max = INT_MAX, .initial = 1};
struct Thresholds {
    int well = 1;
    double tolerance = 0;
    int pair = 1;
    int scaling = 1;
};

struct Result {
    std::string error; // the refusal of a threshold out of its range
    int kc = 1, mc1 = 1, mc2 = 1;
    double tol = 0;
    std::vector<std::string> messages; // a ranking limit
    std::vector<int> eventindices;     // [1..N]: selection column of event e
    ranking::RankState rank;
    scaling::ScaleState scale;
    numlib::TextGrid rankingGrid, scalingGrid; // header row included
};

Result compute(const numlib::Tmyarray& arr, const Thresholds& t);

// One well's points in sequence order: x the position (or cumulative
// distance), y the level (or its dense rank), with the selection column.
struct Points {
    TarrayE x, y;            // 1-based
    std::vector<int> column; // [1..n]
    int n() const { return static_cast<int>(column.size()) - 1; }
};
Points wellPoints(const Result& r, const numlib::Tmyarray& arr, int well, bool scaled, bool ranked);

// The line of correlation y = a[1] + a[2] x + a[3] x^2 of points 1..n; absent
// for fewer than three distinct x.
std::optional<std::array<double, 4>> fitquad(const TarrayE& x, const TarrayE& y, int n);
double lineValue(const std::array<double, 4>& a, double x);

// The four plots' objects on an emptied, scaled graph; each ends scaled to
// its data and ready to draw. Without a Compute (r null) only the titles.
void plotevdistrib(graph::grcontext& g, const numlib::Tmyarray& arr);
struct ScatterOptions {
    int well = 1;
    bool ranked = false, scaled = false, loc = false, labels = false;
};
void plotscatter(graph::grcontext& g, const Result* r, const numlib::Tmyarray& arr, const ScatterOptions& o);
void plotdendro(graph::grcontext& g, const Result* r, const numlib::Tmyarray& arr);
void plotvariance(graph::grcontext& g, const Result* r, const numlib::Tmyarray& arr, int event, bool scaled,
                  bool ranked);

} // namespace stratigraphy::rasc
