/*
 * Builds the plot page first, then takes the paint box from grc, which addPlotPage was handed.
 */
#include "geometry/plotcolumnkit.h"

#include "geometry/selectcolumns.h"

geometry::PlotColumnKit::PlotColumnKit(QWidget* owner, QSize bitmap, const QString& pageName) : graph::PlotWindow(owner)
{
    m_column = selectcolumns::addPlotPage(*this, grc, bitmap, m_panel, pageName);
    PaintBox1 = grc.box();
}
