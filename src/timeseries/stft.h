#pragma once
// The short-time Fourier transform of an evenly spaced series: for every
// sample, the power spectrum of a window of fixed length centred on it
// (zeros beyond the ends), with a classical data window or an adaptive
// multitaper estimate, and its picture as log2 power relative to the largest.

#include "base/arrays.h"
#include "base/progress.h"
#include "numlib/records.h"

#include <cstdint>
#include <string>

namespace timeseries::stft {

inline constexpr std::int32_t kMinValues = 32;
// Largest N x 2w a computation may hold.
inline constexpr std::int64_t kMaxCells = 33'554'432;
inline constexpr std::int32_t kClassicalWindows = 5;
inline constexpr double kTaperBandwidth = 3.0;

// Items of the window list: 0 Rectangle, 1 Welch, 2 Hanning, 3 Hamming,
// 4 Blackman-Harris, 5..7 multitaper with 3..5 tapers.
std::int32_t taperCount(std::int32_t item);

// The window sizes of the list, item 0..5: 32 .. 1024.
std::int32_t windowSize(std::int32_t item);

// The series of one column over its span: missing cells filled, the straight
// line on 1..N removed, into vec[1..N]. "At least 32 values must be given"
// for a short span, "Zero variance in column" when nothing is left after the
// line is removed; empty when accepted.
std::string prepare(const numlib::Tcolumn& column, TarrayE& vec);

// The classical weights w[1..winsize] of item 0..4.
TarrayE weights(std::int32_t item, std::int32_t winsize);

// The segment of sample i: s[j - 1] = vec[i + j - winsize div 2], j = 1..winsize,
// 0 outside 1..n.
void segment(const TarrayE& vec, std::int32_t n, std::int32_t i, std::int32_t winsize, TarrayE& s);

struct Result {
    std::string error; // the size's refusal (check); nothing else set
    std::int32_t n = 0;
    std::int32_t winsize = 0;
    std::int32_t nbins = 0; // 2 winsize
    std::int32_t item = 0;
    TarrayDD powmatrix; // [1..n][0..nbins-1], bin j at frequency j / (4 winsize)
};

// "Too many values for this window size" when n x 2 winsize exceeds kMaxCells.
std::string check(std::int32_t n, std::int32_t winsize);

// The spectrogram of vec[1..n], blocks of 200 samples spread over the cores;
// progress after each block, a cancel request
// throws base::Cancelled.
Result compute(const TarrayE& vec, std::int32_t n, std::int32_t item, std::int32_t winsize,
               const base::ProgressCallback& progress = {});

struct Image {
    TarrayDD matrix; // [1..nbins][1..n], row 1 the highest bin
    double lo = 0.0; // smallest and largest entry
    double hi = 0.0;
};

// log2 of the power relative to the largest, values <= 0 as 1e-10, floored at -8.
Image image(const Result& result);

} // namespace timeseries::stft
