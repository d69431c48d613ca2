#pragma once
// Colour maps of the graph engine: the continuous maps that turn a value into a
// colour (Matrix pictures, colour-mapped shapes, colour circles, the colour
// scale), the discrete schemes of group colours, and the viridis table that the
// shell's row-colour editor and the 3-D plot use as well. Built as the small
// library graphcolormaps, which needs only base.

#include <array>
#include <cstdint>
#include <vector>

namespace graph {

inline constexpr std::uint32_t kBlack = 0xFF000000u;
inline constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

// The 256-row viridis colour map: red, green and blue as reals 0..1.
extern const std::array<std::array<double, 3>, 256> viridis;

// Continuous map `scheme` (0 Cold-hot, 1 Grayscale, 2 Flame, 3 Autumn,
// 4 Correlation, 5 Blue-yellow) of value v over lo..hi, opaque. Values beyond
// the ends take the end colours; equal ends give the middle colour; the missing
// value 2147483647 and NaN give white; another scheme number gives black.
// (colormap in grcontext.h takes them from a graph's settings.)
std::uint32_t colormapvalue(int scheme, double lo, double hi, double v);

// The opaque gray whose level is the mean (red + green + blue) div 3 of the colour.
std::uint32_t graycolor(std::uint32_t argb);

// Group colours 0..n-1 of discrete scheme 0 Blue-yellow, 1 Pastels,
// 2 Primaries or 3 Grays, written into colours (grown to n when shorter).
// Another scheme number writes nothing.
void makecolors(std::vector<std::uint32_t>& colours, int n, int scheme);

} // namespace graph
