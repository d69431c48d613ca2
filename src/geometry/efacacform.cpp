/*
 * Fills the common allometric component window from one stored result. execute() only keeps the
 * fetched selection in m_record; recompute() turns that record into a Result, stores it in
 * m_result with its record in m_shown, and then refills lists, tables and plots. The fill and plot
 * methods read m_result and m_shown and leave m_record alone, so a newly kept selection does not
 * disturb what is on screen. Those two members must change together, since row names and scores
 * are matched by row.
 */
#include "geometry/efacacform.h"

#include "geometry/efapca.h"
#include "geometry/outlines.h"

#include "base/messages.h"
#include "graph/core/scaling.h"
#include "graph/ui/imageplotbox.h"
#include "multivariate/pcatables.h"
#include "multivariate/pcoplots.h"
#include "numlib/reportwriter.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/mainservices.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include <tuple>

namespace ec = geometry::efacac;
namespace cac = geometry::landcac;
namespace lpl = geometry::landplots;
namespace views = geometry::shapepcaviews;

using views::cacAxisTitle;
using views::cacComponentName;

TefacacForm::TefacacForm(QWidget* owner) : OutlineComponentsKit(owner, description)
{
    const ui::SidePage summary = addSummaryPage();
    std::tie(modesSpin, rotCheck) = views::addModeControls(summary);
    m_options.flag(rotCheck, &ec::Options::rotinv);
    // No bootstrap here: the box only keeps the page's layout.
    summary.add(new QLabel("Bootstrap N:", summary.page))->setEnabled(false);
    bootEdit = summary.add(ui::countBox("bootEdit", "0", summary.page));
    bootEdit->setEnabled(false);
    bootEdit->setReadOnly(true);
    addComputeButton(summary, "Compute");

    views::OutlineViewsLayout layout;
    layout.bitmap = {394, 345};
    layout.scatter = {.grouplabels = true, .biplot = true};
    layout.scoreStep = 0.01;
    addViews(layout);
    m_views.scatter.biplotCheck->setEnabled(false);
    TabControl1()->setCurrentIndex(0);
}

void TefacacForm::execute()
{
    // The views keep showing the results of their own selection until the next "Compute".
    run(ui::selection(ui::fetch::arrayAcceptingEmpty, ui::keeping(&views::outlinesRefusal)), ui::asIs,
        [this](ui::Kept<numlib::TmyarrayP> kept) {
            // Only m_record changes here. A redraw before the next successful Compute still pairs
            // the old scores with the old row names.
            m_record = std::move(kept.record);
            // Opened and not yet computed: a failed first Compute has no
            // earlier results to mark.
            if (!m_shown)
                showsNoResults();
        });
}

void TefacacForm::recompute()
{
    if (!m_record)
        return;
    // The bound options cover only rotinv, so H is read from its spin box here. The computation
    // captures this copy and reads no control itself.
    ec::Options options = m_options.current();
    options.H = modesSpin->value();
    run(
        ui::given(Outlines{m_record, multivariate::pca::inputOf(*m_record), {}}),
        [options](const Outlines& o, const base::ProgressCallback& progress) {
            return ec::compute(o.input, options, progress);
        },
        [this](ec::Result result, const Outlines& o) {
            m_result = std::move(result);
            m_shown = o.record;
            const ec::Result& r = m_result;
            // The lists come before drawPlots(), because the score plot returns early without
            // listed scores and the deformation plot with an empty shapeCombo.
            multivariate::pcatables::fillComponentLists(r.listed, m_views.scatter.pc1Combo, m_views.scatter.pc2Combo,
                                                        m_views.deform.shapeCombo, cacComponentName);
            // numcomp counts the CAC too, so the summary has one row fewer. With H = 20 and 15
            // outlines, KM is 80, numcomp is min(80, 14) = 14 and 13 RSCs are shown.
            multivariate::pcatables::fillSummary(summaryGrid, r.numcomp - 1, r.dec.d, r.total, true, false, {}, {},
                                                 "RSC");
            drawPlots();
            fillScoreTable();
            fillLoadTable();
        },
        {.progress = true});
}

void TefacacForm::fillScoreTable()
{
    const ec::Result& r = m_result;
    // Covers all numcomp components, not just the listed ones; component 1 is the CAC and c = k +
    // 1 is RSC k.
    views::fillScoreTable(
        m_views, r.dec.M, r.numcomp, m_shown->rownames,
        [&r](int s, int c, bool scaled) { return cac::score(r.dec, s, c, scaled); }, cacComponentName);
}

void TefacacForm::fillLoadTable()
{
    const ec::Result& r = m_result;
    // coefficientNames() runs through a, b, c, d within each harmonic, the order in which index i
    // runs through the loadings, so the names line up by position.
    multivariate::pcatables::fillComponentTable(
        m_views.Grid2, r.KM, r.numcomp, geometry::efapca::coefficientNames(r.H),
        [&r](int i, int c) { return cac::loading(r.dec, i, c, false); }, cacComponentName);
}

void TefacacForm::columnsPlot1()
{
    if (!m_shown || !scoresListed())
        return;
    const cac::Decomposition& dec = m_result.dec;
    // The plot is given this method as its own redraw. The returned o holds the components chosen
    // for the two axes, which the titles below need.
    const auto [o, x, y] =
        views::beginScores(m_views.scatter, grc, whenIdle([this] { columnsPlot1(); }), dec.M,
                           [&dec](int s, int c, bool scaled) { return cac::score(dec, s, c, scaled); });
    lpl::columnsPlot1(*grc, x, y, multivariate::pcoplots::rowsOf(*m_shown), {}, {}, {}, o);
    grc->xlabeltext = cacAxisTitle(o.cx);
    grc->ylabeltext = cacAxisTitle(o.cy);
    graph::drawgraph(*grc);
}

void TefacacForm::columnsPlot2()
{
    if (!m_shown || m_views.deform.shapeCombo->count() == 0)
        return;
    views::drawFourierDeform(grc2, whenIdle([this] { columnsPlot2(); }), m_views.deform, m_result, &ec::deformation);
}

void TefacacForm::columnsPlot3()
{
    if (!m_shown)
        return;
    // Count and total leave out the CAC, as in the summary grid, so both show the same set of
    // eigenvalues.
    views::drawScree(grc3, whenIdle([this] { columnsPlot3(); }), m_result.dec.d, m_result.numcomp - 1, m_result.total,
                     m_views.brstickCheck->isChecked());
}
