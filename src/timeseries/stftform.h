#pragma once
// The short-time Fourier transform window: the spectrogram of one column as a
// colour-mapped picture of log2 relative power, and its table.

#include "timeseries/plotframekit.h"
#include "timeseries/stft.h"

#include <memory>

class TstftForm : public timeseries::plotframekit::Frame {
    Q_OBJECT
public:
    explicit TstftForm(QWidget* owner);
    ~TstftForm() override;

    // Fetches and prepares the series and computes; a refused selection
    // leaves the window hidden.
    void execute();
    // One spectrogram with the current window and size; nothing while one runs.
    void compute();
    void columnsPlot();
    void fillGrid();

    const timeseries::stft::Result* result() const { return m_result.get(); }
    std::int32_t winsize() const { return m_winsize; }

private:
    QComboBox* winCombo = nullptr;
    QComboBox* winsizeCombo = nullptr;
    QPushButton* computeButton = nullptr;

    std::shared_ptr<const TarrayE> m_vec;
    std::int32_t m_n = 0;
    std::int32_t m_winsize = 32;
    std::shared_ptr<const timeseries::stft::Result> m_result;
};
