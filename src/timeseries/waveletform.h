#pragma once
// The continuous wavelet transform window: the scalogram with its cone and
// 5 % contour, the values along one scale (Filter), and the table.

#include "timeseries/plotframekit.h"
#include "timeseries/wavelet.h"

#include <functional>
#include <memory>
#include <string>

class TwaveletForm : public timeseries::plotframekit::Frame {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Continuous wavelet transform", "wavelet.html", {680, 520}};
    explicit TwaveletForm(QWidget* owner);
    ~TwaveletForm() override;

    // Fetches and prepares the series (lag 0, interval 1) and computes; the
    // series becomes the window's with the transform, a refused selection
    // leaves the window as it was.
    void execute();
    // Recompute: the lag and interval edits, then the transform with them.
    void computeButtonClick();
    // The transform of the series held again, with the current options;
    // nothing while one runs.
    void compute();
    void columnsPlot();
    void columnsPlot2();
    void fillGrid();

    const timeseries::wavelet::Result* result() const { return m_result.get(); }
    graph::GraphHandle* graph2() const { return grc2.get(); }
    double interval() const { return m_interval; }
    double lag() const { return m_lag; }

private:
    // The series a run transforms ([1..n]) with its lag and sample interval,
    // and the refusal.
    struct Series {
        std::shared_ptr<const TarrayE> vec;
        std::int32_t n = 0;
        double lag = 0.0;
        double interval = 1.0;
        std::string error;
    };
    // The transform with the basis and power chosen now.
    std::function<timeseries::wavelet::Result(const Series&, const base::ProgressCallback&)> transform() const;
    // The series and its transform become the window's.
    void showResult(timeseries::wavelet::Result result, const Series& series);

    QComboBox* basisCombo = nullptr;
    QCheckBox* powerCheck = nullptr;
    QCheckBox* linearCheck = nullptr;
    QCheckBox* coiCheck = nullptr;
    QCheckBox* sigCheck = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* lagEdit = nullptr;
    QLineEdit* intervalEdit = nullptr;
    QPushButton* computeButton = nullptr;
    QSlider* scaleTrack = nullptr;
    QCheckBox* filtcoiCheck = nullptr;
    QPushButton* graphsetButton2 = nullptr;
    QLabel* scaleLabel = nullptr;
    QLabel* logscaleLabel = nullptr;
    graph::ImagePlotBox* PaintBox2 = nullptr;

    std::shared_ptr<const TarrayE> m_vec;
    std::int32_t m_n = 0;
    double m_lag = 0.0;
    double m_interval = 1.0;
    std::shared_ptr<const timeseries::wavelet::Result> m_result;
    graph::PlotPage grc2;
};
