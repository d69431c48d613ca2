#pragma once
// The paired Hotelling test: T^2 of the differences of paired rows with its F
// test, and for at most 16 pairs the exact test over every sign pattern of
// the differences.
//
// Matrices are 1-based.

#include "base/arrays.h"
#include "base/progress.h"
#include "multivariate/labelleddata.h"

#include <cstdint>
#include <string>

namespace multivariate::pairhotel {

inline constexpr const char* kTooSmall = "At least 4 rows and 2 columns required";
inline constexpr const char* kNotMarked = "Two groups not properly marked";
inline constexpr const char* kUnequal = "The two groups have unequal number of rows";
inline constexpr const char* kTooManyVariables = "Need more cases than variables";
// The largest number of pairs of the exact test.
inline constexpr std::int32_t kExactPairs = 16;

// x [1..n][1..p] with MISSING cells; labels of the first group column.
using Input = LabelledData;

struct Result {
    std::string error;  // the refusal, or the inversion's message; empty: the figures hold
    std::int32_t n = 0; // pairs
    double T2 = 0, F = 0, p = 1;
    std::int32_t df1 = 0, df2 = 0;
    bool exact = false; // the exact line is shown
    double pexact = 1;
    std::string report; // HTML
};

// The refusal text of a selection, empty when it can be tested.
std::string check(const Input& in);

Result compute(const Input& in, const base::ProgressCallback& progress = {});

} // namespace multivariate::pairhotel
