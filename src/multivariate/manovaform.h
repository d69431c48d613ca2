#pragma once
// The MANOVA window: "Summary" with the constraint count and the report,
// "Pairwise" with the table of pairwise Hotelling tests.

#include "multivariate/manova.h"
#include "numlib/records.h"
#include "ui/analysisform.h"

#include <memory>

class TmanovaForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    static constexpr ui::Description description{"MANOVA", "manova.html", {560, 360}};
    explicit TmanovaForm(QWidget* owner);

    void execute();
    // The statistics, the report and the table with the current constraints.
    void compute_p();
    void fillStringGrid();

    const multivariate::manova::Result& result() const { return m_result; }

    QSpinBox* constraintSpin = nullptr;
    ui::ReportView* HTMLText1 = nullptr;
    ui::ResultGrid* pairGrid = nullptr;
    QComboBox* pairwiseCombo = nullptr;

private:
    std::shared_ptr<const numlib::Tmyarray> m_record;
    multivariate::manova::Fit m_fit;
    multivariate::manova::Result m_result;
};
