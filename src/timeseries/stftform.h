#pragma once
// The short-time Fourier transform window: the spectrogram of one column as a
// colour-mapped picture of log2 relative power, and its table.

#include "timeseries/plotframekit.h"
#include "timeseries/stft.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class TstftForm : public timeseries::plotframekit::Frame {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Short-time Fourier transform", "stft.html", {640, 460}};
    explicit TstftForm(QWidget* owner);
    ~TstftForm() override;

    // Fetches and prepares the series and computes; the series becomes the
    // window's with the spectrogram, a refused selection leaves the window as
    // it was (a new one hidden).
    void execute();
    // The spectrogram of the series held again with the window and size
    // chosen now; nothing while one runs.
    void compute();
    void columnsPlot();
    void fillGrid();

    const timeseries::stft::Result* result() const { return m_result.get(); }
    std::int32_t winsize() const { return m_winsize; }

private:
    // The series a run works on ([1..n]), and the refusal.
    struct Series {
        std::shared_ptr<const TarrayE> vec;
        std::int32_t n = 0;
        std::string error;
    };
    using Spectrogram = std::function<timeseries::stft::Result(const Series&, const base::ProgressCallback&)>;
    // The spectrogram of `series` with the window and size chosen: a size
    // longer than the series is told and the size held kept (refused when the
    // series is shorter than that too); then the size's own check.
    std::optional<Spectrogram> spectrogram(const Series& series);
    // The series and its spectrogram become the window's.
    void showResult(timeseries::stft::Result result, const Series& series);

    QComboBox* winCombo = nullptr;
    QComboBox* winsizeCombo = nullptr;
    QPushButton* computeButton = nullptr;

    std::shared_ptr<const TarrayE> m_vec;
    std::int32_t m_n = 0;
    std::int32_t m_winsize = 32;
    std::shared_ptr<const timeseries::stft::Result> m_result;
};
