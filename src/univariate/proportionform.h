#pragma once
// The single proportion window: exact and normal intervals of a typed-in
// observed proportion and its test against a hypothetical proportion.

#include "ui/analysisform.h"
#include "ui/options.h"
#include "univariate/proportion.h"

class TproportionForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Single proportion", "proportion.html", {495, 275}};
    explicit TproportionForm(QWidget* owner);

    // Shows the window with an empty report.
    void execute();
    void tcomputeButtonClick();

    QLineEdit* obsEdit = nullptr;
    QLineEdit* nEdit = nullptr;
    QLineEdit* hypEdit = nullptr;
    QPushButton* tcomputeButton = nullptr;
    ui::ReportView* p_HTMLText = nullptr;

private:
    ui::BoundOptions<univariate::proportion::Options> m_options{this};
};
