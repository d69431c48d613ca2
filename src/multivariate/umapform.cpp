/*
 * Builds the controls of the UMAP window, binds them to the fields of umap::Options and runs the
 * computation as a task. The bindings made in the constructor are what recompute later reads into
 * a Job, which carries options and input to umap::compute. The result comes back into m_result,
 * which the overridden coordinate and distances functions read.
 */
#include "multivariate/umapform.h"

#include "base/format.h"
#include "base/messages.h"
#include "ui/radiogroup.h"
#include "numlib/distances.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>

namespace umap = multivariate::umap;

TumapForm::TumapForm(QWidget* owner) : EmbeddingKit(owner, description, umap::kMaxRows, umap::kTooLarge)
{
    scatter.add(
        ui::radioGroup("Method", "GroupBox1", scatter.page,
                       {{"Spectral embedding", "spectralRadio", &spectralRadio}, {"UMAP", "umapRadio", &umapRadio}}));
    scatter.add(new QLabel("Embed neighbors:", scatter.page));
    embednEdit = scatter.add(ui::countBox("embednEdit", "", scatter.page));
    kernelCheck = scatter.add(ui::checkBox("Embed kernel", "kernelCheck", scatter.page));
    scatter.add(new QLabel("UMAP neighbors:", scatter.page));
    umapnEdit = scatter.add(ui::countBox("umapnEdit", "", scatter.page));
    scatter.add(new QLabel("Min dist:", scatter.page));
    mindistEdit = scatter.add(ui::countBox("mindistEdit", "", scatter.page));
    scatter.add(new QLabel("UMAP iterations:", scatter.page));
    iterEdit = scatter.add(ui::countBox("iterEdit", "", scatter.page));
    // The bindings take the control pointers by value, so they come after the controls are
    // created; before that the members are still null.
    m_options.choice({spectralRadio, umapRadio}, &umap::Options::umap);
    m_options.whole(embednEdit, &umap::Options::embedN, umap::kEmbedNeighbors);
    m_options.flag(kernelCheck, &umap::Options::kernel);
    m_options.whole(umapnEdit, &umap::Options::umapN, umap::kUmapNeighbors);
    m_options.real(mindistEdit, &umap::Options::minDist, umap::kMinDist);
    m_options.whole(iterEdit, &umap::Options::iterations, umap::kIterations);
    // The embedding's own two settings stay enabled for both methods, because UMAP starts from the
    // spectral embedding.
    const auto methodChanged = [this] {
        for (QLineEdit* edit : {umapnEdit, mindistEdit, iterEdit})
            edit->setEnabled(!spectralRadio->isChecked());
    };
    // One connection covers both directions, as toggled fires when the button is switched on and
    // when it is switched off.
    connect(spectralRadio, &QRadioButton::toggled, this, methodChanged);
    // No signal comes for the state the buttons already have, so the first enabling is done by
    // hand.
    methodChanged();
    finish();
}

void TumapForm::propose(const numlib::Tmyarray& record)
{
    m_options.put(embednEdit, QString::number(umap::proposeEmbed(record.numrows)));
    m_options.put(umapnEdit, QString::number(umap::proposeUmap(record.numrows)));
}

void TumapForm::recompute()
{
    if (!m_fetched)
        return;
    struct Job {
        umap::Input input;
        umap::Options options;
        std::shared_ptr<const numlib::MixedChoices> mixed; // asked before the task starts
    };
    // A task with progress per step and Cancel: a cancelled run keeps what the window shows.
    run(
        ui::asked([this](ui::RunOptions& runOptions) -> std::optional<Job> {
            std::optional<umap::Options> options = m_options.read();
            if (!options)
                return std::nullopt;
            Job job;
            job.options = *options;
            // The index has no binding in the constructor; without this line it would stay at its
            // default 0.
            job.options.index = chosenIndex(runOptions);
            job.input = multivariate::pco::inputOf(*m_fetched);
            runOptions.progress = true;
            job.mixed = ui::mixedAnswer(runOptions);
            return job;
        }),
        [](const Job& job, const base::ProgressCallback& progress) {
            // The job is const here, so the mixed choices go into a copy of its input.
            umap::Input input = job.input;
            input.mixed = *job.mixed;
            return umap::compute(input, job.options, progress);
        },
        [this, record = m_fetched](umap::Result result) {
            // Stored before showResult, since coordinate and distances read m_result. The captured
            // record is the one fetched when the run was requested, even if m_fetched has been
            // replaced since.
            m_result = std::move(result);
            showResult(record);
        });
}
