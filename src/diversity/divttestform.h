#pragma once
// The diversity t tests window: one report comparing the Shannon H and the
// Simpson D of two columns of counts.

#include "ui/analysisform.h"

class TdivttestForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    explicit TdivttestForm(QWidget* owner);

    // Fetches the two columns, checks, computes and shows the report.
    void execute();

    ui::ReportView* HTMLText1 = nullptr;
};
