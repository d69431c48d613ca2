#pragma once
// The autocorrelation window: the functions of all selected columns in one
// plot ("Plot") and one table ("Numbers"); computed on the GUI thread.

#include "timeseries/autocorr.h"
#include "timeseries/correlogramkit.h"

#include <optional>

class TautocorrForm : public timeseries::correlogramkit::LagPlotFrame {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Autocorrelation", "autocorr.html", {640, 480}};
    explicit TautocorrForm(QWidget* owner);

    void execute();
    void columnsPlot() override;
    void fillTable() override;

    const std::optional<timeseries::autocorr::Result>& result() const { return m_result; }

private:
    std::optional<timeseries::autocorr::Result> m_result;
};
