#pragma once
// The multitaper window: the spectrum of one column with its red-noise
// confidence levels and the reshaped and harmonic spectra, recomputed when a
// computing option changes; the check boxes only redraw.

#include "timeseries/plotframekit.h"
#include "timeseries/multitaper2.h"

#include <memory>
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
    // One computation on the values held with the current options; the
    // previous result stays until it is delivered.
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
    // The options in the boxes; a bad interval is told and 1 used.
    timeseries::multitaper2::Options readOptions() const;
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

    // From index 0; Compute checks them against the tapers chosen.
    std::shared_ptr<const std::vector<double>> m_values;
    std::shared_ptr<const timeseries::multitaper2::Result> m_result;
};
