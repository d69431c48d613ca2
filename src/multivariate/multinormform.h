#pragma once
// The multivariate normality window: the "Within-groups" option above the
// report; each computation is one worker task.

#include "multivariate/multinorm.h"
#include "ui/analysisform.h"

#include <string>

class TmultinormForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Multivariate normality tests", "multinorm.html", {520, 340}};
    explicit TmultinormForm(QWidget* owner);

    // Fetches and checks the selection and runs the tests; a refused
    // selection or a failed run leaves the window as it was.
    void execute();
    // The tests on the selection held; nothing before execute or while one runs.
    void compute();

    const multivariate::multinorm::Result& result() const { return m_result; }

    QCheckBox* groupCheck = nullptr;
    ui::ReportView* HTMLText = nullptr;

private:
    // A run's selection: its groups and the tests' input; `error` refuses it.
    struct Selected {
        int groups = 0;
        multivariate::multinorm::Input input;
        std::string error;
    };

    multivariate::multinorm::Result m_result;
};
