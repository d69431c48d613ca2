#pragma once
// The multitaper window: the spectrum of one column with its red-noise
// confidence levels and the reshaped and harmonic spectra, recomputed when a
// computing option changes; the check boxes only redraw.

#include "timeseries/plotframekit.h"
#include "timeseries/multitaper2.h"
#include "ui/options.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Tmultitaper2Form : public timeseries::plotframekit::Frame {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Multitaper spectral analysis", "multitaper.html", {680, 520}};
    explicit Tmultitaper2Form(QWidget* owner);
    ~Tmultitaper2Form() override;

    // Fetches and checks the selection, then computes; the values become the
    // window's with the result. A refused selection leaves the window as it
    // was.
    void execute();
    // The values held computed again with the options of now; the previous
    // result stays until it is delivered.
    void compute();
    // The plot from the last delivered result.
    void columnsPlot();
    // The table from the last delivered result.
    void fillTable();

    const timeseries::multitaper2::Result* result() const { return m_result.get(); }

private:
    // The values a run works on (from index 0), with the selection's refusal.
    struct Series {
        std::shared_ptr<const std::vector<double>> values;
        std::string error;
    };
    using Spectrum = std::function<timeseries::multitaper2::Result(const Series&, const base::ProgressCallback&)>;
    // The spectrum of `series` with the options in the controls; nothing
    // after a refused interval, or tapers the series is too short for.
    std::optional<Spectrum> spectrum(const Series& series);
    // The tapers, weighting and threshold chosen (the interval is bound).
    timeseries::multitaper2::Options choices() const;
    // The values and the result of a run become the window's.
    void showResult(timeseries::multitaper2::Result result, const Series& series);

    QRadioButton* taper3Radio = nullptr;
    QRadioButton* taper5Radio = nullptr;
    QRadioButton* hiresRadio = nullptr;
    QRadioButton* adaptRadio = nullptr;
    QLineEdit* intervalEdit = nullptr;
    QComboBox* threshCombo = nullptr;
    QCheckBox* rawCheck = nullptr;
    QCheckBox* resCheck = nullptr;
    QCheckBox* harmCheck = nullptr;
    QCheckBox* c90Check = nullptr;
    QCheckBox* c95Check = nullptr;
    QCheckBox* c99Check = nullptr;

    ui::BoundOptions<timeseries::multitaper2::Options> m_options{this};
    // From index 0.
    std::shared_ptr<const std::vector<double>> m_values;
    std::shared_ptr<const timeseries::multitaper2::Result> m_result;
};
