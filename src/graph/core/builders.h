#pragma once
// Point and label builders: one symbol, dot or label per data row, or one line
// through a series, appended to the graph's object list in row order.
//
// Data vectors are 1-based (element 0 unused); a value equal to MISSING is
// missing, and a row of a two-vector builder counts only when both its x and
// its y are present. String lists are 0-based (row i uses entry i - 1), colour
// vectors 1-based (row i uses entry i); an entry beyond a list is an empty text
// or black. With flip the object is placed at (y, x) (series: at (value,
// index)). Series place row i at the index start + i - 1.

#include "graph/core/grcontext.h"

#include <cstdint>
#include <string>

namespace graph {

// One object chosen by the symbol name, exactly and case-sensitively: the 16
// point-symbol names, "Label text" (a movable centred text showing `label`),
// "Image 1" .. "Image 8"; any other name adds nothing.
void addsymbol(grcontext& g, double x, double y, std::int32_t layer, const std::string& name, const std::string& label,
               std::uint32_t colour);
// addsymbol for each valid row with its symbol name, label and colour.
void addpoints(grcontext& g, const TarrayE& x, const TarrayE& y, std::int32_t layer, const StringList& names,
               const StringList& labels, const TarrayCol& colours, bool flip);
// A Dot in layer 2 for each valid row.
void adddots(grcontext& g, const TarrayE& x, const TarrayE& y, std::uint32_t colour, bool flip);
// A Dot in layer 2 at (start + i - 1, value) for each present value.
void adddotseries(grcontext& g, const TarrayE& values, double start, std::uint32_t colour, bool flip);
// A Txt in layer 2 for each valid row showing names[i - 1]; movable labels may
// be moved by label placement.
void addlabels(grcontext& g, const TarrayE& x, const TarrayE& y, std::uint32_t colour, const StringList& names,
               bool movable, bool flip);
// As addlabels, showing names[offset + i - 1].
void addlabelseries(grcontext& g, const TarrayE& x, const TarrayE& y, std::uint32_t colour, const StringList& names,
                    std::int32_t offset, bool movable, bool flip);
// addsymbol in layer 2 at (start + i - 1, value) for each present value, with
// names[i - 1] and labels[i - 1].
void addsymbolseries(grcontext& g, const TarrayE& values, const StringList& names, const StringList& labels,
                     double start, std::uint32_t colour, bool flip);
// A Line in layer 1 (width -1) between each two consecutive present values; a
// missing value does not break the line.
void addseriesline(grcontext& g, const TarrayE& values, double start, std::uint32_t colour, DashStyle style, bool flip);
// One Polyline through the valid rows in row order (empty when there are none).
void addpolyline(grcontext& g, const TarrayE& x, const TarrayE& y, std::int32_t layer, std::uint32_t colour,
                 DashStyle style, bool flip);

} // namespace graph
