#include "geometry/efacoeffform.h"

#include "base/format.h"
#include "base/messages.h"
#include "geometry/shapepcaviews.h"
#include "graph/core/scaling.h"
#include "graph/ui/graphprefform.h"
#include "graph/ui/imageplotbox.h"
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

constexpr std::int32_t kHarmonics = 30;
const char* const kHeads[] = {"cosx ", "sinx ", "cosy ", "siny "};

} // namespace

TefacoeffForm::TefacoeffForm(QWidget* owner) : graph::PlotWindow(owner)
{
    describe("Elliptic Fourier shape coefficients", "efacoeff.html", QSize(640, 460));

    const ui::SidePage coeffs = geometry::shapepcaviews::addGridSidePage(*this, "Coefficients", "coeffGrid", coeffGrid);
    coeffs.page->setObjectName("TabItemCoeff");
    rotCheck = coeffs.add(ui::checkBox("Invariant to rotation+start", "rotCheck", coeffs.page));
    connect(rotCheck, &QCheckBox::toggled, this, [this] {
        if (arr && compute(*arr))
            drawshape();
    });

    std::tie(shapeCombo, modesSpin) =
        geometry::shapepcaviews::addShapesPage(*this, grc, "modesSpin", kHarmonics, [this] { drawshape(); });
    grc.page()->setObjectName("TabItemShapes");
    TabControl1()->setCurrentIndex(0);
}

TefacoeffForm::~TefacoeffForm() = default;

void TefacoeffForm::execute()
{
    numlib::TmyarrayP fetched = select(
        ui::fetch::array, [](const numlib::Tmyarray& a) { return ol::check(a.arr, a.numrows, a.numcolumns, {}); });
    if (!fetched)
        return;
    if (!compute(*fetched))
        return;
    arr = std::shared_ptr<numlib::Tmyarray>(std::move(fetched));
    geometry::shapepcaviews::listNames(shapeCombo, arr->rownames);
    drawshape();
    show();
}

bool TefacoeffForm::compute(const numlib::Tmyarray& record)
{
    ol::Table table;
    const bool rotinv = rotCheck->isChecked();
    const bool ran = run(ui::held, [&] {
        table = ol::computetable(record.arr, record.numrows, record.numcolumns / 2, kHarmonics, rotinv);
    });
    if (!ran || table.failed)
        return false;
    ea0 = table.ea0;
    ec0 = table.ec0;
    const std::int32_t M = record.numrows;
    coeffGrid->beginUpdate();
    coeffGrid->clearCells();
    coeffGrid->setSize(2 + 4 * kHarmonics, M + 1);
    coeffGrid->setCell(1, 0, "Size");
    for (std::int32_t i = 1; i <= kHarmonics; ++i)
        for (std::int32_t q = 0; q < 4; ++q)
            coeffGrid->setCell(4 * i - 2 + q, 0, kHeads[q] + std::to_string(i));
    for (std::int32_t s = 1; s <= M; ++s) {
        const ol::Fourier& f = table.rows[static_cast<std::size_t>(s - 1)];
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
    return true;
}

void TefacoeffForm::drawshape()
{
    if (!arr || shapeCombo->currentIndex() < 0)
        return;
    if (grc.beginDrawing()) {
        grc->plotcallback = [this] { drawshape(); };
        grc->axes = false;
        grc->filledpoly = true;
    }
    const int h = modesSpin->value(), s = shapeCombo->currentIndex() + 1;
    graph::setscale(*grc);
    // The shape is rebuilt from the numbers the table shows.
    TarrayE v[4];
    for (int q = 0; q < 4; ++q) {
        v[q].assign(kHarmonics + 1, 0.0);
        for (int i = 1; i <= kHarmonics; ++i)
            v[q][static_cast<std::size_t>(i)] =
                base::tryParseReal(coeffGrid->cell(4 * i - 2 + q, s).toStdString()).value_or(0.0);
    }
    ol::addoutline(*grc, v[0], v[1], v[2], v[3], h, ea0, ec0, 100);
    graph::setscale(*grc);
    graph::drawgraph(*grc);
}
