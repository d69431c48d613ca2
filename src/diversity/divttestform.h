#pragma once
// The diversity t tests window: one report comparing the Shannon H and the
// Simpson D of two columns of counts.

#include "ui/analysisform.h"

class TdivttestForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Diversity t tests", "diversityttest.html", {520, 400}};
    explicit TdivttestForm(QWidget* owner);

    // Fetches the two columns, checks, computes and shows the report.
    void execute();

    ui::ReportView* HTMLText1 = nullptr;
};
