/*
 * Computes the diversity profiles of a selected table and shows them as curves and as a grid of
 * numbers. execute checks the selection, fills its missing cells in a copy and hands that table to
 * what computing returns: a direct calculation without the band, a task with it. The finished
 * result goes into m_result, from which columnsPlot and fillGrid both read, so it has to be stored
 * before either is called. The check box goes through bandSwitched, which runs again only when the
 * result held has no band yet.
 */
#include "diversity/divfamilyform.h"

#include "base/refusals.h"
#include "diversity/diversity.h"
#include "graph/core/builders.h"
#include "graph/core/colormaps.h"
#include "graph/core/scaling.h"
#include "graph/ui/graphprefform.h"
#include "graph/ui/imageplotbox.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/gridfill.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>
#include <cmath>

namespace profile = diversity::profile;

namespace {

// Column i of a [1..100][1..n] matrix as a series, NaN as missing.
TarrayE profileSeries(const TarrayDD& a, std::int32_t i)
{
    // Slot 0 is filler, so that v is 1-based like avec, the x values it is drawn against.
    TarrayE v(profile::kOrders + 1, 0.0);
    for (std::int32_t k = 1; k <= profile::kOrders; ++k) {
        const double x = a[k][i];
        v[static_cast<std::size_t>(k)] = std::isfinite(x) ? x : MISSING;
    }
    return v;
}

} // namespace

TdivfamilyForm::TdivfamilyForm(QWidget* owner) : PlotFrame(owner, description)
{
    // The box is tied to the band field of the options; bandSwitched, computing and columnsPlot
    // read that field, not the box.
    bootCheck =
        m_options.flag(plot.add(ui::checkBox("95% confidence", "bootCheck", plot.page)), &profile::Options::band);
    registerComputeControl(bootCheck);
    addSettingsButton();
    connect(bootCheck, &QCheckBox::toggled, this, &TdivfamilyForm::bandSwitched);

    addNumbersPage({.colWidth = 80, .pageName = "TabItemNumbers", .fixedColumn = true});
    TabControl1()->setCurrentIndex(0);
    Grid1->setFixedColumn(true);
}

TdivfamilyForm::~TdivfamilyForm() = default;

// Returns a reference, so without a result it needs an object that outlives the call: the static
// empty Profiles, whose arrays must not be indexed. Check computed() first.
const profile::Profiles& TdivfamilyForm::profiles() const
{
    static const profile::Profiles none;
    return m_result ? m_result->profiles : none;
}

// The band is dereferenced only behind haveBoot, which requires both a result and a band within
// it.
const profile::Band& TdivfamilyForm::band() const
{
    static const profile::Band none;
    return haveBoot() ? *m_result->band : none;
}

void TdivfamilyForm::execute()
{
    const auto check = [](const numlib::Tmyarray& a) {
        if (a.numrows < 2)
            return Table{nullptr, {}, 0, 0, base::kTwoRowsSelected};
        // The copy is needed because fillmissing writes into the table, and the selection's own
        // array must keep its missing cells. Behind a shared pointer, the Table can be copied into
        // a task without copying the values again.
        auto table = std::make_shared<TarrayDD>(a.arr);
        profile::fillmissing(*table);
        return Table{std::move(table), a.colnames, a.numrows, a.numcolumns, {}};
    };
    run(ui::selection(ui::fetch::array, check), ui::fresh([this](ui::RunOptions& o) { return computing(o); }),
        [this](profile::Result r) {
            // Stored first: columnsPlot and fillGrid take no argument and return at once while
            // m_result is empty.
            m_result = std::move(r);
            columnsPlot();
            fillGrid();
        });
}

// The type returned decides where the work is done: a Here is the quick calculation, a Task the
// bootstrap with its progress callback. Both take all they need from the Table and capture nothing
// of the window.
std::variant<TdivfamilyForm::Task, TdivfamilyForm::Here> TdivfamilyForm::computing(ui::RunOptions& run) const
{
    if (!m_options.current().band)
        return Here([](const Table& t) { return profile::analyse(*t.values, t.m, t.n, t.names, false); });
    // The bootstrap draws from the platform generator, which its caller must hold, and reports
    // after each replicate; the run is asked for both here.
    run = {.random = true, .progress = true};
    return Task([](const Table& t, const base::ProgressCallback& progress) {
        return profile::analyse(*t.values, t.m, t.n, t.names, true, progress);
    });
}

void TdivfamilyForm::bandSwitched()
{
    if (!m_result)
        return;
    // Switching the band off leaves it in m_result, so switching it on again finds it there and
    // needs no new replicates.
    if (m_options.current().band && !m_result->band)
        rerun();
    else
        run(ui::held, [this] { columnsPlot(); });
}

