/*
 * Runs a correspondence analysis on the selected table and shows it as a summary, a scatter, two
 * score grids and a scrolling relay plot. execute prepares and checks the selection, computes, and
 * hands the outcome to showResult, which stores it and fills every page. Afterwards the controls
 * redraw from the stored m_result and m_record without computing again. The drawing methods and
 * fillGrid return at once until computed is set, so controls may fire before the first run. The
 * relay plot has its own bitmap, which FormResize keeps matched to its scroll box.
 */
#include "multivariate/correspondform.h"

#include "base/messages.h"
#include "graph/ui/imageplotbox.h"
#include "multivariate/pcoplots.h"
#include "multivariate/plotchecks.h"
#include "numlib/reportwriter.h"
#include "ui/controls.h"
#include "ui/refusals.h"
#include "ui/resultgrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>

#include <string>

namespace ca = multivariate::correspond;

TcorrespondForm::TcorrespondForm(QWidget* owner) : graph::PlotWindow(owner)
{
    describe(description);

    summaryGrid = addGridPage("Summary", "summaryGrid");
    summaryGrid->setDefaultColWidth(120);
    summaryGrid->setDefaultRowHeight(20);
    summaryGrid->parentWidget()->setObjectName("TabItemSummary");

    const multivariate::AxisScatterPage axes = multivariate::addAxisScatterPage(*this, grc, QSize(384, 354));
    const ui::SidePage& scatter = axes.page;
    pc1Combo = axes.pc1;
    pc2Combo = axes.pc2;
    scatter.add(new QLabel("Biplot scaling:", scatter.page));
    scaleCombo = scatter.add(ui::comboBox("scaleCombo", {"Row principal", "Column principal"}, scatter.page));
    // The scaling is stored among the relay options, and scaling() reads it back from there, so
    // the scatter, the score grids and the relay plot share one choice.
    m_relay.choice(scaleCombo, &ca::RelayOptions::scaling);
    multivariate::addFlagBoxes(scatter, m_plot, multivariate::rowColumnBoxes(), [this] { columnsPlot(); });
    addSettingsButton();
    for (QComboBox* combo : {pc1Combo, pc2Combo})
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { columnsPlot(); });
    // The scaling changes the scores themselves, so the grids are refilled too; another choice of
    // axes only needs the scatter.
    connect(scaleCombo, &QComboBox::currentIndexChanged, this, [this] {
        columnsPlot();
        fillGrid();
    });

    Grid1 = addGridPage("Row scores", "Grid1");
    Grid1->setDefaultColWidth(80);
    Grid1->parentWidget()->setObjectName("TabItemRowscores");
    Grid2 = addGridPage("Column scores", "Grid2");
    Grid2->setDefaultColWidth(80);
    Grid2->parentWidget()->setObjectName("TabItemColscores");

    // The relay plot scrolls sideways inside its box.
    ScrollBox1 = ui::named(new QScrollArea(this), "ScrollBox1");
    // FormResize sets the plot's size, which may be wider than the box. A resizable scroll area
    // would size the widget itself and work against that.
    ScrollBox1->setWidgetResizable(false);
    // The plot is always made as high as the viewport, so there is nothing to scroll vertically.
    ScrollBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    PaintBox2 = grc2.build(*this, {.caption = "Relay plot",
                                   .bitmap = QSize(384, 354),
                                   .pageName = "TabItemRelay",
                                   .boxName = "PaintBox2",
                                   .scroll = ScrollBox1});
    // The viewport receives its own resize events, so the form has to watch it to learn of a new
    // visible size.
    ScrollBox1->viewport()->installEventFilter(this);
    const ui::SidePage& relay = grc2.side();
    using Relay = ca::RelayOptions;
    multivariate::addFlagBoxes<Relay>(
        relay, m_relay, {{"Invert relay axis", "invertCheck", &Relay::invert}, {"Log relay", "logCheck", &Relay::log}},
        [this] { relayPlot(); });
    grc2.addSettingsButton("graphsetButton2");

    // Opens on the scatter, the second page added, rather than on the summary.
    TabControl1()->setCurrentIndex(1);
}

TcorrespondForm::~TcorrespondForm() = default;

