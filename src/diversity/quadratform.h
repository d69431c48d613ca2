#pragma once
// The quadrat richness window: one report of the richness estimators of the
// selected samples and of their bootstrap replicates.

#include "diversity/quadrat.h"
#include "numlib/records.h"
#include "ui/analysisform.h"

class TquadratForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Quadrat richness", "quadratrichness.html", {480, 360}};
    explicit TquadratForm(QWidget* owner);

    void execute();

    ui::ReportView* HTMLText1 = nullptr;

private:
    numlib::TmyarrayP arr; // the selection of the last accepted execute
};
