/*
 * Runs the rarefaction of the selected samples as a task and shows the result as a curve and as a
 * table. execute() computes, adopts the result and then draws and fills; after that the check
 * boxes and the combo box only redraw or refill from m_result, with no new computation. Those
 * later paths test m_computed first, so nothing reads a result before one has been adopted.
 */
#include "diversity/samprarefactform.h"

#include "diversity/diversity.h"
#include "diversity/formkit.h"
#include "diversity/numberstab.h"
#include "graph/core/builders.h"
#include "graph/core/scaling.h"
#include "graph/ui/graphprefform.h"
#include "graph/ui/imageplotbox.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/gridfill.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>

#include <tuple>

namespace mt = diversity::maotau;

namespace {

constexpr std::uint32_t kTauRed = 0xFFFF0000;
constexpr std::uint32_t kTauBlue = 0xFF0000FF;

std::string tauCell(double x)
{
    return diversity::alpha::shown(x, 5);
}

} // namespace

TsamprarefactForm::TsamprarefactForm(QWidget* owner) : ResultFrame(owner, description)
{
    confCheck = plot.add(ui::checkBox("95% confidence", "confCheck", plot.page, true));
    extraCheck = plot.add(ui::checkBox("Extrapolate", "extraCheck", plot.page));
    addSettingsButton();
    for (QCheckBox* box : {confCheck, extraCheck})
        connect(box, &QCheckBox::toggled, this, [this] {
            if (m_computed)
                columnsPlot();
        });

    // Both pointers are set by this call, so the connection to gridCombo has to come after it.
    std::tie(Grid1, gridCombo) = diversity::numberstab::addNumbersTab(*this);
    connect(gridCombo, &QComboBox::currentIndexChanged, this, [this] { fillGrid(); });
}

TsamprarefactForm::~TsamprarefactForm() = default;

void TsamprarefactForm::execute()
{
    // An empty string lets the run go on. A table of 1 x 5 is refused, one of 2 x 2 is accepted,
    // which is the least mt::compute takes.
    const auto check = [](const numlib::Tmyarray& a) {
        return std::string(a.numrows < 2 || a.numcolumns < 2 ? mt::kTooSmall : "");
    };
    // A task with progress and Cancel: many samples take long.
    const auto compute = [](const Kept& k, const base::ProgressCallback& progress) {
        return mt::compute(k.record->arr, k.record->numrows, k.record->numcolumns, progress);
    };
    run(samplesSource(check), compute,
        [this](mt::Result r) {
            // Adopting comes first: draw() and fillGrid() read m_result, and fillGrid() returns at
            // once while m_computed is false.
            adopt(std::move(r));
            draw();
            fillGrid();
        },
        {.progress = true});
}

void TsamprarefactForm::columnsPlot()
{
    if (m_computed)
        run(ui::held, [this] { draw(); });
}

void TsamprarefactForm::draw()
{
    grc.plot("Samples", "");
    const bool conf = confCheck->isChecked();
    grc->ylabeltext = conf ? "Taxa (95% confidence)" : "Taxa";
    graph::setscale(*grc);
    const std::int32_t H = m_result.H;
    // With H = 10 the curve ends at 10, or at 40 when extrapolated; tau holds 4H values, so both
    // stay in range.
    const std::int32_t last = extraCheck->isChecked() ? 4 * H : H;
    TarrayE x(static_cast<std::size_t>(last) + 1, 0.0), y = x, lo = x, hi = x;
    for (std::int32_t h = 1; h <= last; ++h) {
        const auto k = static_cast<std::size_t>(h);
        x[k] = h;
        y[k] = m_result.tau[k];
        // sigma ends at H, so extrapolated points have no band and lo and hi keep their zeros
        // there.
        if (h <= H) {
            // A tau of 20 with a sigma of 2 gives a band from 16.08 to 23.92.
            lo[k] = m_result.tau[k] - 1.96 * m_result.sigma[k];
            hi[k] = m_result.tau[k] + 1.96 * m_result.sigma[k];
        }
    }
    graph::addpolyline(*grc, x, y, 2, kTauRed, graph::DashStyle::Solid, false);
    // The band is left out of an extrapolated plot, where the zeros past H would pull both lines
    // down to the axis.
    if (!extraCheck->isChecked() && conf) {
        graph::addpolyline(*grc, x, lo, 2, kTauBlue, graph::DashStyle::Solid, false);
        graph::addpolyline(*grc, x, hi, 2, kTauBlue, graph::DashStyle::Solid, false);
    }
    drawScaled(false, true);
}

void TsamprarefactForm::fillGrid()
{
    if (!m_computed)
        return;
    const std::int32_t H = m_result.H;
    const int mode = gridCombo->currentIndex();
    // Mode 2 has no error column. The extra row is the header, so H = 10 gives 41 rows.
    ui::refill(*Grid1, mode == 2 ? 2 : 3, 4 * H + 1, [&] {
        Grid1->setCell(0, 0, "Samples");
        Grid1->setCell(1, 0, "Taxa");
        if (mode != 2)
            Grid1->setCell(2, 0, mode == 1 ? "Std.err 2s" : "Std.err 1s");
        for (std::int32_t h = 1; h <= 4 * H; ++h) {
            const auto k = static_cast<std::size_t>(h);
            Grid1->setCell(0, h, std::to_string(h));
            Grid1->setCell(1, h, tauCell(m_result.tau[k]));
            // A sigma of 1.5 is shown as 3 in mode 1 and as 1.5 in mode 0; rows past H get no
            // error value.
            if (mode != 2 && h <= H)
                Grid1->setCell(2, h, tauCell((mode == 1 ? 2.0 : 1.0) * m_result.sigma[k]));
        }
    });
}
