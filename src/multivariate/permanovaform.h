#pragma once
// The one-way PERMANOVA window: the report with the permutation count, the
// index and the repeated-measures option, and the table of pairwise tests.

#include "multivariate/permanova.h"
#include "numlib/records.h"
#include "ui/analysisform.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace ui {
class ReportView;
class ResultGrid;
}

class TpermanovaForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    explicit TpermanovaForm(QWidget* owner);
    ~TpermanovaForm() override;

    // Fetches and checks the selection, shows the window and computes.
    void execute();
    // The whole test on the selection held; nothing while one runs.
    void compute();
    void fillstringgrid();

    const multivariate::permanova::Result& result() const { return m_result; }

private:
    void show(multivariate::permanova::Result result, std::shared_ptr<numlib::Tmyarray> record);

    QLineEdit* NEdit = nullptr;
    QComboBox* corrCombo = nullptr;
    QPushButton* recomputeButton = nullptr;
    QCheckBox* repmeasCheck = nullptr;
    ui::ReportView* HTMLText1 = nullptr;
    ui::ResultGrid* pairGrid = nullptr;
    QComboBox* pairwiseCombo = nullptr;

    std::shared_ptr<numlib::Tmyarray> m_fetched;  // the selection of the next computation
    std::shared_ptr<numlib::Tmyarray> m_record;   // the selection of the result shown
    multivariate::permanova::Result m_result;
};
