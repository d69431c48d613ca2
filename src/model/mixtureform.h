#pragma once
// The "Mixture analysis" window: one column's values fitted by a mixture of
// normal, exponential or Poisson components (five EM runs in a worker task),
// the histogram with the weighted component densities, the estimates and
// each value's assignment.

#include "graph/ui/plotwindow.h"
#include "model/mixture.h"
#include "ui/options.h"

#include <functional>
#include <memory>
#include <string>

class TmixtureForm : public graph::PlotWindow {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Mixture analysis", "mixture.html", {640, 480}};
    explicit TmixtureForm(QWidget* owner);
    ~TmixtureForm() override;

    // Fits the values of the selection (five EM runs in a task); they become
    // the window's with their fit.
    void execute();
    // Fits the values shown again with the model and group count of the
    // controls; false when refused.
    bool compute();
    void columnsPlot();
    void fillGrid();

    QComboBox* modelCombo = nullptr;
    QSpinBox* groupSpin = nullptr;
    QLabel* lhoodLabel = nullptr;
    QLabel* akaLabel = nullptr;
    QSpinBox* binsSpin = nullptr;
    QLineEdit* startEdit = nullptr;
    QLineEdit* endEdit = nullptr;
    QCheckBox* kdeCheck = nullptr;
    QCheckBox* flipCheck = nullptr;
    ui::ResultGrid* Grid2 = nullptr;

    // The values and the fit shown (null before the first success).
    const model::mixture::Fit* fit() const { return m_fit.get(); }
    const model::mixture::Data* data() const { return m_data.get(); }
    int plotCount() const { return m_plots; }

private:
    // What a fit runs on: the values read from the selection.
    struct Values {
        std::shared_ptr<const model::mixture::Data> data;
        std::string error;
    };
    using Fitting = std::function<model::mixture::Fit(const Values&, const base::ProgressCallback&)>;
    // The fit with the controls' model and group count.
    Fitting fitting() const;
    // The values and their fit become the window's together.
    void adopt(model::mixture::Fit f, const Values& in);
    // The typed edges taken (a refused one put back) and drawn when the start
    // lies below the end and either changed.
    void edgesChanged();

    std::shared_ptr<const model::mixture::Data> m_data;
    std::unique_ptr<model::mixture::Fit> m_fit;
    model::mixture::PlotOptions m_plot;
    int m_plots = 0;
    ui::BoundOptions<model::mixture::PlotOptions> m_edges{this};
};
