#pragma once
// The count ratio window: parametric and bootstrap 95 % intervals of the
// ratio (a + c) / (b + c) of three typed counts.

#include "ui/analysisform.h"
#include "ui/options.h"
#include "univariate/countratio.h"

class TcountratioForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Confidence interval on count ratio", "countratio.html", {456, 335}};
    explicit TcountratioForm(QWidget* owner);

    // Shows the window; nothing is computed until Compute.
    void execute();
    // Reads the counts and writes the report.
    void compute();

    QLineEdit* aEdit = nullptr;
    QLineEdit* bEdit = nullptr;
    QLineEdit* cEdit = nullptr;
    QPushButton* computeButton = nullptr;
    ui::ReportView* p_HTMLText = nullptr;

private:
    ui::BoundOptions<univariate::countratio::Options> m_options{this};
};
