/*
 * Shows the gap ranks and bounds of the selected columns as a table and as a plot for one
 * confidence level. execute fetches the columns, has them computed, fills the table and keeps the
 * result in m_result. columnsPlot draws from that kept result, so changing the radio button
 * redraws without fetching or computing again.
 */
#include "stratigraphy/rangefreeform.h"

#include "graph/ui/imageplotbox.h"
#include "stratigraphy/plotpanel.h"
#include "ui/controls.h"
#include "ui/radiocolumn.h"
#include "ui/resultgrid.h"

#include <QGroupBox>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace rf = stratigraphy::rangefree;

namespace {

// The plot's bitmap at creation.
const QSize kRangefreePlotSize(381, 346);

} // namespace

TrangefreeForm::TrangefreeForm(QWidget* owner) : graph::PlotWindow(owner)
{
    describe(description);
    stringgrid1 = addNumbersPage({.colWidth = 100, .fixedColumn = true, .name = "stringgrid1"});
    stringgrid1->setDefaultRowHeight(20);
    // Two label columns and the 13 rows of compute's table, before there is any data.
    stringgrid1->setSize(2, 13);

    const stratigraphy::PlotPanel plot = stratigraphy::addPlotPanel(*this, grc, "Plot", kRangefreePlotSize, "PaintBox1",
                                                                    "graphsetButton", graphsetButton);
    PaintBox1 = plot.box;
    QVBoxLayout* plotColumn = plot.column;
    QWidget* panel = plotColumn->parentWidget();
    QGroupBox* box = ui::groupBox("Confidence level", "conflevelBox", panel);
    // The order must match kLevels in rangefree.h, because columnsPlot turns the checked button
    // into an index from 0 to 2.
    static constexpr const char* kLevels[] = {"0.50", "0.80", "0.95"};
    ui::radioColumn(box, kLevels, {{&Radio50, "Radio50"}, {&Radio80, "Radio80"}, {&Radio95, "Radio95"}}, 0);
    plotColumn->addWidget(box);
    plotColumn->addStretch(1);
    for (QRadioButton* r : {Radio50, Radio80, Radio95})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            // A change of choice toggles two buttons, one off and one on; reacting to the one
            // switched on draws the plot once.
            if (on)
                columnsPlot();
        });
    TabControl1()->setCurrentIndex(0);
}

TrangefreeForm::~TrangefreeForm() = default;

void TrangefreeForm::execute()
{
    // Short work on the GUI thread. A column of too few levels stops the
    // computation with its message, shown once; the table and the plot keep
    // the run before's results, marked as such.
    run(
        ui::selection(ui::fetch::columns, [](numlib::TcolumnsP&& columns) { return std::move(columns); }),
        [](const numlib::TcolumnsP& columns) { return rf::compute(*columns); },
        [this](rf::Result result, numlib::TcolumnsP&& columns) {
            // The table is filled before result is moved from, and the plot comes last because it
            // reads m_result.
            fillTable(result);
            m_columns = std::move(columns);
            m_result = std::make_unique<rf::Result>(std::move(result));
            columnsPlot();
        });
}

void TrangefreeForm::fillTable(const rf::Result& result)
{
    stringgrid1->beginUpdate();
    stringgrid1->setCells(result.table);
    stringgrid1->setDefaultColWidth(100);
    // Columns 0 and 1 are drawn as headers.
    const QColor header = palette().color(QPalette::Button);
    // Column 0 was made the fixed column when the page was added, so only column 1 needs the
    // colour.
    for (int r = 0; r < stringgrid1->rowCount(); ++r)
        stringgrid1->setCellColor(1, r, header);
    stringgrid1->endUpdate();
}

void TrangefreeForm::columnsPlot()
{
    // A radio button can be toggled before the first run, when there is no result to draw.
    if (!m_result || !m_result->error.empty())
        return;
    // The callback calls this function again, so a later redraw uses the button checked at that
    // moment.
    if (grc.beginDrawing([this] { columnsPlot(); })) {
        grc->axes = true;
        grc->xlabels = true;
    }
    const int level = Radio50->isChecked() ? 0 : Radio80->isChecked() ? 1 : Radio95->isChecked() ? 2 : -1;
    rf::columnsPlot(*grc, *m_result, level);
    grc.draw();
}
