#pragma once
// Tabs the stratigraphy windows share: a plot tab, the paint box with, at its
// right, an options panel 150 pixels wide whose column begins with "Graph
// settings"; and a Control tab of parameters.

#include "graph/ui/plotpage.h"
#include "ui/fieldgrid.h"

#include <QSize>
#include <QString>

namespace stratigraphy {

struct PlotPanel {
    graph::ImagePlotBox* box = nullptr;
    QVBoxLayout* column = nullptr; // the panel's column, for the window's options
};

// The bitmap at creation of the plot tabs of the sequence windows (conop,
// ranking-scaling).
inline constexpr QSize kSequencePlotBitmap(424, 370);

// The tab `caption` of `window` on `page`, its paint box `boxName` with a
// `bitmap` bitmap, its settings button `buttonName` kept in `settings`.
PlotPanel addPlotPanel(ui::AnalysisForm& window, graph::PlotPage& page, const QString& caption, QSize bitmap,
                       const QString& boxName, const QString& buttonName, QPushButton*& settings);

// A row of `grid`: "caption" in column 0, then the line edit `name` holding
// `text`, at most `width` pixels wide, in column 1.
QLineEdit* editRow(QGridLayout* grid, int row, const QString& caption, const QString& name, const QString& text,
                   int width);

// The Control tab: parameter edits 70 pixels wide, "Compute" (goButton),
// then the figures of a run, on a grid with margins.
struct ControlTab {
    QWidget* page = new QWidget;
    ui::FieldGrid fields{page, true};

    QLineEdit* edit(const char* caption, const char* name, const QString& text);
    // "Compute", a compute control of `window`.
    QPushButton* computeButton(ui::AnalysisForm& window);
    // The rows kept at the top left, the page added to `window` as "Control".
    void addTo(ui::AnalysisForm& window);
};

} // namespace stratigraphy
