#pragma once
// The common allometric component (CAC) of shape data and the residual shape
// components (RSC): the direction in coordinate space along which shape
// changes with size, pooled within groups, and the principal components of
// what is left once that direction is projected out. The decomposition is
// shared by every kind of shape variable (landmark coordinates in any
// dimension, outline coefficients); the landmark window's checks, counts and
// tables are added on top.
//
// Matrices and vectors are 1-based; the missing value is MISSING.

#include "base/arrays.h"
#include "base/progress.h"

#include <cstdint>
#include <string>

namespace geometry::landcac {

inline constexpr const char* kTooSmall = "At least 2 rows and 5 columns required";
inline constexpr const char* kOddColumns = "Odd number of columns required (size plus x-y landmarks)";
inline constexpr const char* kTooManyColumns = "PCA handles maximum 10,000 columns";
inline constexpr const char* kSizesNotPositive = "Size values (column 1) must be non-zero, positive";
inline constexpr const char* kZeroVarX = "Zero variance on X";
inline constexpr const char* kTotalVarianceZero = "Total variance is zero";
inline constexpr std::int32_t kMaxColumns = 10000;
// The three-dimensional window's texts.
inline constexpr const char* kTooSmall3d = "At least 2 rows and 7 columns required";
inline constexpr const char* kColumns3d = "Incorrect number of columns (require size plus x-y-z landmarks)";

// The decomposition of M specimens with N shape variables.
struct Decomposition {
    std::int32_t M = 0, N = 0;
    TarrayE meanshape;   // [1..N] column means of the shape variables
    TarrayDD landcenter; // [1..M][1..N] the shape variables less meanshape
    TarrayDD X;          // [1..M][1..N] centred within groups, then on the overall mean
    TarrayE a;           // [1..N] the CAC, a unit vector along sum_i s_i X_i
    TarrayE d;           // [1..N] RSC eigenvalues w^2 / (M - 1), descending
    TarrayDD V;          // [1..N][1..N] RSC loadings, column k for d[k], each summing to >= 0
    double R2 = 0;       // share of the pooled within-group variance that size explains
    double variance = 0; // the pooled within-group variance: sum of X^2 / (M - 1)
};

// RSC variance up to this share of the pooled within-group variance is
// rounding of shapes that lie on the CAC.
inline constexpr double kResidualNoise = 1e-24;

// Whether the sizes s[1..M] take more than one value.
bool sizesVary(const TarrayE& s, std::int32_t M);

// The decomposition of shape[1..M][1..N] against the sizes s[1..M] (already
// transformed), with groups[i] the group (1..ngroups, 0 for none) of row i.
// The caller has refused missing cells and sizes without spread. err is set
// (and the message sent) when the singular value decomposition fails.
Decomposition decompose(const TarrayDD& shape, const TarrayE& s, const TarrayI& groups, std::int32_t ngroups,
                        std::int32_t M, std::int32_t N, int& err);

// The component lists and the RSC total for `numcomp` entries (the CAC and
// numcomp - 1 RSCs): listed stops before the first RSC below 1e-30; total is
// the sum of |d[k]|, k = 1..numcomp - 1, or 0 when that is rounding
// (kResidualNoise).
struct Counts {
    std::int32_t numcomp = 0;
    std::int32_t listed = 0;
    double total = 0;
};
Counts countComponents(const Decomposition& dec, std::int32_t numcomp);

// The score of row i on component c: c = 1 the CAC (never scaled), c = k + 1
// RSC k, times 1/sqrt(d[k]) with `eigenscale` (0 when d[k] is 0).
double score(const Decomposition& dec, std::int32_t i, std::int32_t c, bool eigenscale);
// The displacement of variable j along component c (as score), times sqrt(d[k])
// for an RSC with `eigenscale`.
double loading(const Decomposition& dec, std::int32_t j, std::int32_t c, bool eigenscale);

// The landmark selection: column 1 sizes, then the coordinates.
struct Input {
    TarrayDD arr; // [1..M][1..N + 1]
    std::int32_t M = 0;
    std::int32_t N = 0; // coordinates: selected columns - 1
    TarrayI groups;     // [1..M] first group column, 0 for none
    std::int32_t ngroups = 0;
    std::int32_t dimension = 2; // 2: x-y landmarks, 3: x-y-z
};

struct Options {
    bool logsizes = true; // sizes as their natural logarithm
};

struct Result {
    std::string error;        // the failure's text; empty on success
    std::int32_t numcomp = 0; // CAC plus numcomp - 1 RSCs in the tables: M - 1 when M - 1 < N,
                              // else N - 3 (N - 5 in three dimensions)
    std::int32_t listed = 0;  // entries of the component lists (RSCs end before one below 1e-30)
    double total = 0;         // sum of |d[k]|, k = 1..numcomp - 1
    TarrayE sizes;            // [1..M] as used
    Decomposition dec;
};

// The refusal of a selection (texts in the window's order), or "".
std::string check(const Input& in);
// The whole computation: sizes, decomposition, counts. Refusals and failures
// set error.
Result compute(const Input& in, const Options& options, const base::ProgressCallback& progress = {});

} // namespace geometry::landcac
