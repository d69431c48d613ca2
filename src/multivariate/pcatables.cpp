/*
 * Fills the grids and combo boxes from plain arrays and callbacks, so it does not depend on any
 * one window's result type. Grid cells are addressed column first, with row 0 and column 0 kept
 * for headings. Each table is cleared, resized and filled between beginUpdate() and endUpdate().
 */
#include "multivariate/pcatables.h"

#include "numlib/reportwriter.h"
#include "ui/resultgrid.h"

#include <QComboBox>
#include <QSignalBlocker>

#include <string>

namespace multivariate::pcatables {

namespace {

// An empty function selects the default, such as "PC 3" for component 3.
QString nameOf(const ComponentName& name, std::int32_t k)
{
    return name ? name(k) : QString("PC %1").arg(k);
}

} // namespace

void fillSummary(ui::ResultGrid* grid, std::int32_t numcomp, const TarrayE& d, double total, bool fiveColumns,
                 bool bootDone, const TarrayE& lo, const TarrayE& hi, const char* firstHeader)
{
    grid->beginUpdate();
    grid->clearCells();
    // The size depends on fiveColumns and the filling on bootDone. Columns 3 and 4 exist only in
    // the wide form, so bootDone has to come with fiveColumns.
    grid->setSize(fiveColumns ? 5 : 3, numcomp + 1);
    grid->setCell(0, 0, firstHeader);
    grid->setCell(1, 0, "Eigenvalue");
    grid->setCell(2, 0, "% variance");
    if (bootDone) {
        grid->setCell(3, 0, "Eig 2.5%");
        grid->setCell(4, 0, "Eig 97.5%");
    }
    for (std::int32_t k = 1; k <= numcomp; ++k) {
        const auto uk = static_cast<std::size_t>(k);
        grid->setCell(0, k, std::to_string(k));
        grid->setCell(1, k, numlib::num(d[uk], 6));
        // An eigenvalue of 2.5 with a total of 10 is shown as 25.
        grid->setCell(2, k, numlib::num(100 * d[uk] / total, 5));
        if (bootDone) {
            grid->setCell(3, k, numlib::num(lo[uk], 5));
            grid->setCell(4, k, numlib::num(hi[uk], 5));
        }
    }
    grid->endUpdate();
}

void fillComponentLists(std::int32_t listed, QComboBox* first, QComboBox* second, QComboBox* component,
                        const ComponentName& name)
{
    // Clearing and refilling would otherwise emit index changes and redraw plots from half-filled
    // lists. The blocks end with this function, so the caller has to redraw the plots itself.
    const QSignalBlocker b1(first), b2(second), b3(component);
    for (QComboBox* combo : {first, second, component}) {
        combo->clear();
        for (std::int32_t k = 1; k <= listed; ++k)
            combo->addItem(nameOf(name, k));
    }
    first->setCurrentIndex(first->count() > 0 ? 0 : -1);
    // With 3 items this selects index 1, with one item index 0, and with none -1, which means no
    // selection.
    second->setCurrentIndex(second->count() > 1 ? 1 : second->count() - 1);
    component->setCurrentIndex(component->count() > 0 ? 0 : -1);
}

void fillComponentTable(ui::ResultGrid* grid, std::int32_t rows, std::int32_t numcomp, const StringList& rownames,
                        const std::function<double(std::int32_t, std::int32_t)>& value, const ComponentName& name)
{
    grid->beginUpdate();
    grid->clearCells();
    grid->setSize(numcomp + 1, rows + 1);
    for (std::int32_t k = 1; k <= numcomp; ++k)
        grid->setCell(k, 0, nameOf(name, k));
    for (std::int32_t i = 1; i <= rows; ++i) {
        // Rows beyond the list of names keep a blank heading but still get their values.
        if (static_cast<std::size_t>(i) <= rownames.size())
            grid->setCell(0, i, std::string_view(rownames[static_cast<std::size_t>(i - 1)]));
        // The callback runs only during this call, with row and component both counted from 1, so
        // it may hold references to the caller's locals.
        for (std::int32_t k = 1; k <= numcomp; ++k)
            grid->setCell(k, i, numlib::num(value(i, k), 5));
    }
    grid->endUpdate();
}

} // namespace multivariate::pcatables
