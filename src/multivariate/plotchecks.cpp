#include "multivariate/plotchecks.h"

#include "graph/core/scaling.h"
#include "graph/ui/graphhandle.h"
#include "graph/ui/imageplotbox.h"
#include "graph/ui/plotpage.h"
#include "numlib/distances.h"
#include "numlib/reportwriter.h"
#include "ui/resultgrid.h"
#include "ui/controls.h"
#include "ui/gridfill.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

namespace multivariate {

namespace {

// The "Scatter plot" page `pageName` on `scatter` with its plot, the column
// still empty.
template <typename Page>
Page scatterPage(ui::AnalysisForm& form, graph::PlotPage& scatter, const QSize& bitmap, const char* pageName)
{
    Page s;
    s.plot = scatter.build(
        form, {.caption = "Scatter plot", .bitmap = bitmap, .pageName = pageName, .minimum = QSize(200, 200)});
    s.page = scatter.side();
    return s;
}

// The labels and the group pieces (their labels, hulls and ellipses) as
// `checks` ask for them.
template <typename Flags>
Flags groupFlags(const PlotChecks& checks)
{
    Flags flags;
    flags.labels = checks.checked("labelsCheck");
    flags.grouplabels = checks.checked("grouplabelsCheck");
    flags.hulls = checks.checked("convexCheck");
    flags.ellipses = checks.checked("ellipseCheck");
    return flags;
}

} // namespace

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

std::unique_ptr<PlotChecks> PlotChecks::rowsAndColumns(const ui::SidePage& page, std::function<void()> changed)
{
    auto checks = std::make_unique<PlotChecks>(page,
                                               std::vector<Box>{{"Plot rows", "rowsCheck"},
                                                                {"Plot columns", "columnsCheck"},
                                                                {"Labels", "labelsCheck"},
                                                                {"Group labels", "grouplabelsCheck"},
                                                                {"Convex hulls (rows)", "convexCheck"},
                                                                {"95% ellipses (rows)", "ellipseCheck"}},
                                               std::move(changed));
    for (QCheckBox* box : {checks->box("rowsCheck"), checks->box("columnsCheck"), checks->box("labelsCheck")}) {
        const QSignalBlocker block(box);
        box->setChecked(true);
    }
    return checks;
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
    auto flags = groupFlags<pcoplots::Flags>(*this);
    flags.tree = checked("mstCheck");
    return flags;
}

correspond::ScatterFlags PlotChecks::rowColumnFlags() const
{
    auto flags = groupFlags<correspond::ScatterFlags>(*this);
    flags.rows = checked("rowsCheck");
    flags.columns = checked("columnsCheck");
    return flags;
}

AxisScatterPage addAxisScatterPage(ui::AnalysisForm& form, graph::PlotPage& scatter, const QSize& bitmap)
{
    auto s = scatterPage<AxisScatterPage>(form, scatter, bitmap, "TabItemScatter");
    s.page.add(new QLabel("X axis:", s.page.page));
    s.pc1 = s.page.add(ui::comboBox("pc1Combo", {}, s.page.page));
    s.page.add(new QLabel("Y axis:", s.page.page));
    s.pc2 = s.page.add(ui::comboBox("pc2Combo", {}, s.page.page));
    return s;
}

IndexScatterPage addIndexScatterPage(ui::AnalysisForm& form, graph::PlotPage& scatter, const QSize& bitmap)
{
    auto s = scatterPage<IndexScatterPage>(form, scatter, bitmap, "scatterTabItem");
    s.page.add(new QLabel("Similarity index", s.page.page));
    s.corrCombo = s.page.add(ui::comboBox("corrCombo", numlib::kDistanceNames, s.page.page));
    s.corrCombo->setMaxVisibleItems(24);
    return s;
}

std::unique_ptr<PlotChecks> addScatterFoot(graph::PlotPage& scatter, std::function<void()> replot,
                                           QPushButton*& graphsetButton)
{
    auto checks = std::make_unique<PlotChecks>(scatter.side(), PlotChecks::scatterBoxes(), std::move(replot));
    graphsetButton = scatter.addSettingsButton();
    return checks;
}

ui::ResultGrid* addScoresPage(ui::AnalysisForm& form)
{
    ui::ResultGrid* grid = form.addGridPage("Scores", "Grid1");
    grid->setDefaultColWidth(80);
    grid->parentWidget()->setObjectName("scoresTabItem");
    return grid;
}

void fillCoordinates(ui::ResultGrid* grid, const StringList& rownames, int n,
                     const std::function<double(int i, int k)>& value)
{
    ui::refill(*grid, 3, n + 1, [&] {
        grid->setCell(1, 0, "Coord 1");
        grid->setCell(2, 0, "Coord 2");
        for (int i = 1; i <= n; ++i) {
            if (static_cast<std::size_t>(i) <= rownames.size())
                grid->setCell(0, i, std::string_view(rownames[static_cast<std::size_t>(i - 1)]));
            for (int k = 1; k <= 2; ++k)
                grid->setCell(k, i, numlib::num(value(i, k), 5));
        }
    });
}

void drawRowScatter(graph::GraphHandle& grc, const numlib::Tmyarray& record, const TarrayE& x, const TarrayE& y,
                    const PlotChecks& checks, const TarrayDD& dist)
{
    pcoplots::addscatter(grc, x, y, pcoplots::rowsOf(record), checks.scatterFlags(), dist);
    graph::autoscale(grc, true, true, graph::kPointPad);
    graph::drawgraph(grc);
}

void fillAxisLists(QComboBox* pc1, QComboBox* pc2, int count, const QString& prefix)
{
    const QSignalBlocker b1(pc1), b2(pc2);
    for (QComboBox* combo : {pc1, pc2}) {
        combo->clear();
        for (int k = 1; k <= count; ++k)
            combo->addItem(prefix + QString::number(k));
    }
    pc1->setCurrentIndex(pc1->count() > 0 ? 0 : -1);
    pc2->setCurrentIndex(pc2->count() > 1 ? 1 : pc2->count() - 1);
}

} // namespace multivariate
