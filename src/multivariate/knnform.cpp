#include "multivariate/knnform.h"

#include "multivariate/clusterdistance.h"
#include "multivariate/constrainedkit.h"
#include "numlib/distances.h"
#include "numlib/reportwriter.h"
#include "ui/controls.h"
#include "ui/mainservices.h"
#include "ui/refusals.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace classifiers = multivariate::classifiers;
namespace knn = multivariate::classifiers::knn;

namespace multivariate::classifiers {

TarrayI groupLabels(const numlib::Tmyarray& record)
{
    TarrayI group(static_cast<std::size_t>(record.numrows) + 1, 0);
    for (int i = 1; i <= record.numrows; ++i) {
        const int g = static_cast<std::size_t>(i) < record.group1nums.size()
                          ? record.group1nums[static_cast<std::size_t>(i)]
                          : MISSING_LABEL;
        group[static_cast<std::size_t>(i)] = g == MISSING_LABEL ? 0 : g;
    }
    return group;
}

std::shared_ptr<const numlib::Tmyarray> fetchForClassifying(ui::AnalysisForm& form)
{
    return form.select(ui::fetch::array,
                       [](const numlib::Tmyarray& a) { return check(a.numrows, a.numgroups1, groupLabels(a)); });
}

void showResult(ui::ResultGrid* grid, QLabel* label, const Result& result, const numlib::Tmyarray& record)
{
    grid->beginUpdate();
    grid->clearCells();
    grid->setSize(2, static_cast<int>(result.predicted.size()) + 1);
    grid->setCell(0, 0, "Row");
    grid->setCell(1, 0, "Group");
    int row = 0;
    for (const auto& [i, g] : result.predicted) {
        ++row;
        grid->setCell(0, row, multivariate::constrainedkit::entryOf(record.rownames, i - 1));
        grid->setCell(1, row, multivariate::constrainedkit::entryOf(record.group1names, g - 1));
    }
    grid->endUpdate();
    label->setText(QString::fromStdString(numlib::num(result.percent, 4)));
}

} // namespace multivariate::classifiers

TknnForm::TknnForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe("K-nearest neigbors classification", "knn.html", QSize(520, 420));
    knnGrid = ui::named(new ui::ResultGrid(this), "knnGrid");
    const ui::SidePage main = addSidePage("Classification", knnGrid);
    main.add(new QLabel("Neighbors K:", main.page));
    kSpin = main.add(ui::spinBox("kSpin", 1, 20, 2, main.page));
    computeButton = main.add(ui::pushButton("Recompute", "computeButton", main.page));
    connect(computeButton, &QPushButton::clicked, this, &TknnForm::compute);
    main.add(new QLabel("Distance index", main.page));
    corrCombo = main.add(ui::comboBox("corrCombo", numlib::kDistanceNames, main.page));
    corrCombo->setMaxVisibleItems(25);
    auto* weighting = main.add(ui::groupBox("Weighting", "GroupBox1", main.page));
    auto* column = new QVBoxLayout(weighting);
    noneRadio = ui::added(column, ui::radioButton("None", "noneRadio", weighting));
    inverseRadio = ui::added(column, ui::radioButton("Inverse", "inverseRadio", weighting));
    dudaniRadio = ui::added(column, ui::radioButton("Dudani 1976", "dudaniRadio", weighting, true));
    gouRadio = ui::added(column, ui::radioButton("Gou et al.", "gouRadio", weighting));
    main.add(new QLabel("% correct:", main.page));
    jackLabel = main.add(ui::named(new QLabel("-", main.page), "jackLabel"));
    for (QWidget* w : {static_cast<QWidget*>(kSpin), static_cast<QWidget*>(computeButton)})
        registerComputeControl(w);
    TabControl1()->tabBar()->hide();
}

void TknnForm::execute()
{
    std::shared_ptr<const numlib::Tmyarray> record = classifiers::fetchForClassifying(*this);
    if (record)
        runOn(std::move(record));
}

void TknnForm::compute()
{
    if (m_record)
        runOn(m_record);
}

void TknnForm::runOn(std::shared_ptr<const numlib::Tmyarray> record)
{
    const TarrayI group = classifiers::groupLabels(*record);
    int training = 0;
    for (int i = 1; i <= record->numrows; ++i)
        training += group[static_cast<std::size_t>(i)] != 0;
    const int index = corrCombo->currentIndex();
    // K as the box will hold it once its maximum follows the new selection.
    const int K = std::min(kSpin->value(), training - 1);
    const knn::Weighting weighting = noneRadio->isChecked()      ? knn::Weighting::None
                                     : inverseRadio->isChecked() ? knn::Weighting::Inverse
                                     : gouRadio->isChecked()     ? knn::Weighting::Gou
                                                                 : knn::Weighting::Dudani;
    const ui::RunOptions options = multivariate::clusterdistance::runoptions(index, *record);
    run(
        ui::given(std::move(record)),
        [index, K, weighting](const std::shared_ptr<const numlib::Tmyarray>& record,
                              const base::ProgressCallback& progress) {
            if (index == numlib::kEuclidean) {
                // Row by row, without the matrix; a pair without common
                // columns falls to the matrix below for its messages.
                const numlib::EuclideanRows rows(record->arr, record->numrows, record->numcolumns);
                std::optional<classifiers::Result> r =
                    knn::compute([&rows](std::int32_t i, double* row) { return rows.row(i, row); }, record->numrows,
                                 classifiers::groupLabels(*record), record->numgroups1, K, weighting, progress);
                if (r)
                    return std::move(*r);
            }
            TarrayDD cmat;
            if (!multivariate::clusterdistance::matrix(*record, index, cmat)) {
                classifiers::Result failed;
                failed.error = multivariate::clusterdistance::kDistanceFailed;
                return failed;
            }
            return knn::compute(cmat, record->numrows, classifiers::groupLabels(*record), record->numgroups1, K,
                                weighting, progress);
        },
        [this, training](classifiers::Result r, const std::shared_ptr<const numlib::Tmyarray>& record) {
            m_record = record;
            kSpin->setMaximum(training - 1);
            m_result = std::move(r);
            classifiers::showResult(knnGrid, jackLabel, m_result, *m_record);
        },
        options);
}
