#include "model/curvefitkit.h"

#include "graph/core/grcontext.h"
#include "graph/ui/graphprefform.h"
#include "graph/ui/imageplotbox.h"
#include "ui/controls.h"
#include "ui/refusals.h"

#include <QTabWidget>
#include <QVBoxLayout>

namespace model {

CurveFitKit::CurveFitKit(QWidget* owner, QSize bitmap) : ui::AnalysisForm(owner)
{
    PaintBox1 = ui::named(new graph::ImagePlotBox(this), "PaintBox1");
    PaintBox1->resizeBitmap(bitmap);
    PaintBox1->setMinimumSize(200, 200);
    grc.attach(*this, PaintBox1);
}

CurveFitKit::~CurveFitKit() = default;

bool CurveFitKit::takeSelection(std::int32_t minPairs, const char* fewPairs)
{
    auto selection = select(ui::fetch::columns, [&](numlib::TcolumnsP columns) {
        return curvefit::curvepairs(std::move(columns), minPairs, fewPairs);
    });
    if (!selection)
        return false;
    m_columns = std::move(selection->columns);
    m_data = std::make_shared<const curvefit::Columns>(std::move(selection->data));
    m_pairs = std::make_shared<const curvefit::Pairs>(std::move(selection->pairs));
    return true;
}

QVBoxLayout* CurveFitKit::addPlotPanel(int width)
{
    TabControl1()->setObjectName("TabControl1");
    const ui::SidePage plot = addSidePage("Plot", PaintBox1);
    plot.page->setObjectName("TabItemPlot");
    auto* panel = plot.add(new QWidget(plot.page));
    panel->setFixedWidth(width);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(4, 4, 4, 4);
    return column;
}

QPushButton* CurveFitKit::addGraphButton(QBoxLayout* column)
{
    return grc.addSettingsButton("graphsetButton", column);
}

QPushButton* CurveFitKit::addGraphButton(const ui::SidePage& page)
{
    grc.attach(*this, PaintBox1, page);
    return grc.addSettingsButton();
}

void CurveFitKit::drawCurve(const curvefit::Columns& data, const curvefit::CurvePlot& plot)
{
    drawPlot([&](graph::grcontext& g) { curvefit::curveplot(g, data, plot); });
}

void CurveFitKit::drawPlot(const std::function<void(graph::grcontext&)>& build)
{
    grc.plot([this] { columnsplot(); });
    build(*grc);
    graph::setscale(*grc);
    graph::drawgraph(*grc);
}

} // namespace model
