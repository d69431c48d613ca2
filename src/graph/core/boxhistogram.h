#pragma once
// Distribution builders: the box plot (quartiles, whiskers, outliers, optional
// notches) and the histogram (bars, 95 % binomial confidence bars, a fitted
// normal curve and a kernel density curve) of one sample, and the default
// number of histogram bins. Values come in 1-based vectors (element 0 unused);
// MISSING, NaN and infinite entries are skipped. The kernel bandwidth is kdebandwidth
// (bandwidth.h).

#include "graph/core/grcontext.h"

#include <cstdint>

namespace graph {

// The quartile at fraction p of the ascending values x[1..n], h = (n + 1) p:
// method 1 interpolates between x[floor h] and the next value (x[1] below,
// x[n] above the ends); any other method takes x[k], k = h rounded with halves
// to even and limited to 1..n. n must be at least 1.
double boxquartile(const TarrayE& x, std::int32_t n, double p, std::int32_t method);

// A box plot centred on x of a category `width` wide. Sorts the values in place
// (ascending; missing entries are moved behind the present ones and ignored).
// Adds the lower and upper caps, the median line, the upper and lower
// whiskers (black Lines in layer 2, width -1), then the box: a Rec in layer 1
// filled with `fillcolour`, or, when notched, a black Polygon in layer 0 filled
// with it whose notch spans 1.58 IQR / sqrt(n) about the median. With
// `outliers` the whiskers stop at the last values within 1.5 IQR of the box,
// and every value beyond gets a black symbol in layer 1 (a Star beyond 3 IQR,
// else a Circle). flip places every object at (y, x). Nothing without values.
void addboxplot(grcontext& g, TarrayE& values, double x, double width, std::int32_t method, bool notched, bool outliers,
                bool flip, std::uint32_t fillcolour);

inline constexpr const char* kNoSpread = "No spread in data";

// A histogram of `bins` equal bins from start to end, histogram `group`
// (0-based) of `groups` drawn side by side, shifted by group / groups of a
// fifth of a bin. colour 0 takes the group colour of the graph's discrete
// scheme. start or end equal to MISSING are taken from the data and written
// back. Values less than one bin outside the range count in the edge bins.
// Adds in order: the bars (transparent Recs in layer 1); with `confidence` a
// black error bar per bin at its centre spanning the 95 % Clopper-Pearson
// limits of its count, scaled to the number N of entries; with `normalfit` the
// normal density and with `kernel` the Gaussian kernel density, each scaled to
// counts and drawn as a 201-point Polygon in layer 2 in the group colour,
// closed along the base line (the kernel curve from three bandwidths below the
// smallest value to three above the largest). `horizontal` lays the bars along y; `mirrored`
// draws them downward (or leftward) without the group shift.
// Shows kNoSpread and adds nothing when start equals end; adds
// nothing when start is above end, with bins < 1, or without a present value.
void addhistogram(grcontext& g, const TarrayE& values, std::int32_t group, std::int32_t groups, std::uint32_t colour,
                  std::int32_t bins, double& start, double& end, bool normalfit, bool kernel, bool horizontal,
                  bool confidence, bool mirrored);

// The bin (1..bins) that counts the value v among `bins` equal bins from start
// to end, or 0: for start <= v <= end, k = bins (v - start) / (end - start)
// rounded down, k = bins taken as bins - 1, and bin k + 1. A value outside the
// range, a value that is not a number, and every value when start equals end
// or start is above end count in no bin.
std::int32_t histogrambin(double v, std::int32_t bins, double start, double end);

// The exact (Clopper-Pearson) 95 % limits of a count c among n, as counts of
// a whole of `scale`: lower 0 when c is 0, upper `scale` when c is n.
struct CountLimits {
    double lower = 0;
    double upper = 0;
};
CountLimits countlimits(double c, double n, double scale);

// Default number of histogram bins: the range of the present values over the
// width 3.49 min(s, R) n^(-1/3), with s the sample standard deviation and
// R = (x[floor(0.75 n + 1)] - x[floor(0.25 n + 1)]) / 1.349 of the sorted
// values, rounded with halves to even; at least 2, and 2 when the width is 0
// or there are fewer than two present values.
std::int32_t scottbins(const TarrayE& values);

} // namespace graph
