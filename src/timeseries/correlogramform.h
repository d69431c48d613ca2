#pragma once
// The frame the correlation windows share: the paint box PaintBox1 (419 x 380)
// on the "Plot" tab with the plot-style combo under "Plot style" and a check
// box, the graph settings button, and the grid Grid1 on "Numbers".

#include "base/arrays.h"

#include <QString>

#include <vector>

class QCheckBox;
class QComboBox;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace graph {
class ImagePlotBox;
}
namespace ui {
class AnalysisForm;
class ResultGrid;
}

namespace timeseries::correlogramform {

struct PlotPage {
    graph::ImagePlotBox* box = nullptr;
    QComboBox* plotCombo = nullptr;
    QCheckBox* check = nullptr;
    QVBoxLayout* column = nullptr; // the option column, for more controls
    QWidget* page = nullptr;
};

// The "Plot" page with PaintBox1, plotCombo and the check box `checkName`
// captioned `checkCaption` (none when empty).
PlotPage addplotpage(ui::AnalysisForm& form, const QString& checkCaption, const QString& checkName);
// A "Numbers" grid page with columns of `width` pixels.
ui::ResultGrid* addnumbers(ui::AnalysisForm& form, const QString& name, int width, const QString& pageName);

// Fills `grid` with `rows` (row 0 the header), all rows of equal length.
void fillgrid(ui::ResultGrid& grid, const std::vector<StringList>& rows);

} // namespace timeseries::correlogramform