void TdivfamilyForm::columnsPlot()
{
    if (!m_result)
        return;
    const StringList& names = m_result->names;
    const profile::Profiles& profiles = m_result->profiles;
    const auto n = static_cast<std::int32_t>(names.size());
    // Has to be read before grc.plot, which makes the graph. The titles, legend and tick setting
    // are given to a new graph only, so a re-plot leaves later changes to them alone.
    const bool fresh = !grc;
    grc.plot([this] { columnsPlot(); });
    if (fresh) {
        grc->xlabeltext = "alpha";
        grc->ylabeltext = "Diversity";
        grc->legend = true;
        grc->mintick = 10;
    }
    // Null when the option is off, even if a band is held; the curves are then drawn without
    // limits.
    const profile::Band* band = m_options.current().band && m_result->band ? &*m_result->band : nullptr;
    std::vector<std::uint32_t> colours;
    graph::makecolors(colours, n, grc->discretecolorscheme);
    graph::setscale(*grc);
    grc->legendstringlist.clear();
    // Legend colours are 1-based while names and colours are 0-based: column 2 takes names[1] and
    // colours[1] but fills legendcolors[2].
    grc->legendcolors.assign(static_cast<std::size_t>(n) + 1, 0);
    for (std::int32_t i = 1; i <= n; ++i) {
        const std::uint32_t colour = colours[static_cast<std::size_t>(i) - 1];
        grc->legendstringlist.push_back(names[static_cast<std::size_t>(i) - 1]);
        grc->legendcolors[static_cast<std::size_t>(i)] = colour;
        // A column without a profile is NaN at every order, so looking at the first point is
        // enough.
        if (std::isnan(profiles.dxy[1][i]))
            continue; // no profile: only its legend entry
        graph::addpolyline(*grc, profiles.avec, profileSeries(profiles.dxy, i), 2, colour, graph::DashStyle::Solid,
                           false);
        if (band) {
            graph::addpolyline(*grc, profiles.avec, profileSeries(band->lo, i), 2, colour, graph::DashStyle::Dash,
                               false);
            graph::addpolyline(*grc, profiles.avec, profileSeries(band->hi, i), 2, colour, graph::DashStyle::Dash,
                               false);
        }
    }
    graph::autoscale(*grc, false, true);
    // Profiles that are flat to within rounding (an even sample has the same
    // diversity at every alpha) get a y range about their level, so that they
    // show as a flat line with numbered ticks, not as magnified rounding noise.
    const double lo = grc->yscalestart, hi = grc->yscaleend;
    if (lo <= hi && !(hi - lo > 1e-9 * std::max(std::fabs(lo), std::fabs(hi)))) {
        // A level of 5 gives the range 2.5 to 7.5. A level of 0 would give a range of no height,
        // so it gets -1 to 1 instead.
        const double level = (lo + hi) / 2;
        const double half = level == 0 ? 1.0 : 0.5 * std::fabs(level);
        grc->yscalestart = level - half;
        grc->yscaleend = level + half;
        graph::setscale(*grc);
    }
    graph::drawgraph(*grc);
    PaintBox1->update();
}

void TdivfamilyForm::fillGrid()
{
    if (!m_result)
        return;
    const StringList& names = m_result->names;
    const profile::Profiles& profiles = m_result->profiles;
    // Unlike the plot, the grid goes by what is held and not by the option, so switching the band
    // off does not take its columns away.
    const profile::Band* band = m_result->band ? &*m_result->band : nullptr;
    const auto n = static_cast<std::int32_t>(names.size());
    const int width = band ? 3 : 1;
    ui::refill(*Grid1, width * n + 1, profile::kOrders + 1, [&] {
        Grid1->setCell(0, 0, "alpha");
        for (std::int32_t k = 1; k <= profile::kOrders; ++k)
            Grid1->setCell(0, k, diversity::alpha::shown(profiles.avec[static_cast<std::size_t>(k)], 5));
        for (std::int32_t i = 1; i <= n; ++i) {
            // Column 0 holds alpha. With a band each profile takes three columns, so the second
            // starts at 3 * 2 - 2 = 4 with its limits in 5 and 6; without one it is simply column
            // 2.
            const int c = band ? 3 * i - 2 : i;
            Grid1->setCell(c, 0, names[static_cast<std::size_t>(i) - 1]);
            for (std::int32_t k = 1; k <= profile::kOrders; ++k)
                Grid1->setCell(c, k, diversity::alpha::shown(profiles.dxy[k][i], 5));
            if (!band)
                continue;
            Grid1->setCell(c + 1, 0, "Boot lo");
            Grid1->setCell(c + 2, 0, "Boot hi");
            for (std::int32_t k = 1; k <= profile::kOrders; ++k) {
                Grid1->setCell(c + 1, k, diversity::alpha::shown(band->lo[k][i], 5));
                Grid1->setCell(c + 2, k, diversity::alpha::shown(band->hi[k][i], 5));
            }
        }
    });
}
