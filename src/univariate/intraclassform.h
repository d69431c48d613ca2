#pragma once
// The window of the intraclass correlations of a cases-by-raters selection: one report, no options; it keeps no data between runs.

#include "ui/analysisform.h"

class TintraclassForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Intraclass correlation", "intraclass.html", {541, 295}};
    explicit TintraclassForm(QWidget* owner);

    // Reads the selection, computes and shows the report; a refused selection
    // leaves the window as it was.
    void execute();

    ui::ReportView* anova_HTMLText = nullptr;
};
