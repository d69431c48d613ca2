/*
 * Drives one window for the principal components of two- or three-dimensional landmarks, with the
 * flag m_threeD choosing between a flat deformation plot and a 3-D scene. A run passes through
 * three steps given to the base class: execute supplies a checked selection as a Job, makeCompute
 * turns the options into a computation, and showResult receives the outcome. Recomputing repeats
 * the run on the record shown. The plots and tables read m_record and m_result, which showResult
 * replaces together before it refills the views.
 */
#include "geometry/landpcakit.h"

#include "geometry/landview3dpage.h"
#include "geometry/shapepcaviews.h"

#include "base/messages.h"
#include "graph/core/scaling.h"
#include "graph/ui/graphprefform.h"
#include "graph/ui/imageplotbox.h"
#include "multivariate/pcatables.h"
#include "multivariate/pcoplots.h"
#include "numlib/reportwriter.h"
#include "ui/controls.h"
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

#include <algorithm>
#include <cmath>
#include <tuple>

namespace lp = geometry::landpca;
namespace lpl = geometry::landplots;

namespace views = geometry::shapepcaviews;

// Adds the summary page with the options, then the views shared with the base class.
geometry::LandmarkPcaKit::LandmarkPcaKit(QWidget* owner, const ui::Description& description, bool threeD)
    : LandmarkComponentsKit(owner, description, threeD)
{
    const ui::SidePage summary = addSummaryPage();
    groupsCombo = views::addGroupsCombo(summary);
    summary.add(new QLabel("Missing values", summary.page));
    // The order of the entries is that of MissingMode, as makeCompute casts the index.
    missingCombo = summary.add(ui::comboBox(
        "missingCombo", {"Mean value imputation", "Iterative imputation", "Pairwise deletion"}, summary.page));
    // Binds the box to the bootn field and its range of 0 to 100000, so m_options.read delivers
    // the count without a separate step in makeCompute.
    bootNumber = views::addLabelled(summary, "Bootstrap N:",
                                    m_options.whole(ui::countBox(threeD ? "bootEdit" : "bootNumber", "", summary.page),
                                                    &lp::Options::bootn, lp::kBootstrapRange));
    addComputeButton(summary, "Recompute");

    addViews({.scatter = {.grouplabels = true, .biplot = true}});
    // In three dimensions the Scores table follows the scaling at the next computation.
    if (!threeD)
        connect(m_views.scatter.scaleCheck, &QCheckBox::toggled, this, [this] { fillScoreTable(); });
    TabControl1()->setCurrentIndex(0);
}

// Reads the options when a run starts and returns the computation, or nothing if they were
// refused. The return type is deduced from the lambda, so this definition has to stay above
// execute, which uses it.
auto geometry::LandmarkPcaKit::makeCompute(ui::RunOptions& run)
{
    std::optional<lp::Options> options = m_options.read();
    if (options) {
        // The two lists are not bound to m_options and are read by hand. The clamp turns the index
        // -1 of an empty choice into 0.
        options->groups = static_cast<lp::GroupMode>(std::clamp(groupsCombo->currentIndex(), 0, 2));
        options->missing = static_cast<lp::MissingMode>(std::clamp(missingCombo->currentIndex(), 0, 2));
        bootstrapRun(options->bootn, run);
    }
    // The lambda captures its own copy of the options, so later changes of the controls do not
    // reach a running computation. The defaults in value_or only let the lambda be formed when the
    // options were refused; in that case it is not returned.
    auto compute = [options = options.value_or(lp::Options{})](const Job& j, const base::ProgressCallback& progress) {
        return lp::compute(j.input, options, progress);
    };
    return options ? std::optional(compute) : std::nullopt;
}

