#pragma once
// The check boxes of an ordination scatter plot: created with the caption
// and objectName each window gives, in its order, each redrawing the plot
// when it changes.

#include "multivariate/pcoplots.h"

#include "ui/analysisform.h"

#include <QString>

#include <functional>
#include <vector>

class QCheckBox;
class QWidget;

namespace multivariate {

class PlotChecks {
public:
    struct Box {
        QString caption;
        QString name;
    };
    // The boxes as children of `parent`, unchecked; `changed` runs when one toggles.
    PlotChecks(QWidget* parent, const std::vector<Box>& boxes, std::function<void()> changed);
    // The same, added in order to the foot of a side page's column.
    PlotChecks(const ui::SidePage& page, const std::vector<Box>& boxes, std::function<void()> changed);

    // The boxes every ordination scatter offers (ellipses, hulls, spanning
    // tree, row labels, group labels), then `extra`.
    static std::vector<Box> scatterBoxes(std::vector<Box> extra = {});

    const std::vector<QCheckBox*>& boxes() const { return m_boxes; }
    // The box named `name`; null when there is none.
    QCheckBox* box(const QString& name) const;
    // Whether the box named `name` exists and is checked.
    bool checked(const QString& name) const;
    // The scatter pieces asked for by the boxes named labelsCheck,
    // ellipseCheck, convexCheck, grouplabelsCheck and mstCheck.
    pcoplots::Flags scatterFlags() const;

private:
    std::vector<QCheckBox*> m_boxes;
};

} // namespace multivariate
