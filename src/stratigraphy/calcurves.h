#pragma once
// The two radiocarbon calibration curves compiled into the program, as
// published: IntCal20 (northern-hemisphere atmosphere; 9,501 rows, calendar
// steps of 20, 10, 5 and 1 years) and Marine20 (5,501 rows, steps of 10
// years). Rows run from 55,000 cal BP (row 0) to 0 cal BP.

#include <array>

namespace stratigraphy::calcurves {

// Calendar age (cal BP), 14C age (14C years BP), one-sigma error of the 14C age.
using CurveRow = std::array<double, 3>;

extern const std::array<CurveRow, 9501> intcal20table;
extern const std::array<CurveRow, 5501> marine20table;

} // namespace stratigraphy::calcurves
