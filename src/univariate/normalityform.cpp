#include "univariate/normalityform.h"

#include "shell/document/selection.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/refusals.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace normality = univariate::normality;

TnormalityForm::TnormalityForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe(description);

    normGrid = new ui::ResultGrid(client());
    normGrid->setObjectName("normGrid");
    normGrid->setDefaultColWidth(120);
    normGrid->setSize(1, normality::kRows);
    normGrid->setColWidth(0, 140); // room for "Anderson-Darling A"
    client()->layout()->addWidget(normGrid);
    setPageSource(client(), normGrid);

    // The Monte Carlo count and Recompute below the grid.
    auto* panel = ui::named(new QWidget(client()), "countPanel");
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 4, 0, 4);
    auto* label = ui::added(row, new QLabel("Monte Carlo N:", panel));
    permEdit = m_options.whole(ui::added(row, ui::countBox("permEdit", "", panel)), &normality::Options::replicates,
                               normality::kReplicates);
    label->setBuddy(permEdit);
    Button1 = ui::added(row, ui::pushButton("Recompute", "Button1", panel));
    row->addStretch(1);
    client()->layout()->addWidget(panel);

    registerComputeControl(Button1);
    connect(Button1, &QPushButton::clicked, this, &TnormalityForm::compute);
}

void TnormalityForm::execute()
{
    // The selection, then the Monte Carlo count: either refusal leaves the
    // window as it was. The columns become the window's with their results;
    // Recompute reruns the tests on them with the count of now.
    run(ui::selection(ui::fetch::columns,
                      [](numlib::TcolumnsP& fetched) -> std::optional<Tested> {
                          if (ui::refused(fetched->numcolumns == 0 ? base::kNoDataSelected : ""))
                              return std::nullopt;
                          std::shared_ptr<const numlib::Tcolumns> shared = shell::samplesAsColumns(std::move(fetched));
                          return Tested{shared, normality::testedcolumns(*shared)};
                      }),
        ui::fresh([this](ui::RunOptions& run) {
            const auto options = m_options.read();
            run.random = true;
            run.progress = true;
            auto compute = [o = options.value_or(normality::Options{})](const Tested& t,
                                                                        const base::ProgressCallback& progress) {
                return normality::compute(t.input, o, progress);
            };
            return options ? std::optional(compute) : std::nullopt;
        }),
        [this](normality::Result result, const Tested& t) {
            columns = t.columns;
            m_results = std::move(result.columns);
            fill();
        });
}

void TnormalityForm::compute()
{
    rerun();
}

void TnormalityForm::fill()
{
    const int cols = columns ? static_cast<int>(columns->columnlist.size()) : 0;
    normGrid->beginUpdate();
    normGrid->clearCells();
    normGrid->setSize(cols + 1, normality::kRows);
    for (int r = 0; r < normality::kRows; ++r)
        normGrid->setCell(0, r, normality::kRowLabels[static_cast<std::size_t>(r)]);
    for (int c = 1; c <= cols; ++c) {
        for (int r = 1; r < normality::kRows; ++r)
            normGrid->setCellColor(c, r, QColor::fromRgba(normality::kWhite));
        normGrid->setCell(c, 0, columns->columnlist[static_cast<std::size_t>(c - 1)]->name);
    }
    for (std::size_t k = 0; k < m_results.size() && static_cast<int>(k) < cols; ++k) {
        const int c = static_cast<int>(k) + 1;
        const auto cells = m_results[k].cells();
        const auto p = m_results[k].pvalues();
        for (int r = 0; r < normality::kRows; ++r)
            normGrid->setCell(c, r, cells[static_cast<std::size_t>(r)]);
        for (int r = 1; r < normality::kRows; ++r) {
            const double pr = p[static_cast<std::size_t>(r)];
            if (normality::kPRow[static_cast<std::size_t>(r)] && pr != MISSING && pr < 0.05)
                normGrid->setCellColor(c, r, QColor::fromRgba(normality::kSignificantColour));
        }
    }
    normGrid->endUpdate();
}
