#pragma once
// Multivariate multiple regression: m dependent columns (the first ones) on
// p independent columns by least squares on centred and scaled columns, the
// overall Wilks test with Rao's F, a Wilks test of each independent
// variable (the fit without it), an F test of each dependent variable and
// the coefficient blocks on the original scale.

#include "base/arrays.h"
#include "base/options.h"
#include "numlib/records.h"
#include "numlib/windowtext.h"

#include <cmath>
#include <string>
#include <vector>

namespace model::linmultimulti {

inline constexpr const char* kCaption = "Linear regression";
inline constexpr const char* kPrompt = "Number of dependent vars:";
inline constexpr const char* kCountName = "Number of dependent vars";
inline constexpr const char* kMoreRows = "Need more rows than independent variables";

// The number of dependent columns of a selection of `columns` columns: at
// least one, and one column left independent.
constexpr base::WholeOption dependentCount(std::int32_t columns)
{
    return {.name = kCountName, .min = 1, .max = columns - 1, .initial = 1};
}

// The refusal of a selection with depn dependent columns, or "".
std::string check(const numlib::Tmyarray& arr, std::int32_t depn);

struct Result {
    std::string error; // base::kRegressionNotInvertible (sent to the sink): the full model could not be solved
    double lambda = NAN, F = NAN, p = NAN, df2 = NAN;
    std::int32_t df1 = 0;
    // The labels beside "Wilks' lambda:", "F:", "df1:", "df2:", "p(regression)".
    std::string lambdaLabel, FLabel, df1Label, df2Label, pregLabel;
    numlib::TextGrid grid;      // p + m + 6 + m (p + 1) rows of 7 cells
    std::vector<int> titleRows; // the section titles, merged over the row
};
// The fit (missing cells replaced by their column's mean first).
Result compute(numlib::Tmyarray& arr, std::int32_t depn);

} // namespace model::linmultimulti
