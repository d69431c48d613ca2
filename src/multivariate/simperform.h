#pragma once
// The SIMPER window: the two groups (or all pooled), the measure and
// Recompute above the overall average dissimilarity and the table of taxa.

#include "multivariate/simper.h"
#include "numlib/records.h"
#include "ui/analysisform.h"

#include <memory>
#include <string>

class TsimperForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    static constexpr ui::Description description{"SIMPER", "simper.html", {600, 440}};
    explicit TsimperForm(QWidget* owner);

    // Fetches and checks the selection and compares its first two groups; a
    // refused selection or a failed run leaves the window as it was.
    void execute();
    // The table of the selection held with the current choices.
    void compute();

    QComboBox* groupCombo1 = nullptr;
    QComboBox* groupCombo2 = nullptr;
    QCheckBox* poolCheck = nullptr;
    QComboBox* distCombo = nullptr;
    QPushButton* recomputeButton = nullptr;
    QLabel* deltaLabel = nullptr;
    ui::ResultGrid* simperGrid = nullptr;

private:
    // A run's selection with its options; `error` refuses the selection.
    struct Job {
        std::shared_ptr<const numlib::Tmyarray> record;
        multivariate::simper::Options options;
        std::string error;
    };
    // Groups a and b (1-based) with the pooling and measure chosen now.
    multivariate::simper::Options options(int a, int b) const;
    // A run's computation, and its table shown; a new selection becomes the
    // window's with its group lists.
    static multivariate::simper::Result table(const Job& job);
    void showTable(const multivariate::simper::Result& r, const Job& job);

    std::shared_ptr<const numlib::Tmyarray> m_record;
};
