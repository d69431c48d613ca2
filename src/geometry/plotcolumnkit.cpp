#include "geometry/plotcolumnkit.h"

#include "geometry/selectcolumns.h"
#include "ui/resultgrid.h"

#include <QVBoxLayout>

geometry::PlotColumnKit::PlotColumnKit(QWidget* owner, QSize bitmap, const QString& pageName)
    : ui::AnalysisForm(owner)
{
    m_column = selectcolumns::addplotpage(*this, grc, bitmap, m_panel, pageName);
    PaintBox1 = grc.box();
}

void geometry::PlotColumnKit::addsettingsbutton()
{
    graphsetButton = grc.addSettingsButton("graphsetButton", m_column);
}

void geometry::PlotColumnKit::addnumberspage()
{
    Grid1 = addGridPage("Numbers", "Grid1");
    Grid1->setFixedColumn(false);
}
