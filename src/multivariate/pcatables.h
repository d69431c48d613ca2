#pragma once
// The tables and component lists that every principal components window
// fills the same way: the eigenvalue summary, the "PC k" lists of the plots,
// and a table of one value per row and component.

#include "base/arrays.h"
#include "ui/widgetsfwd.h"

#include <cstdint>
#include <functional>

class QString;

namespace multivariate::pcatables {

// The name of component k in lists and table headers; empty: "PC k".
using ComponentName = std::function<QString(std::int32_t)>;

// Rows 1..numcomp of "PC" (or `firstHeader`), "Eigenvalue" (6 digits) and "% variance" (5 digits
// of 100 d / total); with `fiveColumns` two more columns, headed "Eig 2.5%"
// and "Eig 97.5%" and filled from lo and hi (5 digits) only when `bootDone`.
void fillSummary(ui::ResultGrid* grid, std::int32_t numcomp, const TarrayE& d, double total, bool fiveColumns,
                 bool bootDone, const TarrayE& lo, const TarrayE& hi, const char* firstHeader = "PC");

// "PC 1" .. "PC listed" in each list, without signals; the first and the
// component list on their first item, the second on its second (its first
// when it has one).
void fillComponentLists(std::int32_t listed, QComboBox* first, QComboBox* second, QComboBox* component,
                        const ComponentName& name = {});

// Headers "PC 1" .. "PC numcomp", rows 1..rows named from rownames (entry
// i - 1), cell (k, i) value(i, k) with 5 digits.
void fillComponentTable(ui::ResultGrid* grid, std::int32_t rows, std::int32_t numcomp, const StringList& rownames,
                        const std::function<double(std::int32_t, std::int32_t)>& value, const ComponentName& name = {});

} // namespace multivariate::pcatables
