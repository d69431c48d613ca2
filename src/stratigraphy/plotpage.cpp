/*
 * Adds a side page to an analysis form, with a plot box and a fixed-width column of controls
 * beside it, and returns the pointers so that the caller can append its own controls below the
 * settings button.
 */
#include "stratigraphy/plotpage.h"

#include "graph/ui/graphprefform.h"
#include "graph/ui/imageplotbox.h"
#include "ui/analysisform.h"
#include "ui/controls.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace stratigraphy::plotpage {

PlotSidePage addPlotSidePage(ui::AnalysisForm& form, const QString& caption, const QString& name,
                             const QString& button, const QSize& size, graph::grcontextP& grc)
{
    PlotSidePage p;
    p.box = ui::named(new graph::ImagePlotBox, name);
    p.box->resizeBitmap(size);
    p.box->setMinimumSize(200, 150);
    const ui::SidePage page = form.addSidePage(caption, p.box);
    auto* panel = page.add(new QWidget(page.page));
    panel->setFixedWidth(150);
    // Constructed on the panel, the layout belongs to it and is deleted with it.
    p.column = new QVBoxLayout(panel);
    p.column->setContentsMargins(4, 4, 4, 4);
    p.settings = ui::added(p.column, ui::pushButton("Graph settings", button, panel));
    // Starts disabled, and nothing in this function enables it.
    p.settings->setEnabled(false);
    graph::connectGraphSettings(p.settings, grc);
    return p;
}

} // namespace stratigraphy::plotpage
