#pragma once
// Canonical correspondence analysis: a correspondence analysis of sites by
// species counts whose axes are constrained to be linear combinations of
// environmental variables measured at the same sites, with passive scores for
// mystery rows (rows whose environmental values are all missing), the
// correlations of the variables with the site scores, and a permutation test
// of the constrained eigenvalues.
//
// The selection holds M environmental columns, then P species columns; rows
// 1..N are ordinary sites and rows N+1..N+Nmyst the mystery rows. All arrays
// are 1-based; the missing value is MISSING.

#include "base/arrays.h"
#include "base/options.h"
#include "base/messages.h"
#include "base/progress.h"
#include "multivariate/constrained.h"

#include <climits>
#include <cstdint>
#include <string>

namespace multivariate::cca {

inline constexpr const char* kMysteryNotAtBottom =
    "Mystery rows (all ? for environmental variables) must be at the bottom of the matrix";
inline constexpr const char* kTooSmall = "At least 2 rows, 2 envir. and 2 count data columns required";
inline constexpr const char* kZeroRowTotal = "Zero row total for row ";                          // + row name
inline constexpr const char* kZeroColumnTotal = "Zero column total for column ";                 // + quoted name
inline constexpr const char* kZeroEnvironmentSd = "Zero standard deviation in envir. variable "; // + number
inline constexpr const char* kSvdFailed = "SVD failed";
inline constexpr const char* kZeroScoreSd = "Zero standard deviation in site scores, axis "; // + number
inline constexpr const char* kNoValidData = "No valid data in column ";                      // + column title
inline constexpr const char* kNegative = base::kNegativeNotSupported;
// The range of R ("Permutation N") of the permutation test.
inline constexpr base::WholeOption kPermutationRange{.name = "Permutation N", .min = 2, .max = 99999, .initial = 999};
// The count of leading environmental columns asked of the selection; the
// split refuses a count that does not fit it.
inline constexpr base::WholeOption kEnvironmental{
    .name = "No. of environ. vars", .min = INT_MIN, .max = INT_MAX, .initial = 0};
// What the permutation test takes from its window.
struct PermutationOptions {
    std::int32_t R = static_cast<std::int32_t>(kPermutationRange.initial);
};

// How the selection splits (M explanatory columns, P responses, N ordinary
// rows and Nmyst mystery rows, or the refusal) with the axes shown.
struct Layout : constrained::Layout {
    std::int32_t numaxes = 0; // min(P - 1, M, N - 1)
};

// Splits a selection of numrows x numcolumns cells with M environmental
// columns: the size message when M exceeds the columns, else the mystery-row
// scan, then the size check.
Layout split(const TarrayDD& arr, std::int32_t numrows, std::int32_t numcolumns, std::int32_t M);

struct Options {
    // The computation has no choices of its own; the window's options only
    // choose how its results are shown (see scores()).
};

struct Input {
    TarrayDD arr;        // [1..N + Nmyst][1..M + P]
    Layout layout;       // as split() accepted it
    StringList rownames; // entry i - 1 for row i
    StringList colnames; // entry j - 1 for column j
};

struct Result {
    std::string error; // the failure's text; empty on success
    std::int32_t M = 0, P = 0, N = 0, Nmyst = 0, numaxes = 0;
    TarrayDD X;            // [1..N][1..M] environmental values, gaps filled with column means
    TarrayE fi;            // [1..N] row totals
    TarrayE fj;            // [1..P] column totals of the ordinary rows
    double fpp = 0;        // grand total of the ordinary rows
    TarrayDD Qb;           // [1..N][1..P] contributions to chi-square
    double totalinert = 0; // sum of the squares of Qb
    TarrayE lambda;        // [1..P] constrained eigenvalues, descending, none negative
    TarrayDD U;            // [1..P][1..P] eigenvectors, column k for lambda[k]
    TarrayDD Vhat;         // [1..N][1..P] site scores before scaling
    TarrayDD Vhatmyst;     // [1..Nmyst][1..P]
    TarrayDD Cor;          // [1..M][1..numaxes] correlations of the variables with the site scores
};

// The whole analysis; progress in percent at the documented steps (a cancel
// throws base::Cancelled there).
Result compute(const Input& in, const Options& options = {}, const base::ProgressCallback& progress = {});

// The scores the tables and the plot show, scaling type 1 or 2 (type2):
// species [1..P], sites [1..N], mystery sites [1..Nmyst] and environmental
// variables [1..M], each over the axes 1..numaxes.
struct Scores {
    TarrayDD species, sites, mystery, environment;
};
Scores scores(const Result& r, bool type2);

// The first numaxes constrained eigenvalues for the environmental values X
// (N x M, no gaps) with r's weights and Qb, from the M x M matrix
// D^(1/2) H H' D^(1/2), whose non-zero eigenvalues are those of the P x P
// matrix the analysis decomposes. error: the zero-variance or SVD message.
TarrayE fastEigenvalues(const Result& r, const TarrayDD& X, std::string& error);

struct Permutation {
    std::string error;  // "SVD failed"; empty on success
    std::int32_t R = 0; // permutations run
    double trace = 0;   // sum of the observed eigenvalues over the axes
    double tracep = 0;
    TarrayE pvec; // [1..numaxes] p of each axis
};

// The permutation test: R times, N random transpositions of the rows of the
// environmental values (cumulative, drawn from the platform generator), the
// constrained eigenvalues of the permuted values compared with the observed
// ones of the same rank, and the trace with the observed trace; ties count,
// within a relative 1e-9. Progress every 100 permutations.
Permutation permutation(const Result& r, std::int32_t R, const base::ProgressCallback& progress = {});

} // namespace multivariate::cca
