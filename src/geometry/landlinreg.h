#pragma once
// Landmark configurations regressed on one independent variable: each
// coordinate by its own line (the multivariate regression with its MANOVA),
// the range of the variable the deformation display offers, and the reference
// shape predicted at the middle of that range. Nothing here depends on the
// dimension of the landmarks.
//
// Matrices and vectors are 1-based; the missing value is MISSING.

#include "base/arrays.h"
#include "model/linmultivar.h"

#include <cstdint>
#include <string>

namespace geometry::landlinreg {

inline constexpr const char* kTooSmall = "At least 3 rows and 3 columns required";
inline constexpr const char* kOddColumns = "Odd number of columns required (1 indep. + xy pairs)";

// The refusal of an M x N selection of two-dimensional configurations, or "".
std::string check(std::int32_t M, std::int32_t N);

// The value control's range, step and start: the midrange of the
// independent variable, 4 half-ranges either side.
struct ValueRange {
    double minimum = 0, maximum = 0, step = 0.001, value = 0;
};
ValueRange valueRange(double minsco, double maxsco);
// The step for a range of width w = 4 (max - min).
double valueStep(double w);

struct Result {
    std::string error;              // the regression's (zero variance on X, sent to the sink): nothing else holds
    std::int32_t M = 0, N = 0;      // specimens, columns (independent variable included)
    TarrayDD arr;                   // [1..M][1..N] the selection with every missing cell filled by its column mean
    model::linmultivar::Result reg; // fits per coordinate (entry j - 1 for coordinate j), H, E, T, R2, MSE
    double minsco = 0, maxsco = 0;  // range of the independent variable in arr
    ValueRange range;
    TarrayE meanshape; // [1..N - 1] the configuration predicted at the midrange
};

// The whole computation on the selection arr[1..M][1..N] (independent
// variable in column 1, MISSING cells allowed). Messages that do not end it
// go to the message sink.
Result compute(const TarrayDD& arr, std::int32_t M, std::int32_t N);

// Coordinate j (1..N - 1) predicted at the value v.
double predicted(const Result& r, std::int32_t j, double v);

} // namespace geometry::landlinreg
