#pragma once
// The autoassociation window: the association per lag with its p values
// ("Plot") and the table ("Numbers"). The expected value, the association
// and the p values come from one task, the exact enumeration of "No
// repetitions" included, which closing the window cancels.

#include "timeseries/autoassoc.h"
#include "timeseries/correlogramkit.h"
#include "ui/widgetsfwd.h"

#include <memory>
#include <optional>
#include <string>

class TautoassocForm : public timeseries::correlogramkit::LagPlotFrame {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Autoassociation", "autoassoc.html", {640, 480}};
    explicit TautoassocForm(QWidget* owner);

    // Fetches and checks the selection and computes; the sequence becomes the
    // window's with its results, a refused selection keeps what it shows.
    void execute();
    // The p values of the sequence held again, with "No repetitions" as it is now.
    void compute();
    void columnsPlot() override;
    void fillTable() override;

    QCheckBox* norepCheck = nullptr;
    QLabel* expLabel = nullptr;

    // The last delivered results.
    const std::optional<timeseries::autoassoc::Result>& result() const { return m_result; }
    int deliveries() const { return m_deliveries; }

private:
    // The sequence a run works on, with the selection's refusal.
    struct Sequence {
        std::shared_ptr<const timeseries::autoassoc::Data> data;
        std::string error;
    };
    // "No repetitions" as a sequence of `n` values allows (exact only up to kMaxExact values).
    void allowExact(std::int32_t n);

    std::optional<timeseries::autoassoc::Result> m_result;
    int m_deliveries = 0;
};
