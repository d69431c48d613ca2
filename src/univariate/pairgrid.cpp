#include "univariate/pairgrid.h"

#include "ui/controls.h"
#include "ui/resultgrid.h"

#include <QColor>
#include <QComboBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace univariate::pairgrid {

namespace {

constexpr std::initializer_list<const char*> kPairGridModes = {"Raw p values, uncorrected significance",
                                                               "Raw p values, sequential Bonferroni significance",
                                                               "Bonferroni corrected p values"};

} // namespace

// A grid of k samples: k + 1 rows and columns, the names in row 0 and column 0.
void shapeGrid(ui::ResultGrid* grid, const std::vector<std::string>& names)
{
    const int k = static_cast<int>(names.size());
    grid->setSize(k + 1, k + 1);
    grid->setCell(0, 0, "");
    for (int i = 1; i <= k; ++i) {
        grid->setCell(i, 0, names[static_cast<std::size_t>(i) - 1]);
        grid->setCell(0, i, names[static_cast<std::size_t>(i) - 1]);
    }
}

// Writes cells[i][j] to row i, column j, i, j = 1..k, every cell repainted,
// and widens the columns whose texts would be cut.
void writeCells(ui::ResultGrid* grid, const numlib::pairwise::Cells& cells)
{
    grid->beginUpdate();
    const int k = static_cast<int>(cells.size()) - 1;
    for (int i = 1; i <= k; ++i)
        for (int j = 1; j <= k; ++j) {
            grid->setCell(j, i, cells[i][j].text);
            grid->setCellColor(j, i, QColor::fromRgba(cells[i][j].color));
        }
    grid->endUpdate();
    grid->widenToText();
}

QComboBox* pairCombo(const char* name, const char* statistic, QWidget* parent)
{
    auto* box = ui::comboBox(name, kPairGridModes, parent);
    box->addItem(statistic);
    return box;
}

// A grid page with a row of widgets above the grid.
QHBoxLayout* rowAbove(ui::ResultGrid* grid)
{
    auto* layout = static_cast<QVBoxLayout*>(grid->parentWidget()->layout());
    auto* row = new QHBoxLayout;
    row->setContentsMargins(6, 4, 6, 4);
    layout->insertLayout(0, row);
    return row;
}

} // namespace univariate::pairgrid
