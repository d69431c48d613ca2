/*
 * Offers nearest-neighbour classification of a selected array and lists the predicted rows. The
 * execute method fetches a record together with its possible refusal, while compute reruns the one
 * held; in both cases jobOf first copies the control values into a Job, so that the static
 * classify needs no widget. The finished Result then goes to showResult, which keeps the record,
 * adjusts the limit of K and fills the table. The free functions at the top translate between a
 * record's groups and the classifier's labels, where 0 means no group.
 */
#include "multivariate/knnform.h"

#include "multivariate/clusterdistance.h"
#include "multivariate/constrainedkit.h"
#include "ui/radiogroup.h"
#include "numlib/distances.h"
#include "numlib/mixeddist.h"
#include "numlib/reportwriter.h"
#include "ui/controls.h"
#include "ui/mainservices.h"
#include "ui/refusals.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"
#include "ui/mixeddistform.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

#include <algorithm>
#include <optional>
#include <string>

namespace classifiers = multivariate::classifiers;
namespace knn = multivariate::classifiers::knn;

namespace multivariate::classifiers {

TarrayI groupLabels(const numlib::Tmyarray& record)
{
    TarrayI group(static_cast<std::size_t>(record.numrows) + 1, 0);
    for (int i = 1; i <= record.numrows; ++i) {
        // The group column may be shorter than the rows; rows beyond its end count as missing.
        const int g = static_cast<std::size_t>(i) < record.group1nums.size()
                          ? record.group1nums[static_cast<std::size_t>(i)]
                          : MISSING_LABEL;
        // The classifiers test for 0 to find unlabelled rows, so the record's own missing code
        // must not reach them.
        group[static_cast<std::size_t>(i)] = g == MISSING_LABEL ? 0 : g;
    }
    return group;
}

std::string classifyingRefusal(const numlib::Tmyarray& record)
{
    return check(record.numrows, record.numgroups1, groupLabels(record));
}

void showResult(ui::ResultGrid* grid, QLabel* label, const Result& result, const numlib::Tmyarray& record)
{
    grid->beginUpdate();
    grid->clearCells();
    // One more row than there are predictions, for the headings in row 0; without predictions only
    // the headings remain.
    grid->setSize(2, static_cast<int>(result.predicted.size()) + 1);
    grid->setCell(0, 0, "Row");
    grid->setCell(1, 0, "Group");
    int row = 0;
    for (const auto& [i, g] : result.predicted) {
        ++row;
        // Rows and labels count from 1 but the name lists from 0, hence the - 1 here and for the
        // group below.
        grid->setCell(0, row, multivariate::constrainedkit::entryOf(record.rownames, i - 1));
        grid->setCell(1, row, multivariate::constrainedkit::entryOf(record.group1names, g - 1));
    }
    grid->endUpdate();
    label->setText(QString::fromStdString(numlib::num(result.percent, 4)));
}

} // namespace multivariate::classifiers

TknnForm::TknnForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe(description);
    knnGrid = ui::named(new ui::ResultGrid(this), "knnGrid");
    const ui::SidePage main = addSidePage("Classification", knnGrid);
    main.add(new QLabel("Neighbors K:", main.page));
    kSpin = main.add(ui::spinBox("kSpin", 1, 20, 2, main.page));
    computeButton = main.add(ui::pushButton("Recompute", "computeButton", main.page));
    // Only the button starts a run. Changes to K, the index or the weighting have no handler here
    // and count from the next run on.
    connect(computeButton, &QPushButton::clicked, this, &TknnForm::compute);
    main.add(new QLabel("Distance index", main.page));
    corrCombo = main.add(ui::comboBox("corrCombo", numlib::kDistanceNames, main.page));
    corrCombo->setMaxVisibleItems(25);
    main.add(ui::radioGroup("Weighting", "GroupBox1", main.page,
                            {{"None", "noneRadio", &noneRadio},
                             {"Inverse", "inverseRadio", &inverseRadio},
                             {"Dudani 1976", "dudaniRadio", &dudaniRadio},
                             {"Gou et al.", "gouRadio", &gouRadio}},
                            2));
    main.add(new QLabel("% correct:", main.page));
    jackLabel = main.add(ui::named(new QLabel("-", main.page), "jackLabel"));
    for (QWidget* w : {static_cast<QWidget*>(kSpin), static_cast<QWidget*>(computeButton)})
        registerComputeControl(w);
    TabControl1()->tabBar()->hide();
}

struct TknnForm::Job {
    std::shared_ptr<const numlib::Tmyarray> record;
    int training = 0; // rows with a group
    int index = 0, K = 0;
    knn::Weighting weighting = knn::Weighting::Dudani;
    numlib::MixedChoices mixed;
};

