#pragma once
// The ARMA window: an exact maximum-likelihood fit to a range of one column,
// its residuals and coefficients, and the estimate of an intervention after
// or before the range.

#include "timeseries/plotframekit.h"
#include "timeseries/arma.h"
#include "ui/options.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class TarmaForm : public timeseries::plotframekit::Frame {
    Q_OBJECT
public:
    static constexpr ui::Description description{"ARMA models", "arma.html", {700, 520}};
    explicit TarmaForm(QWidget* owner);
    ~TarmaForm() override;

    // Fetches the column (up to its last valid cell) and analyses it whole;
    // a changed option analyses the series held again.
    void execute();
    // The series held analysed again with the options of now, on a worker;
    // nothing when they are those of the fit shown.
    void compute();
    void columnsPlot();
    void fillTables();

    const timeseries::arma::Analysis* analysis() const { return m_result.get(); }
    std::int32_t firstSample() const { return m_result ? m_result->options.first : 1; }
    std::int32_t lastSample() const { return m_result ? m_result->options.last : 0; }

private:
    // The series a fit works on (to its last valid cell) and its length.
    struct Series {
        std::shared_ptr<const TarrayE> dat;
        std::int32_t n = 0;
        std::string error;
    };
    using Analysing = std::function<timeseries::arma::Analysis(const Series&, const base::ProgressCallback&)>;
    // The fit of `series`: a new series whole with the controls' orders and
    // model; the series shown with the options of now, nothing when they are
    // those shown or refused (the controls then show the fit again).
    std::optional<Analysing> analysing(const Series& series);
    void showOptions(const timeseries::arma::Options& o);
    // The series, its options and their fit become the window's together.
    void adopt(timeseries::arma::Analysis analysis, const Series& series);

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

    ui::BoundOptions<timeseries::arma::Options> m_options{this};
    // The fit shown and its series (null before the first success).
    std::shared_ptr<const Series> m_series;
    std::shared_ptr<const timeseries::arma::Analysis> m_result;
};
