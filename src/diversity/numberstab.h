#pragma once
// The Numbers tab of the rarefaction windows: the grid with the
// standard-error combo in its column.

#include "ui/analysisform.h"

namespace diversity::numberstab {

// The Numbers tab (TabItemNumbers) holding `grid` with gridCombo ("One-sigma",
// "Two-sigma", "None") in its column.
QComboBox* addNumbersTab(ui::AnalysisForm& form, QWidget* grid);

} // namespace diversity::numberstab
