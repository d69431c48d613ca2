#pragma once
// The "Polynomial fit" window: a polynomial of order 1 to 5 fitted to two
// selected columns, with its statistics, equation, residual grid and plot,
// and on request a bootstrap (a worker task) giving coefficient intervals and
// a band around the curve. Labels and Flip axes only redraw the fit last
// delivered, and stay usable while a bootstrap runs.

#include "model/curvefitkit.h"
#include "model/polynomial.h"
#include "ui/options.h"
#include "ui/widgetsfwd.h"

#include <memory>
#include <optional>

class TpolynomialForm : public model::CurveFitKit {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Polynomial fit", "ploynomial.html", {560, 420}};
    explicit TpolynomialForm(QWidget* owner);

    void execute();
    // Refits with the current order; with "95% confidence" the bootstrap
    // runs as a task and the results are shown when it ends. False when the
    // fit failed or was refused.
    bool compute();
    void columnsPlot() override;

    // The run last delivered.
    const model::polynomial::Result* result() const { return m_shown ? &m_shown->result : nullptr; }

    QSpinBox* orderSpin = nullptr;
    QCheckBox* confCheck = nullptr;
    QLabel* chi2Label = nullptr;
    QLabel* aiccLabel = nullptr;
    QLabel* r2Label = nullptr;
    QLabel* FLabel = nullptr;
    QLabel* pLabel = nullptr;
    ui::ReportView* stats_HTMLText = nullptr;

private:
    using Shown = model::ShownFit<model::polynomial::Result>;
    // The fit of the order chosen to the pairs `in`, with "95% confidence"
    // as a task holding the generators (its `run` options); nothing when
    // there are too few pairs for the order (the refusal shown).
    std::optional<Fitting<model::polynomial::Result>> fitting(const FitInput& in, ui::RunOptions& run);
    // Shows the fit held.
    void deliver();

    std::unique_ptr<Shown> m_shown;
    ui::BoundOptions<model::polynomial::Options> m_options{this};
};
