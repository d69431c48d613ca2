#pragma once
// Starting-point matching of Hangle coefficient sets: moving the start of an
// outline by w / 2 pi of its perimeter multiplies harmonic h by e^(i h w).
// HMATCH shifts each outline by whole samples towards the mean of the others;
// HTREE merges the closest pairs of outlines or groups, each partner rotated
// towards the other by the other's share of their size.
//
// Coefficient tables are [1..Nr][1..ncoeff - 2], entry k harmonic k + 1.

#include "base/arrays.h"
#include "base/progress.h"

#include <cstdint>

namespace geometry::hanglematch {

// Whole-sample shifts; rewrites the tables. Progress and the cancel query at
// every matching step.
void HMATCH(std::int32_t nfft, std::int32_t ncoeff, std::int32_t Nr, TarrayDD& coeffsre, TarrayDD& coeffsim,
            const base::ProgressCallback& progress = {});
// Merges of the closest pairs; rewrites the tables. The initial distances run
// on every core; progress and the cancel query at every merge.
void HTREE(std::int32_t nfft, std::int32_t ncoeff, std::int32_t Nr, TarrayDD& coeffsre, TarrayDD& coeffsim,
           const base::ProgressCallback& progress = {});

// Work matrices [coefficient j = 3..imax][cluster]: the smallest distance of
// sets ini and inj over rotations of inj and the rotation giving it, in
// (-pi, pi].
void DIST(std::int32_t imax, std::int32_t ini, std::int32_t inj, const TarrayDD& Cre, const TarrayDD& Cim, double& DMIN,
          double& SMIN);
// Set ini := FI rot(ini, SI) + FJ rot(inj, SJ).
void CMEAN(std::int32_t imax, std::int32_t ini, std::int32_t inj, TarrayDD& Cre, TarrayDD& Cim, double FI, double FJ,
           double SI, double SJ);

} // namespace geometry::hanglematch
