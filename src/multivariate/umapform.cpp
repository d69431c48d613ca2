#include "multivariate/umapform.h"

#include "base/format.h"
#include "base/messages.h"
#include "ui/radiogroup.h"
#include "numlib/distances.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/readcount.h"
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
    embednEdit = scatter.add(ui::countBox("embednEdit", "50", scatter.page));
    kernelCheck = scatter.add(ui::checkBox("Embed kernel", "kernelCheck", scatter.page));
    scatter.add(new QLabel("UMAP neighbors:", scatter.page));
    umapnEdit = scatter.add(ui::countBox("umapnEdit", "15", scatter.page));
    scatter.add(new QLabel("Min dist:", scatter.page));
    mindistEdit = scatter.add(ui::countBox("mindistEdit", "0,20", scatter.page));
    scatter.add(new QLabel("UMAP iterations:", scatter.page));
    iterEdit = scatter.add(ui::countBox("iterEdit", "100", scatter.page));
    const auto methodChanged = [this] {
        for (QLineEdit* edit : {umapnEdit, mindistEdit, iterEdit})
            edit->setEnabled(!spectralRadio->isChecked());
    };
    connect(spectralRadio, &QRadioButton::toggled, this, methodChanged);
    methodChanged();
    finish();
}

void TumapForm::propose(const numlib::Tmyarray& record)
{
    embednEdit->setText(QString::number(umap::proposeEmbed(record.numrows)));
    umapnEdit->setText(QString::number(umap::proposeUmap(record.numrows)));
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
            const auto embedN = ui::readCount(embednEdit, 1, 1000000, "Embed neighbors");
            if (!embedN)
                return std::nullopt;
            const auto umapN = ui::readCount(umapnEdit, 1, 1000000, "UMAP neighbors");
            if (!umapN)
                return std::nullopt;
            const auto minDist = umap::readMinDist(mindistEdit->text().toStdString(), base::decimalSeparator());
            if (!minDist) {
                ui::Dialogs::error(umap::kInvalidMinDist);
                return std::nullopt;
            }
            const auto iterations = ui::readCount(iterEdit, 0, 1000000, "UMAP iterations");
            if (!iterations)
                return std::nullopt;
            Job job;
            umap::Options& options = job.options;
            options.index = chosenIndex(runOptions);
            options.umap = umapRadio->isChecked();
            options.embedN = *embedN;
            options.kernel = kernelCheck->isChecked();
            options.umapN = *umapN;
            options.minDist = *minDist;
            options.iterations = *iterations;
            job.input = multivariate::pco::inputOf(*m_fetched);
            runOptions.progress = true;
            job.mixed = ui::mixedAnswer(runOptions);
            return job;
        }),
        [](const Job& job, const base::ProgressCallback& progress) {
            umap::Input input = job.input;
            input.mixed = *job.mixed;
            return umap::compute(input, job.options, progress);
        },
        [this, record = m_fetched](umap::Result result) {
            m_result = std::move(result);
            showResult(record);
        });
}
