#pragma once
// The "Smoothing spline" window: a cubic smoothing spline through x-y data
// with per-point standard deviations, its factor typed or cross-validated,
// values at extra x, and a Monte Carlo bootstrap of curve, values and
// differences. Optimizing and the bootstrap run as worker tasks; the check
// boxes only redraw what was last delivered.

#include "model/curvefitkit.h"
#include "model/smoothspline.h"
#include "ui/options.h"
#include "ui/widgetsfwd.h"

#include <memory>
#include <string>

class TdeboorForm : public model::CurveFitKit {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Smoothing spline", "smoothspline.html", {580, 440}};
    explicit TdeboorForm(QWidget* owner);

    // Takes and checks the selection, resets the factor to 1, fits and shows
    // the window.
    void execute();
    // Fits with the factor typed and shows the fit.
    void compute();
    // Cross-validates the factor (a task), writes it and fits.
    void crossvalidate();
    // Runs the bootstrap (a task), then fits.
    void bootstrap();
    void columnsPlot() override;

    const model::smoothspline::Fit* fit() const { return m_state.fit.get(); }
    const model::smoothspline::Boot* boot() const { return m_state.boot.get(); }
    double smoothFact() const { return m_state.sf; }

    QLineEdit* smoothEdit = nullptr;
    QPushButton* computeButton = nullptr;
    QPushButton* crossvalButton = nullptr;
    QCheckBox* monotoneCheck = nullptr;
    QPushButton* bootstrapButton = nullptr;
    QCheckBox* confCheck = nullptr;
    QCheckBox* pointsCheck = nullptr;
    QCheckBox* errorbarCheck = nullptr;
    ui::ResultGrid* Grid2 = nullptr;

private:
    // What the window shows: the data, the factor, the fit at that factor
    // and the bootstrap bands (null before a bootstrap). Every run computes
    // a whole new state from the one shown; error set: the run failed.
    struct State {
        std::shared_ptr<const model::smoothspline::Data> data;
        double sf = 1.0;
        std::shared_ptr<const model::smoothspline::Fit> fit;
        std::shared_ptr<const model::smoothspline::Boot> boot;
        std::string error;
    };
    // `s` with the fit at its factor (the fit's error its own).
    static State fitted(State s);
    void adopt(State s);
    void fillGrid();

    State m_state;
    ui::BoundOptions<model::smoothspline::Options> m_options{this};
};
