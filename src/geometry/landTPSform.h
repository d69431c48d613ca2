#pragma once
// The thin-plate spline window: the deformation from a shape (the mean or a
// specimen) to a specimen with grid, expansion factors, principal strains,
// links and vectors; one partial warp (or the affine part) amplified; and the
// warp scores of every specimen.

#include "geometry/landTPS.h"
#include "geometry/shapepcaviews.h"
#include "graph/ui/plotwindow.h"
#include "numlib/records.h"

#include <memory>
#include <optional>

class TlandTPSForm : public graph::PlotWindow {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Thin-plate spline deformation", "landspline.html", {570, 470}};
    explicit TlandTPSForm(QWidget* owner);

    // Fetches and checks the selection, fills the lists, draws both plots and
    // the scores and shows the window; a refusal changes nothing.
    void execute();
    void columnsPlot();
    void columnsPlot2();
    void warpScores();

    graph::GraphHandle* graph2() const { return grc2.get(); }
    // The spline from the From shape to the To shape (none after a failed solve).
    const graph::Ttpspline* spline() const { return m_spline ? &*m_spline : nullptr; }
    const geometry::landTPS::PrincipalWarps& warps() const { return m_warps; }

private:
    geometry::landTPS::DrawOptions drawOptions(const geometry::shapepcaviews::GridControls& c) const;
    void fromShape(TarrayE& fx, TarrayE& fy) const;
    // A new From or To shape: the spline fitted again, then both plots and
    // the scores drawn from it.
    void refit();
    void adopt(geometry::landTPS::ShapeFit fit);

    QComboBox* fromCombo = nullptr;
    QComboBox* toCombo = nullptr;
    geometry::shapepcaviews::GridControls m_deform, m_warp;
    QCheckBox* strainCheck = nullptr;
    QCheckBox* extendxCheck = nullptr;
    QCheckBox* extendyCheck = nullptr;
    QComboBox* compoCombo = nullptr;
    QDoubleSpinBox* scoreSpin = nullptr;
    QPushButton* GraphSetButton2 = nullptr;
    graph::ImagePlotBox* PaintBox2 = nullptr;

    numlib::TmyarrayP m_arr;
    std::int32_t M = 0, k = 0;
    std::optional<graph::Ttpspline> m_spline; // from the From shape to the To shape
    TarrayDD m_Be;
    geometry::landTPS::PrincipalWarps m_warps;
    geometry::landTPS::Frame m_frame;
    graph::PlotPage grc2;
};
