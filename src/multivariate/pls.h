#pragma once
// Two-block partial least squares: the first p1 columns form block 1 and the
// rest block 2; the singular value decomposition of the cross-covariance (or
// cross-correlation) matrix between the blocks gives pairs of axes of
// maximal covariance, their shares of the squared covariance, a permutation
// test per axis (block-1 rows shuffled against block-2 rows with the shared
// generator), and the scores and loadings. All arrays are 1-based.

#include "base/arrays.h"
#include "base/options.h"
#include "base/messages.h"
#include "base/progress.h"

#include <climits>
#include <cstdint>
#include <string>

namespace multivariate::pls {

inline constexpr const char* kTooSmall = "At least 4 rows and 2+2 columns required";
inline constexpr const char* kZeroVariance = "Zero variance in column";
inline constexpr const char* kMissing = base::kMissingNotSupported;

// The split check of M rows, N columns and p1 columns in block 1; "" when it passes.
std::string check(std::int32_t M, std::int32_t N, std::int32_t p1);

// The columns of the first block, asked of the selection; check refuses a
// count that does not fit it.
inline constexpr base::WholeOption kFirstBlock{
    .name = "Variables in first block", .min = INT_MIN, .max = INT_MAX, .initial = 0};
// The permutation count; 0 runs no test.
inline constexpr base::WholeOption kPermutationRange{
    .name = "Permutation N", .min = 0, .max = base::kPermutationsOrNone.max, .initial = 99};

struct Options {
    bool correlation = false; // "Correlation": the columns standardised; else "Variance-covariance"
    std::int32_t permutations = static_cast<std::int32_t>(kPermutationRange.initial);
};

struct Input {
    TarrayDD arr; // [1..M][1..N] the selection
    std::int32_t M = 0, N = 0, p1 = 0;
};

struct Result {
    std::string error; // the failure's text; empty on success
    std::int32_t M = 0, N = 0, p1 = 0, p2 = 0, pmin = 0;
    bool correlation = false;
    TarrayDD arr;                  // [1..M][1..N] centred (and standardised) data
    TarrayE s;                     // [1..N] standard deviations of the columns
    TarrayDD F1;                   // [1..p1][1..p2] block-1 loadings, column k for axis k
    TarrayDD F2;                   // [1..p2][1..p2] block-2 loadings
    TarrayE D;                     // [1..p2] singular values, descending
    double sum = 0;                // D[1]^2 + ... + D[pmin]^2
    double sqcovar = 0;            // squared covariance percentage
    std::int32_t permutations = 0; // asked for (0: no test)
    std::int32_t valid = 0;        // permutations whose decomposition succeeded
    TarrayE p;                     // [1..pmin] permutation p of each axis
};

// R12[i][j] = sum over r of arr[permvec[r]][i] arr[r][p1 + j] / (M - 1): the
// cross-covariance of block 1 (rows permuted) with block 2. R12 is sized
// (p1 + 1) x (p2 + 1) by the caller.
void PLScovar(const TarrayDD& arr, TarrayDD& R12, std::int32_t M, std::int32_t N, std::int32_t p1,
              const TarrayI& permvec);

// The whole computation; progress per permutation (a cancel throws
// base::Cancelled).
Result compute(const Input& in, const Options& options, const base::ProgressCallback& progress = {});

// The score of case r on axis k of block 1 or 2.
double score(const Result& res, int block, std::int32_t r, std::int32_t k);

} // namespace multivariate::pls
