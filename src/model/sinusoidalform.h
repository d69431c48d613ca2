#pragma once
// The "Sum-of-sinusoids fit" window: a constant plus one to eight partials
// fitted to two selected columns, with typed or searched periods. The fit
// runs as a worker task; the plot style only redraws the fit last delivered.

#include "model/curvefitkit.h"
#include "model/sinusoidal.h"
#include "ui/widgetsfwd.h"

#include <array>
#include <memory>
#include <optional>

class TsinusoidalForm : public model::CurveFitKit {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Sum-of-sinusoids fit", "sinusoidal.html", {700, 500}};
    explicit TsinusoidalForm(QWidget* owner);

    // Takes the selection, resets the periods to R/m, fits, and shows the
    // window when the fit succeeds.
    void execute();
    // Fits with the current options (periods read from the edits unless
    // searched) as a task. False when refused.
    bool compute();
    void columnsPlot() override;
    // Shows the rows of the partials in use.
    void enablePartials();

    const model::sinusoidal::Result* result() const { return m_shown ? &m_shown->result : nullptr; }

    QComboBox* plotCombo = nullptr;
    QComboBox* phaseCombo = nullptr;
    QCheckBox* periodCheck = nullptr;
    QComboBox* nCombo = nullptr;
    QPushButton* Button1 = nullptr;
    std::array<QLineEdit*, 9> edits{};  // Edit1..Edit8 in [1..8]
    std::array<QLabel*, 9> aLabels{};   // a1Label..a8Label
    std::array<QLabel*, 9> pLabels{};   // p1Label..p8Label
    std::array<QLabel*, 9> rowLabels{}; // "1".."8"
    QLabel* constLabel = nullptr;
    QLabel* chi2Label = nullptr;
    QLabel* akaikeLabel = nullptr;
    QLabel* r2Label = nullptr;
    QLabel* pLabel = nullptr;

private:
    using Shown = model::ShownFit<model::sinusoidal::Result>;
    // The options the combos and the check box say.
    model::sinusoidal::Options options() const;
    // Fits what `source` gives with the options `o` from the periods `pers`
    // (none: from periods spread over the new selection's range).
    template <typename Source>
    bool fitFrom(Source source, const model::sinusoidal::Options& o, std::optional<model::sinusoidal::Periods> pers);
    // A fit's failure is told; a fit is shown, its data (new when `fresh`)
    // becoming the window's.
    void deliver(const FitInput& in, bool fresh, model::sinusoidal::Result result);

    model::sinusoidal::Periods m_pers{};
    std::unique_ptr<Shown> m_shown;
};
