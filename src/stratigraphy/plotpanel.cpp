#include "stratigraphy/plotpanel.h"

namespace stratigraphy {

PlotPanel addPlotPanel(ui::AnalysisForm& window, graph::PlotPage& page, const QString& caption, QSize bitmap,
                       const QString& boxName, const QString& buttonName, QPushButton*& settings)
{
    PlotPanel p;
    p.box = page.build(window, {.caption = caption, .bitmap = bitmap, .boxName = boxName});
    p.column = page.addPanel(150);
    settings = page.addSettingsButton(buttonName, p.column);
    return p;
}

} // namespace stratigraphy
