#pragma once
// The Mann-Kendall window: the report of one execute; it keeps no data.

#include "ui/analysisform.h"

class TmannkendallForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Mann-Kendall trend test", "mannkendall.html", {420, 260}};
    explicit TmannkendallForm(QWidget* owner);

    // Fetches, checks and tests the selection and shows the report.
    void execute();

    ui::ReportView* HTMLText1 = nullptr;
};
