#pragma once
// The point alignments window: the alignments drawn over the points on
// "Plot" and listed on "Numbers"; computed on the GUI thread, at once with
// the default radius and alpha 0.1, then by "Compute" with the edited values.

#include "geometry/pointalign.h"
#include "graph/ui/plotpage.h"
#include "numlib/records.h"
#include "ui/analysisform.h"

#include <optional>

class TpointalignForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    explicit TpointalignForm(QWidget* owner);

    void execute();
    // Reads radius and alpha and finds the alignments; false after a refusal
    // (the previous alignments stay, with their radius).
    bool compute();
    void computeButtonClick();
    void columnsplot();
    void filltable();

    graph::ImagePlotBox* PaintBox1 = nullptr;
    QLineEdit* radiusEdit = nullptr;
    QLineEdit* alphaEdit = nullptr;
    QCheckBox* dispersionCheck = nullptr;
    QPushButton* computeButton = nullptr;
    QPushButton* graphsetButton = nullptr;
    ui::ResultGrid* Grid1 = nullptr;

    graph::GraphHandle* graph() const { return grc.get(); }
    const std::optional<geometry::pointalign::Result>& result() const { return m_result; }

private:
    graph::PlotPage grc;
    numlib::TcolumnsP columns;
    geometry::pointalign::Points m_points;
    bool autoradius = false;
    std::optional<geometry::pointalign::Result> m_result;
};
