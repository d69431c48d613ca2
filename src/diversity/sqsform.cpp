/*
 * Takes the options from a row of fields, subsamples each selected column and lists N, observed
 * richness, Good's u and the subsampled richness in a grid. execute() joins two inputs: the
 * fetched columns, copied into a Prepared, and the settings, read by computing(). The finished run
 * stores the columns and passes its result to fillGrid(), which needs them for the names and the
 * width of the grid.
 */
#include "diversity/sqsform.h"

#include "base/format.h"
#include "base/messages.h"
#include "diversity/diversity.h"
#include "shell/document/selection.h"
#include "ui/controls.h"
#include "ui/refusals.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace sqs = diversity::sqs;

TsqsForm::TsqsForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe(description);
    auto* panel = ui::named(new QWidget(client()), "Panel1");
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel("Quorum:", panel));
    using O = sqs::Options;
    // The quorum is written with two decimals.
    quotaEdit =
        m_options.real(ui::added(row, ui::countBox("quotaEdit", "", panel)), &O::quorum, sqs::kQuorum,
                       QString::fromStdString(base::formatFixed(sqs::kQuorum.initial, 2, base::decimalSeparator())));
    row->addWidget(new QLabel("Trials:", panel));
    trialsEdit = m_options.whole(ui::added(row, ui::countBox("trialsEdit", "", panel)), &O::trials, sqs::kTrials);
    singletonCheck = m_options.flag(ui::added(row, ui::checkBox("Ignore singletons", "singletonCheck", panel)),
                                    &O::ignoreSingletons);
    dominantCheck =
        m_options.flag(ui::added(row, ui::checkBox("Ignore dominant", "dominantCheck", panel)), &O::ignoreDominant);
    computeButton = ui::added(row, ui::pushButton("Recompute", "computeButton", panel));
    row->addStretch(1);
    client()->layout()->addWidget(panel);
    sqsGrid = addClientGrid("sqsGrid");
    sqsGrid->setDefaultColWidth(90);
    sqsGrid->setSize(2, 5);
    registerComputeControl(computeButton);
    connect(computeButton, &QPushButton::clicked, this, &TsqsForm::compute);
}

void TsqsForm::execute()
{
    // The selection's refusal, then the settings'.
    const auto values = [](numlib::TcolumnsP& fetched) -> std::optional<Prepared> {
        // Group columns alone leave no sample.
        if (ui::refused(fetched->numcolumns < 1 ? std::string(base::kNoDataSelected)
                                                : shell::stringcolumnerror(*fetched)))
            return std::nullopt;
        // fetched is given up here, so the loop below reads the columns through prepared. values
        // and counts are filled together and stay parallel, as sqs::compute indexes both with the
        // same number.
        Prepared prepared{std::move(fetched), {}, {}};
        for (const auto& column : prepared.columns->columnlist) {
            prepared.values.push_back(column->vec);
            prepared.counts.push_back(column->nall);
        }
        return prepared;
    };
    run(ui::selection(ui::fetch::columns, values), ui::fresh([this] { return computing(); }),
        [this](const Reached& reached, const Prepared& p) {
            // fillGrid() reads the names from this member, so it has to be set first.
            columns = p.columns;
            // The result may be partial, which fillGrid() allows for.
            fillGrid(reached.result);
        },
        {.random = true, .progress = true});
}

void TsqsForm::compute()
{
    rerun();
}

std::optional<TsqsForm::Compute> TsqsForm::computing()
{
    // Without readable options there is nothing to run. The options are then copied into the
    // returned function, so editing a field during a run does not alter that run.
    const auto options = m_options.read();
    if (!options)
        return std::nullopt;
    // A sample that ends the computation is told, and the columns reached
    // before it are still shown: the run succeeds with them.
    return Compute([options = *options](const Prepared& p, const base::ProgressCallback& progress) {
        Reached reached{sqs::compute(p.values, p.counts, options, progress)};
        if (!reached.result.error.empty())
            base::showError(reached.result.error);
        return reached;
    });
}

void TsqsForm::fillGrid(const sqs::Result& r)
{
    const auto ncols = static_cast<int>(columns->columnlist.size());
    sqsGrid->beginUpdate();
    // Some cells below are left unset on purpose, so values of an earlier run have to be cleared
    // first.
    sqsGrid->clearCells();
    sqsGrid->setSize(ncols + 1, 5);
    sqsGrid->setCell(0, 1, "N");
    sqsGrid->setCell(0, 2, "S_obs");
    sqsGrid->setCell(0, 3, "Good\u00B4s u");
    sqsGrid->setCell(0, 4, "S_SQS");
    // Samples are stored in column order without gaps, even those passed over, so sample c belongs
    // to column c of the list.
    for (std::size_t c = 0; c < r.samples.size(); ++c) {
        const sqs::Sample& s = r.samples[c];
        const int col = static_cast<int>(c) + 1;
        sqsGrid->setCell(col, 0, columns->columnlist[c]->name);
        sqsGrid->setCell(col, 1, base::formatGeneral(s.N, 15));
        // Counts the taxa with at least one whole individual: cells of 3, 0.5 and 1 give 2.
        sqsGrid->setCell(col, 2, std::to_string(s.x.size()));
        sqsGrid->setCell(col, 3, diversity::alpha::shown(s.u, 4));
        // The sample that ended the run is the last one stored, and its S_SQS was not computed. If
        // the third of five columns ends it, that column shows N, S_obs and u and leaves the last
        // cell blank.
        const bool ended = !r.error.empty() && c + 1 == r.samples.size();
        if (!ended)
            sqsGrid->setCell(col, 4, diversity::alpha::shown(s.sqs, 4));
    }
    // Columns that were not reached get their name only: with three samples stored out of five,
    // these are grid columns 4 and 5. When the options are refused no sample is stored, and each
    // column is named here.
    for (int c = static_cast<int>(r.samples.size()) + 1; c <= ncols; ++c)
        sqsGrid->setCell(c, 0, columns->columnlist[static_cast<std::size_t>(c) - 1]->name);
    sqsGrid->endUpdate();
}
