#include "multivariate/kmeansform.h"

#include "base/platformrandom.h"
#include "ui/controls.h"
#include "ui/refusals.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace kmeans = multivariate::kmeans;
namespace silhouette = multivariate::silhouette;

struct TkmeansForm::Job {
    std::shared_ptr<const numlib::Tmyarray> record;
    std::int32_t distinct = 0; // different rows of record
    int nc = 0, seed = 0;
    std::string error;
};

struct TkmeansForm::Outcome {
    std::int32_t nc = 0;
    kmeans::Result clusters;
    silhouette::Result widths;
};

TkmeansForm::TkmeansForm(QWidget* owner) : PartitionForm(owner, "k-means", "kmeansGrid")
{
    describe(description);
    m_main.add(new QLabel("Random seed:", m_main.page));
    std::vector<std::string> seeds{"None"};
    for (int k = 1; k <= 20; ++k)
        seeds.push_back(std::to_string(k));
    seedCombo = m_main.add(ui::comboBox("seedCombo", seeds, m_main.page));
    computeButton = m_main.add(ui::pushButton("Recompute", "computeButton", m_main.page));
    for (QWidget* w : std::initializer_list<QWidget*>{seedCombo, computeButton})
        registerComputeControl(w);
    connect(groupSpin, &QSpinBox::valueChanged, this, [this] { cluster(); });
    connect(seedCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
        computeButton->setEnabled(index == 0);
        cluster();
    });
    connect(computeButton, &QPushButton::clicked, this, [this] { cluster(); });
    wgssLabel = addResultLabel("WGSS:", "wgssLabel");
    fLabel = addResultLabel("F:", "fLabel");
    varLabel = addResultLabel("Var %:", "varLabel");
    silLabel = addResultLabel("Av. silh.:", "silLabel");
    addSilhouettePages();
    TabControl1()->setCurrentIndex(0);
}

TkmeansForm::~TkmeansForm() = default;

const kmeans::Result* TkmeansForm::result() const
{
    return m_outcome ? &m_outcome->clusters : nullptr;
}

const silhouette::Result* TkmeansForm::silhouettes() const
{
    return m_outcome ? &m_outcome->widths : nullptr;
}

void TkmeansForm::execute()
{
    // The selection, then the number of clusters on it: either refusal
    // leaves the window, its selection and its counts as they were.
    computeFrom(ui::selection(ui::fetch::array, [this](numlib::TmyarrayP& fetched) {
        numlib::Tmyarray& a = *fetched;
        if (std::string error = kmeans::fillMissing(a.arr, a.numrows, a.numcolumns, a.colnames); !error.empty()) {
            Job refused;
            refused.error = std::move(error);
            return refused;
        }
        const std::int32_t distinct = kmeans::distinctRows(a.arr, a.numrows, a.numcolumns);
        // The count as the box shows it once its maximum is the new number of rows.
        const int nc = std::min(groupSpin->value(), a.numrows);
        return jobOf(std::move(fetched), distinct, nc);
    }));
}

void TkmeansForm::cluster()
{
    computeFrom(ui::asked([this]() -> std::optional<Job> {
        if (!m_record)
            return std::nullopt;
        Job job = jobOf(m_record, m_distinct, groupSpin->value());
        if (ui::refused(job.error))
            return std::nullopt;
        return job;
    }));
}

TkmeansForm::Job TkmeansForm::jobOf(std::shared_ptr<const numlib::Tmyarray> record, std::int32_t distinct, int nc) const
{
    // The seed shown labels every run: index k of the list is seed k, 0 "None".
    Job job{std::move(record), distinct, nc, seedCombo->currentIndex(), {}};
    // Identical rows cannot make more clusters than there are different rows.
    if (nc > distinct)
        job.error = kmeans::kFewerDistinctRows;
    return job;
}

template <typename Source>
void TkmeansForm::computeFrom(Source source)
{
    run(
        std::move(source),
        [](const Job& job, const base::ProgressCallback& progress) {
            base::PlatformRandom& rng = base::platformRandom();
            if (job.seed > 0) {
                rng.setSeed(static_cast<std::uint32_t>(job.seed));
                rng.random(1000);
            }
            const numlib::Tmyarray& record = *job.record;
            const int n = record.numrows, d = record.numcolumns;
            auto outcome = std::make_shared<Outcome>();
            outcome->nc = job.nc;
            outcome->clusters =
                kmeans::lloyd(record.arr, n, d, kmeans::initialRows(record.arr, n, d, job.nc, rng), progress);
            outcome->widths = silhouette::compute(
                outcome->clusters.c, n, job.nc,
                [&record, d](std::int32_t i, std::int32_t j) {
                    double s = 0;
                    for (int k = 1; k <= d; ++k)
                        s += (record.arr[i][k] - record.arr[j][k]) * (record.arr[i][k] - record.arr[j][k]);
                    return std::sqrt(s);
                },
                progress);
            return std::shared_ptr<const Outcome>(std::move(outcome));
        },
        [this](std::shared_ptr<const Outcome> outcome, const Job& job) {
            adopt(job.record);
            m_distinct = job.distinct;
            showOutcome(std::move(outcome));
        },
        {.random = true, .progress = true});
}

void TkmeansForm::showOutcome(std::shared_ptr<const Outcome> outcome)
{
    m_outcome = std::move(outcome);
    const Outcome& o = *m_outcome;
    showPartition(o.clusters.c, o.nc, o.clusters.wgss, o.widths);
    const auto [f, var] = kmeans::ratioTexts(o.clusters, o.nc);
    fLabel->setText(QString::fromStdString(f));
    varLabel->setText(QString::fromStdString(var));
}
