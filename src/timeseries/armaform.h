#pragma once
// The ARMA window: an exact maximum-likelihood fit to a range of one column,
// its residuals and coefficients, and the estimate of an intervention after
// or before the range.

#include "timeseries/plotframekit.h"
#include "timeseries/arma.h"

#include <functional>
#include <memory>
#include <string>

class TarmaForm : public timeseries::plotframekit::Frame {
    Q_OBJECT
public:
    static constexpr ui::Description description{"ARMA models", "arma.html", {700, 520}};
    explicit TarmaForm(QWidget* owner);
    ~TarmaForm() override;

    // Fetches the column (up to its last valid cell) and analyses it whole.
    void execute();
    // The fit and the intervention search on a worker.
    void compute();
    void columnsPlot();
    void fillTables();

    const timeseries::arma::Analysis* analysis() const { return m_result.get(); }
    std::int32_t firstSample() const { return m_job ? m_job->options.first : 1; }
    std::int32_t lastSample() const { return m_job ? m_job->options.last : 0; }

private:
    // A fit's input: the series (to its last valid cell), its length and the
    // options with the analysed range.
    struct Job {
        std::shared_ptr<const TarrayE> dat;
        std::int32_t n = 0;
        timeseries::arma::Options options;
        std::string error;
    };
    // The controls' options with the range first..last.
    timeseries::arma::Options options(std::int32_t first, std::int32_t last) const;
    // Why `job` can not be fitted (empty: it can): a range of fewer than 4
    // values or outside the series, a middle range, p = q = 0.
    static std::string refusal(const Job& job);
    void showOptions(const timeseries::arma::Options& o);
    std::function<timeseries::arma::Analysis(const Job&, const base::ProgressCallback&)> analysing();
    std::function<void(timeseries::arma::Analysis, const Job&)> adopting();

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

    // The fit shown and its input (null before the first success).
    std::shared_ptr<const Job> m_job;
    std::shared_ptr<const timeseries::arma::Analysis> m_result;
};
