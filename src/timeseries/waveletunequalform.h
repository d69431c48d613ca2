#pragma once
// The weighted wavelet Z-transform window: the Z map of two columns (times,
// values) with its cone of influence, and the table of Z.

#include "graph/ui/plotpage.h"
#include "timeseries/waveletunequal.h"
#include "ui/analysisform.h"

#include <memory>
#include <string>

class TwaveletUnequalForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    explicit TwaveletUnequalForm(QWidget* owner);
    ~TwaveletUnequalForm() override;

    // Fetches and prepares the pairs, shows the window and starts the
    // transform; a refused selection leaves the window as it was.
    void execute();
    void columnsplot();
    void fillgrid();

    const timeseries::waveletunequal::Result* result() const { return m_result.get(); }
    graph::GraphHandle* graph() const { return grc.get(); }

private:
    QCheckBox* coiCheck = nullptr;
    QPushButton* graphsetButton = nullptr;
    graph::ImagePlotBox* PaintBox1 = nullptr;
    ui::ResultGrid* Grid1 = nullptr;

    std::shared_ptr<const timeseries::waveletunequal::Series> m_series;
    std::shared_ptr<const timeseries::waveletunequal::Result> m_result;
    std::string m_timeName;
    graph::PlotPage grc;
};
