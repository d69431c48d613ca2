#pragma once
// SIMPER: the average dissimilarity between the samples of two groups (or of
// all pairs of groups) split into the contributions of the taxa, listed by
// decreasing contribution with the cumulative percentage and the mean
// abundances.
//
// Matrices are 1-based.

#include "base/arrays.h"

#include <cstdint>
#include <string>
#include <vector>

namespace multivariate::simper {

inline constexpr const char* kTooSmall = "Must have at least 4 rows and 2 columns";
inline constexpr const char* kTooFewGroups = "Must have at least two groups";
inline constexpr const char* kSameGroups = "Please select two different groups";

enum class Measure { BrayCurtis, Euclidean, Cosine, Chord };

struct Input {
    TarrayDD x; // [1..m][1..n], MISSING cells
    std::int32_t m = 0, n = 0;
    TarrayI labels; // [1..m]: groups 1..ngroup, MISSING_LABEL when empty
    std::int32_t ngroup = 0;
    StringList taxa;   // the column names
    StringList groups; // the group labels
};

struct Options {
    std::int32_t a = 1, b = 2; // the two groups compared
    bool pool = false;         // every pair of groups instead
    Measure measure = Measure::BrayCurtis;
};

struct Result {
    std::string error;                          // empty: the figures hold
    double delta = 0;                           // the overall average
    std::vector<double> contribution;           // [1..n], per taxon
    std::vector<std::int32_t> order;            // taxa by decreasing contribution
    std::vector<std::vector<std::string>> grid; // rows [0..n] of the table, row 0 the headers
};

// The refusal text of a selection, empty when it can be tested.
std::string check(const Input& in);

Result compute(const Input& in, const Options& options);

} // namespace multivariate::simper
