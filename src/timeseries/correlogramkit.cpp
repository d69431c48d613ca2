/*
 * Builds the plot page and grid of a lag window and ties its option controls to a redraw. The base
 * constructor creates the page and binds the combo and check box to the plot options; the derived
 * constructor then adds its own controls and calls finishFrame. From then on a changed control
 * runs the derived columnsPlot. The free functions prepare the graph and fill the grid with what
 * the derived window supplies.
 */
#include "timeseries/correlogramkit.h"

#include "graph/core/scaling.h"
#include "graph/ui/graphprefform.h"
#include "graph/ui/imageplotbox.h"
#include "timeseries/correlogram.h"
#include "ui/analysisform.h"
#include "ui/controls.h"
#include "ui/resultgrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace timeseries::correlogramkit {

LagPage addPlotPage(ui::AnalysisForm& form, graph::PlotPage& plot, const QString& checkCaption,
                    const QString& checkName)
{
    LagPage p;
    p.box = plot.build(form, {.caption = "Plot", .bitmap = QSize(419, 380), .pageName = "TabItemPlot"});
    const ui::SidePage& side = plot.side();
    p.page = side.page;
    auto* options = side.add(new QWidget(side.page));
    p.column = new QVBoxLayout(options);
    p.column->setContentsMargins(0, 0, 0, 0);
    p.column->addWidget(new QLabel("Plot style", options));
    p.plotCombo = ui::added(p.column, ui::comboBox("plotCombo", correlogram::kPlotStyles, options));
    // An empty name leaves p.check null, so a caller that passes one must not use the pointer.
    if (!checkName.isEmpty())
        p.check = ui::added(p.column, ui::checkBox(checkCaption, checkName, options));
    return p;
}

graph::GraphHandle& lagPlot(graph::PlotPage& plot, const char* ytitle, std::function<void()> replot)
{
    // Axes and titles are set up for a new graph; redrawing into the old one leaves them as they
    // stand.
    if (plot.beginDrawing(std::move(replot))) {
        plot->axes = true;
        plot->xlabels = false;
        plot->xlabeltext = "Lag";
        plot->ylabeltext = ytitle;
    }
    graph::setscale(*plot);
    return *plot;
}

void fillGrid(ui::ResultGrid& grid, const std::vector<StringList>& rows)
{
    // Row 0 fixes the width and the other rows are indexed up to it, so a shorter row would be
    // read past its end. No rows at all gives a 0 x 0 grid.
    const int cols = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    grid.beginUpdate();
    grid.clearCells();
    grid.setSize(cols, static_cast<int>(rows.size()));
    for (int i = 0; i < static_cast<int>(rows.size()); ++i)
        for (int c = 0; c < cols; ++c)
            grid.setCell(c, i, rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(c)]);
    grid.endUpdate();
}

LagPlotFrame::LagPlotFrame(QWidget* owner, const ui::Description& description, const QString& checkCaption)
    : graph::PlotWindow(owner)
{
    describe(description);
    page = correlogramkit::addPlotPage(*this, grc, checkCaption, "confCheck");
    PaintBox1 = page.box;
    plotCombo = m_plotOptions.choice(page.plotCombo, &correlogram::PlotOptions::style);
    confCheck = m_plotOptions.flag(page.check, &correlogram::PlotOptions::confidence);
}

LagPlotFrame::~LagPlotFrame() = default;

void LagPlotFrame::finishFrame(int gridWidth)
{
    addSettingsButton(page.column);
    addNumbersPage({.colWidth = gridWidth, .pageName = "TabItemNumbers"})->setDefaultRowHeight(20);
    TabControl1()->setCurrentIndex(0);
    // Connected last, so that building the controls cannot start a drawing. columnsPlot is
    // virtual, so the signal reaches the derived window's version although the base class is named
    // here.
    connect(plotCombo, &QComboBox::currentIndexChanged, this, &LagPlotFrame::columnsPlot);
    connect(confCheck, &QCheckBox::toggled, this, &LagPlotFrame::columnsPlot);
}

} // namespace timeseries::correlogramkit
