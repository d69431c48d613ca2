#pragma once
// Phylogenetic generalized least squares of y on x with Pagel's lambda: the
// covariance matrix of the rows used from one tree (shared path lengths from
// the root, the root's two branches left out), the fit at one lambda, and the
// log-likelihood profiles of four models over lambda = 0, 0.001, ..., 1.

#include "base/arrays.h"
#include "base/progress.h"
#include "numlib/records.h"

#include <array>
#include <string>
#include <vector>

namespace model::pgls {

inline constexpr const char* kTwoColumns = "Two columns (x and y) required";
inline constexpr const char* kThreeRows = "At least three rows besides the first with both x and y required";
inline constexpr const char* kOneLeaf = "Each row used must be exactly one leaf of the chosen tree";
inline constexpr const char* kNotInvertible = "Phylogenetic matrix not invertible - failed";
inline constexpr const char* kXCXNotInvertible = "Matrix X\u00b4C^(-1)X not invertible - failed";
inline constexpr const char* kVNotInvertible = "V(lambda) matrix not invertible - Pagel lambda failed";
inline constexpr const char* kKroneckerNotInvertible = "Kronecker matrix not invertible - failed";
inline constexpr int kGrid = 1001;
inline constexpr std::int32_t kNotUsed = 2147483647;

// The rows used: selection rows 2..numrows holding both x (column 1) and y (column 2).
struct Rows {
    std::vector<std::int32_t> index;    // [0..n-1]: selection row of each row used, increasing
    std::vector<std::int32_t> invindex; // [1..numrows]: position 1..n in index, or kNotUsed
    std::vector<double> x, y;           // [0..n-1]
    int n() const { return static_cast<int>(index.size()); }
};

// The rows of `arr`; an error text when there are fewer than two columns or
// three rows used.
std::string selectRows(const numlib::Tmyarray& arr, Rows& rows);

// C[k][l] (1-based, n x n): the length shared by the paths of rows k and l
// from the root, both branches at the root counted as 0; C[k][k] the path
// length of row k. An error text when a row used is not exactly one leaf.
std::string covariance(const numlib::nodeT& root, const Rows& rows, TarrayDD& C);

struct Fit {
    double slope = 0, intercept = 0, slopestd = 0, interceptstd = 0;
    std::string error;
};

// Generalized least squares with the elements of C off the diagonal scaled by lambda.
Fit fit(const TarrayDD& C, const Rows& rows, double lambda);

struct Profiles {
    // [0..1000] at lambda = i/1000, NaN where the likelihood is undefined
    // (a model matrix that cannot be inverted or a determinant not positive):
    // x, y, joint, residuals
    std::array<std::vector<double>, 4> profile;
    std::array<double, 4> lambdamax{-1, -1, -1, -1}; // smallest lambda at the maximum; -1 without one
    std::vector<std::string> messages;               // each grid message once, in the order met
    std::string error;                               // V(lambda) not invertible: nothing is valid
};

// The four profiles; progress per grid value (cancel throws base::Cancelled).
Profiles profiles(const TarrayDD& C, const Rows& rows, const base::ProgressCallback& progress = {});

// The joint model at one lambda by the 2n x 2n Kronecker matrix itself (for
// checking the fast form); NaN when it cannot be inverted.
double jointLikelihoodDirect(const TarrayDD& C, const Rows& rows, double lambda);

// The report of the lambdas, the lambda used and the fit.
std::string report(const Profiles& p, double lambdaUsed, const Fit& f);

} // namespace model::pgls
