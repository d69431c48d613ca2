#include "model/curvefitkit.h"

#include "graph/core/grcontext.h"
#include "graph/ui/graphprefform.h"
#include "ui/controls.h"
#include "ui/refusals.h"
#include "ui/resultgrid.h"

#include <QTabWidget>
#include <QVBoxLayout>

namespace model {

CurveFitKit::CurveFitKit(QWidget* owner, QSize bitmap) : graph::PlotWindow(owner)
{
    PaintBox1 = grc.makeBox(*this, this, bitmap, "PaintBox1", QSize(200, 200));
}

CurveFitKit::~CurveFitKit() = default;

bool CurveFitKit::takeSelection(std::int32_t minPairs, const char* fewPairs, const PairsCheck& refuse)
{
    auto selection = select(ui::fetch::columns, [&](numlib::TcolumnsP columns) {
        curvefit::Selection s = curvefit::curvepairs(std::move(columns), minPairs, fewPairs);
        if (s.error.empty() && refuse)
            s.error = refuse(s.pairs);
        return s;
    });
    if (!selection)
        return false;
    m_columns = std::move(selection->columns);
    m_data = std::make_shared<const curvefit::Columns>(std::move(selection->data));
    m_pairs = std::make_shared<const curvefit::Pairs>(std::move(selection->pairs));
    return true;
}

ui::SidePage CurveFitKit::addPlotSide()
{
    TabControl1()->setObjectName("TabControl1");
    return grc.addTab("Plot", "TabItemPlot");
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

void CurveFitKit::fillResiduals(ui::ResultGrid* grid, const std::array<const char*, 4>& headers,
                                const std::vector<std::array<std::string, 4>>& rows)
{
    grid->beginUpdate();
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
    drawPlot([&](graph::grcontext& g) { curvefit::curveplot(g, data, plot); });
}

void CurveFitKit::drawPlot(const std::function<void(graph::grcontext&)>& build)
{
    grc.plot([this] { columnsPlot(); });
    build(*grc);
    grc.draw();
}

} // namespace model