void TknnForm::execute()
{
    run(ui::selection(ui::fetch::array,
                      [](numlib::TmyarrayP& fetched) {
                          // The refusal is worked out while fetched still owns the record; the
                          // move below empties it, so the order matters.
                          Selected s;
                          s.error = classifiers::classifyingRefusal(*fetched);
                          s.record = std::shared_ptr<const numlib::Tmyarray>(std::move(fetched));
                          return s;
                      }),
        ui::fresh([this](const Selected& s, ui::RunOptions& how) {
            how = runOptions();
            // The job is captured by value with the settings read at the start, so later changes
            // to the controls don't affect a run under way.
            return [job = jobOf(s.record)](const Selected&, const base::ProgressCallback& progress) {
                return classify(job, progress);
            };
        }),
        [this](classifiers::Result r, const Selected& s) { showResult(std::move(r), s); });
}

void TknnForm::compute()
{
    // The selection held, with K, the index and the weighting of now.
    rerun();
}

ui::RunOptions TknnForm::runOptions() const
{
    return {.random = corrCombo->currentIndex() == numlib::kRaupCrick, .progress = true};
}

int TknnForm::trainingRows(const numlib::Tmyarray& record)
{
    // Counts through groupLabels, so the number agrees with the labels that the classifier itself
    // receives.
    const TarrayI group = classifiers::groupLabels(record);
    int training = 0;
    for (int i = 1; i <= record.numrows; ++i)
        training += group[static_cast<std::size_t>(i)] != 0;
    return training;
}

TknnForm::Job TknnForm::jobOf(std::shared_ptr<const numlib::Tmyarray> record)
{
    Job job;
    // Needed before K is set: a labelled row can't be its own neighbour, so K may be at most one
    // less than this count. With 6 labelled rows and 10 in the box, the job gets 5.
    job.training = trainingRows(*record);
    job.index = corrCombo->currentIndex();
    // K as the box will hold it once its maximum follows the selection.
    job.K = std::min(kSpin->value(), job.training - 1);
    // Dudani is the fallback, taken when none of the other three buttons is checked.
    job.weighting = noneRadio->isChecked()      ? knn::Weighting::None
                    : inverseRadio->isChecked() ? knn::Weighting::Inverse
                    : gouRadio->isChecked()     ? knn::Weighting::Gou
                                                : knn::Weighting::Dudani;
    // The task never asks: the choices of a mixed index are asked now.
    if (job.index == numlib::kMixed)
        job.mixed = ui::askMixedChoices(record->datatypes, this);
    // Moved last, since the row count and the datatypes are read through record above.
    job.record = std::move(record);
    return job;
}

classifiers::Result TknnForm::classify(const Job& job, const base::ProgressCallback& progress)
{
    const numlib::Tmyarray& record = *job.record;
    if (job.index == numlib::kEuclidean) {
        // Row by row, without the matrix; a pair without common
        // columns falls to the matrix below for its messages.
        const numlib::EuclideanRows rows(record.arr, record.numrows, record.numcolumns);
        // The lambda refers to rows on this stack frame, which is fine because compute finishes
        // with it before returning.
        std::optional<classifiers::Result> r =
            knn::compute([&rows](std::int32_t i, double* row) { return rows.row(i, row); }, record.numrows,
                         classifiers::groupLabels(record), record.numgroups1, job.K, job.weighting, progress);
        // An empty optional means that some row failed. A refusal of the labels comes back as a
        // Result with its error set, so it is returned here and doesn't lead to the matrix.
        if (r)
            return std::move(*r);
    }
    // Reached by the other indexes and by a Euclidean run whose rows failed. The matrix holds a
    // distance for each pair of rows, so it takes far more memory than the row-by-row way.
    TarrayDD cmat;
    if (!multivariate::clusterdistance::matrix(record, job.index, job.mixed, cmat)) {
        // A failure of the distances travels in the Result's error, the same field that carries a
        // refused selection.
        classifiers::Result failed;
        failed.error = multivariate::clusterdistance::kDistanceFailed;
        return failed;
    }
    return knn::compute(cmat, record.numrows, classifiers::groupLabels(record), record.numgroups1, job.K, job.weighting,
                        progress);
}

void TknnForm::showResult(classifiers::Result r, const Selected& s)
{
    // The record is kept with the result because the table takes its row and group names from it.
    m_record = s.record;
    // Lowering the maximum makes Qt pull a larger value down to it, so the box then shows the K
    // that jobOf computed. A larger selection raises the limit again, but the value stays as it
    // is.
    kSpin->setMaximum(trainingRows(*m_record) - 1);
    m_result = std::move(r);
    classifiers::showResult(knnGrid, jackLabel, m_result, *m_record);
}
