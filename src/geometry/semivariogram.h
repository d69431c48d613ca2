#pragma once
// The empirical semivariogram of the gridding residuals (the point pairs in
// distance classes), the four models, their least-squares fit with nugget
// and scale kept non-negative, and ordinary kriging of the grid with its
// standard error and leave-one-out estimates.

#include "geometry/gridding.h"

#include <array>

namespace geometry::semivariogram {

using gridding::Input;
using gridding::Model;
using gridding::Points;

inline constexpr const char* kTooFewPoints = "Too few points to calculate F and p";
inline constexpr std::array<const char*, 4> kModelNames = {"Spherical", "Exponential", "Gaussian", "Cubic"};

// The model's parameters and the number of distance classes as typed (each
// applied as it is typed).
inline constexpr base::RealOption kNugget{.name = "Nugget"};
inline constexpr base::RealOption kRange{.name = "Range", .min = 0, .minOpen = true, .initial = 1};
inline constexpr base::RealOption kScale{.name = "Scale"};
inline constexpr base::WholeOption kBins{.name = "Bins", .min = 1, .max = 100000, .initial = 10};
struct Typed {
    double nugget = 0, range = 1, scale = 0;
    std::int32_t bins = 10;
};

// Every pair (i, k < i) in that order: distance and 0.5 (r_i - r_k)^2.
struct Pairs {
    TarrayE dvec, svec; // [1..pairsN]
    std::int32_t pairsN = 0;
};
Pairs pairtable(const Points& p);

// Class j = 1..numbins holds the pairs with (j - 1) max / B <= d < j max / B
// (the pair at the largest distance falls in none). An empty class has
// count 0 and no means (MISSING).
struct Bins {
    std::int32_t numbins = 0;
    double maxxsemi = 0;
    TarrayE bindvec, binsvec, count; // [1..numbins]
};
Bins calcbins(const Pairs& pairs, std::int32_t numbins);

// The model's shape at t = h / a: 0 at 0, 1 at and beyond t = 1 for the
// spherical and the cubic model.
double shape(std::int32_t model, double t);
// gamma(h) = c0 + c shape(h / a); 0 for another model number.
double semimodel(double x, const Model& m);

// Sum over the non-empty classes of (class mean - gamma(class distance))^2.
double sserror(const Bins& b, const Model& m);

// Linear least squares of y[1..ndata] on basis functions by singular value
// decomposition (singular values below 1e-5 of the largest count as 0):
// coefficients a[1..ma], residual sum of squares chisq, r2 and F. With
// ndata <= ma "Too few points to calculate F and p" goes to the sink and F = 0.
struct Fit {
    TarrayE a;
    double chisq = 0, r2 = 0, F = 0;
};
Fit svdfit(const TarrayE& x, const TarrayE& y, std::int32_t ndata, std::int32_t ma,
           const std::function<void(double, TarrayE&)>& func);

// Nugget and scale of the model shape at range a fitted to the non-empty
// classes, both >= 0 (a negative free solution is refitted on its bound).
struct NonNegative {
    double nugget = 0, scale = 0, chisq = 0;
};
NonNegative fitclasses(const Bins& b, std::int32_t model, double range);

// The four models over 1001 ranges from maxxsemi / 2 to 1.5 maxxsemi: the
// least residual sum (strictly), ties keeping the earlier model and shorter range.
Model optimize(const Bins& b);

// The curve (100 red segments) and the class dots, or the histogram of the
// pair distances.
void semiColumnsPlot(graph::grcontext& g, const Pairs& pairs, const Bins& b, const Model& m, bool counts);

// Ordinary kriging on grd and varians [1..M][1..N] (sized here): K inverted
// once by gaussjordan, then per node the weights and mu, the estimate and
// sqrt(sigma^2) (0 when negative). false on a singular system (message to
// the sink) or when cancelled.
bool kriging(TarrayDD& grd, TarrayDD& varians, std::int32_t M, std::int32_t N, const Input& in,
             const base::ProgressCallback& progress = {});
// Point leavout from the others' kriging system; none on a singular system.
std::optional<double> kriging_jack(std::int32_t leavout, const Input& in);
// Every point's leave-one-out estimate from the one (n + 1) inverse:
// r_k - b_k / Kinv[k][k] with b = Kinv (r, 0) (Dubrule's identity).
std::optional<TarrayE> kriging_jackall(const Input& in);

} // namespace geometry::semivariogram
