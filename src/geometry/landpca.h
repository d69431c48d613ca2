#pragma once
// Principal components of landmark configurations (relative warps), one
// specimen per row with its coordinates x1, y1, x2, y2, ... (or x1, y1, z1,
// ...: nothing here depends on the dimension). Missing cells are filled by
// column means or by iterated rank-2 reconstruction, or left out pairwise;
// groups may be removed (within) or kept alone (between); a bootstrap of the
// rows gives percentile bounds of each component's share of the variance.
//
// Matrices and vectors are 1-based; the missing value is MISSING.

#include "base/arrays.h"
#include "base/options.h"
#include "base/progress.h"
#include "multivariate/pca.h"
#include "numlib/symdist.h"

#include <cstdint>
#include <string>

namespace geometry::landpca {

inline constexpr const char* kTooSmall = "At least two rows and two columns must be selected";
// The texts shared with the principal components of any data.
using multivariate::pca::kBootGroupsRefused;
using multivariate::pca::kBootTotalVarianceZero;
using multivariate::pca::kInGroup;
using multivariate::pca::kNoValues;
using multivariate::pca::kTooManyColumns;
using multivariate::pca::kTotalVarianceZero;

using multivariate::pca::kMaxColumns;
inline constexpr std::int32_t kMaxBootstrap = 100000;
// The bootstrap replicates a run takes, 0 for none.
inline constexpr base::WholeOption kBootstrapRange{.name = "Bootstrap N", .min = 0, .max = kMaxBootstrap, .initial = 0};

using GroupMode = multivariate::pca::GroupMode;
enum class MissingMode { Mean = 0, Iterative = 1, Pairwise = 2 };

struct Options {
    GroupMode groups = GroupMode::Disregard; // ignored unless the selection has 2 or more groups
    MissingMode missing = MissingMode::Mean; // how missing cells are treated
    std::int32_t bootn = 0;                  // bootstrap replicates, 0 .. kMaxBootstrap
};

// The selection: arr[1..M][1..N] with MISSING cells, the column names and the
// first group column, as the principal components of any data take it.
using Input = multivariate::pca::Input;

struct Result {
    std::string error; // the failure's text; empty on success
    std::int32_t M = 0;
    std::int32_t N = 0;
    std::int32_t nmiss = 0;   // missing cells in the selection
    std::int32_t numcomp = 0; // components reported: min(N, rows decomposed - 1)
    std::int32_t listed = 0;  // components offered in the lists (eigenvalue >= 1e-30)
    TarrayE d;                // [1..N] eigenvalues, descending
    TarrayDD V;               // [1..N][1..N] loadings, column c for component c
    TarrayDD arr;             // [1..M][1..N] imputed and centred data (pairwise: MISSING kept)
    TarrayE meanshape;        // [1..N] column means after imputation
    double total = 0;         // sum of |d[c]|, c = 1..numcomp
    // Bootstrap: bootn as asked (0 when refused); the bounds are filled only
    // when every replicate ran.
    std::int32_t bootn = 0;
    bool bootRefused = false;
    bool bootDone = false;
    TarrayE booteiglo, booteighi; // [1..N] percentage bounds
};

// The whole computation. Messages that do not end it (the bootstrap's refusal
// and early ends) go to the message sink. The bootstrap draws from the
// platform generator; progress moves every 500 replicates and the cancel
// query is checked at every replicate.
Result compute(const Input& in, const Options& options, const base::ProgressCallback& progress = {});

// The score of specimen r on component c over the present cells, times
// 1/sqrt(d[c]) with `eigenscale` (0 for a zero eigenvalue).
double score(const Result& res, std::int32_t r, std::int32_t c, bool eigenscale);

// Euclidean distances between the specimens over their common cells, scaled
// to all N columns: the spanning tree's matrix [1..M][1..M]. err is set when
// two rows share no column (the message shown).
numlib::SymmetricDistances distances(const Result& res, int& err);

} // namespace geometry::landpca
