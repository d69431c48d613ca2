#pragma once
// Shareholder quorum subsampling: for each sample (a column of counts, taxa in
// rows), the richness of random subsamples drawn without replacement until
// the drawn taxa cover the quorum of the estimated frequency distribution,
// repeated over many trials with the platform generator.

#include "base/arrays.h"
#include "base/options.h"
#include "base/progress.h"

#include <cstdint>
#include <string>
#include <vector>

namespace diversity::sqs {

inline constexpr const char* kAllSingletons = "Coverage is zero because all taxa are singletons";
inline constexpr const char* kTooLarge = "SQS quota is too large relative to the estimated coverage";

// The window's options, declared once: the quorum q and the trials a
// sample is subsampled.
inline constexpr base::RealOption kQuorum{
    .name = "Quorum", .min = 0.0, .max = 1.0, .minOpen = true, .maxOpen = true, .initial = 0.5};
inline constexpr base::WholeOption kTrials{.name = "Trials", .min = 1, .max = 1000000, .initial = 1000};
inline constexpr base::FlagOption kIgnoreSingletons{.name = "Ignore singletons", .initial = false};
inline constexpr base::FlagOption kIgnoreDominant{.name = "Ignore dominant", .initial = false};

struct Options {
    double quorum = kQuorum.initial;
    std::int32_t trials = kTrials.initial;
    bool ignoreSingletons = kIgnoreSingletons.initial; // singletons add no coverage
    bool ignoreDominant = kIgnoreDominant.initial; // the dominant taxon adds no coverage and leaves the denominators
};

// One sample: its counts, the frequencies and the subsampled richness.
struct Sample {
    std::vector<double> x; // counts x_1..x_S (0-based), truncated values of the cells > 0
    double N = 0.0, f1 = 0.0, f2 = 0.0, D = 0.0;
    std::int32_t dominant = -1; // index into x, or -1
    double u = 0.0;             // Good's u, NaN when N - D = 0
    std::vector<double> p;      // shifted frequencies
    double sqs = 0.0;           // S_SQS, NaN when not computed
};

// Counts, N, f1, f2, the dominant taxon, u and p of a column vec[1..nall].
Sample prepare(const TarrayE& vec, std::int32_t nall, const Options& options);
// The trials of a prepared sample (u > 0, quorum reachable); draws from the
// platform generator, which the caller holds. progress per trial, base::Cancelled.
double subsample(const Sample& s, const Options& options, const base::ProgressCallback& progress = {});

struct Result {
    std::vector<Sample> samples; // the samples reached, in order
    std::string error;           // the message that ended the computation, or ""
};
// Every column in order, until one ends the computation.
Result compute(const std::vector<TarrayE>& columns, const std::vector<std::int32_t>& lengths, const Options& options,
               const base::ProgressCallback& progress = {});

} // namespace diversity::sqs
