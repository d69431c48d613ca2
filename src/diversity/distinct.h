#pragma once
// Taxonomic distinctness: the taxonomic diversity and distinctness of every
// sample (a column of counts, species in rows) from the species'
// classification in group columns (the first the lowest level), with 95%
// limits from 1000 subsamples of the sample's size drawn from the pooled
// individuals with the shared generator.

#include "base/arrays.h"
#include "base/progress.h"

#include <cstdint>
#include <string>
#include <vector>

namespace diversity::distinct {

inline constexpr const char* kOneGroup = "At least one Group column must be included";
inline constexpr std::int32_t kReplicates = 1000;

struct Input {
    TarrayDD arr; // [1..M][1..N] counts, MISSING skipped
    std::int32_t M = 0, N = 0;
    std::vector<TarrayI> labels; // per level (first = lowest), [1..M]; MISSING_LABEL matches none
};

// The weight of species i and j: the first level at which they share a
// label, L + 1 when none.
std::int32_t weight(const Input& in, std::int32_t i, std::int32_t j);

struct Sample {
    bool valid = false; // at least two species present
    double delta = 0.0, deltaStar = 0.0;
    double deltaLo = 0.0, deltaHi = 0.0, starLo = 0.0, starHi = 0.0; // NaN without replicates
};
struct Result {
    std::vector<Sample> samples;
    std::string error; // a refusal (negative counts), or ""
};

// The refusal of a table with a negative count, or "".
std::string check(const Input& in);

// Draws from the shared generator, which the caller holds; progress per
// replicate (base::Cancelled).
Result compute(const Input& in, const base::ProgressCallback& progress = {});

} // namespace diversity::distinct
