#pragma once
// The paired Hotelling window: one report; the test with its exact sign
// patterns is one worker task.

#include "multivariate/pairhotel.h"
#include "ui/analysisform.h"

class TpairhotelForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    explicit TpairhotelForm(QWidget* owner);

    void execute();

    const multivariate::pairhotel::Result& result() const { return m_result; }

    ui::ReportView* HTMLText1 = nullptr;

private:
    multivariate::pairhotel::Result m_result;
};
