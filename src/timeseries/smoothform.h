#pragma once
// The simple smoothers window: one column smoothed by the chosen filter,
// drawn over the original values and listed; every option change recomputes.

#include "timeseries/plotframekit.h"
#include "timeseries/smooth.h"

#include <memory>

class TsmoothForm : public timeseries::plotframekit::Frame {
    Q_OBJECT
public:
    explicit TsmoothForm(QWidget* owner);
    ~TsmoothForm() override;

    // Fetches the column, proposes Points and Lambda, computes and shows.
    void execute();
    // The selected filter with the current options on a worker.
    void compute();
    void columnsPlot();
    void fillGrid();

    const TarrayE& smoothed() const { return *m_vecout; }
    double lambda() const { return m_lambda; }

private:
    void lambdaEditChange();
    void enableControls();

    QComboBox* filtertypeCombo = nullptr;
    QLabel* avnLabel = nullptr;
    QSpinBox* avnSpin = nullptr;
    QLabel* searchLabel = nullptr;
    QSpinBox* searchSpin = nullptr;
    QLabel* alphaLabel = nullptr;
    QDoubleSpinBox* alphaSpin = nullptr;
    QLabel* lambdaLabel = nullptr;
    QLineEdit* lambdaEdit = nullptr;
    QCheckBox* origCheck = nullptr;
    QCheckBox* flipCheck = nullptr;

    std::int32_t m_n = 0;
    double m_lambda = 1.0;
    std::shared_ptr<const TarrayE> m_vec;
    std::shared_ptr<const TarrayE> m_vecout;
};
