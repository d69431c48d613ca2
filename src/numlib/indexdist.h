#pragma once
// The distance or similarity matrix of the index chosen in a window's list
// (position 0..24 of kDistanceNames), each index by its own routine of
// distances.h or mixeddist.h.
//
// Both fill result ((n + 1) x (n + 1)) from data (rows 1..n, columns 1..m).
// errflag is only ever set; messages go to the message sink, and with
// `silent` they are suppressed where the routine offers it. "Mixed" measures
// each kind of column (datatypes) by its index in `mixed`. "Raup-Crick" draws from the shared
// generator: a caller off the GUI thread holds its lease. The two
// user-supplied indices read the first n columns as a square matrix; a
// selection with fewer columns than rows is refused with
// kUserMatrixTooNarrow, errflag set and nothing read.

#include "base/arrays.h"
#include "numlib/mixeddist.h"
#include "numlib/symdist.h"

namespace numlib {

inline constexpr const char* kUserMatrixTooNarrow = "A user-supplied matrix needs at least as many columns as rows";

// Distances: "Tamura" by tamuradist, "Mixed" by mixeddist, the
// user-supplied similarity by usersimdist and distance by userdist.
void distbyindex(int index, const TarrayDD& data, TarrayDD& result, int n, int m, int& errflag, bool silent = false,
                 const StringList& datatypes = {}, const MixedChoices& mixed = {});
// The same distances in the half above the diagonal (diagonal 0). Morisita,
// Rho, Raup-Crick, Mixed and the user-supplied indices fill their square
// first and keep its upper half.
void distbyindex(int index, const TarrayDD& data, SymmetricDistances& result, int n, int m, int& errflag,
                 bool silent = false, const StringList& datatypes = {}, const MixedChoices& mixed = {});

// Similarities (larger is closer): the distances of distbyindex as 1 - d for
// the indices within [0, 1] (Bray-Curtis to Horn, Correlation to
// Raup-Crick, Mixed) and as -d for the others (the user-supplied similarity
// thus gives s(i, j) - s(1, 1)). A flag already set leaves the distances as
// they are.
void simbyindex(int index, const TarrayDD& data, TarrayDD& result, int n, int m, int& errflag, bool silent = false,
                const StringList& datatypes = {}, const MixedChoices& mixed = {});
// The same similarities in the half; the diagonal holds the similarity of a
// distance of 0.
void simbyindex(int index, const TarrayDD& data, SymmetricDistances& result, int n, int m, int& errflag,
                bool silent = false, const StringList& datatypes = {}, const MixedChoices& mixed = {});

} // namespace numlib
