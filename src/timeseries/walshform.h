#pragma once
// The Walsh transform window: the sequency spectrum of one column taken as
// binary, its peak, plot and table; computed once per execute.

#include "graph/ui/plotpage.h"
#include "timeseries/walsh.h"
#include "ui/analysisform.h"

class TwalshForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    explicit TwalshForm(QWidget* owner);
    ~TwalshForm() override;

    // Fetches and checks the selection, computes and shows the window.
    void execute();
    void columnsplot();
    void filltable();

    const timeseries::walsh::Result& result() const { return m_result; }
    graph::GraphHandle* graph() const { return grc.get(); }

private:
    graph::ImagePlotBox* PaintBox1 = nullptr;
    QLabel* fLabel = nullptr;
    QLabel* powLabel = nullptr;
    QPushButton* graphsetButton = nullptr;
    ui::ResultGrid* Grid1 = nullptr;

    timeseries::walsh::Result m_result;
    bool m_hasResult = false;
    graph::PlotPage grc;
};
