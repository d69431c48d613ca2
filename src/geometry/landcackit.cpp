/*
 * Runs the common allometric component analysis for a window and shows its tables and plots.
 * execute turns a selection into a checked input and starts the computation, and showResult stores
 * the result with its record before it fills the views. The plot and table methods read those
 * stored members, so they can draw again without computing. recompute starts another run through
 * rerun and treats the busy indicator as execute does.
 */
#include "geometry/landcackit.h"

#include "geometry/landview3dpage.h"
#include "geometry/shapepcaviews.h"

#include "base/messages.h"
#include "graph/core/scaling.h"
#include "graph/ui/imageplotbox.h"
#include "multivariate/pca.h"
#include "multivariate/pcatables.h"
#include "multivariate/pcoplots.h"
#include "numlib/reportwriter.h"
#include "ui/busyindicator.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include <cmath>
#include <tuple>

namespace cac = geometry::landcac;
namespace lpl = geometry::landplots;
namespace views = geometry::shapepcaviews;

using views::cacAxisTitle;
using views::cacComponentName;

namespace {

// Column 1 holds the sizes, so 13 columns give N = 12: six x-y landmarks or four x-y-z ones. A
// selection too narrow for this gives a small N, which check refuses.
cac::Input inputOf(const numlib::Tmyarray& a, int dimension)
{
    cac::Input in;
    in.dimension = dimension;
    in.arr = a.arr;
    in.M = a.numrows;
    in.N = a.numcolumns - 1;
    in.groups = a.group1nums;
    in.ngroups = a.numgroups1;
    return in;
}

} // namespace

geometry::LandmarkCacKit::LandmarkCacKit(QWidget* owner, const ui::Description& description, bool threeD)
    : LandmarkComponentsKit(owner, description, threeD)
{
    const ui::SidePage summary = addSummaryPage();
    logCheck = summary.add(ui::checkBox("Log transform sizes", "logCheck", summary.page, true));
    addComputeButton(summary, "Recompute");
    summary.add(ui::named(new QLabel("CAC R2:", summary.page), "Label1"));
    R2Label = summary.add(ui::named(new QLabel("-", summary.page), "R2Label"));
    registerResultWidgets({R2Label});

    addViews({.bitmap = threeD ? views::kBitmap : views::kCacBitmap,
              .scatterCaption = threeD ? "Scatter plot" : "Scatter",
              .scatter = {.grouplabels = true}});
    TabControl1()->setCurrentIndex(0);
}

void geometry::LandmarkCacKit::execute()
{
    // The run is given three parts: one prepares the input and the refusal text, one supplies the
    // computation, and one shows the outcome.
    const bool started =
        run(ui::selection(ui::fetch::array,
                          [this](numlib::TmyarrayP& fetched) {
                              // The input and its check must come before the move at the end,
                              // since fetched no longer holds the record after it.
                              Prepared p;
                              p.input = inputOf(*fetched, m_threeD ? 3 : 2);
                              p.error = cac::check(p.input);
                              p.record = std::move(fetched);
                              return p;
                          }),
            ui::fresh([this] {
                // The check box is read here, and the returned function carries its own copy of
                // the options, so the computation itself touches no widget.
                cac::Options options;
                options.logsizes = logCheck->isChecked();
                return [options](const Prepared& p, const base::ProgressCallback& progress) {
                    return cac::compute(p.input, options, progress);
                };
            }),
            [this](cac::Result result, const Prepared& p) { showResult(std::move(result), p.record); });
    hideIndicator(started);
}

void geometry::LandmarkCacKit::recompute()
{
    hideIndicator(rerun());
}

// Shared by execute and recompute; when no run started, the indicator is left alone.
void geometry::LandmarkCacKit::hideIndicator(bool started)
{
    // The three-dimensional window shows no busy indicator.
    if (started && m_threeD)
        AniIndicator1()->hide();
}

