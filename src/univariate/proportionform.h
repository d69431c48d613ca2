#pragma once
// The single proportion window: exact and normal intervals of a typed-in
// observed proportion and its test against a hypothetical proportion.

#include "ui/analysisform.h"
#include "univariate/proportion.h"

#include <optional>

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
    // Observed, hypothetical, then N; the first bad one's error line goes in the report.
    std::optional<univariate::proportion::Options> readOptions();
};
