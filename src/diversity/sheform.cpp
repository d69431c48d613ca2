/*
 * Runs the SHE analysis on the selected samples and shows its three curves and a table of the same
 * numbers. execute() adopts the result together with the data kept for it, then draws and fills;
 * the two check boxes only redraw from m_result. The axis choices therefore change the plot and
 * leave the table as it is.
 */
#include "diversity/sheform.h"

#include "base/format.h"
#include "diversity/diversity.h"
#include "diversity/formkit.h"
#include "graph/core/builders.h"
#include "graph/core/scaling.h"
#include "graph/ui/imageplotbox.h"
#include "ui/controls.h"
#include "ui/gridfill.h"
#include "ui/refusals.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QTabWidget>

namespace she = diversity::she;

TsheForm::TsheForm(QWidget* owner) : ResultFrame(owner, description)
{
    lognCheck = plot.add(ui::checkBox("Log n", "lognCheck", plot.page));
    flipCheck = plot.add(ui::checkBox("Flip axes", "flipCheck", plot.page));
    addSettingsButton();
    addNumbersPage({.colWidth = 80, .pageName = "TabItemNumbers", .fixedColumn = true});
    // Brings the first tab to the front once the numbers page has been added.
    TabControl1()->setCurrentIndex(0);
    for (QCheckBox* box : {lognCheck, flipCheck})
        connect(box, &QCheckBox::toggled, this, [this] {
            if (m_computed)
                columnsPlot();
        });
}

TsheForm::~TsheForm() = default;

void TsheForm::execute()
{
    run(samplesSource(), onArray(she::compute), [this](she::Result r, Kept&& k) {
        // draw() and fillGrid() read m_result, so the result has to be adopted before either is
        // called.
        adopt(std::move(r), std::move(k));
        draw();
        fillGrid();
    });
}

void TsheForm::columnsPlot()
{
    if (m_computed)
        run(ui::held, [this] { draw(); });
}

void TsheForm::draw()
{
    graph::GraphHandle& g = grc.plot();
    g.legend = true;
    const bool flip = flipCheck->isChecked();
    const bool logn = lognCheck->isChecked();
    // The two titles trade places by hand here; the curves themselves are turned by the flip
    // argument passed with each of them.
    g.ylabeltext = flip ? (logn ? "ln N" : "N") : "Diversity";
    g.xlabeltext = flip ? "Diversity" : (logn ? "ln N" : "N");
    g.legendstringlist = {"ln S", "ln E", "H"};
    // Colours count from 1 and slot 0 is a filler, while the names count from 0: "ln S" goes with
    // black, "ln E" with blue and "H" with red.
    g.legendcolors = {0, 0xFF000000u, 0xFF0000FFu, 0xFFFF0000u};
    graph::setscale(g);
    const TarrayE& x = logn ? m_result.lnnvec : m_result.nvec;
    // The curves are drawn in another order than the legend lists them, so a colour changed here
    // has to be changed in legendcolors too.
    const std::pair<const TarrayE*, std::uint32_t> curves[] = {
        {&m_result.lnsvec, 0xFF000000u}, {&m_result.hvec, 0xFFFF0000u}, {&m_result.lnevec, 0xFF0000FFu}};
    for (const auto& [y, colour] : curves) {
        graph::addpolyline(g, x, *y, 2, colour, graph::DashStyle::Solid, flip);
        graph::adddots(g, x, *y, colour, flip);
    }
    graph::autoscale(g, flip, !flip);
    graph::openFlatRanges(g); // samples of one size: the points on an opened axis
    graph::drawgraph(g);
    PaintBox1->update();
}

void TsheForm::fillGrid()
{
    if (!m_computed)
        return;
    const std::int32_t n = m_result.n;
    ui::refill(*Grid1, 6, n + 1, [&] {
        const char* const header[] = {"Sample", "N", "ln N", "ln S", "H", "ln E"};
        for (int c = 0; c < 6; ++c)
            Grid1->setCell(c, 0, header[c]);
        for (std::int32_t i = 1; i <= n; ++i) {
            const auto k = static_cast<std::size_t>(i);
            Grid1->setCell(0, i, std::to_string(i));
            Grid1->setCell(1, i, base::formatWhole(m_result.nvec[k]));
            // These fill columns 2 to 5 and must keep the order of the header: ln N, ln S, H, ln
            // E.
            const double values[] = {m_result.lnnvec[k], m_result.lnsvec[k], m_result.hvec[k], m_result.lnevec[k]};
            for (int c = 0; c < 4; ++c)
                Grid1->setCell(c + 2, i, diversity::alpha::shown(values[c], 5));
        }
    });
}
