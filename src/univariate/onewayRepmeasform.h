#pragma once
// The several-sample repeated measures window: the repeated-measures ANOVA
// and Tukey's pairwise grid, the Friedman test and the pairwise Wilcoxon grid
// of a subjects-by-treatments selection, computed in one worker task.

#include "ui/analysisform.h"
#include "univariate/onewayRepmeas.h"

#include <optional>

class TonewayrepmeasForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    static constexpr ui::Description description{
        "Several-sample repeated measures tests", "onewayrepmeas.html", {600, 409}};
    explicit TonewayrepmeasForm(QWidget* owner);

    // Reads and checks the selection, shows the window and starts the run.
    void execute();
    // Writes the Wilcoxon grid's cells in the combo's mode; recomputes nothing.
    void fillWilcox();

    const univariate::onewayrepmeas::Result* result() const { return m_result ? &*m_result : nullptr; }

    ui::ReportView* anova_HTMLText = nullptr;
    ui::ResultGrid* Grid1 = nullptr;
    QLabel* Label8 = nullptr;
    ui::ReportView* friedman_HTMLText = nullptr;
    ui::ResultGrid* Grid2 = nullptr;
    QComboBox* mannwhitCombo = nullptr;

private:
    void deliver(univariate::onewayrepmeas::Result r);

    std::optional<univariate::onewayrepmeas::Result> m_result;
};
