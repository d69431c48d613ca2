#pragma once
// The two-way PERMANOVA window: the permutation count, the index and
// Recompute above the report; each computation is one worker task.

#include "multivariate/twowaypermanova.h"
#include "numlib/records.h"
#include "ui/analysisform.h"

#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace ui {
class ReportView;
}

class TtwowaypermanovaForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    explicit TtwowaypermanovaForm(QWidget* owner);

    void execute();
    // The test on the selection held; nothing while one runs.
    void compute();

    QLineEdit* NEdit = nullptr;
    QPushButton* recomputeButton = nullptr;
    QComboBox* corrCombo = nullptr;
    ui::ReportView* HTMLText1 = nullptr;

private:
    std::shared_ptr<const numlib::Tmyarray> m_record;
};
