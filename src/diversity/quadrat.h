#pragma once
// Quadrat richness: the total number of taxa of an area estimated from their
// presence (a value above 0) in several samples: Chao 2, the first- and
// second-order jackknife and the bootstrap estimator, analytic standard
// deviations of the first two, and the four estimators over 1000 replicates
// that resample the samples with the shared generator.

#include "base/arrays.h"

#include <array>
#include <cstdint>
#include <string>

namespace diversity::quadrat {

inline constexpr const char* kTwoColumns = "At least two columns (samples) required";
inline constexpr std::int32_t kReplicates = 1000;

// Chao 2, Jackknife 1, Jackknife 2, Bootstrap.
using Estimators = std::array<double, 4>;

struct Result {
    static constexpr bool infallible = true;
    std::int32_t S = 0;
    Estimators estimate{};
    double sdChao2 = 0.0, sdJack1 = 0.0; // NaN where they have no value
    Estimators replicateMean{}, replicateSd{};
};

// The estimators of the incidence table present[1..n][1..m] (n taxa, m samples).
Estimators estimators(const TarrayDD& arr, std::int32_t n, const std::vector<std::int32_t>& samples,
                      double* sdChao2 = nullptr, double* sdJack1 = nullptr, std::int32_t* S = nullptr);

// Everything of the report; draws 1000 m uniforms from the shared generator
// (the caller holds it).
Result compute(const TarrayDD& arr, std::int32_t n, std::int32_t m);

std::string report(const Result& r);

} // namespace diversity::quadrat
