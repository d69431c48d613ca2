#pragma once
// Redundancy analysis: the responses of a set of sites regressed on
// explanatory variables measured at the same sites, the fitted values
// ordinated by principal components (the canonical axes) and so are the
// residuals (the residual axes); R², adjusted R², a pseudo-F and its test by
// 999 permutations of the responses. Mystery rows (all explanatory values
// missing) get scores from their responses only.
//
// The selection holds M explanatory columns, then P response columns; rows
// 1..N are ordinary sites and rows N+1..N+Nmyst the mystery rows. All arrays
// are 1-based; the missing value is MISSING. A value that is not defined
// (no residual degrees of freedom, no variation, an axis with eigenvalue 0)
// is NaN.

#include "base/arrays.h"
#include "base/options.h"
#include "base/progress.h"
#include "multivariate/constrained.h"

#include <climits>
#include <cstdint>
#include <string>

namespace multivariate::rda {

inline constexpr const char* kMysteryNotAtBottom =
    "Mystery rows (all ? for explanatory variables) must be at the bottom of the matrix";
inline constexpr const char* kTooSmall = "At least 2 rows, 2 explanatory and 2 response data columns required";
inline constexpr const char* kNoValidData = "No valid data in column "; // + column title
inline constexpr std::int32_t kPermutations = 999;
// The count of leading explanatory columns asked of the selection; the
// split refuses a count that does not fit it.
inline constexpr base::WholeOption kExplanatory{
    .name = "No. of explanatory vars", .min = INT_MIN, .max = INT_MAX, .initial = 0};

// How the selection splits (M explanatory columns, P responses, N ordinary
// rows and Nmyst mystery rows, or the refusal) with the axes shown.
struct Layout : constrained::Layout {
    std::int32_t numaxes = 0; // canonical axes shown: min(P, M, N - 1)
    std::int32_t numnon = 0;  // residual axes shown: min(P, N - 1)
};

// Splits a selection with M explanatory columns as the window's execute does.
Layout split(const TarrayDD& arr, std::int32_t numrows, std::int32_t numcolumns, std::int32_t M);

struct Options {
    std::int32_t permutations = kPermutations; // of the overall test
};

struct Input {
    TarrayDD arr;        // [1..N + Nmyst][1..M + P]
    Layout layout;       // as split() accepted it
    StringList colnames; // entry j - 1 for column j
};

struct Result {
    std::string error; // the failure's text; empty on success
    int err = 0;       // 1 inversion, 2 decomposition of the fit, 3 of the residuals
    std::int32_t M = 0, P = 0, N = 0, Nmyst = 0, numaxes = 0, numnon = 0;
    TarrayDD X;        // [1..N][1..M] explanatory values, filled and centred
    TarrayDD Y;        // [1..N][1..P] responses, filled and centred
    TarrayE d;         // [1..P] canonical eigenvalues, descending
    TarrayDD U;        // [1..P][1..P] canonical eigenvectors
    TarrayE dnon;      // [1..P] residual eigenvalues, descending
    TarrayDD Unon;     // [1..P][1..P]
    TarrayDD F;        // [1..N][1..P] site scores Y U
    TarrayDD Z;        // [1..N][1..P] fitted site scores Yhat U
    TarrayDD Fnon;     // [1..N][1..P] residual site scores
    TarrayDD Fmyst;    // [1..Nmyst][1..P] mystery site scores
    TarrayE corr;      // [1..numaxes] correlation of F and Z per axis
    TarrayDD Rxz;      // [1..M][1..numaxes] correlation of X with Z
    double sumeig = 0; // sum of all canonical and residual eigenvalues
    double R2 = 0, R2adj = 0, Fstat = 0, p = 0;
    std::int32_t permutations = 0; // run (0 when the test is not defined)
};

// The whole analysis with its permutation test (drawing from the platform
// generator); progress every 100 permutations, where a cancel throws
// base::Cancelled.
Result compute(const Input& in, const Options& options = {}, const base::ProgressCallback& progress = {});

// The "Statistics" report of a result.
std::string report(const Result& r);

// The scores the table and the plot show: columns 1..numaxes canonical, then
// numaxes + k for residual axis k (responses and ordinary sites only).
// Sites are F, or Z when fitted; mystery sites are NaN when fitted.
struct Scores {
    TarrayDD responses, sites, mystery, explanatory;
};
Scores scores(const Result& r, bool type2, bool fitted);

} // namespace multivariate::rda
