/*
 * Shows the contrasts of the selected columns along one tree, chosen by number. execute fetches a
 * new selection, while the spin box and changes to the tree collection go through compute, which
 * reruns on the selection already held. Both use the function made by along, and showContrasts
 * puts the result in the grid. The held record arr doubles as the mark of a new selection: a
 * result for another record makes it the current one and returns the spin box to the first tree.
 */
#include "multivariate/contrastsform.h"

#include "multivariate/contrasts.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/refusals.h"
#include "ui/resultgrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace pic = multivariate::contrasts;

TcontrastsForm::TcontrastsForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe(description);
    auto* row = new QWidget(client());
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    outGrid = ui::named(new ui::ResultGrid(row), "outGrid");
    outGrid->setFixedRow(true);
    outGrid->setFixedColumn(false);
    outGrid->setDefaultColWidth(90);
    rowLayout->addWidget(outGrid, 1);
    auto* side = new QWidget(row);
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->addWidget(new QLabel("Tree no.:", side));
    treeSpin = ui::named(new QSpinBox(side), "treeSpin");
    // Range and value are set before the signal is connected below, so building the window starts
    // no computation.
    treeSpin->setRange(1, 1);
    treeSpin->setValue(1);
    sideLayout->addWidget(treeSpin);
    sideLayout->addStretch(1);
    rowLayout->addWidget(side);
    static_cast<QVBoxLayout*>(client()->layout())->addWidget(row, 1);
    setPageSource(client(), outGrid);

    connect(treeSpin, &QSpinBox::valueChanged, this, [this] { compute(); });
}

TcontrastsForm::~TcontrastsForm() = default;

void TcontrastsForm::execute()
{
    // The selection becomes the window's with the contrasts of the first
    // tree; another tree number or a changed collection computes again on it.
    run(ui::selection(ui::fetch::array,
                      [this](numlib::TmyarrayP& fetched) {
                          return Selected{std::move(fetched), treesRefusal()};
                      }),
        ui::fresh([this](const Selected& s) { return along(s.record == arr ? treeSpin->value() - 1 : 0); }),
        [this](const pic::Result& result, const Selected& s) { showContrasts(result, s); });
}

void TcontrastsForm::compute()
{
    rerun();
}

std::function<pic::Result(const TcontrastsForm::Selected&)> TcontrastsForm::along(int tree) const
{
    // The tree number is fixed when the function is made, but the collection is looked up when it
    // runs, so a tree removed in between gives an empty result instead of a bad index.
    return [this, tree](const Selected& s) {
        // No tree left in the collection: no contrasts.
        if (!m_doc || tree < 0 || static_cast<std::size_t>(tree) >= m_doc->treeCount())
            return pic::Result{};
        return pic::compute(*s.record, *(*m_doc->mainForest)[static_cast<std::size_t>(tree)]);
    };
}

void TcontrastsForm::showContrasts(const pic::Result& result, const Selected& s)
{
    if (result.headers.empty()) {
        // No contrasts, and nothing that a later failed run could keep.
        outGrid->setSize(0, 0);
        showsNoResults();
        return;
    }
    // Records are compared by pointer: a rerun brings the same record back and keeps the user's
    // tree number.
    if (s.record != arr) {
        arr = s.record;
        // Without the blocker, resetting the number would fire valueChanged and compute the same
        // contrasts again.
        const QSignalBlocker block(treeSpin);
        treeSpin->setRange(1, static_cast<int>(m_doc->treeCount()));
        treeSpin->setValue(1);
        treeSpin->setEnabled(true);
    }
    // The grid has at least as many rows as the selection, and more if the contrasts and their
    // header row need it: 10 contrasts on 8 selected rows give 11.
    int rows = arr->numrows;
    for (const auto& column : result.cells)
        rows = std::max(rows, static_cast<int>(column.size()) + 1);
    outGrid->setSize(arr->numcolumns, rows);
    for (std::size_t c = 0; c < result.cells.size(); ++c) {
        const int col = static_cast<int>(c);
        outGrid->setCell(col, 0, std::string_view(result.headers[c]));
        for (std::size_t r = 0; r < result.cells[c].size(); ++r)
            outGrid->setCell(col, static_cast<int>(r) + 1, std::string_view(result.cells[c][r]));
    }
}

void TcontrastsForm::treesChanged()
{
    if (!m_doc || !arr)
        return;
    const int n = static_cast<int>(m_doc->treeCount());
    {
        // A shorter range can pull the current number down, which would fire valueChanged and run
        // compute a second time beside the call below.
        const QSignalBlocker block(treeSpin);
        treeSpin->setRange(1, std::max(n, 1));
    }
    // An empty collection still leaves the range at 1 to 1, so the box is disabled instead;
    // compute then finds no tree and the grid is emptied.
    treeSpin->setEnabled(n > 0);
    compute();
}
