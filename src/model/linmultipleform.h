#pragma once
// The "Multiple linear regression (1 dependent, n independent)" window: the
// first selected column on the others, with its report and coefficient grid.

#include "model/linmultiple.h"
#include "numlib/records.h"
#include "ui/analysisform.h"

class TlinmultipleForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    static constexpr ui::Description description{
        "Multiple linear regression (1 dependent, n independent)", "linearmod-1dep.html", {541, 449}};
    explicit TlinmultipleForm(QWidget* owner);

    // Fetches, checks and fits the selection; a refused or failed run leaves
    // the window as it was.
    void execute();

    ui::ReportView* stat_HTMLText = nullptr;
    ui::ResultGrid* Grid1 = nullptr;
};
