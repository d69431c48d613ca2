#pragma once
// The "Multivariate multiple linear regression" window: the number of
// dependent columns is asked for, the overall MANOVA stands in labels above
// the grid of tests and coefficients.

#include "model/linmultimulti.h"
#include "ui/analysisform.h"

class TlinmultimultiForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    static constexpr ui::Description description{
        "Multivariate multiple linear regression", "linearmod-multimulti.html", {574, 520}};
    explicit TlinmultimultiForm(QWidget* owner);

    // Fetches the selection, asks for the dependent columns, checks and fits;
    // anything refused or cancelled leaves the window as it was.
    void execute();

    QLabel* lambdaLabel = nullptr;
    QLabel* FLabel = nullptr;
    QLabel* df1Label = nullptr;
    QLabel* df2Label = nullptr;
    QLabel* pregLabel = nullptr;
    ui::ResultGrid* Grid1 = nullptr;

private:
    // Widens the window, within the screen, to show every column of Grid1.
    void widenToColumns();
};
