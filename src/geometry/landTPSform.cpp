/*
 * Shows the thin-plate spline deformation between two chosen shapes, its partial warps, and a
 * table of warp scores for the specimens. execute() takes a new selection and refit() a new pair
 * of shapes; both compute a ShapeFit in a run and hand it to adopt(), which stores it and
 * refreshes both plots and the table. Other controls redraw from the stored fit without solving it
 * again. In the from list index 0 is the mean shape, while in the to list index 0 is row 1, and
 * the code converts between them throughout.
 */
#include "geometry/landTPSform.h"

#include "geometry/shapepcaviews.h"

#include "base/messages.h"
#include "graph/core/scaling.h"
#include "graph/ui/imageplotbox.h"
#include "numlib/numcore.h"
#include "numlib/reportwriter.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/mainservices.h"
#include "ui/resultgrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>

namespace tps = geometry::landTPS;
namespace views = geometry::shapepcaviews;

namespace {

constexpr const char* kThreeLandmarks = "At least six columns (three landmarks) must be selected";

constexpr QSize kBitmap{381, 369};

} // namespace

TlandTPSForm::TlandTPSForm(QWidget* owner) : graph::PlotWindow(owner)
{
    describe(description);

    PaintBox1 = views::buildPage(grc, *this, "Deformation", "PaintBox1", kBitmap);
    const ui::SidePage& deform = grc.side();
    deform.page->setObjectName("TabItemTPS");
    fromCombo = views::addLabelled(deform, "From shape", ui::comboBox("fromCombo", {}, deform.page));
    toCombo = views::addLabelled(deform, "To shape", ui::comboBox("toCombo", {}, deform.page));
    m_deform = views::addGridControls(
        deform, [this] { columnsPlot(); }, "Grid");
    strainCheck = deform.add(ui::checkBox("Principal strains", "strainCheck", deform.page));
    extendxCheck = deform.add(ui::checkBox("Extend grid x", "extendxCheck", deform.page));
    extendyCheck = deform.add(ui::checkBox("Extend grid y", "extendyCheck", deform.page));
    for (QCheckBox* box : {strainCheck, extendxCheck, extendyCheck})
        connect(box, &QCheckBox::toggled, this, [this] { columnsPlot(); });
    addSettingsButton();
    // A different pair of shapes needs a new spline, so these lists start a fit and not just a
    // redraw.
    for (QComboBox* combo : {fromCombo, toCombo})
        connect(combo, &QComboBox::currentIndexChanged, this, &TlandTPSForm::refit);

    PaintBox2 = views::buildPage(grc2, *this, "Partial warps", "PaintBox2", kBitmap);
    const ui::SidePage& warps = grc2.side();
    warps.page->setObjectName("TabItemPartwarps");
    compoCombo = views::addLabelled(warps, "Partial warp", ui::comboBox("compoCombo", {}, warps.page));
    scoreSpin = views::addLabelled(warps, "Amplification", ui::named(new QDoubleSpinBox(warps.page), "scoreSpin"));
    scoreSpin->setRange(-10, 10);
    scoreSpin->setSingleStep(0.1);
    // Set before the signal is connected, so the starting value causes no redraw.
    scoreSpin->setValue(1);
    connect(compoCombo, &QComboBox::currentIndexChanged, this, [this] { columnsPlot2(); });
    connect(scoreSpin, &QDoubleSpinBox::valueChanged, this, [this] { columnsPlot2(); });
    m_warp = views::addGridControls(
        warps, [this] { columnsPlot2(); }, "Grid", "2");
    GraphSetButton2 = grc2.addSettingsButton("GraphSetButton2");

    Grid1 = addGridPage("Warp scores", "Grid1");
    Grid1->parentWidget()->setObjectName("TabItemScores");
    TabControl1()->setCurrentIndex(0);
}

