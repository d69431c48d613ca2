#include "multivariate/kmedoidsform.h"

#include "multivariate/clusterdistance.h"
#include "numlib/distances.h"
#include "numlib/mixeddist.h"
#include "numlib/reportwriter.h"
#include "ui/controls.h"
#include "ui/resultgrid.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>

#include <algorithm>
#include <optional>
#include <string>

namespace kmedoids = multivariate::kmedoids;
namespace silhouette = multivariate::silhouette;

struct TkmedoidsForm::Job {
    std::shared_ptr<const numlib::Tmyarray> record;
    int nc = 0, index = 0;
    std::optional<numlib::MixedChoices> mixed;
};

struct TkmedoidsForm::Outcome {
    std::string error; // the distances failed (their message given)
    std::int32_t nc = 0;
    kmedoids::Result clusters;
    silhouette::Result widths;
};

TkmedoidsForm::TkmedoidsForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe(description);
    kmedoidsGrid = ui::named(new ui::ResultGrid(this), "kmedoidsGrid");
    const ui::SidePage main = addSidePage("k-medoids", kmedoidsGrid);
    main.add(new QLabel("Number of clusters:", main.page));
    groupSpin = main.add(ui::spinBox("groupSpin", 1, 10, 2, main.page));
    registerComputeControl(groupSpin);
    connect(groupSpin, &QSpinBox::valueChanged, this, [this] { compute(); });
    main.add(new QLabel("Tot. dev:", main.page));
    wgssLabel = main.add(ui::named(new QLabel(main.page), "wgssLabel"));
    main.add(new QLabel("Similarity index", main.page));
    // No handler: the index takes effect at the next change of the count.
    corrCombo = main.add(ui::comboBox("corrCombo", numlib::kDistanceNames, main.page));
    main.add(new QLabel("Av. silh.:", main.page));
    silLabel = main.add(ui::named(new QLabel(main.page), "silLabel"));
    registerResultWidgets({wgssLabel, silLabel});
    m_silhouette = std::make_unique<multivariate::silhouettekit::SilhouettePages>(*this);
    TabControl1()->setCurrentIndex(0);
}

TkmedoidsForm::~TkmedoidsForm() = default;

const kmedoids::Result* TkmedoidsForm::result() const
{
    return m_outcome ? &m_outcome->clusters : nullptr;
}

void TkmedoidsForm::execute()
{
    computeFrom(
        ui::selection(ui::fetch::array, [this](numlib::TmyarrayP& fetched) { return jobOf(std::move(fetched)); }));
}

void TkmedoidsForm::compute()
{
    if (m_record)
        computeFrom(ui::asked([this] { return std::optional<Job>(jobOf(m_record)); }));
}

int TkmedoidsForm::index() const
{
    return std::clamp(corrCombo->currentIndex(), 0, static_cast<int>(numlib::kDistanceNames.size()) - 1);
}

TkmedoidsForm::Job TkmedoidsForm::jobOf(std::shared_ptr<const numlib::Tmyarray> record)
{
    Job job{nullptr, std::min(groupSpin->value(), record->numrows), index(), std::nullopt};
    // The task never asks: the choices of a mixed index are asked now.
    if (job.index == numlib::kMixed)
        job.mixed = numlib::askmixedchoices(record->datatypes, this);
    job.record = std::move(record);
    return job;
}

template <typename Source>
void TkmedoidsForm::computeFrom(Source source)
{
    run(
        std::move(source),
        [](const Job& j, const base::ProgressCallback& progress) {
            numlib::MixedChoiceScope choices(j.mixed);
            Outcome outcome;
            const int m = j.record->numrows;
            TarrayDD cmat;
            if (!multivariate::clusterdistance::matrix(*j.record, j.index, cmat)) {
                outcome.error = multivariate::clusterdistance::kDistanceFailed;
                return outcome;
            }
            outcome.nc = j.nc;
            outcome.clusters = kmedoids::pam(cmat, m, j.nc, progress);
            outcome.widths = silhouette::compute(
                outcome.clusters.clustering, m, j.nc, [&cmat](std::int32_t i, std::int32_t k) { return cmat[i][k]; },
                progress);
            return outcome;
        },
        [this](Outcome outcome, const Job& j) {
            m_record = j.record;
            {
                const QSignalBlocker block(groupSpin);
                groupSpin->setMaximum(m_record->numrows);
            }
            showResult(std::move(outcome));
        },
        {.random = index() == numlib::kRaupCrick, .progress = true});
}

void TkmedoidsForm::showResult(Outcome outcome)
{
    m_outcome = std::make_shared<const Outcome>(std::move(outcome));
    const Outcome& o = *m_outcome;
    multivariate::silhouettekit::fillClusters(kmedoidsGrid, *m_record, o.clusters.clustering);
    wgssLabel->setText(QString::fromStdString(numlib::num(o.clusters.totdev, 5)));
    silLabel->setText(QString::fromStdString(numlib::num(o.widths.average, 5)));
    m_silhouette->showWidths(o.widths, o.clusters.clustering, o.nc, m_record);
}
