#pragma once
// The window of the F and t tests from typed-in means, variances and sizes.

#include "ui/analysisform.h"
#include "ui/options.h"
#include "univariate/Fandt.h"

class TFandtForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    static constexpr ui::Description description{"F and t tests from entered parameters", "fandttest.html", {388, 363}};
    explicit TFandtForm(QWidget* owner);

    // Shows the window; it reads nothing from the sheet.
    void execute();
    void computeButtonClick();

    QLineEdit* mean1Edit = nullptr;
    QLineEdit* var1Edit = nullptr;
    QLineEdit* N1Edit = nullptr;
    QLineEdit* mean2Edit = nullptr;
    QLineEdit* var2Edit = nullptr;
    QLineEdit* N2Edit = nullptr;
    QPushButton* computeButton = nullptr;
    ui::ReportView* p_HTMLText = nullptr;

private:
    ui::BoundOptions<univariate::fandt::Options> m_options{this};
};
