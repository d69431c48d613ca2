/*
 * Computes elliptic Fourier coefficients for each outline, writes them to a grid and redraws one
 * outline from the grid's own text. A run checks the selection, computes the table without
 * touching the widgets, and then stores the record, ea0 and ec0 before filling the grid, the name
 * list and the plot. That order matters: drawShape() parses grid cells and needs a current entry
 * in shapeCombo. Grid rows and harmonics count from 1, while table.rows, the row names and the
 * combo count from 0.
 */
#include "geometry/efacoeffform.h"

#include "base/format.h"
#include "base/messages.h"
#include "geometry/shapepcaviews.h"
#include "graph/core/scaling.h"
#include "graph/ui/graphprefform.h"
#include "graph/ui/imageplotbox.h"
#include "numlib/ellipfourier.h"
#include "numlib/reportwriter.h"
#include "ui/controls.h"
#include "ui/refusals.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

namespace ol = geometry::outlines;

namespace {

// Sets the number of harmonics computed, the width of the grid and the number drawShape() reads
// back, so the three stay in step.
constexpr std::int32_t kHarmonics = 30;
const char* const kHeads[] = {"cosx ", "sinx ", "cosy ", "siny "};

} // namespace

TefacoeffForm::TefacoeffForm(QWidget* owner) : graph::PlotWindow(owner)
{
    describe(description);

    const ui::SidePage coeffs = geometry::shapepcaviews::addGridSidePage(*this, "Coefficients", "coeffGrid", coeffGrid);
    coeffs.page->setObjectName("TabItemCoeff");
    rotCheck = coeffs.add(ui::checkBox("Invariant to rotation+start", "rotCheck", coeffs.page));
    // The option changes the coefficients themselves, so a redraw would not be enough and the run
    // is repeated.
    connect(rotCheck, &QCheckBox::toggled, this, [this] { rerun(); });

    std::tie(shapeCombo, modesSpin) =
        geometry::shapepcaviews::addShapesPage(*this, grc, "modesSpin", kHarmonics, [this] { drawShape(); });
    grc.page()->setObjectName("TabItemShapes");
    TabControl1()->setCurrentIndex(0);
}

TefacoeffForm::~TefacoeffForm() = default;

void TefacoeffForm::execute()
{
    run(ui::selection(
            ui::fetch::array,
            [](numlib::TmyarrayP& fetched) {
                // The check has to finish before the next line moves the record out of fetched.
                std::string error = ol::check(fetched->arr, fetched->numrows, fetched->numcolumns, {});
                return Outlines{std::shared_ptr<const numlib::Tmyarray>(std::move(fetched)), std::move(error)};
            }),
        ui::fresh([this] {
            // The check box is read here, as the run is prepared; the inner function holds a copy
            // of its state and uses no widget.
            return [rotinv = rotCheck->isChecked()](const Outlines& o) {
                // The failing outline's message is the run's, shown once.
                Coefficients c;
                std::string error = base::firstError(
                    [&] {
                        c.table =
                            ol::computetable(o.arr->arr, o.arr->numrows, o.arr->numcolumns / 2, kHarmonics, rotinv);
                    },
                    base::FirstError::kept);
                // With the ten points or more the check asks for, an outline
                // fails only on two equal consecutive points.
                if (c.table.failed)
                    c.error = error.empty() ? std::string(numlib::kConsecutivePointsIdentical) : std::move(error);
                else if (!error.empty())
                    base::showError(error);
                return c;
            };
        }),
        [this](const Coefficients& c, const Outlines& o) {
            // Must be worked out before arr is replaced. A rerun on the same record gives false,
            // which leaves the name list and the chosen outline alone.
            const bool fresh = o.arr != arr;
            arr = o.arr;
            // These two offsets have no column in the grid, so drawShape() takes them from the
            // members.
            ea0 = c.table.ea0;
            ec0 = c.table.ec0;
            fillTable(c.table, *arr);
            if (fresh)
                geometry::shapepcaviews::listNames(shapeCombo, arr->rownames);
            drawShape();
        });
}

void TefacoeffForm::fillTable(const ol::Table& table, const numlib::Tmyarray& record)
{
    const std::int32_t M = record.numrows;
    coeffGrid->beginUpdate();
    coeffGrid->clearCells();
    // Column 0 holds names, column 1 the size and the rest 4 * 30 coefficients, 122 columns in
    // all; row 0 is the heading.
    coeffGrid->setSize(2 + 4 * kHarmonics, M + 1);
    coeffGrid->setCell(1, 0, "Size");
    // Harmonic i starts at column 4i - 2: harmonic 1 fills columns 2 to 5 and harmonic 30 fills
    // 118 to 121, the last one.
    for (std::int32_t i = 1; i <= kHarmonics; ++i)
        for (std::int32_t q = 0; q < 4; ++q)
            coeffGrid->setCell(4 * i - 2 + q, 0, kHeads[q] + std::to_string(i));
    for (std::int32_t s = 1; s <= M; ++s) {
        const ol::Fourier& f = table.rows[static_cast<std::size_t>(s - 1)];
        // There may be fewer names than rows; the name cell then stays empty.
        if (static_cast<std::size_t>(s) <= record.rownames.size())
            coeffGrid->setCell(0, s, std::string_view(record.rownames[static_cast<std::size_t>(s - 1)]));
        coeffGrid->setCell(1, s, numlib::num(f.E, 6));
        for (std::size_t i = 1; i <= static_cast<std::size_t>(kHarmonics); ++i) {
            const int c = 4 * static_cast<int>(i) - 2;
            coeffGrid->setCell(c, s, numlib::num(f.a[i], 6));
            coeffGrid->setCell(c + 1, s, numlib::num(f.b[i], 6));
            coeffGrid->setCell(c + 2, s, numlib::num(f.c[i], 6));
            coeffGrid->setCell(c + 3, s, numlib::num(f.d[i], 6));
        }
    }
    coeffGrid->endUpdate();
}

void TefacoeffForm::drawShape()
{
    if (!arr || shapeCombo->currentIndex() < 0)
        return;
    if (grc.beginDrawing()) {
        grc->plotcallback = [this] { drawShape(); };
        grc->axes = false;
        grc->filledpoly = true;
    }
    const int h = modesSpin->value(), s = shapeCombo->currentIndex() + 1;
    graph::setscale(*grc);
    // The shape is rebuilt from the numbers the table shows.
    TarrayE v[4];
    for (int q = 0; q < 4; ++q) {
        v[q].assign(kHarmonics + 1, 0.0);
        // All 30 harmonics are read although only the first h are drawn. A cell that does not
        // parse counts as 0, and the drawing carries the rounding of the displayed numbers.
        for (int i = 1; i <= kHarmonics; ++i)
            v[q][static_cast<std::size_t>(i)] =
                base::tryParseReal(coeffGrid->cell(4 * i - 2 + q, s).toStdString()).value_or(0.0);
    }
    ol::addoutline(*grc, v[0], v[1], v[2], v[3], h, ea0, ec0, 100);
    // The scale is set again now that the plot contains the outline.
    graph::setscale(*grc);
    graph::drawgraph(*grc);
}
