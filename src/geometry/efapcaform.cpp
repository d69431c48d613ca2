/*
 * Runs the principal component analysis of outline coefficients and shows its result. execute()
 * fetches a selection, makeCompute() reads the options into a self-contained function, and
 * showResult() stores result and record before refilling the summary, lists, plots and tables. The
 * plot methods can be called again at any time and draw from m_result and m_record alone,
 * returning early while there is nothing to show.
 */
#include "geometry/efapcaform.h"

#include "base/messages.h"
#include "geometry/landplots.h"
#include "geometry/shapepcaviews.h"
#include "geometry/outlines.h"
#include "graph/core/scaling.h"
#include "graph/ui/graphprefform.h"
#include "graph/ui/imageplotbox.h"
#include "multivariate/pcatables.h"
#include "multivariate/pcoplots.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/mainservices.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace ep = geometry::efapca;
namespace lpl = geometry::landplots;

namespace views = geometry::shapepcaviews;

TefapcaForm::TefapcaForm(QWidget* owner) : OutlineComponentsKit(owner, description)
{
    const ui::SidePage summary = addSummaryPage();
    std::tie(modesSpin, rotCheck) = views::addModeControls(summary);
    groupsCombo = views::addGroupsCombo(summary);
    m_options.flag(rotCheck, &ep::Options::rotinv);
    bootNumber = views::addLabelled(
        summary, "Bootstrap N:",
        m_options.whole(ui::countBox("bootNumber", "", summary.page), &ep::Options::bootn, ep::kBootstrapRange));
    addComputeButton(summary, "Compute");

    views::OutlineViewsLayout layout;
    layout.scoreStep = 0.01;
    layout.deformButton = "graphsetbutton2";
    addViews(layout);
    TabControl1()->setCurrentIndex(0);
}

// The return type is deduced, so this definition must stay above execute(), which calls it.
auto TefapcaForm::makeCompute(ui::RunOptions& run)
{
    std::optional<ep::Options> options = m_options.read();
    if (options) {
        options->H = modesSpin->value();
        // The combo index is cast straight to the enum, so the order of the entries must match
        // GroupMode. With no current entry the index is -1, which the clamp turns into 0.
        options->groups = static_cast<ep::GroupMode>(std::clamp(groupsCombo->currentIndex(), 0, 2));
        bootstrapRun(options->bootn, run);
    }
    // Built even when the options were refused, because the return type needs the function's type.
    // The default options then only fill the capture; the function is dropped and nullopt
    // returned.
    auto compute = [options = options.value_or(ep::Options{})](const Outlines& o,
                                                               const base::ProgressCallback& progress) {
        return ep::compute(o.input, options, progress);
    };
    return options ? std::optional(compute) : std::nullopt;
}

void TefapcaForm::execute()
{
    // The outlines' refusal before the bootstrap count's.
    run(ui::selection(ui::fetch::array, &outlines),
        ui::fresh([this](ui::RunOptions& options) { return makeCompute(options); }),
        [this](ep::Result result, const Outlines& o) { showResult(std::move(result), o); });
}

void TefapcaForm::recompute()
{
    rerun();
}

void TefapcaForm::showResult(ep::Result result, const Outlines& o)
{
    // Puts back 0 so that the field agrees with the run, which took no replicates.
    if (result.bootRefused)
        m_options.put(bootNumber, "0");
    m_record = o.record;
    groupsCombo->setEnabled(m_record->numgroups1 > 1);
    m_result = std::move(result);
    // Distances belong to one set of coefficients, so they are dropped before drawPlots() draws
    // the new scores.
    m_distmat.reset();
    // Five columns where a bootstrap was asked for (run, or refused for the groups).
    multivariate::pcatables::fillSummary(summaryGrid, m_result.numcomp, m_result.d, m_result.total,
                                         m_result.bootn != 0 || m_result.bootRefused, m_result.bootDone,
                                         m_result.booteiglo, m_result.booteighi);
    // Has to come before drawPlots(), since the score and deformation plots return early while
    // their lists are empty.
    views::listOutlineComponents(m_views, m_result.listed);
    drawPlots();
    fillScores(m_result, *m_record, &ep::score);
    fillLoadTable();
    // Reached only with a result to show, so a new window stays hidden until then.
    QWidget::show();
}

void TefapcaForm::fillLoadTable()
{
    const ep::Result& r = m_result;
    // Shows the plain loadings for all numcomp components, including those too small to be listed.
    multivariate::pcatables::fillComponentTable(m_views.Grid2, r.KM, r.numcomp, ep::coefficientNames(r.H),
                                                [&r](int i, int j) { return r.V[i][j]; });
}

void TefapcaForm::columnsPlot1()
{
    if (!m_record || !scoresListed())
        return;
    // The distances are passed as a function, so nothing is computed for them at this point.
    drawScores(m_result, *m_record, &ep::score, &ep::distances);
}

void TefapcaForm::columnsPlot2()
{
    if (!m_record || m_views.deform.shapeCombo->count() == 0)
        return;
    views::drawFourierDeform(grc2, whenIdle([this] { columnsPlot2(); }), m_views.deform, m_result, &ep::deformation);
}

void TefapcaForm::columnsPlot3()
{
    if (!m_record || m_result.numcomp == 0)
        return;
    const ep::Result& r = m_result;
    // Without a finished bootstrap the limit vectors hold only zeros or nothing, so null pointers
    // are passed in their place.
    const bool bars = r.bootDone;
    views::drawScree(grc3, whenIdle([this] { columnsPlot3(); }), r.d, r.numcomp, r.total,
                     m_views.brstickCheck->isChecked(), bars ? &r.booteiglo : nullptr, bars ? &r.booteighi : nullptr);
}
