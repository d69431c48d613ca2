#pragma once
// The Walsh transform window: the sequency spectrum of one column taken as
// binary, its peak, plot and table; computed once per execute.

#include "timeseries/plotframekit.h"
#include "timeseries/walsh.h"

class TwalshForm : public timeseries::plotframekit::Frame {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Walsh-Hadamard transform", "walsh.html", {640, 460}};
    explicit TwalshForm(QWidget* owner);
    ~TwalshForm() override;

    // Fetches and checks the selection, computes and shows the window.
    void execute();
    void columnsPlot();
    void fillTable();

    const timeseries::walsh::Result& result() const { return m_result; }

private:
    QLabel* fLabel = nullptr;
    QLabel* powLabel = nullptr;

    timeseries::walsh::Result m_result;
    bool m_hasResult = false;
};
