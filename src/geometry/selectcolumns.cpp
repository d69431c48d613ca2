#include "geometry/selectcolumns.h"

#include "geometry/columndata.h"
#include "graph/ui/imageplotbox.h"
#include "shell/document/selection.h"
#include "ui/analysisform.h"
#include "ui/controls.h"
#include "ui/refusals.h"

#include <QCheckBox>
#include <QLayout>
#include <QVBoxLayout>

namespace geometry::selectcolumns {

numlib::TcolumnsP fetchcolumns(ui::AnalysisForm& form, std::size_t count, const char* countMessage)
{
    return form.fetchColumns([count, countMessage](const numlib::Tcolumns& fetched) {
        if (fetched.columnlist.size() != count)
            return std::string(countMessage);
        return shell::stringcolumnerror(fetched);
    });
}

numlib::TcolumnsP fetchpairs(ui::AnalysisForm& form, columndata::Pairs& pairs)
{
    numlib::TcolumnsP fetched = fetchcolumns(form, 2, base::kTwoColumns);
    if (!fetched)
        return nullptr;
    columndata::Pairs p = columndata::completepairs(*fetched->columnlist[0], *fetched->columnlist[1]);
    if (ui::refused(p.error) || (p.N < 2 && ui::refused(base::kMoreThanOnePair)))
        return nullptr;
    pairs = std::move(p);
    return fetched;
}

QCheckBox* addaxialcheck(ui::AnalysisForm& form, const QString& name, std::function<void()> changed)
{
    QCheckBox* box = ui::checkBox("Axial (orientations)", name, form.client());
    form.client()->layout()->addWidget(box);
    QObject::connect(box, &QCheckBox::toggled, &form, [&form, changed = std::move(changed)] {
        if (!form.processing())
            changed();
    });
    return box;
}

QVBoxLayout* addplotpage(ui::AnalysisForm& form, graph::ImagePlotBox*& box, const QSize& size, QWidget*& panel,
                         const QString& pageName)
{
    box = ui::named(new graph::ImagePlotBox(&form), "PaintBox1");
    box->resizeBitmap(size);
    box->setMinimumSize(200, 200);
    const ui::SidePage plot = form.addSidePage("Plot", box);
    if (!pageName.isEmpty())
        plot.page->setObjectName(pageName);
    panel = plot.add(new QWidget(plot.page));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    return column;
}

} // namespace geometry::selectcolumns
