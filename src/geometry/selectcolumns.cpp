/*
 * Shared steps for windows that work on selected columns and plot pages. A fetched selection is
 * tested for its number and kind of columns, then reduced to complete pairs, with the first
 * refusal ending the chain. The remaining functions build the axial box and the plot page, and
 * draw a distance plot on a page already built.
 */
#include "geometry/selectcolumns.h"

#include "geometry/columndata.h"
#include "graph/ui/imageplotbox.h"
#include "graph/ui/plotpage.h"
#include "base/refusals.h"
#include "shell/document/selection.h"
#include "ui/analysisform.h"
#include "ui/controls.h"

#include <QCheckBox>
#include <QLayout>
#include <QVBoxLayout>

namespace geometry::selectcolumns {

// The count is tested first, so a wrong number of columns is reported before any column's type is
// looked at.
std::string columnsRefusal(const numlib::Tcolumns& fetched, std::size_t count, const char* countMessage)
{
    if (fetched.columnlist.size() != count)
        return countMessage;
    return shell::stringcolumnerror(fetched);
}

// The column test has to pass before columnlist[0] and [1] are read. The fetched record is moved
// only on success, so after a refusal the caller still owns it.
TakenPairs takePairs(numlib::TcolumnsP& fetched)
{
    TakenPairs taken;
    taken.error = columnsRefusal(*fetched, 2, base::kTwoColumns);
    if (!taken.error.empty())
        return taken;
    columndata::Pairs p = columndata::completepairs(*fetched->columnlist[0], *fetched->columnlist[1]);
    if (!p.error.empty()) {
        taken.error = std::move(p.error);
        return taken;
    }
    // One pair is refused as well as none: N = 1 stops here, N = 2 passes.
    if (p.N < 2) {
        taken.error = base::kMoreThanOnePair;
        return taken;
    }
    taken.pairs = std::move(p);
    taken.columns = std::move(fetched);
    return taken;
}

QCheckBox* addAxialCheck(ui::AnalysisForm& form, const QString& name, std::function<void()> changed)
{
    QCheckBox* box = ui::checkBox("Axial (orientations)", name, form.client());
    form.client()->layout()->addWidget(box);
    QObject::connect(box, &QCheckBox::toggled, &form, form.whenIdle(std::move(changed)));
    return box;
}

QVBoxLayout* addPlotPage(ui::AnalysisForm& form, graph::PlotPage& page, const QSize& size, QWidget*& panel,
                         const QString& pageName)
{
    page.build(form, {.caption = "Plot", .bitmap = size, .pageName = pageName, .minimum = QSize(200, 200)});
    panel = page.add(new QWidget(page.page()));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    return column;
}

void distancePlot(graph::PlotPage& page, std::function<void()> replot, const std::string& ytitle, bool fromZeroY,
                  const std::function<void(graph::GraphHandle&)>& draw)
{
    // Axes and the x title are set only when beginDrawing reports true; the y title below is set
    // on each call because it can change between drawings.
    if (page.beginDrawing(std::move(replot))) {
        page->axes = true;
        page->xlabeltext = "Distance";
    }
    page->ylabeltext = ytitle;
    graph::setscale(*page);
    page->xlabels = false;
    draw(*page);
    // Autoscaling has to follow draw, since it fits the content, and the zero starts have to
    // follow autoscaling, which would otherwise replace them. The second setscale then applies the
    // changed starts before drawing.
    graph::autoscale(*page, true, true);
    page->xscalestart = 0;
    if (fromZeroY)
        page->yscalestart = 0;
    graph::setscale(*page);
    graph::drawgraph(*page);
}

} // namespace geometry::selectcolumns
