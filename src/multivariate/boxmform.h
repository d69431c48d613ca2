#pragma once
// The Box's M window: one report; the test with its Monte Carlo replicates is
// one worker task holding the shared generator.

#include "multivariate/boxm.h"
#include "ui/analysisform.h"

class TboxmForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    explicit TboxmForm(QWidget* owner);

    void execute();

    const multivariate::boxm::Result& result() const { return m_result; }

    ui::ReportView* HTMLText1 = nullptr;

private:
    multivariate::boxm::Result m_result;
};
