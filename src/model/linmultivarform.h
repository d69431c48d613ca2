#pragma once
// The "Multivariate linear regression (1 independent, n dependent)" window:
// every dependent column on x with the MANOVA report, the plot of one
// variate with its line, and the grid of lines, residuals or predictions.

#include "graph/ui/plotwindow.h"
#include "model/linmultivar.h"
#include "model/linmultivarviews.h"
#include "numlib/records.h"

#include <memory>

class TlinmultivarForm : public graph::PlotWindow {
    Q_OBJECT
public:
    static constexpr ui::Description description{
        "Multivariate linear regression (1 independent, n dependent)", "linearmod-1indep.html", {547, 449}};
    explicit TlinmultivarForm(QWidget* owner);
    ~TlinmultivarForm() override;

    void execute();
    void columnsPlot();
    void fillTable();
    QComboBox* varCombo = nullptr;
    QCheckBox* labelsCheck = nullptr;
    QLabel *slopeLabel = nullptr, *intLabel = nullptr, *erraLabel = nullptr, *errbLabel = nullptr, *rLabel = nullptr,
           *pLabel = nullptr;
    ui::ReportView* stat_HTMLText = nullptr;
    QComboBox* gridCombo = nullptr;

private:
    // The selection with its filled copy and the result, kept together.
    struct Shown {
        numlib::TmyarrayP orgarr;
        TarrayDD arr;
        model::linmultivar::Result result;
    };
    std::unique_ptr<Shown> m_shown;
    model::linmultivarviews::VariatePage m_page;
};
