#pragma once
// The REDFIT window: loads a series on execute, computes the red-noise
// spectrum with its significance levels on Compute, and shows the plot with
// the lines chosen in "Significance lines" and the table of all spectra.

#include "timeseries/plotframekit.h"
#include "timeseries/redfit.h"
#include "ui/options.h"

#include <array>
#include <memory>

class TredfitForm : public timeseries::plotframekit::Frame {
    Q_OBJECT
public:
    static constexpr ui::Description description{"REDFIT spectral analysis", "redfit.html", {680, 520}};
    explicit TredfitForm(QWidget* owner);
    ~TredfitForm() override;

    // Loads and checks the selection and shows the window; computes nothing.
    // A refused selection keeps the series loaded before.
    void execute();
    // One computation with the current settings; nothing while one runs.
    void compute();
    // The plot from the last stored result.
    void columnsPlot();
    // The table from the last stored result.
    void fillGrid();

    const timeseries::redfit::Input* series() const { return m_input.get(); }
    const timeseries::redfit::Result* result() const { return m_result.get(); }

private:
    void showResult(timeseries::redfit::Result result);

    QComboBox* winCombo = nullptr;
    QSpinBox* ofacSpinBox = nullptr;
    QSpinBox* segSpinBox = nullptr;
    QCheckBox* monteCheck = nullptr;
    QPushButton* computeButton = nullptr;
    ui::Expander* Expander1 = nullptr;
    QCheckBox* AR1Check = nullptr;
    // The chi2 lines at 80, 90, 95, 99% and at the critical level; the
    // Monte Carlo lines at 80, 90, 95 and 99%.
    std::array<QCheckBox*, 5> chiChecks{};
    std::array<QCheckBox*, 4> mcChecks{};
    QLabel* tauLabel = nullptr;
    QLabel* bwLabel = nullptr;
    QLabel* alLabel = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* runsLabel = nullptr;
    QLabel* runsintLabel = nullptr;

    ui::BoundOptions<timeseries::redfit::Options> m_options{this};
    std::shared_ptr<const timeseries::redfit::Input> m_input;
    std::shared_ptr<const timeseries::redfit::Result> m_result;
};
