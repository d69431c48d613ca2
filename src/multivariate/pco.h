#pragma once
// Principal coordinates analysis: the distances between the rows by one of
// the 25 indices, B = -d^c / 2 double-centred, and its eigenvectors as the
// rows' coordinates. transform and the eigenanalysis by size are shared by
// the other distance-based ordinations.
//
// All matrices and vectors are 1-based.

#include "base/messages.h"
#include "base/arrays.h"
#include "base/progress.h"
#include "numlib/mixeddist.h"
#include "numlib/records.h"
#include "numlib/symdist.h"

#include <cstdint>
#include <string>
#include <vector>

namespace multivariate::pco {

inline constexpr const char* kTooSmall = base::kTwoByTwoRequired;
// Every distance between the rows alike: the centred matrix is zero.
inline constexpr const char* kAllZero =
    "The rows do not differ: every distance between them is the same (identical rows, for instance), so there are "
    "no coordinates to show";

// Jacobi rotations up to this many rows, Householder and QL above.
inline constexpr std::int32_t kJacobiLimit = 500;
// Axes whose eigenvalue is below this are not offered.
inline constexpr double kAxisThreshold = 1e-30;
// Scaled scores of axes whose eigenvalue is below this are 0.
inline constexpr double kScoreThreshold = 1e-6;
// An eigenvalue within this fraction of the largest absolute one is rounding's
// zero (the centring's, or a Euclidean set's beyond its rank): it is set to 0.
inline constexpr double kZeroEigenvalue = 1e-10;

// Gower double-centring of a[1..n][1..n] in place: every element less its
// row mean and its column mean plus the grand mean, the means taken before
// any element changes.
void transform(TarrayDD& a, std::int32_t n);

// True when every entry of a[1..n][1..n] is 0: a centred matrix of equal
// distances, which has no axes.
bool allzero(const TarrayDD& a, std::int32_t n);

// Eigenvalues d[1..n] (descending) and unit eigenvectors (columns of
// v[1..n][1..n]) of the symmetric a, which is overwritten. Jacobi rotations
// up to kJacobiLimit rows; above, Householder and QL on a copy, with Jacobi
// as the fallback when it does not converge. False when Jacobi refused the
// zero matrix (its message shown); d and v are then not meaningful.
// `progress` is asked once per Jacobi sweep and may cancel (throws
// base::Cancelled).
bool eigenbysize(TarrayDD& a, std::int32_t n, TarrayE& d, TarrayDD& v, const base::ProgressCallback& progress = {});

struct Options {
    std::int32_t index = 0;    // position in numlib::kDistanceNames
    std::int32_t exponent = 2; // c of B = -d^c / 2: 1, 2, 4 or 6
};

// The selection: arr[1..M][1..N] with MISSING cells; datatypes and the
// choices for "Mixed".
struct Input {
    TarrayDD arr;
    std::int32_t M = 0;
    std::int32_t N = 0;
    StringList datatypes;
    // Each kind's index for "Mixed", asked before the run.
    numlib::MixedChoices mixed;
};

// The input of the selection `record` (the first choices for "Mixed").
Input inputOf(const numlib::Tmyarray& record);

struct Result {
    std::string error; // empty when the figures hold; else the refusal or the failing routine's message
    std::int32_t M = 0;
    // The eigenvalue table: every axis k whose eigenvalue is not 0, positive
    // and negative, in descending order of d[k]; K of them.
    std::vector<std::int32_t> tableAxes;
    std::int32_t K = 0;
    std::int32_t listed = 0;         // leading axes with eigenvalue >= kAxisThreshold, at most min(M, N)
    numlib::SymmetricDistances carr; // the distances of rows 1..M
    TarrayE d;                       // [1..M] eigenvalues, descending; rounding's zeros are 0
    TarrayDD v;                      // [1..M][1..M] eigenvectors, column k for d[k]
    double sumabs = 0;               // sum of |d[k]|, k = 1..M: percentages of it add up to 100 in absolute value
};

// The index's distances, B, its centring and eigenanalysis. A failing
// distance routine or eigenanalysis has sent its message, which is also the
// error (kDistanceFailed or kAllZero where it sent none); a centred B of
// zeros (all distances alike) or all eigenvalues zero gives kAllZero, with no
// eigenanalysis and no other message.
Result compute(const Input& in, const Options& options, const base::ProgressCallback& progress = {});

// Coordinate of row i on axis k: v[i][k], times sqrt(d[k]) when scaled.
double coordinate(const Result& r, std::int32_t i, std::int32_t k, bool scaled);
// The score-table cell: as coordinate, but 0 when scaled and d[k] < kScoreThreshold.
double score(const Result& r, std::int32_t i, std::int32_t k, bool scaled);

} // namespace multivariate::pco
