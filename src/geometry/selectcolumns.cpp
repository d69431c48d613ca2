#include "geometry/selectcolumns.h"

#include "geometry/columndata.h"
#include "graph/ui/imageplotbox.h"
#include "graph/ui/plotpage.h"
#include "shell/document/selection.h"
#include "ui/analysisform.h"
#include "ui/controls.h"
#include "ui/refusals.h"

#include <QCheckBox>
#include <QLayout>
#include <QVBoxLayout>

namespace geometry::selectcolumns {

numlib::TcolumnsP fetchcolumns(ui::AnalysisForm& form, std::size_t count, const char* countMessage)
{
    return form.select(ui::fetch::columns, [count, countMessage](const numlib::Tcolumns& fetched) {
        if (fetched.columnlist.size() != count)
            return std::string(countMessage);
        return shell::stringcolumnerror(fetched);
    });
}

numlib::TcolumnsP fetchpairs(ui::AnalysisForm& form, columndata::Pairs& pairs)
{
    numlib::TcolumnsP fetched = fetchcolumns(form, 2, base::kTwoColumns);
    if (!fetched)
        return nullptr;
    columndata::Pairs p = columndata::completepairs(*fetched->columnlist[0], *fetched->columnlist[1]);
    if (ui::refused(p.error) || (p.N < 2 && ui::refused(base::kMoreThanOnePair)))
        return nullptr;
    pairs = std::move(p);
    return fetched;
}

QCheckBox* addaxialcheck(ui::AnalysisForm& form, const QString& name, std::function<void()> changed)
{
    QCheckBox* box = ui::checkBox("Axial (orientations)", name, form.client());
    form.client()->layout()->addWidget(box);
    QObject::connect(box, &QCheckBox::toggled, &form, form.whenIdle(std::move(changed)));
    return box;
}

QVBoxLayout* addplotpage(ui::AnalysisForm& form, graph::PlotPage& page, const QSize& size, QWidget*& panel,
                         const QString& pageName)
{
    page.build(form, "Plot", pageName, size)->setMinimumSize(200, 200);
    panel = page.add(new QWidget(page.page()));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    return column;
}

void distanceplot(graph::PlotPage& page, std::function<void()> replot, const std::string& ytitle, bool fromZeroY,
                  const std::function<void(graph::GraphHandle&)>& draw)
{
    if (page.start(std::move(replot))) {
        page->axes = true;
        page->xlabeltext = "Distance";
    }
    page->ylabeltext = ytitle;
    graph::setscale(*page);
    page->xlabels = false;
    draw(*page);
    graph::autoscale(*page, true, true);
    page->xscalestart = 0;
    if (fromZeroY)
        page->yscalestart = 0;
    graph::setscale(*page);
    graph::drawgraph(*page);
}

} // namespace geometry::selectcolumns
