#pragma once
// The mosaic plot of a two-way or three-way table of counts: columns of tiles
// as wide as their column's share of the total, tiles as high as their share
// of the column. The table comes from two data columns, or from one column of
// counts labelled by two or three group columns.

#include "graph/core/grcontext.h"
#include "numlib/records.h"

#include <string>

namespace plots::mosaic {

enum class Annotation { None, Given, Percent };

struct Options {
    int spacing = 2;                          // the gap d between tiles, 0..5
    Annotation annotation = Annotation::None; // text on every tile
    bool hideZero = false;                    // no tile for an empty cell (its gap stays)
};

inline constexpr const char* kTooManyColumns = "Too many columns - must be either 2, or 1 with groups";
inline constexpr const char* kGroupCount = "Must have either 2 or 3 group columns";
inline constexpr const char* kDuplicates = "Duplicate group assignments - must be unique";

// The refusal text, or empty, checked in this order: no data column, more
// than two, the number of group columns, duplicate label pairs or triples,
// a negative count.
std::string check(const numlib::Tmyarray& arr);

// "Spacing: " and the spacing in general format with 2 digits.
std::string spacingLabel(int spacing);

void build(graph::grcontext& g, const numlib::Tmyarray& arr, const Options& options);

} // namespace plots::mosaic
