#pragma once
// The species packing window: a Gaussian response curve per taxon along the
// gradient of the first column, all taxa or one with its observations, and
// the table of optimum, tolerance, maximum and R^2.

#include "diversity/speciespack.h"
#include "graph/ui/plotpage.h"
#include "numlib/records.h"
#include "ui/analysisform.h"

class TspeciespackForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    explicit TspeciespackForm(QWidget* owner);
    ~TspeciespackForm() override;

    void execute();
    void columnsplot();
    void filltable();

    bool computed() const { return m_computed; }
    const diversity::speciespack::Result& result() const { return m_result; }
    graph::GraphHandle* graph() const { return grc.get(); }

    graph::ImagePlotBox* PaintBox1 = nullptr;
    QComboBox* taxaCombo = nullptr;
    QCheckBox* flipCheck = nullptr;
    QPushButton* graphsetButton = nullptr;
    ui::ResultGrid* Grid1 = nullptr;

private:
    void draw();

    numlib::TmyarrayP arr; // the selection of the last accepted execute
    diversity::speciespack::Result m_result;
    bool m_computed = false;
    graph::PlotPage grc;
};
