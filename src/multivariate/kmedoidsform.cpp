#include "multivariate/kmedoidsform.h"

#include "multivariate/clusterdistance.h"
#include "numlib/distances.h"
#include "numlib/reportwriter.h"
#include "ui/controls.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>

#include <algorithm>

namespace kmedoids = multivariate::kmedoids;
namespace silhouette = multivariate::silhouette;

struct TkmedoidsForm::Outcome {
    bool ok = false;
    std::int32_t nc = 0;
    kmedoids::Result clusters;
    silhouette::Result widths;
};

TkmedoidsForm::TkmedoidsForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe("K-medoids clustering", "kmedoids.html", QSize(560, 440));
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
    numlib::TmyarrayP fetched = select(ui::fetch::array);
    if (!fetched)
        return;
    m_record = std::shared_ptr<numlib::Tmyarray>(std::move(fetched));
    {
        const QSignalBlocker block(groupSpin);
        groupSpin->setMaximum(m_record->numrows);
    }
    compute();
}

void TkmedoidsForm::compute()
{
    if (!m_record)
        return;
    const std::shared_ptr<const numlib::Tmyarray> record = m_record;
    const int nc = std::min(groupSpin->value(), record->numrows);
    const int index = std::clamp(corrCombo->currentIndex(), 0, static_cast<int>(numlib::kDistanceNames.size()) - 1);
    const ui::RunOptions run = multivariate::clusterdistance::runoptions(index, *record);
    const bool opened = !isVisible();
    ui::runTask(
        this,
        [record, nc, index](const base::ProgressCallback& progress) {
            auto outcome = std::make_shared<Outcome>();
            const int m = record->numrows;
            TarrayDD cmat;
            if (!multivariate::clusterdistance::matrix(*record, index, cmat))
                return std::shared_ptr<const Outcome>(std::move(outcome));
            outcome->nc = nc;
            outcome->clusters = kmedoids::pam(cmat, m, nc, progress);
            outcome->widths = silhouette::compute(
                outcome->clusters.clustering, m, nc, [&cmat](std::int32_t i, std::int32_t j) { return cmat[i][j]; },
                progress);
            outcome->ok = true;
            return std::shared_ptr<const Outcome>(std::move(outcome));
        },
        [this, opened](std::shared_ptr<const Outcome> outcome) { show(std::move(outcome), opened); }, run);
}

void TkmedoidsForm::show(std::shared_ptr<const Outcome> outcome, bool opened)
{
    if (!outcome->ok)
        return;
    m_outcome = std::move(outcome);
    const Outcome& o = *m_outcome;
    multivariate::silhouettekit::fillclusters(kmedoidsGrid, *m_record, o.clusters.clustering);
    wgssLabel->setText(QString::fromStdString(numlib::num(o.clusters.totdev, 5)));
    silLabel->setText(QString::fromStdString(numlib::num(o.widths.average, 5)));
    if (opened)
        QWidget::show();
    m_silhouette->show(o.widths, o.clusters.clustering, o.nc, m_record);
}