// Passes the selection step, the computation and the receiver of the result to run. A selection
// that is too small or too wide is reported and gives no Job, so nothing is computed.
void geometry::LandmarkPcaKit::execute()
{
    run(ui::selection(ui::fetch::array,
                      [this](numlib::TmyarrayP& fetched) -> std::optional<Job> {
                          const numlib::Tmyarray& a = *fetched;
                          // Three-dimensional data need three columns for a single landmark;
                          // otherwise two are enough.
                          if (a.numrows < 2 || a.numcolumns < (m_threeD ? 3 : 2)) {
                              ui::refused(m_threeD ? "At least 2 rows and 3 columns required" : lp::kTooSmall);
                              return std::nullopt;
                          }
                          if (a.numcolumns > lp::kMaxColumns) {
                              ui::refused(lp::kTooManyColumns);
                              return std::nullopt;
                          }
                          // The matrix must be taken before the next line moves the record out of
                          // fetched.
                          auto input = multivariate::pca::inputOf(*fetched);
                          return Job{std::shared_ptr<numlib::Tmyarray>(std::move(fetched)), std::move(input)};
                      }),
        ui::fresh([this](ui::RunOptions& options) { return makeCompute(options); }),
        [this](lp::Result result, const Job& j) { showResult(std::move(result), j); });
}

void geometry::LandmarkPcaKit::recompute()
{
    rerun();
}

// Installs a new result and refreshes the whole window. State derived from the old result is
// dropped first, and the lists are filled before the plots, which read the chosen components from
// them.
void geometry::LandmarkPcaKit::showResult(lp::Result result, const Job& j)
{
    // A refused bootstrap sets the count back to 0, so the next run does not ask for it again.
    if (result.bootRefused)
        m_options.put(bootNumber, "0");
    m_record = j.record;
    m_result = std::move(result);
    // The distances and the grid frame belong to the previous configuration; the first flag marks
    // that the deformation starts anew.
    m_distmat.reset();
    m_frame = {};
    first = true;
    missingCombo->setEnabled(m_result.nmiss > 0);
    groupsCombo->setEnabled(m_record->numgroups1 > 1);
    fillSummary();
    // Refilling a combo box can emit index changes; the flag marks the time in which they come
    // from the refill and not from the user.
    m_showing = true;
    fillComponentLists();
    m_showing = false;
    columnsPlot1();
    // The scene is rebuilt here instead of through columnsPlot2. Three columns make a landmark, so
    // 12 columns give 4. With no component listed there is no displacement to show and the scene
    // is cleared.
    if (m_threeD) {
        // The scene of the new configuration, built once.
        m_reference = geometry::landview3d::landmarks(m_result.meanshape, m_result.N / 3);
        if (m_views.compoCombo->count() > 0)
            m_views.view3d->rebuild(m_reference, targets3d());
        else
            m_views.view3d->clear();
    } else {
        columnsPlot2();
    }
    columnsPlot3();
    fillScoreTable();
    fillLoadTable();
    QWidget::show();
}

void geometry::LandmarkPcaKit::fillSummary()
{
    const lp::Result& r = m_result;
    // Five columns where a bootstrap was asked for (run, or refused for the groups).
    multivariate::pcatables::fillSummary(summaryGrid, r.numcomp, r.d, r.total, r.bootn != 0 || r.bootRefused,
                                         r.bootDone, r.booteiglo, r.booteighi);
}

void geometry::LandmarkPcaKit::fillComponentLists()
{
    multivariate::pcatables::fillComponentLists(m_result.listed, m_views.scatter.pc1Combo, m_views.scatter.pc2Combo,
                                                m_views.compoCombo);
}

// The scaling arrives as an argument from the shared helper, which serves both kinds of window;
// the loadings table below has no such choice and shows V unchanged.
void geometry::LandmarkPcaKit::fillScoreTable()
{
    if (!m_record || m_result.numcomp == 0)
        return;
    const lp::Result& r = m_result;
    views::fillScoreTable(m_views, r.M, r.numcomp, m_record->rownames,
                          [&r](int i, int k, bool scaled) { return lp::score(r, i, k, scaled); });
}

void geometry::LandmarkPcaKit::fillLoadTable()
{
    if (!m_record || m_result.numcomp == 0)
        return;
    const lp::Result& r = m_result;
    multivariate::pcatables::fillComponentTable(m_views.Grid2, r.N, r.numcomp, m_record->colnames,
                                                [&r](int j, int k) { return r.V[j][k]; });
}

