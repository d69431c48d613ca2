#include "diversity/numberstab.h"

#include "ui/controls.h"
#include "ui/resultgrid.h"

#include <QTabWidget>

namespace diversity::numberstab {

std::pair<ui::ResultGrid*, QComboBox*> addNumbersTab(ui::AnalysisForm& form)
{
    auto* grid = ui::named(new ui::ResultGrid(&form), "Grid1");
    grid->setDefaultColWidth(80);
    const ui::SidePage numbers = form.addSidePage("Numbers", grid);
    numbers.page->setObjectName("TabItemNumbers");
    QComboBox* combo = numbers.add(ui::comboBox("gridCombo", {"One-sigma", "Two-sigma", "None"}, numbers.page));
    form.TabControl1()->setCurrentIndex(0);
    return {grid, combo};
}

ui::ResultGrid* addNumbersGrid(ui::AnalysisForm& form, const QString& name, const QString& pageName)
{
    ui::ResultGrid* grid = form.addGridPage("Numbers", name);
    grid->parentWidget()->setObjectName(pageName);
    grid->setDefaultColWidth(80);
    form.TabControl1()->setCurrentIndex(0);
    return grid;
}

} // namespace diversity::numberstab
