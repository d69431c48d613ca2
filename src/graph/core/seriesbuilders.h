#pragma once
// Series and rose builders: grouped bars, steps, stems, filled silhouettes of
// a curve or a series, and the rose diagram of angles with its circular
// kernel density curve. Conventions as in builders.h; a missing value adds no
// object, and flip exchanges the two coordinates of every object (value along
// x, index along y).

#include "graph/core/grcontext.h"

#include <cstdint>

namespace graph {

// A Rec in layer 1 per present value: group g of G takes the g-th part of a
// slot 0.5 wide centred on offset + i - 1, from 0 up to the value, coloured by
// colours[i].
void addbars(grcontext& g, const TarrayE& values, double offset, std::int32_t group, std::int32_t groups,
             const TarrayCol& colours, bool flip);
// Step lines in layer 1: for value i a level from offset + i - 1 to offset + i,
// and a riser to the next value when that is present.
void addsteps(grcontext& g, const TarrayE& values, double offset, std::uint32_t colour, bool flip);
// A stem in layer 1 from 0 to each present value at offset + i - 1, with a Dot on its end.
void addstems(grcontext& g, const TarrayE& values, double offset, std::uint32_t colour, bool flip);
// One filled, outline-free, quarter-opaque Polygon through the valid rows
// (x[i], y[i]), closed along y = 0; nothing without a valid row.
void addsilhouette(grcontext& g, const TarrayE& x, const TarrayE& y, std::int32_t layer, std::uint32_t colour,
                   bool flip);
// As addsilhouette through (i, value) for the present values.
void addseriespolygon(grcontext& g, const TarrayE& values, std::int32_t layer, std::uint32_t colour, bool flip);

// The rose diagram of angles in degrees (0..360, counterclockwise from the
// positive x axis) in `bins` equal sectors about the origin: 360 falls in the
// last bin, angles outside 0..360 in none. Returns the largest bin count, also
// when nothing is drawn; bins < 1 adds nothing and returns 0. With draw: the
// sectors (radius the count, or its square root with equalarea; labelled with
// their counts when counts is set, only the first half of the bins when axial)
// and the circular kernel curve of 50 points (left out when the bandwidth is 0
// or not finite).
std::int32_t addrose(grcontext& g, const TarrayE& angles, std::int32_t bins, bool equalarea, bool axial, bool draw,
                     bool sectors, bool kernel, bool counts);

// The 50 radii of the rose's kernel curve at t[k] = (k - 1) 2 pi / 49,
// k = 1..50 (1-based, entry 0 unused); empty when the bandwidth is 0 or not finite.
TarrayE rosekernel(const TarrayE& angles, std::int32_t bins, bool equalarea);

} // namespace graph
