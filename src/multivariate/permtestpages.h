#pragma once
// The pages the distance-based permutation test windows share: "Summary"
// with the permutation count, the index, Recompute and the report, and
// "Pairwise" with the table of pairs and its display mode; and the filling
// of that table. Their frame, PermTestKit, is in permtestkit.h.

#include "base/arrays.h"
#include "multivariate/distperm.h"
#include "numlib/records.h"
#include "numlib/pairwise.h"
#include "ui/analysisform.h"
#include "ui/tasks.h"

#include <QString>

#include <memory>
#include <string>

namespace multivariate {

struct PermTestPages {
    ui::SidePage summary;
    QLineEdit* NEdit = nullptr;             // "9999"
    QComboBox* corrCombo = nullptr;         // the 25 indices
    QPushButton* recomputeButton = nullptr; // a compute control of the window
    ui::ReportView* HTMLText1 = nullptr;    // "Computing ..." at first
    ui::SidePage pairs;
    ui::ResultGrid* pairGrid = nullptr;
    QComboBox* pairwiseCombo = nullptr; // the three p modes and `statisticItem`, disabled at first
};
PermTestPages addPermTestPages(ui::AnalysisForm& form, const QString& statisticItem);

// What a test takes from the selection record: its values with the distance
// index `index` (a position in numlib::kDistanceNames) and the choices for
// "Mixed", and the labels of its first group column [1..n].
distperm::Data permTestData(const numlib::Tmyarray& record, int index, const numlib::MixedChoices& mixed = {});
TarrayI permTestLabels(const numlib::Tmyarray& record);

// The cells of a test's pairwise table in the mode of pairwiseCombo's item
// `mode`; a pair that was not tested is empty in every mode.
numlib::pairwise::Cells permTestCells(const distperm::Pairwise& pw, int mode);

// The table of k groups: their names as headers and cells[j][i] in cell (i, j).
void fillPairGrid(ui::ResultGrid* grid, const numlib::pairwise::Cells& cells, int k, const StringList& names);

} // namespace multivariate
