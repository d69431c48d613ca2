#pragma once
// The window of the common allometric component of elliptic Fourier
// coefficients: the RSC eigenvalues, the score plot with group labels, the
// score table, the mean shape deformed along the CAC or an RSC, the loading
// table and the scree plot of the RSCs. Nothing is computed before "Compute".

#include "geometry/efacac.h"
#include "geometry/shapepcaviews.h"
#include "graph/ui/plotpage.h"
#include "numlib/records.h"
#include "ui/analysisform.h"

#include <memory>

class TefacacForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    explicit TefacacForm(QWidget* owner);

    // Fetches and checks the selection and shows the window; a refusal
    // leaves an open window as it was (a new one hidden).
    void execute();
    // "Compute": the computation on the record held, with the options read now;
    // a failure leaves every view as it was.
    void recompute();

    void columnsplot1();
    void columnsplot2();
    void columnsplot3();

    const geometry::efacac::Result& result() const { return m_result; }
    bool computed() const { return m_shown != nullptr; }
    graph::GraphHandle* graph1() const { return grc1.get(); }
    graph::GraphHandle* graph2() const { return grc2.get(); }
    graph::GraphHandle* graph3() const { return grc3.get(); }

private:
    void show(geometry::efacac::Result result, std::shared_ptr<numlib::Tmyarray> record);
    void fillscoretable();
    void filloadtable();
    // The plots draw nothing while a computation runs, except from show() as it ends.
    bool drawable() const { return m_shown && (!processing() || m_showing); }

    QSpinBox* modesSpin = nullptr;
    QCheckBox* rotCheck = nullptr;
    QLineEdit* bootEdit = nullptr;
    QPushButton* recomputeButton = nullptr;
    ui::ResultGrid* summaryGrid = nullptr;

    geometry::shapepcaviews::OutlineViews m_views;
    std::shared_ptr<numlib::Tmyarray> m_record; // the selection "Compute" works on
    std::shared_ptr<numlib::Tmyarray> m_shown;  // the selection of the results shown
    geometry::efacac::Result m_result;
    bool m_showing = false;
    graph::PlotPage grc1, grc2, grc3;
};