void TlandTPSForm::execute()
{
    const auto refusal = [](const numlib::Tmyarray& a) -> std::string {
        // Integer division: five columns make two landmarks and are refused, while seven make
        // three and leave the last column unused. That spare column is still checked for missing
        // values below.
        if (a.numcolumns / 2 < 3)
            return kThreeLandmarks;
        for (int i = 1; i <= a.numrows; ++i)
            for (int j = 1; j <= a.numcolumns; ++j)
                if (!numlib::present(a.arr[i][j]))
                    return base::kMissingNotSupported;
        return {};
    };
    // The deformation from the mean shape to the first specimen.
    const auto first = [](const ui::Kept<numlib::TmyarrayP>& kept) {
        // Rows 0 and 1 match the first entries of the two shape lists filled below. Starting from
        // the mean also yields the frame that adopt() stores.
        return tps::fitShapes(kept.record->arr, kept.record->numrows, kept.record->numcolumns / 2, 0, 1);
    };
    run(ui::selection(ui::fetch::array, ui::keeping(refusal)), first,
        [this](tps::ShapeFit fit, ui::Kept<numlib::TmyarrayP> kept) {
            m_arr = std::move(kept.record);
            M = m_arr->numrows;
            k = m_arr->numcolumns / 2;
            views::listNames(fromCombo, m_arr->rownames, "Mean shape");
            views::listNames(toCombo, m_arr->rownames);
            {
                // Clearing and refilling changes the current index, which would call
                // columnsPlot2() with the new record but the spline of the previous one.
                const QSignalBlocker block(compoCombo);
                compoCombo->clear();
                compoCombo->addItem("Affine");
                // The list index is the warp number that partialWarp() expects. Five landmarks
                // give Affine, Warp 1 and Warp 2; three give only Affine.
                for (int j = 1; j <= k - 3; ++j)
                    compoCombo->addItem(QString("Warp %1").arg(j));
                compoCombo->setCurrentIndex(0);
            }
            // Comes after the lists are filled, because the plots and scores read the chosen
            // shapes from them.
            adopt(std::move(fit));
        });
}

void TlandTPSForm::refit()
{
    if (!m_arr || toCombo->currentIndex() < 0)
        return;
    const int from = fromCombo->currentIndex(), to = toCombo->currentIndex() + 1;
    // The run reads the record through a plain pointer, so m_arr must not be replaced or released
    // until it ends. The indices and k are copied, which keeps the computation away from the
    // widgets.
    run(
        ui::held, [arr = m_arr.get(), k = k, from, to] { return tps::fitShapes(arr->arr, arr->numrows, k, from, to); },
        [this](tps::ShapeFit fit) { adopt(std::move(fit)); });
}

void TlandTPSForm::adopt(tps::ShapeFit fit)
{
    m_spline = std::move(fit.spline);
    m_Be = std::move(fit.Be);
    m_warps = std::move(fit.warps);
    // Only a fit from the mean brings a frame. A fit from a specimen keeps the earlier one, so the
    // grid of the first plot covers the same area when shapes are switched.
    if (fit.frame)
        m_frame = *fit.frame;
    columnsPlot();
    columnsPlot2();
    warpScores();
}

// The strains option keeps its default of false here; columnsPlot() sets it for the first plot
// alone. The two extend boxes are read for both plots.
tps::DrawOptions TlandTPSForm::drawOptions(const views::GridControls& c) const
{
    tps::DrawOptions o;
    o.vectors = c.vectorCheck->isChecked();
    o.grid = c.splineCheck->isChecked();
    o.expansion = c.jacobiCheck->isChecked();
    o.links = c.linkCheck->isChecked();
    o.gridlines = c.gridlinesSpin->value();
    o.extendx = extendxCheck->isChecked();
    o.extendy = extendyCheck->isChecked();
    return o;
}

void TlandTPSForm::fromShape(TarrayE& fx, TarrayE& fy) const
{
    tps::shapeOf(m_arr->arr, M, k, fromCombo->currentIndex(), fx, fy);
}

