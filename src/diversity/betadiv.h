#pragma once
// Beta diversity from presence and absence (a value above 0): eight indices
// of a set of samples taken in column order, for the whole table and for
// every pair of samples.

#include "base/arrays.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace diversity::betadiv {

inline constexpr const char* kTwoColumns = "At least two columns (samples) required";
inline constexpr int kIndices = 8;
// The indices in order (also indexCombo's items) and their report labels.
extern const char* const kNames[kIndices];

using Indices = std::array<double, kIndices>;

// The indices of the samples `columns` (1-based column numbers, in order) of
// arr[1..rows][..]; NaN where a denominator is 0.
Indices indices(const TarrayDD& arr, std::int32_t rows, const std::vector<std::int32_t>& columns);

// Missing cells become 0.
void zeroMissing(TarrayDD& arr, std::int32_t rows, std::int32_t cols);

// The report of the global indices.
std::string report(const Indices& global);

// The window's numbers of samples arr[1..rows][1..cols] named `names`
// (missing cells read as 0): the global indices and those of every pair.
struct Comparison {
    static constexpr bool infallible = true;
    std::vector<std::string> names; // the samples'
    Indices global;
    // pairs[i][j] for samples i + 1 and j + 1, j < i; empty where neither
    // sample has a species.
    std::vector<std::vector<std::optional<Indices>>> pairs;
};
Comparison compare(TarrayDD arr, std::int32_t rows, std::int32_t cols, std::vector<std::string> names);

} // namespace diversity::betadiv
