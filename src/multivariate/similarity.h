#pragma once
// The matrix of one similarity or distance index between the rows of a
// selection, in the index's natural form: similarities for the similarity
// indices, distances for the others; the 25 shared indices with
// "Geographical distance" before "Mixed" (26 entries).

#include "base/arrays.h"
#include "numlib/mixeddist.h"

#include <cstdint>
#include <string>

namespace multivariate::similarity {

inline constexpr const char* kGeoColumns = "Geographical distance needs two columns (latitude and longitude)";
inline constexpr std::int32_t kGeographical = 22;

// Whether entry `entry` of the 26 is shown as a similarity.
bool isSimilarity(std::int32_t entry);

// The M x M matrix of entry `entry` from data[1..M][1..N] into result; false
// when the routine failed (its message shown) or, for "Geographical
// distance", with fewer than two columns (kGeoColumns shown). "Mixed"
// measures each kind of column by its index in `mixed`.
bool matrix(std::int32_t entry, const TarrayDD& data, std::int32_t M, std::int32_t N, const StringList& datatypes,
            TarrayDD& result, const numlib::MixedChoices& mixed = {});

} // namespace multivariate::similarity
