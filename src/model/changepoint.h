#pragma once
// The change-point model: a piecewise-constant model with an unknown number
// of change points shared by one or more variables at ordered positions,
// sampled by a Markov chain whose steps move, add or remove a change point or
// change one variable's noise level. After a burn-in it counts how often each
// position is a change point, averages the model and the number of change
// points, and keeps a thinned trace of the log-likelihood. Uniform draws
// come from the platform generator, normal deviates from the shared one.

#include "base/arrays.h"
#include "base/options.h"
#include "base/progress.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace model::changepoint {

// The sampler's iterations: at least 50000, so that 30000 follow the burn-in.
inline constexpr base::WholeOption kSimulations{
    .name = "Simulations", .min = 50000, .max = std::numeric_limits<std::int32_t>::max(), .initial = 100000};
// The most change points: any whole number, below 1 and above N - 1 meaning N - 1.
inline constexpr base::WholeOption kMaxChangePoints{.name = "Max chpoints",
                                                    .min = std::numeric_limits<std::int32_t>::min(),
                                                    .max = std::numeric_limits<std::int32_t>::max(),
                                                    .initial = 10};

struct Options {
    std::int32_t nsims = 100000; // iterations (kSimulations)
    std::int32_t kmax = 10;      // most change points (kMaxChangePoints)
};

// Fills the missing values of each of the N columns of a[1..M][1..N]:
// leading and trailing runs take the nearest present value, inner runs a
// straight line between their neighbours. Every column holds a present value.
void interimpute(TarrayDD& a, std::int32_t M, std::int32_t N);

// Mean and standard deviation (n - 1) of the present values of
// x[nstart..nstart + n - 1] (0-based); one value gives sigma NaN.
double nanmean(const std::vector<double>& x, std::int32_t nstart, std::int32_t n);
void Offset_nanstd(const std::vector<double>& x, std::int32_t nstart, std::int32_t n, double& mu, double& sigma);

// -1/2 sum ((d - m) / s_variable)^2 over rows (positions) and columns (variables).
double log_likelihood(const std::vector<double>& d, const std::vector<double>& m, const std::vector<double>& s,
                      std::int32_t rows, std::int32_t columns);
// A new model m for the boundaries bndPntsC[0..np + 1]: per variable and
// segment its mean plus one normal deviate times its deviation / sqrt(length).
void update_model(const TarrayI& bndPntsC, std::int32_t np, std::int32_t rows, std::int32_t columns,
                  const std::vector<double>& d, std::vector<double>& m);
// The proposal term of segment pick of partition, summed over the variables.
double lqxz(const std::vector<double>& d, const TarrayI& partition, std::int32_t pick, std::int32_t rows,
            std::int32_t columns);
// Sorts a[0..np - 1], moves the distinct values to the front, returns their number.
std::int32_t unique_uints(TarrayI& a, std::int32_t np);
// The noise step's acceptance value N ln(s'/s) + ll' - ll (finite where the
// power (s'/s)^N under- or overflows).
double noisedelta(std::int32_t N, double snew, double sold, double llnew, double ll);

struct Result {
    std::string error; // non-empty: nothing else holds
    std::int32_t N = 0, M = 0;
    TarrayDD values;          // the data with their missing values filled (interimpute), [1..N][1..M]
    std::vector<double> d;    // standardised data, variable-major
    TarrayE colmeans, colstd; // [1..M]
    TarrayI histogram;        // [1..N]
    TarrayDD meanmodel;       // [1..M][1..N], standardised units
    TarrayE history;          // [1..nhistory]
    std::int32_t nsims = 0, burnin = 20000, thinning = 10, nupdated = 0, nhistory = 0;
    double avchp = 0;
};

// The sampler on values[1..N][1..M], their missing values filled first;
// refused when the options are outside their declarations or a column holds
// no value. progress(i, nsims) every 1000 iterations, false cancels
// (base::Cancelled thrown).
Result computechangepoint(const TarrayDD& values, std::int32_t N, std::int32_t M, const Options& o,
                          const base::ProgressCallback& progress = {});

} // namespace model::changepoint
