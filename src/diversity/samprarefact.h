#pragma once
// Sample-based rarefaction (Mao's tau) of an incidence table (taxa in rows,
// samples in columns; a cell above 0 is a presence): the expected number of
// taxa in h of the H samples with its standard deviation, extrapolated to 4H
// samples from the estimated number of undetected taxa.

#include "base/arrays.h"
#include "base/progress.h"

#include <cstdint>

namespace diversity::maotau {

inline constexpr const char* kTooSmall = "Need at least two rows (taxa) and two columns (samples)";

// The probability that a taxon present in j of H samples is missing from h
// of them drawn without replacement: C(H - h, j) / C(H, j), 0 when j + h > H.
double alphajh(std::int32_t H, std::int32_t j, std::int32_t h);

struct Result {
    static constexpr bool infallible = true;
    std::int32_t H = 0;
    TarrayE tau;   // [1..4H]
    TarrayE sigma; // [1..H]
    std::int32_t sobs = 0;
    double sest = 0.0;
};

// arr[1..rows][1..H]; rows >= 2 and H >= 2. Progress is reported per taxon
// counted and per number of samples h; a cancel throws base::Cancelled.
Result compute(const TarrayDD& arr, std::int32_t rows, std::int32_t H, const base::ProgressCallback& progress = {});

} // namespace diversity::maotau
