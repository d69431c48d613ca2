#pragma once
// Section similarities: for every pair of sections of a unitary-associations
// selection, the taxa they share and that count as a percentage of the taxa
// found in either; and the four-vector heapsort the table is ordered with.

#include "numlib/records.h"

#include <cstdint>
#include <string>
#include <vector>

namespace stratigraphy::secsim {

// Percentage of a pair of sections that hold no taxon at all.
inline constexpr std::int32_t kNoPercentage = -1;

struct SectionPair {
    std::string section1;
    std::string section2;
    std::int32_t common = 0;
    std::int32_t percentage = 0; // truncated; kNoPercentage when neither section holds a taxon
};

// Every pair of sections (runs of the first group column) over all rows,
// ordered by descending percentage; "NA" pairs last.
std::vector<SectionPair> sectionSimilarities(const numlib::Tmyarray& arr);

// The percentage cell's text.
std::string percentageText(std::int32_t percentage);

// Heapsort of ra[1..n] into descending order (not stable); rb, rc and rd
// follow every move.
void sort4(int n, std::vector<std::int32_t>& ra, std::vector<std::int32_t>& rb, std::vector<std::int32_t>& rc,
           std::vector<std::int32_t>& rd);

} // namespace stratigraphy::secsim
