#pragma once
// The k-nearest-neighbour classifier window: K, the index and the weighting
// beside the table of the rows classified, and the leave-one-out percentage.
// Each run is one worker task.

#include "multivariate/knn.h"
#include "numlib/records.h"
#include "ui/analysisform.h"

#include <memory>
#include <string>

namespace multivariate::classifiers {
// The record's first group column as classifier labels: 0 for a missing group.
TarrayI groupLabels(const numlib::Tmyarray& record);
// The refusal of a selection for classifying: too few rows or groups
// (empty when accepted).
std::string classifyingRefusal(const numlib::Tmyarray& record);
// The table "Row", "Group" of the rows classified and the percentage correct
// (4 significant digits) into `label`.
void showResult(ui::ResultGrid* grid, QLabel* label, const Result& result, const numlib::Tmyarray& record);
} // namespace multivariate::classifiers

class TknnForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    static constexpr ui::Description description{"K-nearest neighbors classification", "knn.html", {520, 420}};
    explicit TknnForm(QWidget* owner);

    void execute();
    // Classifies with the current K, index and weighting.
    void compute();

    const multivariate::classifiers::Result& result() const { return m_result; }

    QSpinBox* kSpin = nullptr;
    QPushButton* computeButton = nullptr;
    QComboBox* corrCombo = nullptr;
    QRadioButton* noneRadio = nullptr;
    QRadioButton* inverseRadio = nullptr;
    QRadioButton* dudaniRadio = nullptr;
    QRadioButton* gouRadio = nullptr;
    QLabel* jackLabel = nullptr;
    ui::ResultGrid* knnGrid = nullptr;

private:
    // A run's selection; `error` refuses it.
    struct Selected {
        std::shared_ptr<const numlib::Tmyarray> record;
        std::string error;
    };
    struct Job;
    // The rows of `record` that have a group.
    static int trainingRows(const numlib::Tmyarray& record);
    // A run on `record` with K, the index and the weighting read now (a
    // mixed index's choices asked now).
    Job jobOf(std::shared_ptr<const numlib::Tmyarray> record);
    // The classification of a job (on a worker).
    static multivariate::classifiers::Result classify(const Job& job, const base::ProgressCallback& progress);
    // A run's options: Raup-Crick draws from the generators.
    ui::RunOptions runOptions() const;
    // The run's selection and result become the window's.
    void showResult(multivariate::classifiers::Result r, const Selected& s);

    std::shared_ptr<const numlib::Tmyarray> m_record;
    multivariate::classifiers::Result m_result;
};
