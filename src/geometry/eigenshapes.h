#pragma once
// Eigenshape analysis of outlines (one per row, x1, y1, x2, ...): every
// outline resampled to the same number of points equally spaced along its
// length, the turning angle at each point, and the principal components of
// these angle vectors, disregarding groups, within groups or between group
// means.
//
// Matrices and vectors are 1-based; an outline is a list of points [1..n]
// with x in column 1 and y in column 2.

#include "base/arrays.h"
#include "base/progress.h"
#include "multivariate/pca.h"
#include "numlib/symdist.h"

#include <cstdint>
#include <string>

namespace geometry::eigenshapes {

using GroupMode = multivariate::pca::GroupMode;
using Input = multivariate::pca::Input;
using multivariate::pca::kTotalVarianceZero;

// Length of the open polyline through points 1..N.
double outlinelength(const TarrayDD& outlin, std::int32_t N);
// outN points equally spaced along the open polyline of inN points and
// length totlen, the first and last on its ends; segments of length 0 are
// passed over.
void makeinterp(const TarrayDD& inoutlin, TarrayDD& outoutlin, std::int32_t inN, std::int32_t outN, double totlen);
// The Nang turning angles of the N-point outline into row `row` of ar:
// direction of segment (i + 1, i + 2) less that of (i, i + 1), point numbers
// past N continuing from the start, brought into [-pi, pi].
void computephi(const TarrayDD& outlin, TarrayDD& ar, std::int32_t N, std::int32_t row, std::int32_t Nang);

// The number of points e: for each outline the first n from 3 whose
// resampling is longer than 0.99 of the outline (or all its points), the
// largest over the outlines. Closed outlines lose a last point that repeats
// their first, as in compute. The cancel query and progress per outline.
std::int32_t pointCount(const Input& in, bool closed, const base::ProgressCallback& progress = {});

// A sum of an eigenvector's entries within this many machine epsilons of
// its norm is rounding noise.
inline constexpr double kSignTolerance = 1024;

// The sign of each column of V[1..p][1..p]: negated when its entries sum to
// clearly less than 0, or, when the sum is rounding noise (the eigenvectors
// of closed outlines), when its entry of largest magnitude (the first of
// equal ones) is negative.
void settleSigns(TarrayDD& V, std::int32_t p);

struct Options {
    bool closed = false;                     // "Closed outline": angles at every point
    GroupMode groups = GroupMode::Disregard; // ignored unless the selection has 2 or more groups
};

struct Result {
    std::string error; // the failure's text; empty on success
    std::int32_t M = 0;
    std::int32_t e = 0;       // interpolated points
    std::int32_t Nang = 0;    // angles per outline: e - 2, or e when closed
    bool closed = false;      // the outlines were taken as closed
    TarrayDD arrr;            // [1..M][1..Nang] centred angles
    TarrayE meanang;          // [1..Nang] mean angles
    TarrayE d;                // [1..Nang] eigenvalues, descending
    TarrayDD V;               // [1..Nang][1..Nang] eigenvectors, column c for d[c]
    std::int32_t numcomp = 0; // min(Nang, rows decomposed - 1)
    std::int32_t listed = 0;  // list entries (eigenvalue >= 1e-30)
    double total = 0;         // sum of |d[c]|, c = 1..numcomp
};

// The whole computation; failures set error.
Result compute(const Input& in, const Options& options, const base::ProgressCallback& progress = {});

// The score of outline r on component c, over sqrt(d[c]) with `eigenscale`
// (0 when d[c] is 0).
double score(const Result& res, std::int32_t r, std::int32_t c, bool eigenscale);

// The outline at score s along component c (its vector times sqrt(d[c])
// with `eigenscale`), unit steps from the origin turning by the angles.
// Closed: Nang - 1 steps, then back to the origin; x, y [1..Nang + 1].
// Open: Nang + 1 steps, turning by every angle; x, y [1..Nang + 2].
void deformation(const Result& res, std::int32_t c, double s, bool eigenscale, TarrayE& x, TarrayE& y);

// The spanning tree's distances: Euclidean between the centred angle rows.
numlib::SymmetricDistances distances(const Result& res);

} // namespace geometry::eigenshapes
