#pragma once
// The common allometric component of the normalised elliptic Fourier
// coefficients of a set of outlines (one per row, x1, y1, x2, ...): the
// direction in coefficient space along which the group-centred shapes change
// with the logarithm of size, and the residual shape components.
//
// Matrices and vectors are 1-based.

#include "base/arrays.h"
#include "base/progress.h"
#include "geometry/landcac.h"
#include "multivariate/pca.h"

#include <cstdint>
#include <string>

namespace geometry::efacac {

inline constexpr const char* kSameSize = "All outlines have the same size";

// The selection (outline coordinates, names, first group column).
using Input = multivariate::pca::Input;

struct Options {
    std::int32_t H = 20; // harmonics per outline, 4 .. 40
    bool rotinv = false; // "Invariant to rotation+start"
};

struct Result {
    std::string error; // the failure's text; empty on success
    std::int32_t H = 0;
    std::int32_t KM = 0;        // 4 H coefficients
    TarrayE sizes;              // [1..M] size E of each outline
    landcac::Decomposition dec; // over the coefficients, harmonic h at 4h-3..4h (a, b, c, d)
    std::int32_t numcomp = 0;   // the CAC and numcomp - 1 RSCs: min(KM, M - 1)
    std::int32_t listed = 0;    // list entries (RSCs end before one below 1e-30)
    double total = 0;           // sum of |d[k]|, k = 1..numcomp - 1
    double ea0 = 0, ec0 = 0;    // normalised A0, C0 of the last outline
};

// The whole computation; failures set error (the coefficient routine's
// message goes to the sink before "Error in EFA").
Result compute(const Input& in, const Options& options, const base::ProgressCallback& progress = {});

// The coefficient vectors a, b, c, d (harmonics 1..H) of the mean shape plus
// t times component c (1 the CAC, never scaled; k + 1 RSC k, scaled by
// sqrt(d[k]) with `eigenscale`).
void deformation(const Result& r, std::int32_t c, double t, bool eigenscale, TarrayE& a, TarrayE& b, TarrayE& cc,
                 TarrayE& d);

} // namespace geometry::efacac
