#include "multivariate/plotchecks.h"

#include "ui/controls.h"

#include <QCheckBox>

namespace multivariate {

PlotChecks::PlotChecks(QWidget* parent, const std::vector<Box>& boxes, std::function<void()> changed)
{
    for (const Box& b : boxes) {
        QCheckBox* box = ui::checkBox(b.caption, b.name, parent);
        QObject::connect(box, &QCheckBox::toggled, box, [changed] {
            if (changed)
                changed();
        });
        m_boxes.push_back(box);
    }
}

PlotChecks::PlotChecks(const ui::SidePage& page, const std::vector<Box>& boxes, std::function<void()> changed)
    : PlotChecks(page.page, boxes, std::move(changed))
{
    for (QCheckBox* box : m_boxes)
        page.add(box);
}

std::vector<PlotChecks::Box> PlotChecks::scatterBoxes(std::vector<Box> extra)
{
    std::vector<Box> boxes = {{"95% ellipses", "ellipseCheck"},
                              {"Convex hulls", "convexCheck"},
                              {"Min. spanning tree", "mstCheck"},
                              {"Row labels", "labelsCheck"},
                              {"Group labels", "grouplabelsCheck"}};
    boxes.insert(boxes.end(), extra.begin(), extra.end());
    return boxes;
}

QCheckBox* PlotChecks::box(const QString& name) const
{
    for (QCheckBox* b : m_boxes)
        if (b->objectName() == name)
            return b;
    return nullptr;
}

bool PlotChecks::checked(const QString& name) const
{
    const QCheckBox* b = box(name);
    return b && b->isChecked();
}

pcoplots::Flags PlotChecks::scatterFlags() const
{
    pcoplots::Flags flags;
    flags.labels = checked("labelsCheck");
    flags.ellipses = checked("ellipseCheck");
    flags.hulls = checked("convexCheck");
    flags.grouplabels = checked("grouplabelsCheck");
    flags.tree = checked("mstCheck");
    return flags;
}

} // namespace multivariate
