#pragma once
// The Mantel correlogram window: correlogram ("Plot", "Numbers"), periodogram
// ("Spectrum", "Numbers") and scalogram ("Scalogram"), computed as one task
// whenever the data or the index change. A failed index routine keeps the
// previous data and results, marked as such (a new window stays hidden).

#include "graph/ui/plotpage.h"
#include "graph/ui/plotwindow.h"
#include "timeseries/correlogram.h"
#include "timeseries/mantelcorr.h"
#include "ui/options.h"

#include <memory>
#include <optional>
#include <string>

class TmantelcorrForm : public graph::PlotWindow {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Mantel correlogram", "mantelcorr.html", {660, 500}};
    explicit TmantelcorrForm(QWidget* owner);
    ~TmantelcorrForm() override;

    // Fetches the selection and computes; the data become the window's with
    // the results.
    void execute();
    // The task on the data held again, with the index chosen now.
    void compute();
    void redrawCorr();
    void redrawSpectrum();
    void redrawArch();

    graph::ImagePlotBox* PaintBox2 = nullptr;
    graph::ImagePlotBox* PaintBox3 = nullptr;
    QComboBox* corrCombo = nullptr;
    QComboBox* plotCombo = nullptr;
    QPushButton* graphsetbutton2 = nullptr;
    QPushButton* graphsetbutton3 = nullptr;
    ui::ResultGrid* Grid2 = nullptr;

    // The correlogram (1, the plot page's graph), the spectrum (2) or the scalogram (3).
    using graph::PlotWindow::graph;
    graph::GraphHandle* graph(int which) const;
    const std::shared_ptr<const timeseries::mantelcorr::Result>& result() const { return m_result; }
    int deliveries() const { return m_deliveries; }

private:
    struct Data {
        TarrayDD values;
        std::int32_t M = 0, N = 0;
    };
    // The results of a run, with the index routine's refusal.
    struct Run {
        std::shared_ptr<const timeseries::mantelcorr::Result> result;
        std::string error;
    };

    graph::PlotPage grc2, grc3;
    ui::BoundOptions<timeseries::correlogram::PlotOptions> m_plotOptions{this};
    std::shared_ptr<const timeseries::mantelcorr::Result> m_result;
    int m_deliveries = 0;
};
