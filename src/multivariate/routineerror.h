#pragma once
// The multivariate routines' error texts: base::firstError, and the error of
// a distance routine that sent no message of its own.

#include "base/arrays.h"
#include "base/messages.h"
#include "numlib/distances.h"
#include "numlib/mixeddist.h"

#include <string>

namespace multivariate {

using base::firstError;

inline constexpr const char* kDistanceFailed = numlib::kDistanceFailed;

// The distances d[1..n][1..n] of the rows of arr[1..n][1..m] under `index`
// (a position in numlib::kDistanceNames), the routine's messages passed on:
// empty when they hold, else its first error or kDistanceFailed.
std::string indexdistances(int index, const TarrayDD& arr, int n, int m, const StringList& datatypes,
                           const numlib::MixedChoices& mixed, TarrayDD& d);
// The same distances held as one half.
std::string indexdistances(int index, const TarrayDD& arr, int n, int m, const StringList& datatypes,
                           const numlib::MixedChoices& mixed, numlib::SymmetricDistances& d);

} // namespace multivariate
