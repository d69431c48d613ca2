#pragma once
// The principal components window of elliptic Fourier coefficients: the
// eigenvalue summary with its options, the score plot, the score table, the
// outline deformed along a component, the loading table and the scree plot.

#include "geometry/efapca.h"
#include "geometry/shapepcaviews.h"
#include "graph/ui/plotpage.h"
#include "numlib/records.h"
#include "ui/analysisform.h"

#include <memory>
#include <optional>

class TefapcaForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    explicit TefapcaForm(QWidget* owner);

    // Fetches and checks the selection, then computes; a refusal or a failed
    // computation leaves the window as it was (a new one hidden).
    void execute();
    // The computation on the record held, with the options read now.
    void recompute();

    void columnsplot1();
    void columnsplot2();
    void columnsplot3();

    const geometry::efapca::Result& result() const { return m_result; }
    graph::GraphHandle* graph1() const { return grc1.get(); }
    graph::GraphHandle* graph2() const { return grc2.get(); }
    graph::GraphHandle* graph3() const { return grc3.get(); }

private:
    void compute(std::shared_ptr<numlib::Tmyarray> record);
    void show(geometry::efapca::Result result, std::shared_ptr<numlib::Tmyarray> record, int requestedBoot);
    void fillscoretable();
    void filloadtable();

    QSpinBox* modesSpin = nullptr;
    QCheckBox* rotCheck = nullptr;
    QComboBox* groupsCombo = nullptr;
    QLineEdit* bootNumber = nullptr;
    QPushButton* recomputeButton = nullptr;
    ui::ResultGrid* summaryGrid = nullptr;
    ui::ResultGrid* Grid1 = nullptr;
    ui::ResultGrid* Grid2 = nullptr;
    geometry::shapepcaviews::ScatterPage m_scatter;
    QComboBox* pc1Combo = nullptr;
    QComboBox* pc2Combo = nullptr;
    QCheckBox* scaleCheck = nullptr;
    QComboBox* shapeCombo = nullptr;
    QDoubleSpinBox* scoreSpin = nullptr;
    QCheckBox* eigenvalCheck = nullptr;
    QCheckBox* brstickCheck = nullptr;
    QPushButton* graphsetButton = nullptr;
    QPushButton* graphsetbutton2 = nullptr;
    QPushButton* graphsetButton3 = nullptr;
    graph::ImagePlotBox* PaintBox1 = nullptr;
    graph::ImagePlotBox* PaintBox2 = nullptr;
    graph::ImagePlotBox* PaintBox3 = nullptr;

    std::shared_ptr<numlib::Tmyarray> m_record;
    geometry::efapca::Result m_result;
    std::optional<TarrayDD> m_distmat;   // built when the spanning tree is first drawn
    graph::PlotPage grc1, grc2, grc3;
};
