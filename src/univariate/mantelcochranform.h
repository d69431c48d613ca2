#pragma once
// The "Mantel-Cochran-Haenszel test" window: strata of 2 x 2 tables stacked in
// two columns; computes at once and shows a three-line report.

#include "ui/analysisform.h"

class TmantelcochranForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Mantel-Cochran-Haenszel test", "mantelcochran.html", {410, 185}};
    explicit TmantelcochranForm(QWidget* owner);

    // Fetches, checks, computes, writes the report and shows the window.
    void execute();

    ui::ReportView* HTMLText1 = nullptr;
};
