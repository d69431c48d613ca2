#include "geometry/shapepcaviews.h"

#include "graph/ui/imageplotbox.h"
#include "ui/controls.h"

namespace geometry::shapepcaviews {

graph::ImagePlotBox* plotBox(QWidget* owner, const QString& name)
{
    auto* box = ui::named(new graph::ImagePlotBox(owner), name);
    box->resizeBitmap(QSize(381, 346));
    box->setMinimumSize(200, 200);
    return box;
}

bool prepare(graph::grcontextP& grc, graph::ImagePlotBox* box, QWidget* owner, std::function<void()> replot)
{
    if (grc) {
        graph::cleargraph(*grc);
        return false;
    }
    grc = graph::newgraph(nullptr, box, owner);
    grc->plotcallback = std::move(replot);
    return true;
}

} // namespace geometry::shapepcaviews
