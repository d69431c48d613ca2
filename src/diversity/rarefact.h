#pragma once
// Individual rarefaction of every column of a table of counts (taxa in rows):
// for the subsample sizes n = 1, step + 1, 2 step + 1, ... up to the column's
// total, the expected number of taxa, its conditional and unconditional
// standard deviations and the rarefied exp(H) and 1/D, all from
// hypergeometric probabilities.

#include "base/arrays.h"
#include "base/progress.h"

#include <cstdint>
#include <string>

namespace diversity::rarefaction {

inline constexpr const char* kThreeRows = "More than two rows must be given";

struct Options {
    bool stepByOne = false; // every subsample size, whatever the totals
};

struct Input {
    TarrayDD arr;          // [1..rows][1..M]; MISSING counts 0
    std::int32_t rows = 0; // taxa
    std::int32_t M = 0;    // samples
};

// The points' step for the largest total nmax: 10000 above 1,000,000, 1000
// above 100,000, 100 above 10,000, 10 above 1000, else 1.
std::int32_t stepFor(std::int64_t nmax);

struct Result {
    std::int32_t step = 1;
    std::int32_t P = 0; // points of the longest series
    std::int32_t M = 0;
    TarrayI nv;                             // [1..P] subsample sizes
    TarrayI veclens;                        // [1..M] points of each sample
    TarrayDD rfv, sdv, sdvopen, hrfv, drfv; // [1..P][1..M]
    std::int32_t smallestindx = 0;          // the smallest veclens
    std::string error;                      // a sample too large to rarefy (kTooManyIndividuals), nothing computed
};

// progress per point (total: the points of all samples); a refusal throws
// base::Cancelled.
Result compute(const Input& input, const Options& options, const base::ProgressCallback& progress = {});

} // namespace diversity::rarefaction
