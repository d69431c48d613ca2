#pragma once
// The multivariate routines' error texts: base::firstError, and the error of
// a distance routine that sent no message of its own.

#include "base/messages.h"

namespace multivariate {

using base::firstError;

inline constexpr const char* kDistanceFailed = "Error in distance computation";

} // namespace multivariate