void geometry::LandmarkPcaKit::columnsPlot1()
{
    if (!m_record || m_views.scatter.pc1Combo->count() == 0 || m_views.scatter.pc2Combo->count() == 0)
        return;
    const lp::Result& r = m_result;
    // Delivers the plot options with the chosen components in cx and cy, and the scores of all M
    // rows on them, already scaled if asked.
    auto [o, x, y] = views::beginScores(m_views.scatter, grc, whenIdle([this] { columnsPlot1(); }), r.M,
                                        [&r](int i, int c, bool scaled) { return lp::score(r, i, c, scaled); });
    const int c1 = o.cx, c2 = o.cy;
    const bool scaled = m_views.scatter.scaleCheck->isChecked();
    // Gives the loadings the same scaling as the scores, so the biplot arrows fit the points: an
    // eigenvalue of 0.25 gives 2, and a zero eigenvalue gives 0 instead of a division by zero.
    auto factor = [&r, scaled](int c) {
        const double d = r.d[static_cast<std::size_t>(c)];
        return !scaled ? 1.0 : d > 0 ? 1 / std::sqrt(d) : 0.0;
    };
    const double a = factor(c1), b = factor(c2);
    const auto N = static_cast<std::size_t>(r.N);
    TarrayE bx(N + 1, 0.0), by(N + 1, 0.0);
    for (std::size_t j = 1; j <= N; ++j) {
        bx[j] = a * r.V[static_cast<std::int32_t>(j)][c1];
        by[j] = b * r.V[static_cast<std::int32_t>(j)][c2];
    }
    // Passed as a function that yields the distances. It returns nothing when two rows have no
    // column in common, since a distance between them does not exist.
    treeDistances(o, [&r]() -> std::optional<numlib::SymmetricDistances> {
        int err = 0;
        numlib::SymmetricDistances d = lp::distances(r, err);
        if (err != 0)
            return std::nullopt;
        return d;
    });
    lpl::columnsPlot1(*grc, x, y, multivariate::pcoplots::rowsOf(*m_record), bx, by, m_record->colnames, o);
    graph::drawgraph(*grc);
}

// Returns column c of V as a 1-based vector with slot 0 unused. With the eigenvalue scale it is
// multiplied by the root of the eigenvalue, so one unit of score is one standard deviation: d = 9
// turns a loading of 0.2 into 0.6. The component c must be within 1 to N.
TarrayE geometry::LandmarkPcaKit::loadings(int c, bool eigenscale) const
{
    const lp::Result& r = m_result;
    const double d = r.d[static_cast<std::size_t>(c)];
    const double f = eigenscale ? (d > 0 ? std::sqrt(d) : 0.0) : 1.0;
    TarrayE L(static_cast<std::size_t>(r.N) + 1, 0.0);
    for (int j = 1; j <= r.N; ++j)
        L[static_cast<std::size_t>(j)] = f * r.V[j][c];
    return L;
}

// An empty list has index -1, which becomes component 1. The inner maximum keeps the upper bound
// from falling below the lower one, which std::clamp requires, even when N is still 0.
std::vector<geometry::landview3d::Vec3> geometry::LandmarkPcaKit::targets3d() const
{
    return displaced3d(std::clamp(m_views.compoCombo->currentIndex() + 1, 1, std::max(m_result.N, 1)));
}

// The three-dimensional window updates its scene and needs no graph context; the checks after it
// concern the flat plot.
void geometry::LandmarkPcaKit::columnsPlot2()
{
    if (m_threeD) {
        update3d();
        return;
    }
    if (!m_record || m_views.compoCombo->count() == 0)
        return;
    drawDeformation(m_result.meanshape, m_result.N, 3, whenIdle([this] { columnsPlot2(); }));
}

void geometry::LandmarkPcaKit::columnsPlot3()
{
    if (!m_record || m_result.numcomp == 0)
        return;
    const lp::Result& r = m_result;
    // Bounds exist when the bootstrap ran to its end; otherwise null pointers leave out the bars.
    const bool bars = r.bootn > 0 && r.bootDone;
    views::drawScree(grc3, whenIdle([this] { columnsPlot3(); }), r.d, r.numcomp, r.total,
                     m_views.brstickCheck->isChecked(), bars ? &r.booteiglo : nullptr, bars ? &r.booteighi : nullptr);
}
