#pragma once
// What the constrained ordination windows share: asking for the number of
// explanatory columns, the amplifier spin boxes, the axis lists and the
// triplot's check boxes.

#include "multivariate/constrainedplots.h"
#include "multivariate/plotchecks.h"

#include <QString>

#include <optional>

class QComboBox;
class QDoubleSpinBox;
class QWidget;

namespace multivariate::constrainedform {

// The count typed in the input dialog; nothing after Cancel or an empty
// answer (silently) or a text that is not a whole number ("Invalid value for
// <name>").
std::optional<int> askCount(const QString& caption, const QString& prompt, const QString& name);

// A spin box from lo to hi in steps of 0.5 with one decimal, at 1.0.
QDoubleSpinBox* ampSpin(const QString& name, double lo, double hi, QWidget* parent);

// Both lists hold "Axis 1" .. "Axis n"; the first shows item 0, the second
// item 1 (item 0 with one axis). Without signals.
void fillAxisCombos(QComboBox* pc1, QComboBox* pc2, int n);

// The triplot options the check boxes and axis lists say.
constrainedplots::Triplot triplotOptions(const PlotChecks& checks, const QComboBox* pc1, const QComboBox* pc2,
                                         const char* arrowsBox);

} // namespace multivariate::constrainedform
