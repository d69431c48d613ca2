#include "multivariate/constrainedkit.h"

#include "graph/ui/imageplotbox.h"
#include "ui/controls.h"
#include "ui/readcount.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include <climits>

namespace multivariate::constrainedkit {

std::optional<Fetched> ask(const Question& question, numlib::TmyarrayP& fetched)
{
    const std::optional<QString> answer = ui::Dialogs::inputText(question.caption, question.prompt, QString());
    if (!answer || answer->isEmpty())
        return std::nullopt;
    // Any whole number: the split refuses those that do not fit the selection.
    const std::optional<int> M = ui::readCount(*answer, INT_MIN, INT_MAX, question.name);
    if (!M)
        return std::nullopt;
    return Fetched{std::shared_ptr<numlib::Tmyarray>(std::move(fetched)), *M};
}

ScatterPage addScatterPage(ui::AnalysisForm& form, graph::PlotPage& plot, QSize bitmap)
{
    const AxisScatterPage a = addAxisScatterPage(form, plot, bitmap);
    return {a.plot, a.page, a.pc1, a.pc2};
}

std::vector<PlotChecks::Box> triplotBoxes(const QString& arrowsCaption, std::vector<PlotChecks::Box> extra)
{
    std::vector<PlotChecks::Box> boxes = {{"Row (site) dots", "rowCheck"},   {"Row labels", "rowlabelsCheck"},
                                          {"95% ellipses", "ellipseCheck"},  {"Convex hulls", "convexCheck"},
                                          {"Column (sp.) dots", "dotCheck"}, {"Column labels", "labelCheck"},
                                          {arrowsCaption, "triplotCheck"},   {"Scaling Type 2", "scalingCheck"}};
    boxes.insert(boxes.end(), extra.begin(), extra.end());
    boxes.push_back({"Group labels", "grouplabelsCheck"});
    return boxes;
}

void tick(const PlotChecks& checks, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        QCheckBox* box = checks.box(name);
        const QSignalBlocker block(box);
        box->setChecked(true);
    }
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
    const QSignalBlocker b1(pc1), b2(pc2);
    for (QComboBox* combo : {pc1, pc2}) {
        combo->clear();
        for (int k = 1; k <= n; ++k)
            combo->addItem(QString("Axis %1").arg(k));
    }
    pc1->setCurrentIndex(n > 0 ? 0 : -1);
    pc2->setCurrentIndex(n > 1 ? 1 : n - 1);
}

constrainedplots::Triplot triplotOptions(const PlotChecks& checks, const QComboBox* pc1, const QComboBox* pc2,
                                         const char* arrowsBox)
{
    constrainedplots::Triplot o;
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

void prepareGraph(graph::PlotPage& plot, std::function<void()> replot)
{
    if (plot.beginDrawing(std::move(replot))) {
        plot->axes = true;
        plot->centerAx = true;
        plot->frame = false;
    }
    graph::setscale(*plot);
}

TarrayDD stackRows(const TarrayDD& a, int na, const TarrayDD& b, int nb, int K)
{
    TarrayDD rows(na + nb + 1, K + 1);
    for (int k = 1; k <= K; ++k) {
        for (int i = 1; i <= na; ++i)
            rows[i][k] = a[i][k];
        for (int i = 1; i <= nb; ++i)
            rows[na + i][k] = b[i][k];
    }
    return rows;
}

std::string_view entryOf(const StringList& list, int i)
{
    return i >= 0 && static_cast<std::size_t>(i) < list.size() ? std::string_view(list[static_cast<std::size_t>(i)])
                                                               : std::string_view();
}

} // namespace multivariate::constrainedkit
