#pragma once
// The window of landmark configurations regressed on one variable: one
// coordinate with its line, the report with the MANOVA, the grid of lines,
// residuals or predictions, and the shape predicted at a chosen value against
// the shape predicted at the middle of the range.

#include "geometry/landlinreg.h"
#include "geometry/landview3d.h"
#include "geometry/landplots.h"
#include "geometry/shapepcaviews.h"
#include "graph/ui/plotwindow.h"
#include "model/linmultivarviews.h"
#include "numlib/records.h"

#include <memory>

namespace geometry {
class Landview3dPage;
}

namespace geometry {

// The window of two- or three-dimensional configurations.
class LandmarkRegressionKit : public graph::PlotWindow {
    Q_OBJECT
public:
    LandmarkRegressionKit(QWidget* owner, const ui::Description& description, bool threeD);

    // Fetches and checks the selection and computes in a task; a refused
    // selection or a failed computation leaves an open window as it was and
    // a new one hidden.
    void execute();
    void columnsPlot();
    void columnsPlot2();
    void fillTable();

    bool computed() const { return m_shown != nullptr; }
    const geometry::landlinreg::Result* result() const { return m_shown ? &m_shown->result : nullptr; }
    graph::GraphHandle* graph2() const { return grc2.get(); }
    // The three-dimensional window's view (null in two dimensions).
    geometry::Landview3dPage* view3d() const { return m_view3d; }

private:
    // The selection and its result, replaced together.
    struct Shown {
        numlib::TmyarrayP orgarr;
        geometry::landlinreg::Result result;
    };
    void showResult(std::unique_ptr<Shown> shown);
    // The configuration predicted at the value shown, for the 3-D view.
    std::vector<geometry::landview3d::Vec3> targets3d() const;
    void update3d();

    model::linmultivarviews::VariatePage m_page;
    ui::ReportView* stat_HTMLText = nullptr;
    QComboBox* gridCombo = nullptr;
    geometry::shapepcaviews::GridControls m_grid;
    QLabel* indvarLabel = nullptr;
    QDoubleSpinBox* scoreSpin = nullptr;
    QPushButton* graphsetButton2 = nullptr;
    graph::ImagePlotBox* PaintBox2 = nullptr;

    bool m_threeD = false;
    geometry::Landview3dPage* m_view3d = nullptr;
    std::vector<geometry::landview3d::Vec3> m_reference;
    std::unique_ptr<Shown> m_shown;
    double m_value = 0;     // the value drawn: the spin box's, or the exact midrange
    double m_spinValue = 0; // the box's value when m_value was last set
    geometry::landplots::GridFrame m_frame;
    graph::PlotPage grc2;
};

} // namespace geometry
