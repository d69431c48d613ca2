#pragma once
// Log-ratio transforms of compositions: each row of the selected block, a
// composition of D parts, becomes its additive (ALR, last part the
// reference), centred (CLR) or isometric (ILR) log-ratio transform, after
// zeros were replaced by a small positive value.

#include "base/arrays.h"
#include "base/messages.h"
#include "base/options.h"
#include "numlib/records.h"
#include "shell/document/celltexts.h"

#include <array>
#include <string>

namespace compositional {

enum class Transform { ALR, CLR, ILR };
inline constexpr std::array<const char*, 3> kTransformNames = {"Additive logratio (ALR)", "Center logratio (CLR)",
                                                               "Isometric logratio (ILR)"};

inline constexpr const char* kNegative = "Negative values not allowed for compositional data";
inline constexpr const char* kMissing = base::kMissingNotSupported;
inline constexpr const char* kThresholdTooLarge = "Zero threshold too large for the data";
inline constexpr double kDefaultZero = 0.01;
// The value that stands for a zero in the log ratios.
struct Options {
    double zero = kDefaultZero;
};
inline constexpr base::RealOption kZero{.name = "Zero threshold", .min = 0.0, .minOpen = true, .initial = kDefaultZero};

// Checks the values row by row: the first negative value gives kNegative,
// else the first missing one kMissing (returned; empty when the data pass).
// haszero tells whether some value is exactly 0.
std::string check(const numlib::Tmyarray& arr, bool& haszero);

// Replaces the zeros of each row y[1..D] by zeroval and scales its other
// parts by (1 - c zeroval / s), c the row's zeros and s its sum. False when a
// part would become 0 or negative (c zeroval at least the row sum).
bool replacezeros(TarrayE& y, int D, double zeroval);

// The transform of one row y[1..D] > 0 into z[1..D]; the ALR and ILR leave
// z[D] = 0. ILR: z[k] = sum_j V[k][j] w[j] over the CLR values w, V[k] with
// -1 in columns 1..k and k in column k + 1, divided by sqrt(k + k^2).
void transformrow(const TarrayE& y, int D, Transform transform, TarrayE& z);

struct Result {
    std::vector<shell::CellText> cells; // general format, 6 digits, 2 exponent digits
    std::string error;                  // kThresholdTooLarge or "Invalid floating point operation"; no cells then
};

// The whole block after check has passed.
Result compute(const numlib::Tmyarray& arr, bool haszero, double zeroval, Transform transform);

} // namespace compositional
