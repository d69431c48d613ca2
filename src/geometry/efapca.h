#pragma once
// Principal components of the normalised elliptic Fourier coefficients of a
// set of outlines (one per row, x1, y1, x2, ...), disregarding groups, within
// groups or between group means, with a bootstrap of the rows giving
// percentile limits of each component's share of the variance.
//
// Matrices and vectors are 1-based.

#include "base/arrays.h"
#include "base/options.h"
#include "base/progress.h"
#include "multivariate/pca.h"
#include "numlib/symdist.h"

#include <cstdint>
#include <string>

namespace geometry::efapca {

inline constexpr const char* kErrorInEfa = "Error in EFA";
using multivariate::pca::kBootGroupsRefused;
using multivariate::pca::kBootTotalVarianceZero;
using multivariate::pca::kTotalVarianceZero;
using multivariate::pca::kZeroVariance;

inline constexpr std::int32_t kMaxBootstrap = 100000;
// The bootstrap replicates a run takes, 0 for none.
inline constexpr base::WholeOption kBootstrapRange{.name = "Bootstrap N", .min = 0, .max = kMaxBootstrap, .initial = 0};

using GroupMode = multivariate::pca::GroupMode;
// The selection (outline coordinates, names, first group column).
using Input = multivariate::pca::Input;

struct Options {
    std::int32_t H = 20;                     // harmonics per outline, 4 .. 40
    bool rotinv = false;                     // "Invariant to rotation+start"
    GroupMode groups = GroupMode::Disregard; // ignored unless the selection has 2 or more groups
    std::int32_t bootn = 0;                  // bootstrap replicates, 0 .. kMaxBootstrap
};

struct Result {
    std::string error; // the failure's text; empty on success
    std::int32_t M = 0;
    std::int32_t H = 0;
    std::int32_t KM = 0;      // 4 H coefficients
    TarrayDD efacoeffs;       // [1..M][1..KM] centred coefficients, harmonic h at 4h-3..4h (a, b, c, d)
    TarrayE meanshape;        // [1..KM] column means before centring
    TarrayE d;                // [1..KM] eigenvalues, descending
    TarrayDD V;               // [1..KM][1..KM] loadings, column j for component j
    std::int32_t numcomp = 0; // min(KM, rows decomposed - 1)
    std::int32_t listed = 0;  // components offered in the lists (eigenvalue >= 1e-30)
    double total = 0;         // sum of |d[j]|, j = 1..numcomp
    double ea0 = 0, ec0 = 0;  // normalised A0, C0 of the last outline
    std::int32_t bootn = 0;   // replicates run (0: none or refused)
    bool bootRefused = false;
    bool bootDone = false;        // the limits were filled
    TarrayE booteiglo, booteighi; // [1..KM] percentage limits
};

// The whole computation. Messages that do not end it (the coefficient
// routine's, the bootstrap's refusal and early ends, "Zero variance" at most
// once) go to the message sink. The bootstrap draws from the platform
// generator.
Result compute(const Input& in, const Options& options, const base::ProgressCallback& progress = {});

// The score of outline s on component j, times 1/sqrt(d[j]) with
// `eigenscale` (0 for a zero eigenvalue).
double score(const Result& r, std::int32_t s, std::int32_t j, bool eigenscale);

// The coefficient vectors a, b, c, d (harmonics 1..H) of the mean shape plus
// t times loading column j, the loading scaled by sqrt(d[j]) with `eigenscale`.
void deformation(const Result& r, std::int32_t j, double t, bool eigenscale, TarrayE& a, TarrayE& b, TarrayE& c,
                 TarrayE& d);

// The names of the coefficients of harmonics 1..H: "cosx h", "sinx h",
// "cosy h", "siny h".
StringList coefficientNames(std::int32_t H);

// The spanning tree's distances: Euclidean between the centred rows.
numlib::SymmetricDistances distances(const Result& r);

} // namespace geometry::efapca
