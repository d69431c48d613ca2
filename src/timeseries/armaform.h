#pragma once
// The ARMA window: an exact maximum-likelihood fit to a range of one column,
// its residuals and coefficients, and the estimate of an intervention after
// or before the range.

#include "timeseries/plotframekit.h"
#include "timeseries/arma.h"

#include <functional>
#include <memory>

class TarmaForm : public timeseries::plotframekit::Frame {
    Q_OBJECT
public:
    explicit TarmaForm(QWidget* owner);
    ~TarmaForm() override;

    // Fetches the column (up to its last valid cell) and analyses it whole.
    void execute();
    // The fit and the intervention search on a worker.
    void compute();
    void columnsPlot();
    void fillTables();

    const timeseries::arma::Analysis* analysis() const { return m_result.get(); }
    std::int32_t firstSample() const { return m_first; }
    std::int32_t lastSample() const { return m_last; }

private:
    // The range end typed in `edit` into `end` when `accept` takes it, else
    // "Invalid value" and `fallback` in both; then a new fit.
    void rangeEdited(QLineEdit* edit, std::int32_t& end, std::int32_t fallback,
                     const std::function<bool(std::int32_t)>& accept);

    QSpinBox* pSpin = nullptr;
    QSpinBox* qSpin = nullptr;
    QLabel* lhoodLabel = nullptr;
    QLabel* akaLabel = nullptr;
    QCheckBox* dataCheck = nullptr;
    QCheckBox* residualCheck = nullptr;
    QLineEdit* firstNedit = nullptr;
    QLineEdit* lastNEdit = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QLabel* magLabel = nullptr;
    QLabel* errLabel = nullptr;
    QLabel* deltaLabel = nullptr;
    QCheckBox* interventCheck = nullptr;
    ui::ResultGrid* Grid2 = nullptr;
    ui::ResultGrid* Grid3 = nullptr;

    std::shared_ptr<const TarrayE> m_dat;
    std::int32_t m_n = 0;
    std::int32_t m_first = 1;
    std::int32_t m_last = 0;
    std::shared_ptr<const timeseries::arma::Analysis> m_result;
};
