#pragma once
// The SIMPER window: the two groups (or all pooled), the measure and
// Recompute above the overall average dissimilarity and the table of taxa.

#include "multivariate/simper.h"
#include "numlib/records.h"
#include "ui/analysisform.h"

#include <memory>

class TsimperForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    explicit TsimperForm(QWidget* owner);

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
    std::shared_ptr<const numlib::Tmyarray> m_record;
};
