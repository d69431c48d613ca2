#pragma once
// The k x k pairwise grids of the several-sample windows: names in row 0 and
// column 0, cells written with their colours, and the combo of display modes.

#include "numlib/pairwise.h"
#include "ui/widgetsfwd.h"

#include <string>
#include <vector>

namespace univariate::pairgrid {

// A grid of k samples: k + 1 rows and columns, the names in row 0 and column 0.
void shapeGrid(ui::ResultGrid* grid, const std::vector<std::string>& names);
// Writes cells[i][j] to row i, column j, i, j = 1..k, every cell repainted,
// and widens the columns whose texts would be cut.
void writeCells(ui::ResultGrid* grid, const numlib::pairwise::Cells& cells);
// The combo of the three p modes and the statistic's item.
QComboBox* pairCombo(const char* name, const char* statistic, QWidget* parent);
// A grid page with a row of widgets above the grid.
QHBoxLayout* rowAbove(ui::ResultGrid* grid);

} // namespace univariate::pairgrid
