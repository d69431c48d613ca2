#pragma once
// The autocorrelation window: the functions of all selected columns in one
// plot ("Plot") and one table ("Numbers"); computed on the GUI thread.

#include "graph/ui/graphhandle.h"
#include "timeseries/autocorr.h"
#include "ui/analysisform.h"

#include <optional>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace graph {
class ImagePlotBox;
}
namespace ui {
class ResultGrid;
}

class TautocorrForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    explicit TautocorrForm(QWidget* owner);
    ~TautocorrForm() override;

    void execute();
    void columnsplot();
    void filltable();

    graph::ImagePlotBox* PaintBox1 = nullptr;
    QComboBox* plotCombo = nullptr;
    QCheckBox* confCheck = nullptr;
    QPushButton* graphsetButton = nullptr;
    ui::ResultGrid* Grid1 = nullptr;

    graph::GraphHandle* graph() const { return grc.get(); }
    const std::optional<timeseries::autocorr::Result>& result() const { return m_result; }
    // How often the functions were computed (a redraw leaves it).
    int computations() const { return m_computations; }

private:
    graph::grcontextP grc;
    numlib::TcolumnsP columns;
    std::optional<timeseries::autocorr::Result> m_result;
    int m_computations = 0;
};
