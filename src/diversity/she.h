#pragma once
// SHE analysis: richness, Shannon H and evenness as the samples (columns) of
// an abundance table are pooled one after another.

#include "base/arrays.h"

#include <cstdint>
#include <string>

namespace diversity::she {

inline constexpr const char* kTwoColumns = "At least two columns must be selected";
inline constexpr const char* kMissing = "Missing values not supported in SHE analysis";
inline constexpr const char* kFirstZero = "First column contains all zero counts";

struct Result {
    std::int32_t n = 0;
    TarrayE nvec, lnnvec, hvec, lnsvec, lnevec; // [1..n]
    std::string error;                          // the refusal, or ""
};

// arr[1..m][1..n]: refuses fewer than two columns or rows, negative and
// missing cells, and leading samples without individuals.
Result compute(const TarrayDD& arr, std::int32_t m, std::int32_t n);

} // namespace diversity::she
