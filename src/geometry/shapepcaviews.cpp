#include "geometry/shapepcaviews.h"

#include "graph/ui/graphprefform.h"
#include "graph/ui/imageplotbox.h"
#include "ui/analysisform.h"
#include "ui/controls.h"
#include "ui/resultgrid.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>

namespace geometry::shapepcaviews {

graph::ImagePlotBox* plotBox(QWidget* owner, const QString& name)
{
    auto* box = ui::named(new graph::ImagePlotBox(owner), name);
    box->resizeBitmap(QSize(381, 346));
    box->setMinimumSize(200, 200);
    return box;
}

bool prepare(graph::grcontextP& grc, graph::ImagePlotBox* box, QWidget* owner, std::function<void()> replot)
{
    if (grc) {
        graph::cleargraph(*grc);
        return false;
    }
    grc = graph::newgraph(nullptr, box, owner);
    grc->plotcallback = std::move(replot);
    return true;
}

std::pair<QComboBox*, QComboBox*> addAxisLists(const ui::SidePage& page, const std::function<void()>& changed)
{
    page.add(new QLabel("X axis:", page.page));
    QComboBox* first = page.add(ui::comboBox("pc1Combo", {}, page.page));
    page.add(new QLabel("Y axis:", page.page));
    QComboBox* second = page.add(ui::comboBox("pc2Combo", {}, page.page));
    for (QComboBox* combo : {first, second})
        QObject::connect(combo, &QComboBox::currentIndexChanged, page.page, [changed] { changed(); });
    return {first, second};
}

QDoubleSpinBox* addScoreSpin(const ui::SidePage& page, double step)
{
    page.add(new QLabel("Score", page.page));
    auto* spin = page.add(ui::named(new QDoubleSpinBox(page.page), "scoreSpin"));
    spin->setRange(-10, 10);
    spin->setSingleStep(step);
    spin->setDecimals(2);
    spin->setValue(0.1);
    return spin;
}

ui::ResultGrid* addTablePage(ui::AnalysisForm* form, const QString& caption, const QString& name)
{
    ui::ResultGrid* grid = form->addGridPage(caption, name);
    grid->setDefaultColWidth(80);
    return grid;
}

void connectGraphSettings(QWidget* owner, std::initializer_list<std::pair<QPushButton*, graph::grcontextP*>> buttons)
{
    for (const auto& [button, grc] : buttons) {
        button->setEnabled(false);
        QObject::connect(button, &QPushButton::clicked, owner, [grc = grc] {
            if (*grc)
                graph::opengraphsettings(**grc);
        });
    }
}

} // namespace geometry::shapepcaviews
