#pragma once
// The point-events spectrum window: R and the 95 % level of simulated gamma
// renewal processes (or the mean phases) against the trial period, and the
// table; the gamma shape and the wrapping correction recompute.

#include "timeseries/plotframekit.h"
#include "timeseries/eventperiodicity.h"

#include <memory>
#include <string>

class TpointspectrumForm : public timeseries::plotframekit::Frame {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Point events spectrum", "pointspectrum.html", {640, 460}};
    explicit TpointspectrumForm(QWidget* owner);
    ~TpointspectrumForm() override;

    // Fetches, checks and sorts the event times and computes; the times
    // become the window's with the result, a refused selection keeps what it
    // shows.
    void execute();
    // The run on the times held again, with the current options; nothing
    // while one runs.
    void compute();
    void columnsPlot();
    void fillTable();

    const timeseries::eventperiodicity::Result* result() const { return m_result.get(); }

private:
    // The sorted event times a run works on ([1..n]), with the selection's refusal.
    struct Times {
        std::shared_ptr<const TarrayE> times;
        std::string error;
    };

    QRadioButton* gamma1Radio = nullptr;
    QRadioButton* gamma2Radio = nullptr;
    QRadioButton* gamma3Radio = nullptr;
    QCheckBox* wrapCheck = nullptr;
    QCheckBox* sigCheck = nullptr;
    QCheckBox* phaseCheck = nullptr;

    std::shared_ptr<const timeseries::eventperiodicity::Result> m_result;
};
