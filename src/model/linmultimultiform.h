#pragma once
// The "Multivariate multiple linear regression" window: the number of
// dependent columns is asked for, the overall MANOVA stands in labels above
// the grid of tests and coefficients.

#include "model/linmultimulti.h"
#include "ui/analysisform.h"

class TlinmultimultiForm : public ui::AnalysisForm {
    Q_OBJECT
public:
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
};
