/*
 * Shows the sequence statistics of the current selection in a two-column grid. execute hands the
 * fetched selection to genestat::compute and passes the finished result to showResult, which pairs
 * each label with its value.
 */
#include "multivariate/genestatform.h"

#include "ui/controls.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QVBoxLayout>

namespace gs = multivariate::genestat;

TgenestatForm::TgenestatForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe(description);
    statGrid = ui::named(new ui::ResultGrid(client()), "statGrid");
    statGrid->setFixedRow(false);
    statGrid->setFixedColumn(false);
    // Columns come first, here and in setCell: labels in column 0, values in column 1.
    statGrid->setSize(2, gs::kRows);
    statGrid->setDefaultColWidth(160);
    static_cast<QVBoxLayout*>(client()->layout())->addWidget(statGrid, 1);
    setPageSource(client(), statGrid);
}

void TgenestatForm::execute()
{
    run(
        ui::selection(
            ui::fetch::array,
            [](numlib::TmyarrayP& fetched) { return std::shared_ptr<const numlib::Tmyarray>(std::move(fetched)); }),
        [](const std::shared_ptr<const numlib::Tmyarray>& rec, const base::ProgressCallback& progress) {
            return gs::compute(rec->arr, rec->numrows, rec->numcolumns, progress);
        },
        [this](gs::Result result) { showResult(result); }, {.progress = true});
}

// Relies on kLabels and values having the same length and order; the values are already text, so
// NA and Undefined need no handling here.
void TgenestatForm::showResult(const gs::Result& result)
{
    for (int r = 0; r < gs::kRows; ++r) {
        statGrid->setCell(0, r, gs::kLabels[static_cast<std::size_t>(r)]);
        statGrid->setCell(1, r, std::string_view(result.values[static_cast<std::size_t>(r)]));
    }
}
