#pragma once
// The refusal texts that more than one analysis gives, in one table. A
// computation's checks return them; the window kit shows them (ui/refusals.h).

namespace base {

inline constexpr const char* kNoDataSelected = "No data selected";
inline constexpr const char* kOneColumn = "One column must be selected";
inline constexpr const char* kTwoColumns = "Two columns must be selected";
inline constexpr const char* kMoreThanOneValue = "More than one value must be given";
inline constexpr const char* kMoreThanOnePair = "More than one value pair must be given";
inline constexpr const char* kTwoRowsRequired = "At least two rows required";
inline constexpr const char* kTwoRowsSelected = "At least two rows must be selected";
inline constexpr const char* kTwoGroupsRequired = "At least two groups required";
inline constexpr const char* kMissingNotSupported = "Missing values not supported";
// The refusal of a selection smaller than 2 rows by 2 columns.
inline constexpr const char* kTwoByTwoRequired = "At least 2 rows and 2 columns required";
inline constexpr const char* kNegativeNotSupported = "Negative values not supported";
// Followed by the column's name.
inline constexpr const char* kNoValidData = "No valid data in column ";
inline constexpr const char* kRegressionNotInvertible = "Matrix not invertible - multiple regression failed";
inline constexpr const char* kManovaCases = "Need two more cases than variables for MANOVA";
inline constexpr const char* kBootstrapFailed = "Bootstrapping failed";

} // namespace base
