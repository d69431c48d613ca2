#pragma once
// The two-way repeated-measures ANOVA window: the ANOVA table and the graph of
// cell means of a long-form selection (A, B and subject group columns, one
// data column).

#include "ui/analysisform.h"
#include "univariate/twowayrepmeas.h"

#include <optional>

namespace univariate {
class MeansPlot;
}

class TtwowayrepmeasForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Two-way repeated measures ANOVA", "twowayrepmeas.html", {541, 409}};
    explicit TtwowayrepmeasForm(QWidget* owner);

    void execute();
    void columnsPlot();

    const univariate::twowayrepmeas::Input* data() const { return m_input ? &*m_input : nullptr; }
    const univariate::twowayrepmeas::Result* result() const { return m_result ? &*m_result : nullptr; }
    univariate::MeansPlot* meansPlot() const { return m_plot; }

    ui::ReportView* anova_HTMLText = nullptr;

private:
    univariate::MeansPlot* m_plot = nullptr;
    std::optional<univariate::twowayrepmeas::Input> m_input;
    std::optional<univariate::twowayrepmeas::Result> m_result;
};
