#pragma once
// The sample rarefaction window (Mao's tau): the curve with its 95% band or
// its extrapolation in a plot, and the numbers in a grid.

#include "diversity/samprarefact.h"
#include "graph/ui/plotpage.h"
#include "numlib/records.h"
#include "ui/analysisform.h"

class TsamprarefactForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    explicit TsamprarefactForm(QWidget* owner);
    ~TsamprarefactForm() override;

    void execute();
    void columnsplot();
    void fillgrid();

    bool computed() const { return m_computed; }
    const diversity::maotau::Result& result() const { return m_result; }
    graph::GraphHandle* graph() const { return grc.get(); }

    graph::ImagePlotBox* PaintBox1 = nullptr;
    QCheckBox* confCheck = nullptr;
    QCheckBox* extraCheck = nullptr;
    QPushButton* graphsetButton = nullptr;
    ui::ResultGrid* Grid1 = nullptr;
    QComboBox* gridCombo = nullptr;

private:
    numlib::TmyarrayP arr; // the selection of the last accepted execute
    diversity::maotau::Result m_result;
    bool m_computed = false;
    graph::PlotPage grc;
};
