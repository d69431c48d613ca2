#pragma once
// The runs test window: the report for the chosen preprocessing, recomputed
// when another is chosen.

#include "base/arrays.h"
#include "ui/analysisform.h"

#include <memory>
#include <string>
#include <vector>

class TrunsForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Runs test", "runstest.html", {420, 380}};
    explicit TrunsForm(QWidget* owner);

    // Fetches and checks the selection, shows the window and computes; a
    // refused selection keeps the series and report shown before.
    void execute();
    // The test of the loaded series again, with the chosen preprocessing.
    void compute();

    // The loaded values, from index 0.
    const std::vector<double>* series() const { return m_values.get(); }

    ui::ReportView* HTMLText1 = nullptr;

private:
    QRadioButton* noneRadio = nullptr;
    QRadioButton* meanRadio = nullptr;
    QRadioButton* diffRadio = nullptr;
    // The series a run works on, with the selection's refusal.
    struct Series {
        std::shared_ptr<const std::vector<double>> values;
        std::string error;
    };
    std::shared_ptr<const std::vector<double>> m_values;
};
