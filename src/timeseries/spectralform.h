#pragma once
// The Lomb periodogram window: the spectrum with its two significance lines,
// the peak and its false-alarm probability, and the lower half of the
// spectrum as a table.

#include "timeseries/plotframekit.h"
#include "timeseries/spectral.h"

class TspectralForm : public timeseries::plotframekit::Frame {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Lomb periodogram", "periodogram.html", {640, 460}};
    explicit TspectralForm(QWidget* owner);
    ~TspectralForm() override;

    // Fetches, checks and prepares the selection, shows the window and starts
    // the computation; nothing while one runs.
    void execute();
    // Builds and draws the plot from the last result.
    void columnsPlot();
    // Fills the table from the last result.
    void fillGrid();

    const timeseries::spectral::Result& result() const { return m_result; }

private:
    void showResult(timeseries::spectral::Result result);

    QLabel* fLabel = nullptr;
    QLabel* powLabel = nullptr;
    QLabel* pLabel = nullptr;
    QLabel* Label001 = nullptr;
    QLabel* Label005 = nullptr;

    timeseries::spectral::Result m_result;
    bool m_hasResult = false;
};
