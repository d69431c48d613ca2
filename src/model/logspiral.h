#pragma once
// Spiral fit: a logarithmic spiral r = a e^(b theta) or an Archimedean
// spiral r = a + b theta through points given in their order along it. The
// centre is found by a downhill simplex search on the root-mean-square
// radial misfit; at each trial centre a and b come from a straight-line fit
// of ln r (or r) on the unwrapped polar angle.

#include "base/arrays.h"
#include "base/refusals.h"
#include "graph/core/grcontext.h"
#include "numlib/records.h"

#include <cstdint>
#include <string>

namespace model::logspiral {

inline constexpr const char* kThreeRows = "Need at least 3 rows";
inline constexpr const char* kNotConverged = "The search for the spiral centre did not converge";

enum class Spiral : std::int32_t { logarithmic = 1, archimedean = 2 };

// The rows with both values present, in row order, with each row's symbol,
// name and colour.
struct Points {
    TarrayE vecx, vecy; // [1..N]
    std::int32_t N = 0;
    StringList names, symbols; // entry i - 1 for point i
    TarrayCol colours;         // [1..N]
};
struct Read {
    Points points;
    std::string error; // base::kTwoColumns or kThreeRows
};
Read readpoints(const numlib::Tmyarray& arr);

// Neighbouring angles phi[1..k] brought within pi of each other by whole turns.
void unwrap(TarrayE& phi, std::int32_t k);

// The fit at one centre: a, b and the root-mean-square radial misfit
// (+infinity where the line fit has no solution, and for the logarithmic
// spiral at a centre on a point).
struct AtCentre {
    double afit = 0, bfit = 0, rms = 0;
};
AtCentre eval_logspiral(const Points& p, Spiral type, double cx, double cy);

// The starting centre from the chain's curvature, the centroid when a
// coordinate of it exceeds 1e6 in size.
void startcentre(const Points& p, double& cx, double& cy);

struct Fit {
    // A search that stops at its limit still gives its fit (converged false).
    static constexpr bool infallible = true;
    Spiral type = Spiral::logarithmic;
    double afit = 0, bfit = 0, xfit = 0, yfit = 0, rms = 0;
    double th_min = 0, th_max = 0;
    bool converged = true; // false: the search stopped at its evaluation limit
};
// Simplex search (ftol 1e-8, at most about 5000 evaluations) from the
// starting centre; zero coordinates step by a tenth of the points' extent.
Fit compute(const Points& p, Spiral type);

// The "Numbers" report and the W label's text.
std::string report(const Fit& f);
std::string wtext(const Fit& f);

// Points with their symbols, labels (shown with `labels`), the centre's
// cross and the 201-point curve, inward extrapolation by the sign of b.
void columnsPlot(graph::grcontext& g, const Points& p, const Fit& f, bool labels, bool extrapolate);

} // namespace model::logspiral
