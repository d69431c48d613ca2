#pragma once
// "Confidence interval on stratigraphic range": two tabs of typed-in numbers
// (Strauss-Sadler, Solow), each with its Compute button and report. Reads
// nothing from the spreadsheet.

#include "stratigraphy/rangeconf.h"
#include "ui/options.h"
#include "ui/analysisform.h"

class TrangeconfForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    static constexpr ui::Description description{
        "Confidence interval on stratigraphic range", "rangeconf.html", {377, 546}};
    explicit TrangeconfForm(QWidget* owner);
    ~TrangeconfForm() override;

    // Shows the window; nothing is fetched.
    void execute();
    void computeButtonClick();
    void computeButton2Click();

    QWidget* straussTabItem = nullptr;
    QWidget* solowTabItem = nullptr;
    QLineEdit* NEdit = nullptr;
    QLineEdit* x1Edit = nullptr;
    QLineEdit* x2Edit = nullptr;
    QPushButton* computeButton = nullptr;
    ui::ReportView* p_HTMLText = nullptr;
    QLineEdit* sx1Edit = nullptr;
    QLineEdit* sx2Edit = nullptr;
    QLineEdit* sxnm1Edit = nullptr;
    QLineEdit* sxnEdit = nullptr;
    QPushButton* computeButton2 = nullptr;
    ui::ReportView* p_HTMLText2 = nullptr;

private:
    ui::BoundOptions<stratigraphy::rangeconf::Strauss> m_strauss{this};
    ui::BoundOptions<stratigraphy::rangeconf::Solow> m_solow{this};
};
