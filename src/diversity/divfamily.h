#pragma once
// Diversity profiles: the Hill numbers of orders 0, 0.04, ..., 3.96 of every
// column of an abundance table (taxa in rows), and a bootstrap 95% band of
// each profile from 2000 replicates drawn with the platform generator.
//
// A column whose sum is 0, or without a positive value, has no profile: its
// numbers and limits are NaN (shown "NA", not plotted).

#include "base/arrays.h"
#include "base/options.h"
#include "base/progress.h"

#include <cstdint>
#include <optional>

namespace diversity::profile {

inline constexpr std::int32_t kOrders = 100;
inline constexpr std::int32_t kReplicates = 2000;
// Positions of the limits among the sorted replicate values.
inline constexpr std::int32_t kLowPosition = 50;
inline constexpr std::int32_t kHighPosition = 1950;

// The order of point k = 1..100: (k - 1) / 25.
double order(std::int32_t k);

// Replaces each missing cell by its column's mean; a column without any
// present value becomes all zeros, so it counts as a column whose sum is 0.
void fillmissing(TarrayDD& arr);

// avec[1..100] and dxy[1..100][1..n] of the m x n table arr (no missing cells).
struct Profiles {
    TarrayE avec;
    TarrayDD dxy;
};
Profiles compute(const TarrayDD& arr, std::int32_t m, std::int32_t n);

// The lower and upper limits [1..100][1..n]. Draws 2000 trunc(T) integers per
// column from the platform generator; the caller holds it. progress is asked
// after every replicate (total 2000 n) and a refusal throws base::Cancelled.
struct Band {
    TarrayDD lo, hi;
};
Band bootstrap(const TarrayDD& arr, std::int32_t m, std::int32_t n, const base::ProgressCallback& progress = {});

// The window's option: whether the band is computed and drawn.
struct Options {
    bool band = false;
};
inline constexpr base::FlagOption kBand{.name = "95% confidence", .initial = false};

// The profiles of a table's columns named `names` and, with `band`, their
// bootstrap band (see bootstrap).
struct Result {
    static constexpr bool infallible = true;
    StringList names;
    Profiles profiles;
    std::optional<Band> band;
};
Result analyse(const TarrayDD& arr, std::int32_t m, std::int32_t n, StringList names, bool band,
               const base::ProgressCallback& progress = {});

// The Hill numbers of orders 1..100 into hill[1..100] from the proportions
// p[0..count-1] (each > 0), whose logarithms are lnp[0..count-1]; NaN when
// count is 0.
void hillnumbers(const double* p, const double* lnp, std::int32_t count, double* hill);

} // namespace diversity::profile
