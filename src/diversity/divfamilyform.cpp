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
    bootCheck = plot.add(ui::checkBox("95% confidence", "bootCheck", plot.page));
    registerComputeControl(bootCheck);
    addSettingsButton();
    connect(bootCheck, &QCheckBox::toggled, this, [this] {
        if (m_computed)
            columnsPlot();
    });

    addNumbersPage({.colWidth = 80, .pageName = "TabItemNumbers", .fixedColumn = true});
    TabControl1()->setCurrentIndex(0);
    Grid1->setFixedColumn(true);
}

TdivfamilyForm::~TdivfamilyForm() = default;

void TdivfamilyForm::execute()
{
    const auto check = [](const numlib::Tmyarray& a) {
        if (a.numrows < 2)
            return Table{nullptr, {}, 0, 0, base::kTwoRowsSelected};
        auto table = std::make_shared<TarrayDD>(a.arr);
        profile::fillmissing(*table);
        return Table{std::move(table), a.colnames, a.numrows, a.numcolumns, {}};
    };
    // The table becomes the window's with its profiles; a band of an earlier
    // one goes.
    const bool adopted = run(
        ui::selection(ui::fetch::array, check), [](const Table& t) { return profile::compute(*t.values, t.m, t.n); },
        [this](profile::Profiles profiles, Table t) {
            m_table = std::move(t.values);
            m_names = std::move(t.names);
            m = t.m;
            n = t.n;
            m_profiles = std::move(profiles);
            m_computed = true;
            m_haveboot = false;
        });
    if (adopted) {
        columnsPlot();
        fillGrid();
    }
}

void TdivfamilyForm::bootDivFamily()
{
    run(
        ui::given(m_table),
        [m = m, n = n](const auto& table, const base::ProgressCallback& progress) {
            return profile::bootstrap(*table, m, n, progress);
        },
        [this](profile::Band band) {
            m_band = std::move(band);
            m_haveboot = true;
            fillGrid();
            drawPlot();
        },
        {.random = true, .progress = true});
}

void TdivfamilyForm::columnsPlot()
{
    if (!m_computed)
        return;
    run(ui::held, [this] { drawPlot(); });
    // The band is drawn when its task ends.
    if (bootCheck->isChecked() && !m_haveboot)
        bootDivFamily();
}

void TdivfamilyForm::drawPlot()
{
    const bool fresh = !grc;
    grc.plot([this] { columnsPlot(); });
    if (fresh) {
        grc->xlabeltext = "alpha";
        grc->ylabeltext = "Diversity";
        grc->legend = true;
        grc->mintick = 10;
    }
    const bool band = bootCheck->isChecked() && m_haveboot;
    std::vector<std::uint32_t> colours;
    graph::makecolors(colours, n, grc->discretecolorscheme);
    graph::setscale(*grc);
    grc->legendstringlist.clear();
    grc->legendcolors.assign(static_cast<std::size_t>(n) + 1, 0);
    for (std::int32_t i = 1; i <= n; ++i) {
        const std::uint32_t colour = colours[static_cast<std::size_t>(i) - 1];
        grc->legendstringlist.push_back(m_names[static_cast<std::size_t>(i) - 1]);
        grc->legendcolors[static_cast<std::size_t>(i)] = colour;
        if (std::isnan(m_profiles.dxy[1][i]))
            continue; // no profile: only its legend entry
        graph::addpolyline(*grc, m_profiles.avec, profileSeries(m_profiles.dxy, i), 2, colour, graph::DashStyle::Solid,
                           false);
        if (band) {
            graph::addpolyline(*grc, m_profiles.avec, profileSeries(m_band.lo, i), 2, colour, graph::DashStyle::Dash,
                               false);
            graph::addpolyline(*grc, m_profiles.avec, profileSeries(m_band.hi, i), 2, colour, graph::DashStyle::Dash,
                               false);
        }
    }
    graph::autoscale(*grc, false, true);
    // Profiles that are flat to within rounding (an even sample has the same
    // diversity at every alpha) get a y range about their level, so that they
    // show as a flat line with numbered ticks, not as magnified rounding noise.
    const double lo = grc->yscalestart, hi = grc->yscaleend;
    if (lo <= hi && !(hi - lo > 1e-9 * std::max(std::fabs(lo), std::fabs(hi)))) {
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
    if (!m_computed)
        return;
    const int width = m_haveboot ? 3 : 1;
    ui::refill(*Grid1, width * n + 1, profile::kOrders + 1, [&] {
        Grid1->setCell(0, 0, "alpha");
        for (std::int32_t k = 1; k <= profile::kOrders; ++k)
            Grid1->setCell(0, k, diversity::alpha::shown(m_profiles.avec[static_cast<std::size_t>(k)], 5));
        for (std::int32_t i = 1; i <= n; ++i) {
            const int c = m_haveboot ? 3 * i - 2 : i;
            Grid1->setCell(c, 0, m_names[static_cast<std::size_t>(i) - 1]);
            for (std::int32_t k = 1; k <= profile::kOrders; ++k)
                Grid1->setCell(c, k, diversity::alpha::shown(m_profiles.dxy[k][i], 5));
            if (!m_haveboot)
                continue;
            Grid1->setCell(c + 1, 0, "Boot lo");
            Grid1->setCell(c + 2, 0, "Boot hi");
            for (std::int32_t k = 1; k <= profile::kOrders; ++k) {
                Grid1->setCell(c + 1, k, diversity::alpha::shown(m_band.lo[k][i], 5));
                Grid1->setCell(c + 2, k, diversity::alpha::shown(m_band.hi[k][i], 5));
            }
        }
    });
}
