#pragma once
// The point-events window: the Laplace and Exp tests of one column of event
// times with their Monte Carlo p values.

#include "base/arrays.h"
#include "ui/analysisform.h"

#include <memory>
#include <vector>

class TpointeventsForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Point events", "pointevents.html", {480, 300}};
    explicit TpointeventsForm(QWidget* owner);

    // Fetches, checks and sorts the times, shows the window and computes; a
    // refused selection leaves the window as it was.
    void execute();

    // The sorted times, from index 0.
    const std::vector<double>* times() const { return m_times.get(); }

    ui::ReportView* HTMLText1 = nullptr;

private:
    std::shared_ptr<const std::vector<double>> m_times;
};
