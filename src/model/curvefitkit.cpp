/*
 * Assembles the widgets of a curve-fit window and funnels its drawing through one path. Toggling
 * either check box calls the derived window's columnsPlot(), and drawPlot gives the plot box that
 * same call before it has the graph filled and drawn. Residual grids are made with a header row
 * only and resized whenever results are filled in. The layout helpers take their parent widget
 * from the layout they are given, so that layout must already be installed on a widget.
 */
#include "model/curvefitkit.h"

#include "graph/core/grcontext.h"
#include "graph/ui/graphprefform.h"
#include "ui/controls.h"
#include "ui/refusals.h"
#include "ui/resultgrid.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace model {

CurveFitKit::CurveFitKit(QWidget* owner, QSize bitmap) : graph::PlotWindow(owner), m_bitmap(bitmap)
{
}

CurveFitKit::~CurveFitKit() = default;

ui::SidePage CurveFitKit::addPlotSide()
{
    TabControl1()->setObjectName("TabControl1");
    return addPlot({.caption = "Plot", .bitmap = m_bitmap, .pageName = "TabItemPlot", .minimum = QSize(200, 200)});
}

QVBoxLayout* CurveFitKit::addPlotPanel(int width)
{
    addPlotSide();
    return grc.addPanel(width);
}

ui::ResultGrid* CurveFitKit::addResidualPage(int colWidth)
{
    ui::ResultGrid* grid = addGridPage("Residuals", "Grid1");
    grid->parentWidget()->setObjectName("TabItemResiduals");
    grid->setFixedColumn(false);
    if (colWidth > 0)
        grid->setDefaultColWidth(colWidth);
    grid->setSize(4, 1);
    return grid;
}

void CurveFitKit::addLabelsAndFlip(QVBoxLayout* column)
{
    addLabelsAndFlip([column](QCheckBox* box) { column->addWidget(box); }, column->parentWidget());
}

void CurveFitKit::addLabelsAndFlip(const ui::SidePage& side)
{
    addLabelsAndFlip([&side](QCheckBox* box) { side.add(box); }, side.page);
}

void CurveFitKit::addLabelsAndFlip(const std::function<void(QCheckBox*)>& add, QWidget* parent)
{
    labelsCheck = ui::checkBox("Labels", "labelsCheck", parent);
    add(labelsCheck);
    flipCheck = ui::checkBox("Flip axes", "flipCheck", parent);
    add(flipCheck);
    // Connected only after both boxes exist, so a redraw started by one can read the state of the
    // other.
    for (QCheckBox* c : {labelsCheck, flipCheck})
        connect(c, &QCheckBox::toggled, this, [this] { columnsPlot(); });
}

void CurveFitKit::addValueRows(QVBoxLayout* column, std::initializer_list<ValueRow> rows)
{
    auto* values = new QGridLayout;
    int r = 0;
    // Each new label is stored through the caller's pointer, so the member it points to must
    // outlive this call.
    for (const ValueRow& row : rows) {
        *row.label = ui::valueRow(values, r++, row.caption, row.name, column->parentWidget());
        registerResultWidgets({*row.label});
    }
    column->addLayout(values);
}

void CurveFitKit::addControlRows(QVBoxLayout* column, std::initializer_list<std::pair<const char*, QWidget*>> rows)
{
    auto* controls = new QGridLayout;
    int r = 0;
    // The row number advances only with the control, which keeps caption and control side by side.
    for (const auto& [caption, control] : rows) {
        controls->addWidget(new QLabel(caption, column->parentWidget()), r, 0);
        controls->addWidget(control, r++, 1);
    }
    column->addLayout(controls);
}

void CurveFitKit::fillResiduals(ui::ResultGrid* grid, const std::array<const char*, 4>& headers,
                                const std::vector<std::array<std::string, 4>>& rows)
{
    grid->beginUpdate();
    // One row more than the data for the headers: 10 pairs give 11 rows, and pair r lands in row r
    // + 1.
    grid->setSize(4, static_cast<int>(rows.size()) + 1);
    for (int c = 0; c < 4; ++c)
        grid->setCell(c, 0, headers[static_cast<std::size_t>(c)]);
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (int c = 0; c < 4; ++c)
            grid->setCell(c, static_cast<int>(r) + 1, rows[r][static_cast<std::size_t>(c)]);
    grid->endUpdate();
}

void CurveFitKit::drawCurve(const curvefit::Columns& data, const curvefit::CurvePlot& plot)
{
    // Capturing by reference is enough because drawPlot runs the builder before it returns.
    drawPlot([&](graph::grcontext& g) { curvefit::curveplot(g, data, plot); });
}

void CurveFitKit::drawPlot(const std::function<void(graph::grcontext&)>& build)
{
    grc.plot([this] { columnsPlot(); });
    build(*grc);
    grc.draw();
}

} // namespace model
