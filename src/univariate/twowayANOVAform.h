#pragma once
// The two-way ANOVA window: the ANOVA table of the model chosen in the bottom
// panel, the graph of cell means and the Tukey post hoc grid. The model and
// post hoc combos recompute from the data held; the graph's own controls
// only redraw.

#include "univariate/twowayANOVA.h"
#include "univariate/twowaymeansform.h"

#include <memory>
#include <optional>
#include <string>

class TtwowayANOVAForm : public univariate::TwoWayMeansForm {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Two-way ANOVA", "twowayanova.html", {541, 409}};
    explicit TtwowayANOVAForm(QWidget* owner);

    void execute();
    // Recomputes from the data held and shows the report and grid; false
    // (after the message) when the computation fails, everything kept.
    bool twoAnova();

    const univariate::twowayanova::Input* data() const { return m_input.get(); }
    const univariate::twowayanova::Result* result() const { return m_result ? &*m_result : nullptr; }

    ui::ResultGrid* Grid2 = nullptr;
    QComboBox* anovaCombo = nullptr;
    QComboBox* posthocCombo = nullptr;

private:
    // The data a run works on, with the selection's refusal.
    struct Data {
        std::shared_ptr<const univariate::twowayanova::Input> input;
        std::string error;
    };
    std::shared_ptr<const univariate::twowayanova::Input> m_input;
    std::optional<univariate::twowayanova::Result> m_result;
};
