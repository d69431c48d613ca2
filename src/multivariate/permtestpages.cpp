/*
 * Builds the two shared pages of the test windows and converts between selection records, test
 * data and table cells. The page builder returns the widgets for the frame to connect, and the
 * pair table starts empty with its mode list disabled. Once a result exists, its cells go through
 * fillPairGrid, which rewrites the entire table on each call.
 */
#include "multivariate/permtestpages.h"

#include "multivariate/indexcombo.h"
#include "numlib/distances.h"
#include "ui/controls.h"
#include "ui/refusals.h"
#include "ui/reportview.h"
#include "ui/resultgrid.h"

#include <QColor>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace multivariate {

PermTestPages addPermTestPages(ui::AnalysisForm& form, const QString& statisticItem)
{
    PermTestPages p;
    p.HTMLText1 = ui::named(new ui::ReportView(&form), "HTMLText1");
    p.HTMLText1->setText("Computing ...");
    p.summary = form.addSidePage("Summary", p.HTMLText1);
    form.setPageSource(p.summary.page, p.HTMLText1);
    p.summary.add(new QLabel("Permutation N:", p.summary.page));
    p.NEdit = p.summary.add(ui::countBox("NEdit", "9999", p.summary.page));
    p.summary.add(new QLabel("Similarity index", p.summary.page));
    p.corrCombo = p.summary.add(ui::comboBox("corrCombo", numlib::kDistanceNames, p.summary.page));
    p.corrCombo->setMaxVisibleItems(24);
    p.recomputeButton = p.summary.add(ui::pushButton("Recompute", "recomputeButton", p.summary.page));
    form.registerComputeControl(p.recomputeButton);

    p.pairGrid = ui::named(new ui::ResultGrid(&form), "pairGrid");
    p.pairs = form.addSidePage("Pairwise", p.pairGrid);
    p.pairwiseCombo = p.pairs.add(ui::comboBox("pairwiseCombo", {}, p.pairs.page));
    // The position of an item is cast to pairwise::Mode when the cells are made, so the order here
    // must follow that enumeration, with the statistic fourth.
    p.pairwiseCombo->addItems({"p-values, uncorrected significance", "p-values, sequential Bonferroni significance",
                               "Bonferroni-corrected p values", statisticItem});
    // There is nothing to display in any mode until a result arrives; showReport enables the list.
    p.pairwiseCombo->setEnabled(false);
    return p;
}

distperm::Data permTestData(const numlib::Tmyarray& record, int index, const numlib::MixedChoices& mixed)
{
    distperm::Data d;
    d.arr = record.arr;
    d.n = record.numrows;
    d.ncols = record.numcolumns;
    d.index = index;
    d.datatypes = record.datatypes;
    d.mixed = mixed;
    return d;
}

TarrayI permTestLabels(const numlib::Tmyarray& record)
{
    TarrayI labels = record.group1nums;
    // Resizing gives exactly one label per row plus the unused element 0: a short column is padded
    // with the missing label and a longer one is cut.
    labels.resize(static_cast<std::size_t>(record.numrows) + 1, MISSING_LABEL);
    return labels;
}

numlib::pairwise::Cells permTestCells(const distperm::Pairwise& pw, int mode)
{
    namespace pairwise = numlib::pairwise;
    // The clamp keeps the cast within the four modes; -1, a combo box without a current item,
    // becomes 0.
    pairwise::Cells cells = pairwise::pairwisecells(static_cast<pairwise::Mode>(std::clamp(mode, 0, 3)), pw.pvals,
                                                    pw.marks, pw.stat, pw.k, 4);
    for (int i = 1; i <= pw.k; ++i)
        for (int j = 1; j <= pw.k; ++j)
            if (i != j && pw.pvals[j][i] == distperm::kNotTested)
                cells[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)].text.clear();
    return cells;
}

void fillPairGrid(ui::ResultGrid* grid, const numlib::pairwise::Cells& cells, int k, const StringList& names)
{
    grid->beginUpdate();
    grid->clearCells();
    // The extra row and column hold the group names.
    grid->setSize(k + 1, k + 1);
    for (int g = 1; g <= k; ++g) {
        // A group beyond the end of the name list gets a blank header instead of a read past the
        // end.
        const std::string_view name =
            static_cast<std::size_t>(g) <= names.size() ? std::string_view(names[static_cast<std::size_t>(g - 1)]) : "";
        grid->setCell(g, 0, name);
        grid->setCell(0, g, name);
    }
    for (int i = 1; i <= k; ++i)
        for (int j = 1; j <= k; ++j) {
            // The grid takes column before row while the cells are stored row first, so the
            // indices are swapped: the cell in column 2, row 3 comes from cells[3][2].
            const auto& cell = cells[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)];
            grid->setCell(i, j, std::string_view(cell.text));
            grid->setCellColor(i, j, QColor::fromRgba(cell.color));
        }
    // This must pair with beginUpdate above, so a return added in between would leave the update
    // open.
    grid->endUpdate();
}

} // namespace multivariate
