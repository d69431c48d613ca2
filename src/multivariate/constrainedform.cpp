/*
 * Turns user input in the constrained ordination windows into plain values: a column count from a
 * dialog, and triplot options from check boxes and axis lists. fillAxisCombos sets up lists of the
 * kind triplotOptions reads, and both rely on item k - 1 standing for axis k.
 */
#include "multivariate/constrainedform.h"

#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/readcount.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSignalBlocker>

#include <climits>

namespace multivariate::constrainedform {

std::optional<int> askCount(const QString& caption, const QString& prompt, const QString& name)
{
    const std::optional<QString> answer = ui::Dialogs::inputText(caption, prompt, QString());
    if (!answer || answer->isEmpty())
        return std::nullopt;
    // Any whole number: the split refuses those that do not fit the selection.
    return ui::readCount(*answer, INT_MIN, INT_MAX, name);
}

QDoubleSpinBox* ampSpin(const QString& name, double lo, double hi, QWidget* parent)
{
    auto* spin = ui::named(new QDoubleSpinBox(parent), name);
    spin->setRange(lo, hi);
    spin->setSingleStep(0.5);
    spin->setDecimals(1);
    spin->setValue(1.0);
    return spin;
}

void fillAxisCombos(QComboBox* pc1, QComboBox* pc2, int n)
{
    // Clearing and refilling would otherwise emit index changes that could reach connected slots
    // while the lists are half filled.
    const QSignalBlocker b1(pc1), b2(pc2);
    for (QComboBox* combo : {pc1, pc2}) {
        combo->clear();
        for (int k = 1; k <= n; ++k)
            combo->addItem(QString("Axis %1").arg(k));
    }
    pc1->setCurrentIndex(n > 0 ? 0 : -1);
    // n = 3 selects item 1, n = 1 gives 0 and n = 0 gives -1, Qt's index for no selection.
    pc2->setCurrentIndex(n > 1 ? 1 : n - 1);
}

constrainedplots::Triplot triplotOptions(const PlotChecks& checks, const QComboBox* pc1, const QComboBox* pc2,
                                         const char* arrowsBox)
{
    constrainedplots::Triplot o;
    // List indexes start at 0 and axes at 1; with nothing selected the axis becomes 0.
    o.x = pc1->currentIndex() + 1;
    o.y = pc2->currentIndex() + 1;
    o.rowDots = checks.checked("rowCheck");
    o.rowLabels = checks.checked("rowlabelsCheck");
    o.ellipses = checks.checked("ellipseCheck");
    o.hulls = checks.checked("convexCheck");
    o.grouplabels = checks.checked("grouplabelsCheck");
    o.columnDots = checks.checked("dotCheck");
    o.columnLabels = checks.checked("labelCheck");
    o.arrows = checks.checked(arrowsBox);
    return o;
}

} // namespace multivariate::constrainedform
