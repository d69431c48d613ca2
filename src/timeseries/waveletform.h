#pragma once
// The continuous wavelet transform window: the scalogram with its cone and
// 5 % contour, the values along one scale (Filter), and the table.

#include "timeseries/plotframekit.h"
#include "timeseries/wavelet.h"
#include "ui/options.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class TwaveletForm : public timeseries::plotframekit::Frame {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Continuous wavelet transform", "wavelet.html", {680, 520}};
    explicit TwaveletForm(QWidget* owner);
    ~TwaveletForm() override;

    // Fetches and prepares the series and transforms it with the options
    // in the boxes; the series becomes the window's with the transform, a
    // refused selection leaves the window as it was.
    void execute();
    // Recompute, a new basis or power: the series held transformed again
    // with the options of now; nothing while a run is busy or after a
    // refused lag or interval.
    void compute();
    void columnsPlot();
    void columnsPlot2();
    void fillGrid();

    const timeseries::wavelet::Result* result() const { return m_result.get(); }
    graph::GraphHandle* graph2() const { return grc2.get(); }
    double interval() const { return m_result ? m_result->interval : 1.0; }
    double lag() const { return m_result ? m_result->lag : 0.0; }

private:
    // The series a run transforms ([1..n]), and the refusal.
    struct Series {
        std::shared_ptr<const TarrayE> vec;
        std::int32_t n = 0;
        std::string error;
    };
    using Transform = std::function<timeseries::wavelet::Result(const Series&, const base::ProgressCallback&)>;
    // The transform with the options in the controls (nothing after a refusal).
    std::optional<Transform> transform();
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

    ui::BoundOptions<timeseries::wavelet::Options> m_options{this};
    std::shared_ptr<const TarrayE> m_vec;
    std::int32_t m_n = 0;
    std::shared_ptr<const timeseries::wavelet::Result> m_result;
    graph::PlotPage grc2;
};
