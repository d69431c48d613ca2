#pragma once
// The cross-correlation window: r at lags -cn .. cn with optional p values
// ("Plot") and the table ("Numbers"); computed on the GUI thread.

#include "timeseries/correlogramkit.h"
#include "timeseries/crosscorr.h"
#include "ui/widgetsfwd.h"

#include <optional>

class TcrosscorrForm : public timeseries::correlogramkit::LagPlotFrame {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Cross correlation", "crosscorr.html", {640, 480}};
    explicit TcrosscorrForm(QWidget* owner);

    void execute();
    void columnsPlot() override;
    void fillTable() override;

    QLabel* lagLabel = nullptr;

    const std::optional<timeseries::crosscorr::Result>& result() const { return m_result; }

private:
    std::optional<timeseries::crosscorr::Result> m_result;
};
