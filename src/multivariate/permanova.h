#pragma once
// One-way PERMANOVA: a pseudo-F of the between- and within-group sums of
// squared distances, optionally with repeated measures (subjects within
// groups), with p from permutations of the labels; then every pair of groups
// on its own rows.
//
// All matrices and vectors are 1-based. The permutations draw from the
// shared generator: a caller off the GUI thread holds its lease.

#include "base/arrays.h"
#include "base/progress.h"
#include "multivariate/distperm.h"

#include <cstdint>
#include <string>
#include <vector>

namespace multivariate::permanova {

inline constexpr const char* kTooFewRows = "At least four rows required";
inline constexpr const char* kUnequalGroups = "Repeated measures requires equal N in each group";
inline constexpr const char* kZeroWithin = "Zero within-group sum of squares";

struct Options {
    std::int32_t permutations = 9999; // N of every test, at least 1
    bool repeated = false;            // "Repeated measures": subject s is row s of every group
};

struct Input {
    distperm::Data data;
    TarrayI labels; // [1..n], 1..k, MISSING_LABEL for an empty cell
    std::int32_t k = 0;
};

// The refusal text of a selection, empty when it can be tested.
std::string check(const Input& in);

// The sums of squares of one assignment of labels to n objects with squared
// distances D (lowertriangle order): sst, ssw with the group sizes `sizes`
// (of the whole selection), and with `subjects` > 0 the subject term
// ssbsub = sst - (sum over pairs of one subject) / groups, subject of object
// i being ((i - 1) mod subjects) + 1.
struct Sums {
    double sst = 0, ssw = 0, ssbsub = 0;
};
Sums dostat(const std::vector<double>& D, const TarrayI& labels, const TarrayI& sizes, std::int32_t n,
            std::int32_t subjects, std::int32_t groups);

struct Result {
    std::string error;            // empty: the figures hold
    bool uncheckRepeated = false; // the repeated-measures refusal clears the option
    std::int32_t N = 0;
    bool repeated = false;
    double sst = 0, ssw = 0, sse = 0;
    double F = 0, p = 1;         // NaN when the design leaves no error term
    distperm::Pairwise pairwise; // statistic: F of each pair (NaN when its ssw is 0)
};

Result compute(const Input& in, const Options& options, const base::ProgressCallback& progress = {});

// The report (mini-HTML) of a result that holds.
std::string report(const Result& r);

} // namespace multivariate::permanova
