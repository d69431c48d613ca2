#pragma once
// The Numbers tabs of the diversity windows: a grid page after the plot page.

#include "ui/analysisform.h"

#include <utility>

namespace diversity::numberstab {

// The Numbers tab (TabItemNumbers) of the rarefaction windows: the grid Grid1
// (columns 80 pixels wide) with gridCombo ("One-sigma", "Two-sigma", "None")
// in its column, given in that order. The first tab stays the current one.
std::pair<ui::ResultGrid*, QComboBox*> addNumbersTab(ui::AnalysisForm& form);

} // namespace diversity::numberstab
