#pragma once
// The views a regression of several variables on one shares between its
// windows: the "Plot" page of one variate against the independent variable
// with its line and values, and the "Numbers" page of lines, residuals or
// predictions.

#include "graph/core/grcontext.h"
#include "graph/ui/plotpage.h"
#include "model/linmultivar.h"
#include "numlib/records.h"
#include "numlib/reportwriter.h"
#include "numlib/windowtext.h"
#include "ui/widgetsfwd.h"

#include <QSize>

namespace ui {
class AnalysisForm;
}

namespace model::linmultivarviews {

struct VariatePage {
    QComboBox* varCombo = nullptr;
    QCheckBox* labelsCheck = nullptr;
    QLabel *slopeLabel = nullptr, *intLabel = nullptr, *erraLabel = nullptr, *errbLabel = nullptr, *rLabel = nullptr,
           *pLabel = nullptr;
    QPushButton* graphsetButton = nullptr;
};

// Builds `page` as "Plot" with the plot box PaintBox1 of `bitmap` pixels:
// "Variate" over varCombo, "Labels", the six values and "Graph settings".
VariatePage addVariatePage(ui::AnalysisForm& form, graph::PlotPage& page, QSize bitmap);
// The names of columns 2..N in varCombo, the first chosen, without signals.
void fillVariates(const VariatePage& page, const numlib::Tmyarray& a);
// The values of one fit beside their captions.
void showFit(const VariatePage& page, const linmultivar::VarFit& f);

// Variate k (column k + 1) against column 1 of arr: the red line over the
// range of the present x, the rows' symbols and their blue labels (visible
// with `labels`). Axis titles from a's names; both axes autoscaled.
void plotVariate(graph::grcontext& g, const numlib::Tmyarray& a, const TarrayDD& arr, const linmultivar::VarFit& f,
                 int k, bool labels);

// The "Numbers" page: gridCombo above a grid named Grid1.
std::pair<ui::ResultGrid*, QComboBox*> addNumbersPage(ui::AnalysisForm* form);
// view 0 the lines, 1 the residuals of arr, 2 the predictions; a row whose x
// is missing in a shows "?" and empty cells.
numlib::TextGrid numbersTable(const numlib::Tmyarray& a, const TarrayDD& arr,
                              const std::vector<linmultivar::VarFit>& fits, int view);

} // namespace model::linmultivarviews
