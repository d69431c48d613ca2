#pragma once
// The cross-correlation window: r at lags -cn .. cn with optional p values
// ("Plot") and the table ("Numbers"); computed on the GUI thread.

#include "graph/ui/graphhandle.h"
#include "timeseries/crosscorr.h"
#include "ui/analysisform.h"

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace graph {
class ImagePlotBox;
}
namespace ui {
class ResultGrid;
}

class TcrosscorrForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    explicit TcrosscorrForm(QWidget* owner);
    ~TcrosscorrForm() override;

    void execute();
    void columnsplot();
    void filltable();

    graph::ImagePlotBox* PaintBox1 = nullptr;
    QComboBox* plotCombo = nullptr;
    QCheckBox* confCheck = nullptr;
    QLabel* lagLabel = nullptr;
    QPushButton* graphsetButton = nullptr;
    ui::ResultGrid* Grid1 = nullptr;

    graph::GraphHandle* graph() const { return grc.get(); }
    const std::optional<timeseries::crosscorr::Result>& result() const { return m_result; }
    int computations() const { return m_computations; }

private:
    graph::grcontextP grc;
    numlib::TcolumnsP columns;
    std::optional<timeseries::crosscorr::Result> m_result;
    int m_computations = 0;
};
