#pragma once
// The "Sum-of-sinusoids fit" window: a constant plus one to eight partials
// fitted to two selected columns, with typed or searched periods. The fit
// runs as a worker task; the plot style only redraws the fit last delivered.

#include "model/curvefitkit.h"
#include "model/sinusoidal.h"
#include "ui/options.h"
#include "ui/widgetsfwd.h"

#include <array>
#include <functional>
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
    // Refits the data shown with the current options (periods read from the
    // edits unless searched) as a task. False when refused.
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
    // The periods typed for partials 1 to 8, each bound to its edit.
    struct TypedPeriods {
        double p1 = 1, p2 = 1, p3 = 1, p4 = 1, p5 = 1, p6 = 1, p7 = 1, p8 = 1;
    };
    static constexpr std::array<double TypedPeriods::*, model::sinusoidal::kMaxPartials> kTyped = {
        &TypedPeriods::p1, &TypedPeriods::p2, &TypedPeriods::p3, &TypedPeriods::p4,
        &TypedPeriods::p5, &TypedPeriods::p6, &TypedPeriods::p7, &TypedPeriods::p8};
    using Fit = std::function<model::sinusoidal::Result(const FitInput&, const base::ProgressCallback&)>;
    // The fit of `in` with the options of now: the data shown from the
    // periods typed (or the last ones when they are searched), new data
    // from periods spread over their range. Nothing when refused.
    std::optional<Fit> fitting(const FitInput& in, ui::RunOptions& run);
    // Shows a fit; new data reset the periods' edits first.
    void deliver(const FitInput& in, model::sinusoidal::Result result);

    model::sinusoidal::Periods m_pers{};
    std::unique_ptr<Shown> m_shown;
    ui::BoundOptions<model::sinusoidal::Options> m_options{this};
    ui::BoundOptions<TypedPeriods> m_periods{this};
};
