/*
 * Lets the user pick an index for each block of a selection and runs the Mantel test on them with
 * a chosen number of permutations. Loading and testing are separate steps: execute splits the
 * selection and keeps the blocks in m_input, and compute works from those blocks without fetching
 * the selection again. For a run, compute gathers blocks, indices and options into a Job, the
 * worker step reads that Job alone, and the last step stores the result and shows its report.
 */
#include "multivariate/mantelform.h"

#include "base/messages.h"
#include "numlib/distances.h"
#include "ui/controls.h"
#include "ui/reportview.h"
#include "ui/tasks.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace mantel = multivariate::mantel;

TmantelForm::TmantelForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe(description);
    auto* bar = new QWidget(client());
    auto* grid = new QGridLayout(bar);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel("Similarity index 1", bar), 0, 0);
    corrCombo1 = ui::comboBox("corrCombo1", numlib::kDistanceNamesWithGeo, bar);
    grid->addWidget(corrCombo1, 0, 1);
    grid->addWidget(new QLabel("Similarity index 2", bar), 1, 0);
    corrCombo2 = ui::comboBox("corrCombo2", numlib::kDistanceNamesWithGeo, bar);
    grid->addWidget(corrCombo2, 1, 1);
    m_label3 = new QLabel("Similarity index 3", bar);
    grid->addWidget(m_label3, 2, 0);
    corrCombo3 = ui::comboBox("corrCombo3", numlib::kDistanceNamesMantelThird, bar);
    grid->addWidget(corrCombo3, 2, 1);
    for (QComboBox* box : {corrCombo1, corrCombo2, corrCombo3})
        box->setMaxVisibleItems(26);
    // The third row stays off until execute has seen how many blocks the selection holds.
    m_label3->setEnabled(false);
    corrCombo3->setEnabled(false);
    grid->addWidget(new QLabel("Permutation N:", bar), 0, 2);
    NEdit = ui::countBox("NEdit", "9999", bar);
    grid->addWidget(NEdit, 0, 3);
    recomputeButton = ui::pushButton("Compute", "recomputeButton", bar);
    grid->addWidget(recomputeButton, 1, 3);
    grid->setColumnStretch(4, 1);
    static_cast<QVBoxLayout*>(client()->layout())->addWidget(bar);
    HTMLText1 = addClientReport("HTMLText1");
    registerComputeControl(recomputeButton);
    m_options.whole(NEdit, &mantel::Options::permutations, mantel::kPermutationRange);
    connect(recomputeButton, &QPushButton::clicked, this, &TmantelForm::compute);
}

void TmantelForm::execute()
{
    // The blocks are kept for Compute; the report shown stays until then.
    run(ui::selection(ui::fetch::array, &mantel::split), ui::asIs, [this](mantel::Split split) {
        // The block count below is read from m_input, so this move has to come first.
        m_input = std::move(split.input);
        const bool third = m_input.blocks.size() == 3;
        m_label3->setEnabled(third);
        corrCombo3->setEnabled(third);
    });
}

void TmantelForm::compute()
{
    // Nothing has been loaded yet, so there is nothing to test.
    if (m_input.blocks.empty())
        return;
    struct Job {
        mantel::Input input;
        mantel::Options options;
        std::shared_ptr<const numlib::MixedChoices> mixed; // asked before the task starts
    };
    run(
        ui::asked([this](ui::RunOptions& options) -> std::optional<Job> {
            const std::optional<mantel::Options> read = m_options.read();
            if (!read)
                return std::nullopt;
            // The job copies the blocks, so the indices written below do not alter m_input.
            Job job{m_input, *read, nullptr};
            const QComboBox* combos[] = {corrCombo1, corrCombo2, corrCombo3};
            // Combo b belongs to block b. With two blocks the third combo is not read; more than
            // three would run past the array.
            for (std::size_t b = 0; b < job.input.blocks.size(); ++b)
                job.input.blocks[b].index = combos[b]->currentIndex();
            options.random = true;
            options.progress = true;
            // The indices must be in place by now, because the question depends on the blocks
            // carrying their chosen index.
            if (mantel::usesmixed(job.input.blocks))
                options.mixed = ui::MixedQuestion{job.input.datatypes};
            job.mixed = ui::mixedAnswer(options);
            return job;
        }),
        [](const Job& job, const base::ProgressCallback& progress) {
            // The job arrives as const, so the mixed choices are put into a copy of its input.
            mantel::Input input = job.input;
            input.mixed = *job.mixed;
            return mantel::compute(input, job.options, progress);
        },
        [this](mantel::Result result) {
            m_result = std::move(result);
            HTMLText1->setText(mantel::report(m_result));
        });
}
