#pragma once
// The FIR filter window's computation: the band layout of a lowpass,
// highpass, bandpass or bandstop design from its two edges and transition
// width, the equiripple design, its frequency response, and the centred
// convolution of a series with the taps.

#include "base/arrays.h"
#include "base/progress.h"
#include "timeseries/remez.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace timeseries::firfilter {

enum class FilterType : std::int32_t { Lowpass = 0, Highpass = 1, Bandpass = 2, Bandstop = 3 };

inline constexpr const char* kNotOptimal = "The filter does not seem optimal - another order suggested";

struct Design {
    FilterType type = FilterType::Lowpass;
    double from = 0.0; // startfreq
    double to = 0.1;   // endfreq
    double transition = 0.02;
    std::int32_t taps = 67;
};

// The design's edges moved into a valid layout, in the window's order of
// adjustments; the band edges are then strictly increasing within 0..0.5.
void adjust(Design& d);

struct Bands {
    std::vector<double> edges;   // two per band
    std::vector<double> gains;   // one per band
    std::vector<double> weights; // one per band
};

// The bands of an adjusted design.
Bands bands(const Design& d);

struct Filter {
    std::vector<double> h; // taps coefficients
    bool filterfailed = false;
    std::int32_t L = 0;     // smallest power of two >= taps (at least 2)
    std::int32_t specN = 0; // 16 L response points
    TarrayE hspec{0.0};     // [1..specN] gain at frequency (l - 1) / (32 L)
};

// The gain of h at specN = 16 L frequencies from 0 to just below 0.5.
void response(Filter& f);

// Designs an adjusted design and computes its response.
Filter design(const Design& d);

// A design adjusted (adjust) and the filter `designer` makes of it.
struct Designed {
    Design design;
    Filter filter;
    static constexpr bool infallible = true;
};
Designed designAdjusted(Design d, const std::function<Filter(const Design&)>& designer = design);

// out[i] = sum over j of h[j] vec[i - j + taps div 2], i = 1..n, with zeros
// beyond the ends. Progress by blocks; a cancel request throws base::Cancelled.
TarrayE filterData(const TarrayE& vec, std::int32_t n, const std::vector<double>& h,
                   const base::ProgressCallback& progress = {});

} // namespace timeseries::firfilter