ca::Scaling TcorrespondForm::scaling() const
{
    return m_relay.current().scaling;
}

void TcorrespondForm::execute()
{
    struct Checked {
        ca::Input input;
        std::shared_ptr<numlib::Tmyarray> record;
        std::string error;
    };
    run(
        ui::selection(ui::fetch::array,
                      [](numlib::TmyarrayP& fetched) {
                          Checked c;
                          const int M = fetched->numrows, N = fetched->numcolumns;
                          // The size is tested before anything is copied; this return leaves the
                          // input and the record empty, with only the error set.
                          if (M < 3 || N < 3) {
                              c.error = ca::kTooSmall;
                              return c;
                          }
                          c.input = {ca::prepared(fetched->arr, M, N), M, N};
                          // The refusal is found here, before the decomposition is started;
                          // compute repeats the same check for its own callers.
                          c.error = ca::check(c.input.a, M, N).error;
                          // The record is moved last, because the lines above still read its
                          // values through fetched.
                          c.record = std::move(fetched);
                          return c;
                      }),
        [](const Checked& c, const base::ProgressCallback& progress) { return ca::compute(c.input, progress); },
        ui::onFailure([this](ca::Result result, const Checked& c) { showResult(std::move(result), c.record); },
                      // Zero inertia leaves a window without results open.
                      [this](const ca::Result& result) {
                          // The window is shown only when no earlier result is held.
                          if (!computed && result.error == ca::kInertiaZero)
                              QWidget::show();
                      }));
}

void TcorrespondForm::showResult(ca::Result result, std::shared_ptr<numlib::Tmyarray> record)
{
    // Record, result and flag are set before any page is filled, since the methods called below
    // read these fields instead of taking arguments.
    m_record = std::move(record);
    m_result = std::move(result);
    computed = true;
    fillSummary();
    multivariate::fillAxisLists(pc1Combo, pc2Combo, m_result.listed, "Axis ");
    columnsPlot();
    relayPlot();
    fillGrid();
}

void TcorrespondForm::fillSummary()
{
    const ca::Result& r = m_result;
    summaryGrid->beginUpdate();
    summaryGrid->clearCells();
    // One header row and it - 1 axes make exactly it rows.
    summaryGrid->setSize(4, r.it);
    summaryGrid->setCell(0, 0, "Axis");
    summaryGrid->setCell(1, 0, "Eigenvalue");
    summaryGrid->setCell(2, 0, "% of total");
    summaryGrid->setCell(3, 0, "Cumulative");
    double cumulative = 0;
    for (int k = 1; k < r.it; ++k) {
        // The total covers the same axes as this loop, so the cumulative column ends at 100:
        // eigenvalues 0.06, 0.03 and 0.01 give shares 60, 30 and 10.
        const double e = ca::eigenvalue(r, k), share = 100 * e / r.total;
        cumulative += share;
        summaryGrid->setCell(0, k, std::to_string(k));
        summaryGrid->setCell(1, k, numlib::num(e, 6));
        summaryGrid->setCell(2, k, numlib::num(share, 5));
        summaryGrid->setCell(3, k, numlib::num(cumulative, 5));
    }
    summaryGrid->endUpdate();
}

void TcorrespondForm::fillGrid()
{
    if (!computed || !m_record)
        return;
    const ca::Result& r = m_result;
    const ca::Scaling s = scaling();
    // One routine serves both grids: the score function passed in decides between row and column
    // scores, and n and the names follow from the same side.
    const auto fill = [&r](ui::ResultGrid* grid, int n, const StringList& names, auto score) {
        grid->beginUpdate();
        grid->clearCells();
        grid->setSize(r.it, n + 1);
        for (int k = 1; k < r.it; ++k)
            grid->setCell(k, 0, QString("Axis %1").arg(k));
        for (int i = 1; i <= n; ++i) {
            // An item beyond the end of the name list keeps an empty name cell, but its scores are
            // still written.
            if (static_cast<std::size_t>(i) <= names.size())
                grid->setCell(0, i, std::string_view(names[static_cast<std::size_t>(i - 1)]));
            for (int k = 1; k < r.it; ++k)
                grid->setCell(k, i, numlib::num(score(i, k), 6));
        }
        grid->endUpdate();
    };
    fill(Grid1, r.M, m_record->rownames, [&](int i, int k) { return ca::rowscore(r, i, k, s); });
    fill(Grid2, r.N, m_record->colnames, [&](int j, int k) { return ca::colscore(r, j, k, s); });
}

