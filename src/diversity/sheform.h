#pragma once
// The SHE analysis window: ln S, H and ln E of the samples pooled in column
// order, against N or ln N, in a plot and a grid.

#include "diversity/she.h"
#include "graph/ui/plotpage.h"
#include "numlib/records.h"
#include "ui/analysisform.h"

class TsheForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    explicit TsheForm(QWidget* owner);
    ~TsheForm() override;

    void execute();
    void columnsplot();
    void fillgrid();

    bool computed() const { return m_computed; }
    const diversity::she::Result& result() const { return m_result; }
    graph::GraphHandle* graph() const { return grc.get(); }

    graph::ImagePlotBox* PaintBox1 = nullptr;
    QCheckBox* lognCheck = nullptr;
    QCheckBox* flipCheck = nullptr;
    QPushButton* graphsetButton = nullptr;
    ui::ResultGrid* Grid1 = nullptr;

private:
    numlib::TmyarrayP arr; // the selection of the last accepted execute
    diversity::she::Result m_result;
    bool m_computed = false;
    graph::PlotPage grc;
};