void geometry::LandmarkCacKit::showResult(cac::Result result, std::shared_ptr<numlib::Tmyarray> record)
{
    // The record is stored along with the result because the views take names from one and numbers
    // from the other; a mixed pair would label the wrong data.
    m_record = std::move(record);
    m_result = std::move(result);
    m_showing = true;
    m_frame = {};
    first = true;
    const cac::Result& r = m_result;
    // The lists must be filled before the plots: columnsPlot1 and the two-dimensional columnsPlot2
    // return without drawing when their lists are empty.
    multivariate::pcatables::fillComponentLists(r.listed, m_views.scatter.pc1Combo, m_views.scatter.pc2Combo,
                                                m_views.compoCombo, cacComponentName);
    // numcomp counts the CAC, which has no entry in d, so the summary and the scree plot take
    // numcomp - 1 eigenvalues.
    multivariate::pcatables::fillSummary(summaryGrid, r.numcomp - 1, r.dec.d, r.total, true, false, {}, {}, "RSC");
    R2Label->setText(QString::fromStdString(numlib::num(r.dec.R2, 6)));
    columnsPlot1();
    // A new mean shape needs the three-dimensional view rebuilt on new reference landmarks, three
    // values to each; columnsPlot2 would only update it.
    if (m_threeD) {
        m_reference = geometry::landview3d::landmarks(r.dec.meanshape, r.dec.N / 3);
        m_views.view3d->rebuild(m_reference, targets3d());
    } else {
        columnsPlot2();
    }
    columnsPlot3();
    fillScoreTable();
    fillLoadTable();
    m_showing = false;
    QWidget::show();
}

void geometry::LandmarkCacKit::fillScoreTable()
{
    const cac::Result& r = m_result;
    // The table takes numcomp components rather than listed, so it can hold RSCs that the
    // selection lists leave out.
    views::fillScoreTable(
        m_views, r.dec.M, r.numcomp, m_record->rownames,
        [&r](int i, int c, bool scaled) { return cac::score(r.dec, i, c, scaled); }, cacComponentName);
}

void geometry::LandmarkCacKit::fillLoadTable()
{
    const cac::Result& r = m_result;
    // This shifts the names down by one place, so names[j] is colnames[j + 1], which matches
    // variable j being column j + 1 of the selection.
    const StringList names(m_record->colnames.begin() + 1, m_record->colnames.end());
    // The loadings are tabulated without eigenvalue scaling, whatever the score table uses.
    multivariate::pcatables::fillComponentTable(
        m_views.Grid2, r.dec.N, r.numcomp, names, [&r](int j, int c) { return cac::loading(r.dec, j, c, false); },
        cacComponentName);
}

void geometry::LandmarkCacKit::columnsPlot1()
{
    // Without a record there is nothing to plot, and with an empty list no component is chosen.
    if (!m_record || m_views.scatter.pc1Combo->count() == 0 || m_views.scatter.pc2Combo->count() == 0)
        return;
    const cac::Decomposition& dec = m_result.dec;
    const auto [o, x, y] =
        views::beginScores(m_views.scatter, grc, whenIdle([this] { columnsPlot1(); }), dec.M,
                           [&dec](int i, int c, bool scaled) { return cac::score(dec, i, c, scaled); });
    lpl::columnsPlot1(*grc, x, y, multivariate::pcoplots::rowsOf(*m_record), {}, {}, m_record->colnames, o);
    // The axis titles must be set before drawgraph, or this drawing would lack them.
    grc->xlabeltext = cacAxisTitle(o.cx);
    grc->ylabeltext = cacAxisTitle(o.cy);
    graph::drawgraph(*grc);
}

TarrayE geometry::LandmarkCacKit::loadings(int c, bool eigenscale) const
{
    const cac::Decomposition& dec = m_result.dec;
    // One element more than N keeps the vector 1-based like meanshape; element 0 stays 0.
    TarrayE L(static_cast<std::size_t>(dec.N) + 1, 0.0);
    for (int j = 1; j <= dec.N; ++j)
        L[static_cast<std::size_t>(j)] = cac::loading(dec, j, c, eigenscale);
    return L;
}

std::vector<geometry::landview3d::Vec3> geometry::LandmarkCacKit::targets3d() const
{
    // The first list entry is the CAC, component 1, hence the + 1. An empty list has index -1,
    // which gives 0, and the lower limit raises that to 1.
    return displaced3d(std::max(m_views.compoCombo->currentIndex() + 1, 1));
}

void geometry::LandmarkCacKit::columnsPlot2()
{
    // In three dimensions the work goes to update3d, and the checks below apply to the flat
    // drawing only.
    if (m_threeD) {
        update3d();
        return;
    }
    if (!m_record || m_views.compoCombo->count() == 0)
        return;
    drawDeformation(m_result.dec.meanshape, m_result.dec.N, -1, whenIdle([this] { columnsPlot2(); }));
}

void geometry::LandmarkCacKit::columnsPlot3()
{
    if (!m_record)
        return;
    views::drawScree(grc3, whenIdle([this] { columnsPlot3(); }), m_result.dec.d, m_result.numcomp - 1, m_result.total,
                     m_views.brstickCheck->isChecked());
}