void TcorrespondForm::columnsPlot()
{
    // With no axis above the threshold the combo is empty and there is nothing to plot, though a
    // result is held.
    if (!computed || !m_record || pc1Combo->count() == 0)
        return;
    // The defaults are set only when beginDrawing returns true, not on every redraw; the function
    // passed in lets the graph ask for this plot again.
    if (grc.beginDrawing([this] { columnsPlot(); })) {
        grc->axes = true;
        grc->centerAx = true;
        grc->frame = false;
        // Both axes are scores in one unit: drawn to one scale.
        grc->equalaspect = true;
    }
    graph::setscale(*grc);
    const ca::Result& r = m_result;
    const ca::Scaling s = scaling();
    // Combo indices start at 0 and axes at 1. A second combo without a selection reports -1, which
    // is raised to 0 and so means axis 1.
    const int k1 = pc1Combo->currentIndex() + 1, k2 = std::max(pc2Combo->currentIndex(), 0) + 1;
    // Element 0 is unused, as the scores are numbered from 1.
    TarrayE rx(static_cast<std::size_t>(r.M) + 1, 0.0), ry(rx.size(), 0.0);
    TarrayE cx(static_cast<std::size_t>(r.N) + 1, 0.0), cy(cx.size(), 0.0);
    for (int i = 1; i <= r.M; ++i) {
        rx[static_cast<std::size_t>(i)] = ca::rowscore(r, i, k1, s);
        ry[static_cast<std::size_t>(i)] = ca::rowscore(r, i, k2, s);
    }
    for (int j = 1; j <= r.N; ++j) {
        cx[static_cast<std::size_t>(j)] = ca::colscore(r, j, k1, s);
        cy[static_cast<std::size_t>(j)] = ca::colscore(r, j, k2, s);
    }
    const ca::ScatterFlags flags = m_plot.current();
    ca::addscatter(*grc, rx, ry, multivariate::pcoplots::rowsOf(*m_record), cx, cy, m_record->colnames, flags);
    // The ranges depend on the points, so scaling to them has to wait until addscatter has put
    // them in.
    graph::autoscale(*grc, true, true);
    graph::drawgraph(*grc);
}

void TcorrespondForm::relayPlot()
{
    if (!computed || !m_record)
        return;
    if (grc2.beginDrawing([this] { relayPlot(); })) {
        grc2->frame = false;
        grc2->axes = true;
        grc2->scrollbox = true;
    }
    // addrelay sets the axis ranges itself, so it has to run before setscale, and no automatic
    // scaling follows as it does in the scatter.
    ca::addrelay(*grc2, m_result, m_record->colnames, m_relay.current());
    graph::setscale(*grc2);
    graph::drawgraph(*grc2);
    // The number of columns may have changed with the new result, so the bitmap's width is worked
    // out again and the plot redrawn at that size.
    FormResize();
}

void TcorrespondForm::FormResize()
{
    // The viewport can be resized before the relay graph exists, and then there is nothing to draw
    // on.
    if (!grc2)
        return;
    const QSize box = ScrollBox1->viewport()->size();
    const QSize size(ca::relaywidth(box.width(), m_result.N), box.height());
    if (size.width() <= 0 || size.height() <= 0)
        return;
    PaintBox2->resize(size);
    // A new bitmap is allocated only when the size differs. If that fails, the method leaves
    // before drawing.
    if (PaintBox2->image().size() != size && !PaintBox2->allocateBitmap(size))
        return;
    // The scale maps the axis ranges onto the bitmap, so it is set again for the new size before
    // drawing.
    graph::setscale(*grc2);
    graph::drawgraph(*grc2);
}

bool TcorrespondForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ScrollBox1->viewport() && event->type() == QEvent::Resize)
        FormResize();
    // The event is passed on after the redraw, so the scroll area still handles its own resize.
    return ui::AnalysisForm::eventFilter(watched, event);
}
