#include "diversity/numberstab.h"

#include "ui/controls.h"

namespace diversity::numberstab {

QComboBox* addNumbersTab(ui::AnalysisForm& form, QWidget* grid)
{
    const ui::SidePage numbers = form.addSidePage("Numbers", grid);
    numbers.page->setObjectName("TabItemNumbers");
    return numbers.add(ui::comboBox("gridCombo", {"One-sigma", "Two-sigma", "None"}, numbers.page));
}

} // namespace diversity::numberstab
