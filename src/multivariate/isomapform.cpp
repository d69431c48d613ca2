/*
 * Connects the neighbour count box to the ISOMAP computation. A new selection gets a proposed k;
 * recompute then gathers the options and answers into a Job, computes from that Job alone, and
 * stores the result before the base class displays it.
 */
#include "multivariate/isomapform.h"

#include "base/messages.h"
#include "numlib/distances.h"
#include "ui/controls.h"
#include "ui/tasks.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <memory>
#include <optional>

namespace isomap = multivariate::isomap;

TisomapForm::TisomapForm(QWidget* owner) : EmbeddingKit(owner, description, isomap::kMaxRows, isomap::kTooLarge)
{
    scatter.add(new QLabel("Embed neighbors:", scatter.page));
    embednEdit = scatter.add(ui::countBox("embednEdit", "", scatter.page));
    m_options.whole(embednEdit, &isomap::Options::k, isomap::kNeighbours);
    finish();
}

void TisomapForm::propose(const numlib::Tmyarray& record)
{
    // A selection of 30 rows proposes 16, one of 250 rows proposes 26.
    m_options.put(embednEdit, QString::number(isomap::proposek(record.numrows)));
}

void TisomapForm::recompute()
{
    if (!m_fetched)
        return;
    // Holds a share in the record, so the rows outlive a later fetch and the display gets the same
    // record that was computed.
    struct Job {
        isomap::Input input;
        isomap::Options options;
        std::shared_ptr<numlib::Tmyarray> record;
        std::shared_ptr<const numlib::MixedChoices> mixed; // asked before the task starts
    };
    run(
        ui::asked([this](ui::RunOptions& runOptions) -> std::optional<Job> {
            const std::optional<isomap::Options> options = m_options.read();
            // An unreadable k yields no job, before the index or the mixed data choices are asked
            // for.
            if (!options)
                return std::nullopt;
            Job job;
            job.options = *options;
            // The bound options cover k only, so the index is filled in here.
            job.options.index = chosenIndex(runOptions);
            job.record = m_fetched;
            job.input = multivariate::pco::inputOf(*job.record);
            job.mixed = ui::mixedAnswer(runOptions);
            return job;
        }),
        [](const Job& job, const base::ProgressCallback& progress) {
            // The job is const here, so the mixed data answer goes into a copy of its input.
            isomap::Input input = job.input;
            input.mixed = *job.mixed;
            return isomap::compute(input, job.options, progress);
        },
        [this](isomap::Result result, const Job& job) {
            // rows, coordinate, plotted and distances all read m_result, so it must be replaced
            // before showResult.
            m_result = std::move(result);
            showResult(job.record);
        });
}
