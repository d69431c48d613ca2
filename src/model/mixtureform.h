#pragma once
// The "Mixture analysis" window: one column's values fitted by a mixture of
// normal, exponential or Poisson components (five EM runs in a worker task),
// the histogram with the weighted component densities, the estimates and
// each value's assignment.

#include "graph/ui/plotwindow.h"
#include "model/mixture.h"

#include <functional>
#include <memory>
#include <string>

class TmixtureForm : public graph::PlotWindow {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Mixture analysis", "mixture.html", {640, 480}};
    explicit TmixtureForm(QWidget* owner);
    ~TmixtureForm() override;

    void execute();
    // Starts the five EM runs with the model and group count of the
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
    // A fit's input: the values and the controls' model and group count.
    struct Job {
        std::shared_ptr<const model::mixture::Data> data;
        std::int32_t groups = 0;
        model::mixture::Distribution model = model::mixture::Distribution::normal;
        std::string error;
    };
    Job job(std::shared_ptr<const model::mixture::Data> data, std::string error) const;
    std::function<model::mixture::Fit(const Job&, const base::ProgressCallback&)> fitting();
    std::function<void(model::mixture::Fit, const Job&)> adopting();

    std::shared_ptr<const model::mixture::Data> m_data;
    std::unique_ptr<model::mixture::Fit> m_fit;
    model::mixture::PlotOptions m_plot;
    int m_plots = 0;
};
