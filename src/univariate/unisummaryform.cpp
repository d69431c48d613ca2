/*
 * Builds the summary statistics window and runs its computation. The constructor lays out the
 * bootstrap controls above the table; execute() then fetches the selection, has makeCompute() turn
 * the controls into a callable, and hands the finished result to fillGrid(). Toggling the
 * bootstrap box or pressing the button goes through compute(), which repeats that run on the
 * columns already fetched. A plain table is computed as short work, a bootstrap as a task with
 * progress.
 */
#include "univariate/unisummaryform.h"

#include "shell/document/selection.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/refusals.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpressionValidator>

#include <functional>

namespace unisummary = univariate::unisummary;

TunisummaryForm::TunisummaryForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe(description);

    // The bootstrap options above the table.
    auto* panel = ui::named(new QWidget(client()), "optionsPanel");
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 4);
    using O = unisummary::Options;
    bootCheck = m_options.flag(ui::added(row, ui::checkBox("Bootstrap", "bootCheck", panel)), &O::bootstrap);
    row->addSpacing(12);
    auto* typeLabel = ui::added(row, new QLabel("Bootstrap type:", panel));
    bootComb = m_options.choice(ui::added(row, ui::comboBox("bootComb", unisummary::kBootTypeNames, panel)), &O::type);
    typeLabel->setBuddy(bootComb);
    row->addSpacing(12);
    auto* countLabel = ui::added(row, new QLabel("Bootstrap N:", panel));
    // The count is bound through its own m_count, so readOptions() can take the box and the type
    // without reading or checking this text.
    bootnEdit = m_count.whole(ui::added(row, ui::lineEdit("bootnEdit", panel)), &O::B, unisummary::kBootstrap);
    bootnEdit->setAlignment(Qt::AlignRight);
    bootnEdit->setMaximumWidth(90);
    // Typing accepts digits only; the count's option checks the range.
    bootnEdit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), bootnEdit));
    countLabel->setBuddy(bootnEdit);
    row->addSpacing(12);
    Button1 = ui::added(row, ui::pushButton("Recompute", "Button1", panel));
    row->addStretch(1);
    client()->layout()->addWidget(panel);

    // The table.
    univarGrid = ui::named(new ui::ResultGrid(client()), "univarGrid");
    univarGrid->setDefaultColWidth(100);
    univarGrid->setDefaultRowHeight(20);
    // One label column and 17 rows: the row of column names and the sixteen statistics.
    univarGrid->setSize(1, unisummary::kSummaryRows);
    client()->layout()->addWidget(univarGrid);
    setPageSource(client(), univarGrid);

    for (QWidget* w : std::initializer_list<QWidget*>{Button1, bootCheck, bootComb, bootnEdit})
        registerComputeControl(w);
    // Ticking and unticking both recompute at once; a changed type or count has no connection here
    // and takes effect with the next run.
    connect(bootCheck, &QCheckBox::toggled, this, [this] { compute(); });
    connect(Button1, &QPushButton::clicked, this, &TunisummaryForm::compute);
}

// The return type is deduced, so this definition must stay above execute(), which calls it.
auto TunisummaryForm::makeCompute(ui::RunOptions& run)
{
    using Here = std::function<unisummary::Result(const Selected&)>;
    using Task = std::function<unisummary::Result(const Selected&, const base::ProgressCallback&)>;
    // Stays empty when the count is refused; otherwise the alternative held tells whether the run
    // takes a progress callback.
    std::optional<std::variant<Task, Here>> made;
    const auto options = readOptions();
    if (!options)
        return made;
    if (options->bootstrap) {
        // Resamples draw from the shared generator, so the run has to ask for it.
        run.random = true;
        run.progress = true;
        // The options are captured by value, so edits to the controls during the run cannot reach
        // the task.
        made.emplace(Task([o = *options](const Selected& s, const base::ProgressCallback& progress) {
            return unisummary::compute(s.input, o, progress);
        }));
    } else {
        made.emplace(Here([o = *options](const Selected& s) { return unisummary::compute(s.input, o); }));
    }
    return made;
}

void TunisummaryForm::execute()
{
    // The selection, then the bootstrap count: either refusal leaves the
    // window as it was. The columns become the window's with their table;
    // Recompute and the Bootstrap box rerun on them.
    run(ui::selection(ui::fetch::columns,
                      [](numlib::TcolumnsP& fetched) -> std::optional<Selected> {
                          if (ui::refused(fetched->numcolumns < 1 ? base::kNoDataSelected : ""))
                              return std::nullopt;
                          // The task gets its own copy of the values.
                          Selected selected{shell::samplesAsColumns(std::move(fetched)), {}};
                          selected.input.columns.reserve(selected.columns->columnlist.size());
                          for (const auto& col : selected.columns->columnlist)
                              selected.input.columns.push_back({col->name, col->vec});
                          return selected;
                      }),
        ui::fresh([this](ui::RunOptions& options) { return makeCompute(options); }),
        [this](const unisummary::Result& result, const Selected& selected) {
            // Set together with the table, so columns() keeps matching what the grid shows even
            // after a refused selection.
            m_columns = selected.columns;
            fillGrid(result);
        });
}

std::optional<unisummary::Options> TunisummaryForm::readOptions()
{
    unisummary::Options options = m_options.current();
    // Keeps the type within the three methods: -1 becomes 0 (Simple), 3 becomes 2 (BCa).
    options.type = static_cast<unisummary::BootType>(std::clamp(static_cast<int>(options.type), 0, 2));
    // Without a bootstrap, an unusable count does not block the table.
    return options.bootstrap ? m_count.read(options) : options;
}

void TunisummaryForm::compute()
{
    rerun();
}

void TunisummaryForm::fillGrid(const unisummary::Result& result)
{
    univarGrid->setCells(unisummary::grid(result));
}
