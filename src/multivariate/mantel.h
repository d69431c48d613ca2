#pragma once
// The Mantel test: the correlation of two distance matrices over the same
// objects, or their partial correlation with a third held constant, tested by
// permuting the objects of the first matrix.
//
// The selection holds two or three stacked row blocks of equal height, taken
// by position; each block has its own index. All matrices are 1-based. The
// permutations draw from the shared generator: a caller off the GUI thread
// holds its lease.

#include "base/arrays.h"
#include "base/options.h"
#include "base/progress.h"
#include "numlib/mixeddist.h"
#include "numlib/records.h"
#include "numlib/symdist.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace multivariate::mantel {

inline constexpr const char* kTooFewRows = "At least 6 rows required";
inline constexpr const char* kOneGroupColumn = "One group column required";
inline constexpr const char* kTwoOrThreeGroups = "Two or three groups required";
inline constexpr const char* kUnequalGroups = "The groups must have equal numbers of rows";

// The refusal text of a selection of n rows with `numgroups` group columns
// whose first has labels 1..k in `labels` [1..n]; empty when it passes.
std::string check(std::int32_t n, std::int32_t numgroups, std::int32_t k, const TarrayI& labels);

// The rows of each block, M1 = M2 (= M3 with a third block, else 0).
std::array<std::int32_t, 3> blockrows(const TarrayI& labels, std::int32_t n);

// The last column (from the right) in which some row startrow..endrow holds a
// value, 0 when none does.
std::int32_t findN(const TarrayDD& arr, std::int32_t startrow, std::int32_t endrow, std::int32_t ncols);

// One block: its rows' values over its columns and the index chosen for it.
struct Block {
    TarrayDD data;          // [1..M][1..N]
    std::int32_t N = 0;     // columns used
    std::int32_t index = 0; // position in the block's own list
};

// Where a position of a block's list leads: an index of numlib::kDistanceNames,
// or kGeographical. The first two lists have 26 entries with "Geographical
// distance" at 22, the third 25 entries with it at 21 in the place of "Tamura".
inline constexpr std::int32_t kGeographical = -1;
std::int32_t distanceindex(std::int32_t position, bool thirdList);
// Whether any block's index is "Mixed".
bool usesmixed(const std::vector<Block>& blocks);

struct Input {
    std::vector<Block> blocks; // two or three, each with M rows
    std::int32_t M = 0;
    StringList datatypes; // the selection's column types, for "Mixed"
    // Each kind's index for "Mixed", asked before the run.
    numlib::MixedChoices mixed;
};

struct Options {
    std::int32_t permutations = 9999; // N
};
// The range of N ("Permutation N").
inline constexpr base::WholeOption kPermutationRange = base::kPermutations;

// A selection split into its blocks by position: the first M rows, the next
// M and, with a third group, the last M, each over the columns up to the
// last that holds a value in its rows; the indices are left at 0.
struct Split {
    Input input;
    std::string error; // check's refusal of the selection; empty: the blocks hold
};
Split split(const numlib::Tmyarray& record);

struct Result {
    std::string error; // empty: the figures hold
    std::int32_t N = 0;
    bool partial = false; // three blocks
    double r12 = 0, r13 = 0, r23 = 0;
    double R = 0, p = 1;
};

// Standardises the distances (mean 0, standard deviation 1 with divisor
// a - 1, summed in the order of the lower triangle's rows); false when they
// have no spread (or fewer than two).
bool standardize(numlib::SymmetricDistances& c, std::int32_t M);
// The product-moment correlation of two standardised matrices.
double matrixcorr(const numlib::SymmetricDistances& c1, const numlib::SymmetricDistances& c2, std::int32_t M);
// (r12 - r13 r23) / (sqrt(1 - r13^2) sqrt(1 - r23^2)); 0 when |r13| or |r23|
// is 1 (within 1e-12).
double partialcorr(double r12, double r13, double r23);

// The block's distance matrix by its index; false after the routine's own
// message, or when the block has no column.
bool blockdistances(const Block& block, bool thirdList, std::int32_t M, const StringList& datatypes,
                    const numlib::MixedChoices& mixed, numlib::SymmetricDistances& d);

Result compute(const Input& in, const Options& options, const base::ProgressCallback& progress = {});

// The report (mini-HTML) of a result that holds.
std::string report(const Result& r);

} // namespace multivariate::mantel
