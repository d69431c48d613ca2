#pragma once
// Size removal from a table of distances (rows are objects, columns the
// distances measured on them): Burnaby's projection of every row onto the
// complement of the first principal axis, of the raw values (isometric) or
// their base-10 logarithms (allometric), or the allometric correction of
// every column against the first as the standard.

#include "base/arrays.h"
#include "base/refusals.h"
#include "numlib/records.h"
#include "shell/document/celltexts.h"

#include <array>
#include <string>
#include <vector>

namespace remsizedist {

enum class Method { IsoBurnaby, AlloBurnaby, AlloStandard };
inline constexpr std::array<const char*, 3> kMethodNames = {"Isometric Burnaby", "Allometric Burnaby",
                                                            "Allometric vs. standard"};

// The selection's own check: fewer than two rows give base::kTwoRowsRequired (else empty).
std::string check(const numlib::Tmyarray& arr);

// carr := the (N + 1) x (N + 1) sample covariance matrix (divisor M - 1) of
// the columns of x[1..M][1..N], used from [1..N][1..N].
void covar(const TarrayDD& x, TarrayDD& carr, int M, int N);

struct Result {
    std::vector<shell::CellText> cells; // general format, 7 digits, 2 exponent digits
    // "Can not log-transform zero or negative values", "Zero variation on X",
    // "Invalid floating point operation"; empty also when the eigen
    // decomposition failed and showed its own message (failed set).
    std::string error;
    bool failed = false; // nothing to write
};

// The corrected block. Missing cells are replaced by their column's mean
// for the computation, but are not written: they stay as they were.
Result burnaby(const numlib::Tmyarray& arr, Method method);

} // namespace remsizedist