void TlandTPSForm::columnsPlot()
{
    if (!m_arr || toCombo->currentIndex() < 0)
        return;
    // Axes and frame are turned off only when beginDrawing() returns true; on other redraws the
    // context keeps its settings.
    if (grc.beginDrawing([this] { columnsPlot(); })) {
        grc->axes = false;
        grc->frame = false;
    }
    graph::setscale(*grc);
    // Expansion factors and line count have no effect without the grid, so their controls follow
    // its box.
    m_deform.jacobiCheck->setEnabled(m_deform.splineCheck->isChecked());
    m_deform.gridlinesSpin->setEnabled(m_deform.splineCheck->isChecked());
    TarrayE fx, fy, tx, ty;
    fromShape(fx, fy);
    tps::shapeOf(m_arr->arr, M, k, toCombo->currentIndex() + 1, tx, ty);
    tps::DrawOptions o = drawOptions(m_deform);
    o.strains = strainCheck->isChecked();
    const auto links = ui::mainForm() ? ui::mainForm()->landmarkpolygons() : std::vector<std::vector<int>>{};
    tps::drawDeformation(*grc, spline(), fx, fy, tx, ty, k, links, m_frame, o);
    // drawDeformation() ends by autoscaling the axes, so the scale is set again before the graph
    // is drawn.
    graph::setscale(*grc);
    graph::drawgraph(*grc);
}

void TlandTPSForm::columnsPlot2()
{
    if (!m_arr)
        return;
    if (grc2.beginDrawing([this] { columnsPlot2(); })) {
        grc2->axes = false;
        grc2->frame = false;
    }
    graph::setscale(*grc2);
    if (!m_spline) {
        // The solve failed: the partial-warp plot stays empty.
        graph::drawgraph(*grc2);
        return;
    }
    TarrayE fx, fy, tx(static_cast<std::size_t>(k) + 1, 0.0), ty(static_cast<std::size_t>(k) + 1, 0.0), rx, ry;
    fromShape(fx, fy);
    const int shapenum = toCombo->currentIndex() + 1;
    for (int i = 1; i <= k; ++i) {
        tx[static_cast<std::size_t>(i)] = m_arr->arr[shapenum][2 * i - 1];
        ty[static_cast<std::size_t>(i)] = m_arr->arr[shapenum][2 * i];
    }
    // A list without a current entry has index -1, which is treated as 0, the affine part.
    tps::partialWarp(*m_spline, m_warps, fx, fy, tx, ty, k, std::max(0, compoCombo->currentIndex()), scoreSpin->value(),
                     rx, ry);
    graph::Ttpspline second;
    // A second spline, from the from shape to the warped one, makes the grid show this warp alone.
    // If it cannot be solved, a null pointer leaves the dots, links and vectors.
    const bool solved = graph::tpsfit(fx, fy, rx, ry, k, second);
    const auto links = ui::mainForm() ? ui::mainForm()->landmarkpolygons() : std::vector<std::vector<int>>{};
    // The frame is taken from the shapes drawn, not from m_frame, so the grid grows with the
    // amplification.
    tps::drawDeformation(*grc2, solved ? &second : nullptr, fx, fy, rx, ry, k, links,
                         tps::boundingBox(fx, fy, rx, ry, k), drawOptions(m_warp));
    graph::setscale(*grc2);
    graph::drawgraph(*grc2);
}

void TlandTPSForm::warpScores()
{
    if (!m_arr)
        return;
    numlib::TextGrid cells;
    // The first cell stays empty above the row names, and each warp heads an x and a y column.
    // With k = 5 that is 1 + 2 * 3 = 7 cells, matching a name and 2k - 4 = 6 scores in the rows
    // below.
    std::vector<std::string> head(1);
    for (int j = 0; j <= k - 3; ++j) {
        head.push_back("Warp " + std::to_string(j));
        head.emplace_back();
    }
    cells.push_back(head);
    // Without a spline there are no warps to project on, so the table shows its heading alone.
    if (m_spline) {
        TarrayE fx, fy;
        fromShape(fx, fy);
        const TarrayDD scores = tps::warpscores(m_arr->arr, M, fx, fy, k, m_warps);
        for (int r = 1; r <= M; ++r) {
            // Names count from 0 and specimens from 1; a specimen beyond the end of the list gets
            // an empty name.
            std::vector<std::string> row{static_cast<std::size_t>(r) <= m_arr->rownames.size()
                                             ? m_arr->rownames[static_cast<std::size_t>(r - 1)]
                                             : std::string()};
            for (int c = 1; c <= 2 * k - 4; ++c)
                row.push_back(numlib::num(scores[r][c], 5));
            cells.push_back(std::move(row));
        }
    }
    Grid1->setCells(cells);
}
