#pragma once
// The MANOVA window: "Summary" with the constraint count and the report,
// "Pairwise" with the table of pairwise Hotelling tests.

#include "multivariate/manova.h"
#include "numlib/records.h"
#include "ui/analysisform.h"

#include <functional>
#include <memory>

class TmanovaForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    static constexpr ui::Description description{"MANOVA", "manova.html", {560, 360}};
    explicit TmanovaForm(QWidget* owner);

    // Fits the selection and shows its statistics with the constraints it
    // allows; changing the constraints shows the statistics again.
    void execute();
    void fillStringGrid();

    const multivariate::manova::Result& result() const { return m_result; }

    QSpinBox* constraintSpin = nullptr;
    ui::ReportView* HTMLText1 = nullptr;
    ui::ResultGrid* pairGrid = nullptr;
    QComboBox* pairwiseCombo = nullptr;

private:
    // The statistics of a fit with `constraints` constraints, their warnings
    // shown once each.
    static std::function<multivariate::manova::Result(const multivariate::manova::Fit&)> tested(int constraints);
    // The report and the table of a test's statistics.
    void showTest(multivariate::manova::Result r);

    std::shared_ptr<const numlib::Tmyarray> m_record;
    multivariate::manova::Fit m_fit;
    multivariate::manova::Result m_result;
};
