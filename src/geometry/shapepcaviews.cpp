/*
 * Builds the tabs of the shape components windows and draws their plots from the state of the
 * controls on them. The add functions create widgets, connect them to a callback and hand back
 * their pointers; the windows keep these in view structs and pass them to the draw functions. A
 * changed control runs the callback, which is expected to draw again, so code that sets a control
 * during a drawing or a refill blocks its signals. Component lists are 0-based while components,
 * rows and coefficient arrays are 1-based, hence the + 1 at each reading of a list.
 */
#include "geometry/shapepcaviews.h"

#include "geometry/landview3dpage.h"
#include "geometry/outlines.h"
#include "graph/core/scaling.h"
#include "graph/ui/imageplotbox.h"
#include "multivariate/pcatables.h"
#include "ui/analysisform.h"
#include "ui/controls.h"
#include "ui/mainservices.h"
#include "ui/resultgrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

#include <tuple>
#include <vector>

namespace geometry::shapepcaviews {

graph::ImagePlotBox* buildPage(graph::PlotPage& page, ui::AnalysisForm& form, const QString& caption,
                               const QString& name, QSize bitmap)
{
    graph::ImagePlotBox* box = page.build(form, {.caption = caption, .bitmap = bitmap, .boxName = name});
    box->setMinimumSize(200, 200);
    return box;
}

void addLabel(const ui::SidePage& page, const QString& caption)
{
    page.add(new QLabel(caption, page.page));
}

QComboBox* addGroupsCombo(const ui::SidePage& page)
{
    return addLabelled(page, "Groups",
                       ui::comboBox("groupsCombo", {"Disregard", "Within-group", "Between-group"}, page.page));
}

std::pair<QComboBox*, QSpinBox*> addShapesPage(ui::AnalysisForm& form, graph::PlotPage& page, const QString& modesName,
                                               int maxModes, const std::function<void()>& changed)
{
    buildPage(page, form, "Shapes", "PaintBox1");
    const ui::SidePage& shapes = page.side();
    QComboBox* shape = addLabelled(shapes, "Shape:", ui::comboBox("shapeCombo", {}, shapes.page));
    QSpinBox* modes = addLabelled(shapes, "Modes:", ui::spinBox(modesName, 1, maxModes, 5, shapes.page));
    page.addSettingsButton();
    // Connected after the box has received its initial 5, so building the page does not run
    // changed. The form is the context object, so the connections end with it.
    QObject::connect(shape, &QComboBox::currentIndexChanged, &form, changed);
    QObject::connect(modes, &QSpinBox::valueChanged, &form, changed);
    return {shape, modes};
}

std::string outlinesRefusal(const numlib::Tmyarray& a)
{
    return geometry::outlines::check(a.arr, a.numrows, a.numcolumns, {.twoRows = true, .maxColumns = true});
}

QString cacComponentName(std::int32_t c)
{
    // Component 1 is the allometric one and the residual ones are numbered from 1 after it: c = 2
    // gives "RSC 1", c = 4 gives "RSC 3".
    return c == 1 ? QString("CAC") : QString("RSC %1").arg(c - 1);
}

std::string cacAxisTitle(std::int32_t c)
{
    // Same numbering as cacComponentName, so c = 3 is titled "Residual Shape Component 2" and
    // listed as "RSC 2".
    return c == 1 ? "Common Allometric Component" : "Residual Shape Component " + std::to_string(c - 1);
}

std::pair<QComboBox*, QComboBox*> addAxisLists(const ui::SidePage& page, const std::function<void()>& changed)
{
    QComboBox* first = addLabelled(page, "X axis:", ui::comboBox("pc1Combo", {}, page.page));
    QComboBox* second = addLabelled(page, "Y axis:", ui::comboBox("pc2Combo", {}, page.page));
    // The lambda drops the index the signal carries and holds its own copy of changed, which
    // therefore may be a temporary of the caller. The page widget as context ends the connection
    // when it is destroyed.
    for (QComboBox* combo : {first, second})
        QObject::connect(combo, &QComboBox::currentIndexChanged, page.page, [changed] { changed(); });
    return {first, second};
}

QDoubleSpinBox* addScoreSpin(const ui::SidePage& page, double step)
{
    auto* spin = addLabelled(page, "Score", ui::named(new QDoubleSpinBox(page.page), "scoreSpin"));
    // Range and decimals come before the value, since the box clamps and rounds a value as it is
    // set. With two decimals, a step finer than 0.01 cannot be followed exactly. Callers connect
    // the box after this returns, so the initial 0.1 starts no drawing.
    spin->setRange(-10, 10);
    spin->setSingleStep(step);
    spin->setDecimals(2);
    spin->setValue(0.1);
    return spin;
}

ui::ResultGrid* addTablePage(ui::AnalysisForm* form, const QString& caption, const QString& name)
{
    ui::ResultGrid* grid = form->addGridPage(caption, name);
    grid->setDefaultColWidth(80);
    return grid;
}

void listNames(QComboBox* box, const StringList& names, const char* first)
{
    // Held until return: clearing the box and adding the first item both change the current index,
    // and each change would otherwise run the connected redraw on a half-filled list.
    const QSignalBlocker block(box);
    box->clear();
    if (first)
        box->addItem(first);
    for (const std::string& name : names)
        box->addItem(QString::fromStdString(name));
    // With no names and no first item there is nothing to select, and the index stays -1.
    box->setCurrentIndex(0);
}

ui::SidePage addGridSidePage(ui::AnalysisForm& form, const QString& caption, const QString& name, ui::ResultGrid*& grid)
{
    // The grid is stored through the reference as well, because the returned side page is what the
    // caller adds options to, while the table is filled later through this pointer.
    grid = ui::named(new ui::ResultGrid(&form), name);
    grid->setDefaultColWidth(80);
    return form.addSidePage(caption, grid);
}

ScatterPage addScatterPage(graph::PlotPage& plot, ScatterLayout layout, const std::function<void()>& changed)
{
    ScatterPage s;
    const ui::SidePage& page = plot.side();
    std::tie(s.pc1Combo, s.pc2Combo) = addAxisLists(page, changed);
    // Pairs the member that receives each box with its caption and object name. The order here is
    // the order in the column, so a new box needs one entry here and a reading of it in
    // beginScatter or beginScores.
    const std::pair<QCheckBox * ScatterPage::*, std::pair<const char*, const char*>> boxes[] = {
        {&ScatterPage::ellipseCheck, {"95% ellipses", "ellipseCheck"}},
        {&ScatterPage::convexCheck, {"Convex hulls", "convexCheck"}},
        {&ScatterPage::mstCheck, {"Min. spanning tree", "mstCheck"}},
        {&ScatterPage::labelsCheck, {"Row labels", "labelsCheck"}},
        {&ScatterPage::grouplabelsCheck, {"Group labels", "grouplabelsCheck"}},
        {&ScatterPage::biplotCheck, {"Biplot", "biplotCheck"}},
        {&ScatterPage::scaleCheck, {"Eigenvalue scale", "scaleCheck"}}};
    for (const auto& [member, texts] : boxes) {
        // A skipped box leaves its member null, which beginScatter tests before reading it. The
        // other boxes are made unconditionally and are read without a test.
        if ((member == &ScatterPage::grouplabelsCheck && !layout.grouplabels) ||
            (member == &ScatterPage::biplotCheck && !layout.biplot))
            continue;
        s.*member = page.add(ui::checkBox(texts.first, texts.second, page.page));
        QObject::connect(s.*member, &QCheckBox::toggled, page.page, [changed] { changed(); });
    }
    s.graphsetButton = plot.addSettingsButton("graphsetButton");
    return s;
}

geometry::landplots::ScatterOptions beginScatter(const ScatterPage& page, graph::PlotPage& plot,
                                                 std::function<void()> replot)
{
    // True when the graph has just been created. The axis defaults are set at that moment and not
    // at later redraws, which would put them back over changes made to the graph since.
    if (plot.beginDrawing(std::move(replot))) {
        plot->axes = true;
        plot->centerAx = true;
    }
    graph::setscale(*plot);
    geometry::landplots::ScatterOptions o;
    // Item 0 is component 1. An empty list has index -1 and would give component 0, so the lists
    // must be filled before a score plot is drawn.
    o.cx = page.pc1Combo->currentIndex() + 1;
    o.cy = page.pc2Combo->currentIndex() + 1;
    o.labels = page.labelsCheck->isChecked();
    o.hulls = page.convexCheck->isChecked();
    o.ellipses = page.ellipseCheck->isChecked();
    o.tree = page.mstCheck->isChecked();
    // These two boxes exist only where the layout asked for them; a missing box counts as
    // unchecked.
    o.grouplabels = page.grouplabelsCheck && page.grouplabelsCheck->isChecked();
    o.biplot = page.biplotCheck && page.biplotCheck->isChecked();
    return o;
}

std::pair<TarrayE, TarrayE> scatterScores(std::int32_t M, std::int32_t c1, std::int32_t c2,
                                          const std::function<double(std::int32_t, std::int32_t)>& score)
{
    // Element 0 is an unused 0 that keeps the arrays 1-based: M = 3 gives four elements, with
    // scores at 1 to 3. M = 0 gives just the unused element.
    TarrayE x(static_cast<std::size_t>(M) + 1, 0.0), y(static_cast<std::size_t>(M) + 1, 0.0);
    for (std::int32_t i = 1; i <= M; ++i) {
        x[static_cast<std::size_t>(i)] = score(i, c1);
        y[static_cast<std::size_t>(i)] = score(i, c2);
    }
    return {std::move(x), std::move(y)};
}

std::tuple<landplots::ScatterOptions, TarrayE, TarrayE> beginScores(
    const ScatterPage& controls, graph::PlotPage& page, std::function<void()> replot, std::int32_t M,
    const std::function<double(std::int32_t, std::int32_t, bool)>& score)
{
    // Comes first because it reads the chosen components into o.cx and o.cy, which select the
    // scores below.
    landplots::ScatterOptions o = beginScatter(controls, page, std::move(replot));
    const bool scaled = controls.scaleCheck->isChecked();
    // Binds the scale once for both axes, turning the three-argument score into the two-argument
    // one scatterScores takes. It is called before this function returns, so capturing by
    // reference is enough.
    auto [x, y] = scatterScores(M, o.cx, o.cy, [&](std::int32_t s, std::int32_t c) { return score(s, c, scaled); });
    return {o, std::move(x), std::move(y)};
}

GridControls addGridControls(const ui::SidePage& page, const std::function<void()>& changed, const QString& gridCaption,
                             const QString& nameSuffix)
{
    // The suffix keeps object names distinct when a form holds more than one set of these
    // controls: "B" would give "vectorCheckB" and "gridlinesSpinB".
    const QString& s = nameSuffix;
    GridControls c;
    c.vectorCheck = page.add(ui::checkBox("Vectors", "vectorCheck" + s, page.page, true));
    c.splineCheck = page.add(ui::checkBox(gridCaption, "splineCheck" + s, page.page, true));
    c.jacobiCheck = page.add(ui::checkBox("Expansion factors", "jacobiCheck" + s, page.page));
    c.linkCheck = page.add(ui::checkBox("Links", "linkCheck" + s, page.page, true));
    c.gridlinesSpin = addLabelled(page, "Grid lines", ui::spinBox("gridlinesSpin" + s, 4, 50, 20, page.page));
    for (QCheckBox* box : {c.vectorCheck, c.splineCheck, c.jacobiCheck, c.linkCheck})
        QObject::connect(box, &QCheckBox::toggled, page.page, [changed] { changed(); });
    QObject::connect(c.gridlinesSpin, &QSpinBox::valueChanged, page.page, [changed] { changed(); });
    return c;
}

void readGridControls(const GridControls& c, geometry::landplots::DeformOptions& o)
{
    // Reading also updates the two dependent controls, so they follow the grid box at each
    // drawing. Disabling does not uncheck: with the grid off, o.expansion can still be true and
    // o.gridlines still holds its number, so the drawing code has to look at o.grid too.
    c.jacobiCheck->setEnabled(c.splineCheck->isChecked());
    c.gridlinesSpin->setEnabled(c.splineCheck->isChecked());
    o.vectors = c.vectorCheck->isChecked();
    o.grid = c.splineCheck->isChecked();
    o.expansion = c.jacobiCheck->isChecked();
    o.links = c.linkCheck->isChecked();
    o.gridlines = c.gridlinesSpin->value();
}

ComponentDeformPage addComponentDeformPage(ui::AnalysisForm& form, graph::PlotPage& plot, const QString& name,
                                           QSize bitmap, const std::function<void()>& changed)
{
    ComponentDeformPage d;
    buildPage(plot, form, "Deformations", name, bitmap);
    const ui::SidePage& page = plot.side();
    d.grid = addGridControls(page, changed);
    d.compoCombo = addLabelled(page, "Component", ui::comboBox("compoCombo", {}, page.page));
    d.eigenvalCheck = page.add(ui::checkBox("Eigenvalue scale", "eigenvalCheck", page.page));
    d.scoreSpin = addScoreSpin(page, 0.1);
    // Connected once the controls have their initial values. compoCombo is still empty here, so
    // filling it later runs changed unless its signals are blocked.
    QObject::connect(d.eigenvalCheck, &QCheckBox::toggled, page.page, [changed] { changed(); });
    QObject::connect(d.scoreSpin, &QDoubleSpinBox::valueChanged, page.page, [changed] { changed(); });
    QObject::connect(d.compoCombo, &QComboBox::currentIndexChanged, page.page, [changed] { changed(); });
    d.graphsetButton2 = plot.addSettingsButton("graphsetButton2");
    return d;
}

OutlineDeformPage addOutlineDeformPage(ui::AnalysisForm& form, graph::PlotPage& plot, const QString& name, QSize bitmap,
                                       double step, const QString& buttonName, const std::function<void()>& changed)
{
    OutlineDeformPage d;
    buildPage(plot, form, "Deformations", name, bitmap);
    const ui::SidePage& page = plot.side();
    d.shapeCombo = addLabelled(page, "Component:", ui::comboBox("shapeCombo", {}, page.page));
    // The step is the caller's, whereas the landmark page fixes it at 0.1; range and initial value
    // are the same for both.
    d.scoreSpin = addScoreSpin(page, step);
    d.eigenvalCheck = page.add(ui::checkBox("Eigenvalue scale", "eigenvalCheck", page.page));
    QObject::connect(d.shapeCombo, &QComboBox::currentIndexChanged, page.page, [changed] { changed(); });
    QObject::connect(d.scoreSpin, &QDoubleSpinBox::valueChanged, page.page, [changed] { changed(); });
    QObject::connect(d.eigenvalCheck, &QCheckBox::toggled, page.page, [changed] { changed(); });
    d.graphsetButton = plot.addSettingsButton(buttonName);
    return d;
}

std::pair<QCheckBox*, QPushButton*> addScreePage(ui::AnalysisForm& form, graph::PlotPage& plot, const QString& name,
                                                 QSize bitmap, const std::function<void()>& changed)
{
    buildPage(plot, form, "Scree plot", name, bitmap);
    const ui::SidePage& scree = plot.side();
    QCheckBox* brokenstick = scree.add(ui::checkBox("Broken stick", "brstickCheck", scree.page));
    QObject::connect(brokenstick, &QCheckBox::toggled, scree.page, [changed] { changed(); });
    return {brokenstick, plot.addSettingsButton("graphsetButton3")};
}

namespace {

// The score plot `caption` (PaintBox1) with its controls, then the table
// "Scores" (Grid1), into v.
void addScoreViews(ComponentViews& v, ui::AnalysisForm& form, graph::PlotPage& page, const QString& caption,
                   QSize bitmap, ScatterLayout scatter, const std::function<void()>& replot)
{
    // The plot page is built before its controls are added, since addScatterPage works in the side
    // column of a built page. The table page follows, so "Scores" comes after the plot.
    v.PaintBox1 = buildPage(page, form, caption, "PaintBox1", bitmap);
    v.scatter = addScatterPage(page, scatter, replot);
    v.Grid1 = addTablePage(&form, "Scores", "Grid1");
}

// The "Scree plot" (PaintBox3) with its controls into v.
void addScreeViews(ComponentViews& v, ui::AnalysisForm& form, graph::PlotPage& page, QSize bitmap,
                   const std::function<void()>& replot)
{
    std::tie(v.brstickCheck, v.graphsetButton3) = addScreePage(form, page, "PaintBox3", bitmap, replot);
    // addScreePage returns its two controls but not the plot box, so the box is fetched from the
    // page it has just built.
    v.PaintBox3 = page.box();
}

} // namespace

OutlineViews addOutlineViews(ui::AnalysisForm& form, const OutlineViewsLayout& layout,
                             const std::vector<std::function<void()>>& replot,
                             const std::vector<graph::PlotPage*>& page)
{
    OutlineViews v;
    // The calls run in the order of the tabs. Both vectors are indexed in the order scatter,
    // deformation, scree and must hold at least three entries, the page pointers being non-null.
    addScoreViews(v, form, *page[0], "Scatter plot", layout.bitmap, layout.scatter, replot[0]);
    v.deform = addOutlineDeformPage(form, *page[1], "PaintBox2", layout.bitmap, layout.scoreStep, layout.deformButton,
                                    replot[1]);
    v.PaintBox2 = page[1]->box();
    // Without loadings Grid2 stays null, so a window with such a layout must not fill it.
    if (layout.loadings)
        v.Grid2 = addTablePage(&form, "Loadings", "Grid2");
    addScreeViews(v, form, *page[2], layout.bitmap, replot[2]);
    return v;
}

void fillScoreTable(const ComponentViews& views, std::int32_t M, std::int32_t numcomp, const StringList& rownames,
                    const std::function<double(std::int32_t, std::int32_t, bool)>& score,
                    const multivariate::pcatables::ComponentName& name)
{
    // Read once, so the whole table is at one scale. A later toggle reaches the table only when it
    // is filled again.
    const bool scaled = views.scatter.scaleCheck->isChecked();
    multivariate::pcatables::fillComponentTable(
        views.Grid1, M, numcomp, rownames, [&](std::int32_t s, std::int32_t c) { return score(s, c, scaled); }, name);
}

void listOutlineComponents(const OutlineViews& views, std::int32_t listed)
{
    multivariate::pcatables::fillComponentLists(listed, views.scatter.pc1Combo, views.scatter.pc2Combo,
                                                views.deform.shapeCombo);
    // The axis lists keep all components while the deformation list is cut from its end: with
    // listed = 14, items 14 down to 11 go and ten remain, so index + 1 is still the component
    // number. The blocker stops a removal that shifts the selection from starting a redraw; it
    // does not cover the filling above.
    const QSignalBlocker block(views.deform.shapeCombo);
    while (views.deform.shapeCombo->count() > 10)
        views.deform.shapeCombo->removeItem(views.deform.shapeCombo->count() - 1);
}

LandmarkViews addLandmarkViews(ui::AnalysisForm& form, const LandmarkViewsLayout& layout,
                               const std::vector<std::function<void()>>& replot,
                               const std::vector<graph::PlotPage*>& page)
{
    LandmarkViews v;
    addScoreViews(v, form, *page[0], layout.scatterCaption, layout.bitmap, layout.scatter, replot[0]);
    // The two branches end with the same three pointers set, so the windows read component, scale
    // and score without asking which view exists. In three dimensions replot[3] is needed, page[1]
    // and replot[1] go unused, and deform and PaintBox2 stay null; in two dimensions view3d stays
    // null.
    if (layout.threeD) {
        v.view3d = Landview3dPage::addTo(&form, Landview3dPage::Kind::Component, replot[3]);
        v.compoCombo = v.view3d->compoCombo;
        v.eigenvalCheck = v.view3d->eigenvalCheck;
        v.scoreSpin = v.view3d->scoreSpin;
    } else {
        v.deform = addComponentDeformPage(form, *page[1], "PaintBox2", layout.bitmap, replot[1]);
        v.PaintBox2 = page[1]->box();
        v.compoCombo = v.deform.compoCombo;
        v.eigenvalCheck = v.deform.eigenvalCheck;
        v.scoreSpin = v.deform.scoreSpin;
    }
    v.Grid2 = addTablePage(&form, "Loadings", "Grid2");
    addScreeViews(v, form, *page[2], layout.bitmap, replot[2]);
    return v;
}

void drawComponentDeform(graph::PlotPage& page, std::function<void()> replot, const ComponentDeformPage& deform,
                         const TarrayE& mean, const TarrayE& L, std::int32_t N, bool resetScore, double vectorWidth,
                         geometry::landplots::GridFrame& frame)
{
    page.beginDrawing(std::move(replot));
    graph::setscale(*page);
    // Done before the score is read below, so the first drawing after a computation shows the
    // undeformed mean. The box is connected to the redraw, and without the blocker setting it to 0
    // would start another drawing inside this one.
    if (resetScore) {
        const QSignalBlocker block(deform.scoreSpin);
        deform.scoreSpin->setValue(0);
    }
    geometry::landplots::DeformOptions o;
    readGridControls(deform.grid, o);
    o.score = deform.scoreSpin->value();
    o.vectorWidth = vectorWidth;
    // Without a main form there are no landmark links, and the shape is drawn without them.
    const auto links = ui::mainForm() ? ui::mainForm()->landmarkpolygons() : std::vector<std::vector<int>>{};
    // The frame belongs to the caller and outlives this call, so what is left in it is there for
    // the next drawing.
    geometry::landplots::columnsPlot2(*page, mean, L, N, links, o, frame);
    // Scaled again because the shape was added after the first scaling.
    graph::setscale(*page);
    graph::drawgraph(*page);
}

void drawOutlineDeform(graph::PlotPage& page, std::function<void()> replot,
                       const std::function<void(graph::GraphHandle&)>& draw)
{
    // Axes and filling are set when the graph is created and left alone at redraws, as in
    // beginScatter.
    if (page.beginDrawing(std::move(replot))) {
        page->axes = false;
        page->filledpoly = true;
    }
    graph::setscale(*page);
    // Runs between the two scalings and before this function returns, so draw may capture the
    // caller's locals by reference. The replot callback is handed to the page instead and must
    // own, or be outlived by, what it uses.
    draw(*page);
    graph::setscale(*page);
    graph::drawgraph(*page);
}

void drawFourierDeform(graph::PlotPage& page, std::function<void()> replot, const OutlineDeformPage& controls,
                       std::int32_t H, double ea0, double ec0, const FourierDeformation& coefficients)
{
    drawOutlineDeform(page, std::move(replot), [&](graph::GraphHandle& g) {
        // The four arrays start empty, and coefficients must fill them for H harmonics before they
        // are passed on. The controls are read here, at each drawing, so a redraw picks up the
        // current component, score and scale.
        TarrayE a, b, c, d;
        coefficients(controls.shapeCombo->currentIndex() + 1, controls.scoreSpin->value(),
                     controls.eigenvalCheck->isChecked(), a, b, c, d);
        outlines::addoutline(g, a, b, c, d, H, ea0, ec0, 100);
    });
}

std::pair<QSpinBox*, QCheckBox*> addModeControls(const ui::SidePage& page)
{
    QSpinBox* modes = addLabelled(page, "Modes:", ui::spinBox("modesSpin", 4, 40, 20, page.page));
    QCheckBox* rot = page.add(ui::checkBox("Invariant to rotation+start", "rotCheck", page.page));
    return {modes, rot};
}

void drawScree(graph::PlotPage& page, std::function<void()> replot, const TarrayE& d, std::int32_t n, double total,
               bool brokenstick, const TarrayE* lo, const TarrayE* hi)
{
    graph::GraphHandle& grc = page.plot(std::move(replot));
    graph::setscale(grc);
    TarrayE p(static_cast<std::size_t>(n) + 1, 0.0);
    // Each value becomes its share of total, which must not be zero. Eigenvalues 6 and 3 with
    // total 10 give 60 and 30; the shares need not add up to 100, as total may cover more
    // components than the n drawn.
    for (std::int32_t k = 1; k <= n; ++k)
        p[static_cast<std::size_t>(k)] = 100 * d[static_cast<std::size_t>(k)] / total;
    // lo and hi are passed on as they are, without the conversion applied to d; null means no
    // bars.
    geometry::landplots::columnsPlot3(grc, p, n, lo, hi, brokenstick);
    graph::setscale(grc);
    graph::drawgraph(grc);
}

} // namespace geometry::shapepcaviews
