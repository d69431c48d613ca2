/*
 * Runs k-means on a selection and shows the clusters with their silhouettes. execute prepares a
 * Selected (missing cells filled, different rows counted), and a task turns it into an Outcome
 * using the cluster count and seed read from the controls. The finished Outcome is kept as a
 * shared constant object that the accessors and the display read. Changing the count or seed, or
 * pressing the button, goes through cluster.
 */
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

// A selection with missing cells filled.
struct TkmeansForm::Selected {
    // Stays null when filling the missing cells is refused.
    std::shared_ptr<const numlib::Tmyarray> record;
    std::int32_t distinct = 0; // different rows of record
    std::string error;
};

struct TkmeansForm::Outcome {
    // The count actually used, which is lower than the spin box value when there are fewer rows.
    std::int32_t nc = 0;
    kmeans::Result clusters;
    silhouette::Result widths;
    std::string error;
};

TkmeansForm::TkmeansForm(QWidget* owner) : PartitionKit(owner, "k-means", "kmeansGrid")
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
        // With a fixed seed, a repeat on the same data and count would only give the same
        // clusters, so the button is enabled for "None" alone.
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
    // Null until a first outcome is shown. The pointer is valid only until the next outcome
    // replaces this one.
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
    run(ui::selection(ui::fetch::array,
                      [this](numlib::TmyarrayP& fetched) {
                          numlib::Tmyarray& a = *fetched;
                          Selected s;
                          // Fills the fetched array in place, so the distances, centres and
                          // silhouettes further on all work on complete rows.
                          s.error = kmeans::fillMissing(a.arr, a.numrows, a.numcolumns, a.colnames);
                          if (!s.error.empty())
                              return s;
                          // Counted after filling, since a filled cell can make two rows equal: a
                          // single column 1, 2, 3, missing becomes 1, 2, 3, 2 and has 3 different
                          // rows, not 4.
                          s.distinct = kmeans::distinctRows(a.arr, a.numrows, a.numcolumns);
                          // The count as the box shows it once its maximum is the new number of rows.
                          if (std::min(groupSpin->value(), a.numrows) > s.distinct)
                              s.error = kmeans::kFewerDistinctRows;
                          // Moved last, because a refers to the record that fetched owns until
                          // here.
                          s.record = std::move(fetched);
                          return s;
                      }),
        ui::fresh([this] {
            // The seed shown labels every run: index k of the list is seed k, 0 "None".
            const int nc = groupSpin->value(), seed = seedCombo->currentIndex();
            // Count and seed are captured by value, so the task does not read the controls while
            // it runs.
            return [nc, seed](const Selected& s, const base::ProgressCallback& progress) {
                const numlib::Tmyarray& record = *s.record;
                const int n = record.numrows, d = record.numcolumns;
                Outcome outcome;
                // Ten clusters asked of 6 rows become 6.
                outcome.nc = std::min(nc, n);
                // Identical rows cannot make more clusters than there are different rows.
                if (outcome.nc > s.distinct) {
                    // Tested again because the count may have changed since the selection was
                    // checked, while distinct belongs to the record.
                    outcome.error = kmeans::kFewerDistinctRows;
                    return outcome;
                }
                base::PlatformRandom& rng = base::platformRandom();
                if (seed > 0) {
                    rng.setSeed(static_cast<std::uint32_t>(seed));
                    // This discarded draw is part of what a seed means: without it the same seed
                    // would pick other initial rows.
                    rng.random(1000);
                }
                // The initial rows are drawn before lloyd starts. The check above ensures that a
                // row apart from the chosen centres exists for each draw; otherwise initialRows
                // would use up its draw limit and accept a duplicate.
                outcome.clusters =
                    kmeans::lloyd(record.arr, n, d, kmeans::initialRows(record.arr, n, d, outcome.nc, rng), progress);
                // Distances are worked out per pair from the filled rows, without a stored matrix.
                // The root is taken here, unlike in the assignment to centres: (0, 0) and (3, 4)
                // are 5 apart.
                outcome.widths = silhouette::compute(
                    outcome.clusters.c, n, outcome.nc,
                    [&record, d](std::int32_t i, std::int32_t j) {
                        double s = 0;
                        for (int k = 1; k <= d; ++k)
                            s += (record.arr[i][k] - record.arr[j][k]) * (record.arr[i][k] - record.arr[j][k]);
                        return std::sqrt(s);
                    },
                    progress);
                return outcome;
            };
        }),
        [this](Outcome outcome, const Selected& s) {
            // The record is adopted first, so the partition shown next belongs to the rows it was
            // computed from.
            adopt(s.record);
            showOutcome(std::make_shared<const Outcome>(std::move(outcome)));
        },
        {.random = true, .progress = true});
}

// Takes no arguments: the function given to ui::fresh in execute reads the count and seed.
void TkmeansForm::cluster()
{
    rerun();
}

void TkmeansForm::showOutcome(std::shared_ptr<const Outcome> outcome)
{
    // The parameter is empty after this move, so the rest reads through the member.
    m_outcome = std::move(outcome);
    const Outcome& o = *m_outcome;
    showPartition(o.clusters.c, o.nc, o.clusters.wgss, o.widths);
    // With totss 100 and wgss 20, F is 80 / 20 = 4 and the variance explained is 80 %.
    const auto [f, var] = kmeans::ratioTexts(o.clusters, o.nc);
    fLabel->setText(QString::fromStdString(f));
    varLabel->setText(QString::fromStdString(var));
}
