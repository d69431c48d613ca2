#pragma once
// Pieces the shape principal components windows (landmarks, elliptic Fourier
// coefficients) build their views from: plot pages and their option columns.

#include "geometry/landplots.h"
#include "graph/ui/plotpage.h"
#include "multivariate/pcatables.h"
#include "numlib/records.h"
#include "ui/analysisform.h"
#include "ui/widgetsfwd.h"

#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace geometry {
class Landview3dPage;
}
namespace ui {
class ResultGrid;
}

namespace geometry::shapepcaviews {

// The bitmap of the shape windows' plots, and of the common allometric
// component windows' plots.
inline constexpr QSize kBitmap{381, 346};
inline constexpr QSize kCacBitmap{394, 345};

// Builds `page` as the tab `caption` of `form` with a plot box named `name`
// of `bitmap` pixels (at least 200 x 200 on screen).
graph::ImagePlotBox* buildPage(graph::PlotPage& page, ui::AnalysisForm& form, const QString& caption,
                               const QString& name, QSize bitmap = kBitmap);

// The label `caption` at the foot of the column of `page`.
void addLabel(const ui::SidePage& page, const QString& caption);
// The label `caption` and below it `control` in the column of `page`; gives
// the control.
template <typename W>
W* addLabelled(const ui::SidePage& page, const QString& caption, W* control)
{
    addLabel(page, caption);
    return page.add(control);
}

// "Groups" over groupsCombo: "Disregard", "Within-group", "Between-group".
QComboBox* addGroupsCombo(const ui::SidePage& page);

// The page "Shapes" of the Fourier coefficient windows: the plot box
// PaintBox1 with "Shape:" over shapeCombo, "Modes:" over a box named
// `modesName` (1 to `maxModes`, 5) and "Graph settings"; `changed` runs when
// the shape or the modes change. Gives the combo and the box.
std::pair<QComboBox*, QSpinBox*> addShapesPage(ui::AnalysisForm& form, graph::PlotPage& page, const QString& modesName,
                                               int maxModes, const std::function<void()>& changed);

// The refusal of an outline components window's selection, as
// outlines::check says (the two-row and column-limit checks included); empty
// when it is accepted.
std::string outlinesRefusal(const numlib::Tmyarray& a);

// The common allometric component windows: "CAC" for component 1 and "RSC k" for component k + 1, and their axis
// titles.
QString cacComponentName(std::int32_t c);
std::string cacAxisTitle(std::int32_t c);

// "X axis:" and "Y axis:" over their component lists (pc1Combo, pc2Combo);
// `changed` runs when either changes.
std::pair<QComboBox*, QComboBox*> addAxisLists(const ui::SidePage& page, const std::function<void()>& changed);

// "Score" over a box named scoreSpin: -10 to 10 in `step`s, 0.1 at first.
QDoubleSpinBox* addScoreSpin(const ui::SidePage& page, double step);

// The items of `box` made `names` (after `first` where given), the first
// selected; the box signals nothing meanwhile.
void listNames(QComboBox* box, const StringList& names, const char* first = nullptr);

// A page of the form holding one table named `name`.
ui::ResultGrid* addTablePage(ui::AnalysisForm* form, const QString& caption, const QString& name);

// A page of the form holding the table `grid`, named `name`, with a column for
// options at its right.
ui::SidePage addGridSidePage(ui::AnalysisForm& form, const QString& caption, const QString& name,
                             ui::ResultGrid*& grid);

// The score plot's page: "X axis:" and "Y axis:" over pc1Combo and
// pc2Combo, the check boxes "95% ellipses", "Convex hulls", "Min. spanning
// tree", "Row labels", then "Group labels" and "Biplot" where the window has
// them (null otherwise), "Eigenvalue scale" (scaleCheck), "Graph settings".
struct ScatterPage {
    QComboBox* pc1Combo = nullptr;
    QComboBox* pc2Combo = nullptr;
    QCheckBox* ellipseCheck = nullptr;
    QCheckBox* convexCheck = nullptr;
    QCheckBox* mstCheck = nullptr;
    QCheckBox* labelsCheck = nullptr;
    QCheckBox* grouplabelsCheck = nullptr;
    QCheckBox* biplotCheck = nullptr;
    QCheckBox* scaleCheck = nullptr;
    QPushButton* graphsetButton = nullptr;
};
struct ScatterLayout {
    bool grouplabels = false;
    bool biplot = false;
};
// Adds them to the built `page`; `changed` runs when any control changes.
ScatterPage addScatterPage(graph::PlotPage& page, ScatterLayout layout, const std::function<void()>& changed);
// Empties the score graph, or creates it (axes through the origin), and
// returns the check boxes' state for components c1, c2.
geometry::landplots::ScatterOptions beginScatter(const ScatterPage& controls, graph::PlotPage& page,
                                                 std::function<void()> replot);
// x[i], y[i] := score(i, c), i = 1..M, for the chosen components.
std::pair<TarrayE, TarrayE> scatterScores(std::int32_t M, std::int32_t c1, std::int32_t c2,
                                          const std::function<double(std::int32_t, std::int32_t)>& score);
// beginScatter, then the scores of rows 1..M on the chosen components:
// score(row, component, scaled), scaled as "Eigenvalue scale" is.
std::tuple<geometry::landplots::ScatterOptions, TarrayE, TarrayE> beginScores(
    const ScatterPage& controls, graph::PlotPage& page, std::function<void()> replot, std::int32_t M,
    const std::function<double(std::int32_t, std::int32_t, bool)>& score);

// The controls of a landmark deformation's vectors, grid and links:
// "Vectors", the grid's box (by default "Grid (relative warp)"), "Expansion
// factors", "Links" and "Grid lines" (4 to 50, 20).
struct GridControls {
    QCheckBox* vectorCheck = nullptr;
    QCheckBox* splineCheck = nullptr;
    QCheckBox* jacobiCheck = nullptr;
    QCheckBox* linkCheck = nullptr;
    QSpinBox* gridlinesSpin = nullptr;
};
// Adds them to `page`, their names ending in `nameSuffix`; `changed` runs
// when any changes.
GridControls addGridControls(const ui::SidePage& page, const std::function<void()>& changed,
                             const QString& gridCaption = "Grid (relative warp)", const QString& nameSuffix = {});
// Their state into o (score and colours untouched); "Expansion factors" and
// "Grid lines" enabled only while the grid is on.
void readGridControls(const GridControls& c, geometry::landplots::DeformOptions& o);

// A landmark deformation along a chosen component: the grid controls, then
// "Component" over compoCombo, "Eigenvalue scale" (eigenvalCheck), "Score"
// and "Graph settings" (graphsetButton2).
struct ComponentDeformPage {
    GridControls grid;
    QComboBox* compoCombo = nullptr;
    QCheckBox* eigenvalCheck = nullptr;
    QDoubleSpinBox* scoreSpin = nullptr;
    QPushButton* graphsetButton2 = nullptr;
};
// Built as "Deformations" on `form` around the plot box `name`.
ComponentDeformPage addComponentDeformPage(ui::AnalysisForm& form, graph::PlotPage& page, const QString& name,
                                           QSize bitmap, const std::function<void()>& changed);

// An outline deformation along a chosen component: "Component:" over
// shapeCombo, "Score" in `step`s, "Eigenvalue scale" (eigenvalCheck) and
// "Graph settings" named `buttonName`.
struct OutlineDeformPage {
    QComboBox* shapeCombo = nullptr;
    QDoubleSpinBox* scoreSpin = nullptr;
    QCheckBox* eigenvalCheck = nullptr;
    QPushButton* graphsetButton = nullptr;
};
// Built as "Deformations" on `form` around the plot box `name`.
OutlineDeformPage addOutlineDeformPage(ui::AnalysisForm& form, graph::PlotPage& page, const QString& name, QSize bitmap,
                                       double step, const QString& buttonName, const std::function<void()>& changed);

// The page "Scree plot" around the plot box `name`: "Broken stick"
// (brstickCheck, running `changed`) and "Graph settings" (graphsetButton3).
std::pair<QCheckBox*, QPushButton*> addScreePage(ui::AnalysisForm& form, graph::PlotPage& page, const QString& name,
                                                 QSize bitmap, const std::function<void()>& changed);

// The pages of an outline components window after its summary: "Scatter
// plot" with the score table "Scores" (Grid1), "Deformations" of an outline,
// with `loadings` the table "Loadings" (Grid2), and "Scree plot"; plot boxes
// PaintBox1 to PaintBox3 of `bitmap` on the three plot pages.
struct OutlineViewsLayout {
    QSize bitmap{381, 346};
    ScatterLayout scatter;
    double scoreStep = 0.1;
    QString deformButton = "graphsetButton2";
    bool loadings = true;
};
// What the components windows' pages hold besides their deformation view.
struct ComponentViews {
    graph::ImagePlotBox* PaintBox1 = nullptr;
    graph::ImagePlotBox* PaintBox2 = nullptr;
    graph::ImagePlotBox* PaintBox3 = nullptr;
    ScatterPage scatter;
    ui::ResultGrid* Grid1 = nullptr;
    ui::ResultGrid* Grid2 = nullptr;
    QCheckBox* brstickCheck = nullptr;
    QPushButton* graphsetButton3 = nullptr;
};
struct OutlineViews : ComponentViews {
    OutlineDeformPage deform;
};
// The score table (Grid1) of rows 1..M named from rownames:
// score(row, component, scaled), scaled as "Eigenvalue scale" is.
void fillScoreTable(const ComponentViews& views, std::int32_t M, std::int32_t numcomp, const StringList& rownames,
                    const std::function<double(std::int32_t, std::int32_t, bool)>& score,
                    const multivariate::pcatables::ComponentName& name = {});
OutlineViews addOutlineViews(ui::AnalysisForm& form, const OutlineViewsLayout& layout,
                             const std::vector<std::function<void()>>& replot,
                             const std::vector<graph::PlotPage*>& page);
// "PC 1" .. "PC listed" in the score plot's axis lists and in the deformation's
// list, which offers at most the first ten.
void listOutlineComponents(const OutlineViews& views, std::int32_t listed);

// The pages of a landmark components window after its summary: the score
// plot `scatterCaption` with "Scores" (Grid1), "Deformations" along a
// component or, in three dimensions, the 3-D view (running `moved` on its
// changes), "Loadings" (Grid2) and "Scree plot"; plot boxes PaintBox1 to
// PaintBox3 of `bitmap` (no PaintBox2 in three dimensions). compoCombo,
// eigenvalCheck and scoreSpin are those of whichever deformation view is built.
struct LandmarkViewsLayout {
    QSize bitmap{381, 346};
    QString scatterCaption = "Scatter plot";
    ScatterLayout scatter;
    bool threeD = false;
};
struct LandmarkViews : ComponentViews {
    ComponentDeformPage deform;
    geometry::Landview3dPage* view3d = nullptr;
    QComboBox* compoCombo = nullptr;
    QCheckBox* eigenvalCheck = nullptr;
    QDoubleSpinBox* scoreSpin = nullptr;
};
// replot: the scatter, deformation and scree plots, then `moved`.
LandmarkViews addLandmarkViews(ui::AnalysisForm& form, const LandmarkViewsLayout& layout,
                               const std::vector<std::function<void()>>& replot,
                               const std::vector<graph::PlotPage*>& page);

// The mean shape deformed by the loadings L (1-based over N coordinates) at
// the score of `deform`, first set to 0 when `resetScore`, on the page's
// graph with the deformation options read from `deform`; drawn.
void drawComponentDeform(graph::PlotPage& page, std::function<void()> replot, const ComponentDeformPage& deform,
                         const TarrayE& mean, const TarrayE& L, std::int32_t N, bool resetScore, double vectorWidth,
                         geometry::landplots::GridFrame& frame);

// An outline deformation on the page's graph (created with no axes and
// filled polygons): `draw` adds the outline between two rescalings; drawn.
void drawOutlineDeform(graph::PlotPage& page, std::function<void()> replot,
                       const std::function<void(graph::GraphHandle&)>& draw);
// An elliptic Fourier outline of H harmonics about (ea0, ec0), 100 points,
// deformed along the component chosen in `controls`: coefficients(component,
// score, eigenscale, a, b, c, d) gives its coefficients; drawOutlineDeform.
using FourierDeformation = std::function<void(std::int32_t, double, bool, TarrayE&, TarrayE&, TarrayE&, TarrayE&)>;
void drawFourierDeform(graph::PlotPage& page, std::function<void()> replot, const OutlineDeformPage& controls,
                       std::int32_t H, double ea0, double ec0, const FourierDeformation& coefficients);
// The same for a result with H, ea0 and ec0 and its deformation routine.
template <class Result>
void drawFourierDeform(graph::PlotPage& page, std::function<void()> replot, const OutlineDeformPage& controls,
                       const Result& r,
                       void (*deformation)(const Result&, std::int32_t, double, bool, TarrayE&, TarrayE&, TarrayE&,
                                           TarrayE&))
{
    drawFourierDeform(page, std::move(replot), controls, r.H, r.ea0, r.ec0,
                      [&r, deformation](std::int32_t j, double t, bool eigenscale, TarrayE& a, TarrayE& b, TarrayE& c,
                                        TarrayE& d) { deformation(r, j, t, eigenscale, a, b, c, d); });
}

// The summary's "Modes:" over modesSpin (4 to 40, 20) and "Invariant to
// rotation+start" (rotCheck) of the elliptic Fourier windows.
std::pair<QSpinBox*, QCheckBox*> addModeControls(const ui::SidePage& page);

// The scree plot of the percentages 100 d[k] / total, k = 1..n, on the
// page's graph (created with axes), with the broken stick and the bars
// lo..hi when given; drawn.
void drawScree(graph::PlotPage& page, std::function<void()> replot, const TarrayE& d, std::int32_t n, double total,
               bool brokenstick, const TarrayE* lo = nullptr, const TarrayE* hi = nullptr);

} // namespace geometry::shapepcaviews
