/*
 * Clusters the rows of a selected array around medoids and shows the partition with its
 * silhouettes. A run has three stages: jobOf turns the record and the controls into a Job, the
 * static cluster works from that Job alone, and showResult puts the Outcome into the window.
 * Fetching a selection and rerunning the held one both use this path, so a change of count needs
 * no second fetch.
 */
#include "multivariate/kmedoidsform.h"

#include "multivariate/clusterdistance.h"
#include "multivariate/indexcombo.h"
#include "numlib/distances.h"
#include "numlib/mixeddist.h"
#include "ui/controls.h"
#include "ui/mixeddistform.h"

#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <QTabWidget>

#include <algorithm>
#include <optional>
#include <string>

namespace kmedoids = multivariate::kmedoids;
namespace silhouette = multivariate::silhouette;

struct TkmedoidsForm::Job {
    // Shared and const, so the job and the window can refer to one record while neither changes
    // it.
    std::shared_ptr<const numlib::Tmyarray> record;
    int nc = 0, index = 0;
    numlib::MixedChoices mixed;
};

struct TkmedoidsForm::Outcome {
    std::string error; // the distances failed (their message given)
    std::int32_t nc = 0;
    kmedoids::Result clusters;
    silhouette::Result widths;
};

TkmedoidsForm::TkmedoidsForm(QWidget* owner) : PartitionKit(owner, "k-medoids", "kmedoidsGrid")
{
    describe(description);
    connect(groupSpin, &QSpinBox::valueChanged, this, [this] { compute(); });
    wgssLabel = addResultLabel("Tot. dev:", "wgssLabel");
    m_main.add(new QLabel("Similarity index", m_main.page));
    // No handler: the index takes effect at the next change of the count.
    corrCombo = m_main.add(ui::comboBox("corrCombo", numlib::kDistanceNames, m_main.page));
    silLabel = addResultLabel("Av. silh.:", "silLabel");
    addSilhouettePages();
    TabControl1()->setCurrentIndex(0);
}

TkmedoidsForm::~TkmedoidsForm() = default;

const kmedoids::Result* TkmedoidsForm::result() const
{
    // Null until a run has been shown. The pointer leads into m_outcome, so don't keep it past the
    // next run, which replaces that object.
    return m_outcome ? &m_outcome->clusters : nullptr;
}

void TkmedoidsForm::execute()
{
    using Record = std::shared_ptr<const numlib::Tmyarray>;
    run(ui::selection(ui::fetch::array, [](numlib::TmyarrayP& fetched) { return Record(std::move(fetched)); }),
        ui::fresh([this](const Record& record, ui::RunOptions& how) {
            how = runOptions();
            // The job is built here, while the controls can be read, and captured by value. The
            // inner function uses no member of the window.
            return [job = jobOf(record)](const Record&, const base::ProgressCallback& progress) {
                return cluster(job, progress);
            };
        }),
        [this](Outcome outcome, const Record& record) { showResult(std::move(outcome), record); });
}

void TkmedoidsForm::compute()
{
    // The selection held, with the count and index of now.
    rerun();
}

ui::RunOptions TkmedoidsForm::runOptions() const
{
    return {.random = index() == numlib::kRaupCrick, .progress = true};
}

int TkmedoidsForm::index() const
{
    return multivariate::distanceIndex(corrCombo);
}

TkmedoidsForm::Job TkmedoidsForm::jobOf(std::shared_ptr<const numlib::Tmyarray> record)
{
    // pam needs nc <= m, so the count is capped at the rows: 5 clusters asked of 3 rows become 3.
    // The record stays null in the job for now, as its datatypes are still to be read.
    Job job{nullptr, std::min(groupSpin->value(), record->numrows), index(), {}};
    // The task never asks: the choices of a mixed index are asked now.
    if (job.index == numlib::kMixed)
        job.mixed = ui::askMixedChoices(record->datatypes, this);
    job.record = std::move(record);
    return job;
}

TkmedoidsForm::Outcome TkmedoidsForm::cluster(const Job& j, const base::ProgressCallback& progress)
{
    Outcome outcome;
    const int m = j.record->numrows;
    TarrayDD cmat;
    // On failure only the error is set; the count stays 0 and the clusters stay empty.
    if (!multivariate::clusterdistance::matrix(*j.record, j.index, j.mixed, cmat)) {
        outcome.error = multivariate::clusterdistance::kDistanceFailed;
        return outcome;
    }
    outcome.nc = j.nc;
    outcome.clusters = kmedoids::pam(cmat, m, j.nc, progress);
    // The silhouettes read the same matrix the medoids came from, by reference, so cmat has to
    // outlive this call.
    outcome.widths = silhouette::compute(
        outcome.clusters.clustering, m, j.nc, [&cmat](std::int32_t i, std::int32_t k) { return cmat[i][k]; }, progress);
    return outcome;
}

void TkmedoidsForm::showResult(Outcome outcome, const std::shared_ptr<const numlib::Tmyarray>& record)
{
    adopt(record);
    // The outcome is stored before it is shown, so result() and the display come from the same
    // run.
    m_outcome = std::make_shared<const Outcome>(std::move(outcome));
    const Outcome& o = *m_outcome;
    showPartition(o.clusters.clustering, o.nc, o.clusters.totdev, o.widths);
}
