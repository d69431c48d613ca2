#pragma once
// The outlier tests window: Grubbs' and Dixon's tests of the most extreme
// value (tab "Single outlier") and the generalized ESD procedure (tab
// "Multiple outliers"). Runs on the GUI thread: the Dixon simulation takes a
// fraction of a second. Copy always takes the report.

#include "numlib/records.h"
#include "ui/analysisform.h"
#include "univariate/outlier.h"

class ToutlierForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Outlier tests", "outliers.html", {520, 420}};
    explicit ToutlierForm(QWidget* owner);

    // Fetches one column, checks it, computes both tabs and shows the window.
    void execute();

    const numlib::Tcolumns* tested() const { return columns.get(); }

    ui::ReportView* HTMLText1 = nullptr;
    ui::ResultGrid* Grid1 = nullptr;
    QLabel* Label1 = nullptr;

private:
    // The second tab's grid, rows of significant steps coloured.
    void fillMultiple(const univariate::outlier::Result& result);

    numlib::TcolumnsP columns;
};
