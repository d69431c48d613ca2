#pragma once
// The "Risk/odds" window: risk difference, risk ratio and odds ratio of a
// 2 x 2 table; computes at once and shows one report.

#include "ui/analysisform.h"

class TriskoddsForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Risk/odds", "riskodds.html", {430, 377}};
    explicit TriskoddsForm(QWidget* owner);

    // Fetches, checks, computes, writes the report and shows the window.
    void execute();

    ui::ReportView* HTMLText1 = nullptr;
};
