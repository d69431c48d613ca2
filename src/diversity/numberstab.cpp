/*
 * Adds the page of numbers to a rarefaction window. The grid is made first because addSidePage
 * takes it as content, and the combo last because it needs the page that call returns.
 */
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

} // namespace diversity::numberstab
