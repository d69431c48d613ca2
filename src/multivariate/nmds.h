#pragma once
// Non-metric multidimensional scaling: the rows placed in two or three
// dimensions so that the rank order of their distances follows that of the
// dissimilarities, by 11 runs of a rank-image iteration (one from classical
// scaling, ten from random starts) of which the least rank stress is kept;
// then principal axes, the R² of each axis, correlations of environmental
// variables with the axes and weighted-average column scores.
//
// All matrices and vectors are 1-based unless said otherwise.

#include "base/arrays.h"
#include "base/options.h"
#include "base/progress.h"
#include "multivariate/pco.h"
#include "numlib/symdist.h"

#include <cstdint>
#include <string>
#include <vector>

namespace multivariate::nmds {

inline constexpr const char* kAllCoincide = "All points coincide";
inline constexpr std::int32_t kRuns = 11;
inline constexpr std::int32_t kMaxIterations = 500;
inline constexpr double kTolerance = 5e-5;

// "At least 2 rows and " E + 2 " columns required".
std::string tooSmallText(std::int32_t envn);

// Sorts by permutation: KFLAG 1 (-1) puts in IPERM[1..N] the positions of
// X that order it ascending (descending), equal values keeping their order;
// KFLAG 2 (-2) also rearranges X. X is addressed from 1 (startindex 1) or
// from 0 (startindex 0). IER 1 for N <= 0, 2 for another KFLAG, else 0.
void SPSORT(std::vector<double>& X, std::int32_t N, std::vector<std::int32_t>& IPERM, std::int32_t KFLAG,
            std::int32_t& IER, std::int32_t startindex);

// The leading environmental columns; a selection also needs 2 data columns
// after them (environmentalRefusal).
inline constexpr base::WholeOption kEnvironmental{.name = "Environm. variabs", .min = 0, .max = 1000000, .initial = 0};

// The refusal of `envn` environmental columns of a selection of N columns
// (kEnvironmental's words, its upper bound lowered to N - 2 so that 2 data
// columns remain); empty when accepted.
std::string environmentalRefusal(std::int32_t envn, std::int32_t N);

struct Options {
    std::int32_t index = 0;                      // position in numlib::kDistanceNames
    std::int32_t dims = 2;                       // 2 or 3
    std::int32_t envn = 0;                       // leading environmental columns, 0 or more
    std::int32_t maxIterations = kMaxIterations; // per run
    std::int32_t runs = kRuns;                   // the first from classical scaling
};

// The selection: arr[1..M][1..N] with MISSING cells, the first envn columns
// environmental; datatypes (from 0) of all its columns and the choices for "Mixed".
struct Input : pco::Input {
    // The random starts, dimension by dimension in run order; drawn from the
    // platform generator by drawstarts when empty.
    std::vector<double> starts;
};

// The real draws of the random starts of runs 2..runs: for each run, M
// values of axis 1, then of axis 2 (and 3).
std::vector<double> drawstarts(std::int32_t M, std::int32_t dims, std::int32_t runs);

// The target rank range [first, last] of each pair (pair order (1,2), (1,3),
// ..., (M-1,M)) from the ties of the dissimilarities.
struct Targets {
    std::vector<std::int32_t> first, last; // [0..P-1]
};
Targets targetranks(const numlib::SymmetricDistances& carr, std::int32_t M);

// One run from `start` ([1..M][1..D]): the configuration after the last move,
// the obtained ranks of the last iteration (pair at rank r: order[r - 1]),
// the iterations made, whether the last move was below the tolerance (not
// stopped by the cap) and whether the points coincided. A move that raised
// the rank stress is taken back and made again with half the step.
struct Run {
    TarrayDD conf;
    std::vector<std::int32_t> order;
    std::int32_t iterations = 0;
    bool converged = false;
    bool coincided = false;
    double stress = 0;
};
Run mds(const Targets& targets, std::int32_t M, std::int32_t D, TarrayDD start, std::int32_t maxIterations,
        const base::ProgressCallback& cancel = {});

// The classical-scaling start of D axes (0 beyond the matrix's order).
TarrayDD classicalstart(const numlib::SymmetricDistances& carr, std::int32_t M, std::int32_t D);

struct Result {
    std::string error; // a refusal or the failing distance routine's message; empty: the figures hold
    std::int32_t M = 0, D = 2, envn = 0, ncols = 0;
    numlib::SymmetricDistances carr; // dissimilarities of rows 1..M
    TarrayE vec[4];                  // [1..3] the final coordinates [1..M]
    TarrayE shep1, shep2;            // [1..P] target (first) rank and obtained rank
    double stress = 0;
    std::int32_t bestRun = 0;
    std::int32_t iterations = 0; // of the kept run
    bool capped = false;         // the kept run stopped at the iteration cap
    double r2[4] = {};           // [1..3]; NaN without spread
    TarrayDD envcorr;            // [1..envn][1..D]; NaN without spread
    TarrayDD colscores;          // [1..ncols][1..D]; NaN for a column summing to 0
};

// From the coordinates r.vec (M, D, envn and ncols set) and the
// dissimilarities r.carr: the R² of each axis, the correlations of the
// environmental columns 1..envn of arr with the axes and the weighted-average
// scores of the data columns X[1..M][1..ncols].
void axisstatistics(Result& r, const TarrayDD& arr, const TarrayDD& X);

// Progress 100 (r - 1) / 11 before run r; the iterations answer the cancel
// query. The runs after the starts are drawn may run in parallel; the best
// is chosen in run order, so the result is that of the serial computation.
Result compute(const Input& in, const Options& options, const base::ProgressCallback& progress = {});

} // namespace multivariate::nmds
