#include "geometry/plotcolumnkit.h"

#include "geometry/selectcolumns.h"
#include "ui/resultgrid.h"

#include <QVBoxLayout>

geometry::PlotColumnKit::PlotColumnKit(QWidget* owner) : ui::AnalysisForm(owner) {}

QVBoxLayout* geometry::PlotColumnKit::addplotcolumn(QSize size, QWidget*& panel, const QString& pageName)
{
    QVBoxLayout* column = selectcolumns::addplotpage(*this, grc, size, panel, pageName);
    PaintBox1 = grc.box();
    return column;
}

void geometry::PlotColumnKit::addsettingsbutton(QVBoxLayout* column)
{
    graphsetButton = grc.addSettingsButton("graphsetButton", column);
}

void geometry::PlotColumnKit::addnumberspage()
{
    Grid1 = addGridPage("Numbers", "Grid1");
    Grid1->setFixedColumn(false);
}
