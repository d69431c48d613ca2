#pragma once
// The Mantel test window: an index for each of the two or three stacked
// blocks of the selection and the permutation count; execute only loads the
// blocks, Compute runs the test as one worker task.

#include "multivariate/mantel.h"
#include "ui/analysisform.h"
#include "ui/options.h"

#include <array>

class TmantelForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Mantel test", "manteltest.html", {560, 360}};
    explicit TmantelForm(QWidget* owner);

    // Loads the blocks of the selection and shows the window.
    void execute();
    // The test on the blocks held with the current indices; nothing while one runs.
    void compute();

    const multivariate::mantel::Result& result() const { return m_result; }

    QComboBox* corrCombo1 = nullptr;
    QComboBox* corrCombo2 = nullptr;
    QComboBox* corrCombo3 = nullptr;
    QLineEdit* NEdit = nullptr;
    QPushButton* recomputeButton = nullptr;
    ui::ReportView* HTMLText1 = nullptr;

private:
    QLabel* m_label3 = nullptr;
    multivariate::mantel::Input m_input;
    multivariate::mantel::Result m_result;
    ui::BoundOptions<multivariate::mantel::Options> m_options{this};
};
