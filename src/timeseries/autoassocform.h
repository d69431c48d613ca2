#pragma once
// The autoassociation window: the association per lag with its p values
// ("Plot") and the table ("Numbers"). The expected value and the association
// come at once on the GUI thread; the p values from one task, the exact
// enumeration of "No repetitions" included, which closing the window cancels.

#include "timeseries/autoassoc.h"
#include "timeseries/correlogramkit.h"
#include "ui/widgetsfwd.h"

#include <optional>

class TautoassocForm : public timeseries::correlogramkit::LagPlotFrame {
    Q_OBJECT
public:
    explicit TautoassocForm(QWidget* owner);

    void execute();
    // Starts the task for the p values.
    void compute();
    void columnsPlot() override;
    void fillTable() override;

    QCheckBox* norepCheck = nullptr;
    QLabel* expLabel = nullptr;

    // The last delivered results.
    const std::optional<timeseries::autoassoc::Result>& result() const { return m_result; }
    int deliveries() const { return m_deliveries; }

private:
    std::optional<timeseries::autoassoc::Data> m_data;
    std::optional<timeseries::autoassoc::Result> m_result;
    int m_deliveries = 0;
};
