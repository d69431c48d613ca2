/*
 * Provides the steps around a run of a constrained ordination: the question before it, the
 * controls beside the plot, and the graph and stacked score rows for drawing. ask takes over the
 * fetched selection, and the asking template in the header hands it to the split with the count
 * typed. Score rows and axes count from 1 here, while entryOf counts from 0.
 */
#include "multivariate/constrainedkit.h"

#include "graph/ui/imageplotbox.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/refusals.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

namespace multivariate::constrainedkit {

std::optional<Fetched> ask(const Question& question, numlib::TmyarrayP& fetched)
{
    const std::optional<QString> answer = ui::Dialogs::inputText(question.caption, question.prompt, QString());
    if (!answer || answer->isEmpty())
        return std::nullopt;
    const std::optional<std::int64_t> M = question.count.parse(answer->toStdString());
    if (!M) {
        ui::showError(base::invalidValue(question.count.name, question.count.expected()));
        return std::nullopt;
    }
    // The selection moves into shared ownership only once the count is accepted; after a refusal
    // the caller's pointer is untouched.
    return Fetched{std::shared_ptr<numlib::Tmyarray>(std::move(fetched)), static_cast<int>(*M)};
}

ScatterPage addScatterPage(ui::AnalysisForm& form, graph::PlotPage& plot, QSize bitmap)
{
    const AxisScatterPage a = addAxisScatterPage(form, plot, bitmap);
    return {a.plot, a.page, a.pc1, a.pc2};
}

std::vector<FlagBox<TriplotFlags>> triplotBoxes(const QString& arrowsCaption, bool arrowsChecked,
                                                std::vector<FlagBox<TriplotFlags>> extra)
{
    using F = TriplotFlags;
    std::vector<FlagBox<F>> boxes = {{"Row (site) dots", "rowCheck", &F::rowDots, true},
                                     {"Row labels", "rowlabelsCheck", &F::rowLabels, true},
                                     {"95% ellipses", "ellipseCheck", &F::ellipses},
                                     {"Convex hulls", "convexCheck", &F::hulls},
                                     {"Column (sp.) dots", "dotCheck", &F::columnDots, true},
                                     {"Column labels", "labelCheck", &F::columnLabels, true},
                                     {arrowsCaption, "triplotCheck", &F::arrows, arrowsChecked},
                                     {"Scaling Type 2", "scalingCheck", &F::type2}};
    boxes.insert(boxes.end(), extra.begin(), extra.end());
    boxes.push_back({"Group labels", "grouplabelsCheck", &F::grouplabels});
    return boxes;
}

QDoubleSpinBox* ampSpin(const QString& name, double lo, double hi, QWidget* parent)
{
    auto* spin = ui::named(new QDoubleSpinBox(parent), name);
    spin->setRange(lo, hi);
    spin->setSingleStep(0.5);
    spin->setDecimals(1);
    // Set after the range, since Qt clamps a value to the range in force: with lo = 2 the box
    // would start at 2.
    spin->setValue(1.0);
    return spin;
}

void fillAxisCombos(QComboBox* pc1, QComboBox* pc2, int n)
{
    // Blocked until return, so clearing, filling and selecting reach no connected slot with a
    // half-filled list.
    const QSignalBlocker b1(pc1), b2(pc2);
    for (QComboBox* combo : {pc1, pc2}) {
        combo->clear();
        for (int k = 1; k <= n; ++k)
            combo->addItem(QString("Axis %1").arg(k));
    }
    pc1->setCurrentIndex(n > 0 ? 0 : -1);
    pc2->setCurrentIndex(n > 1 ? 1 : n - 1);
}

void prepareGraph(graph::PlotPage& plot, std::function<void()> replot)
{
    // The axis settings are applied only when beginDrawing returns true, so other redraws do not
    // set them again; the scale is set on each call.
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
        // With na = 3, row 1 of b lands in row 4; row 0 and column 0 are not filled.
        for (int i = 1; i <= nb; ++i)
            rows[na + i][k] = b[i][k];
    }
    return rows;
}

std::string_view entryOf(const StringList& list, int i)
{
    // The view points into list, so it must not outlive the list or a change to that entry.
    return i >= 0 && static_cast<std::size_t>(i) < list.size() ? std::string_view(list[static_cast<std::size_t>(i)])
                                                               : std::string_view();
}

} // namespace multivariate::constrainedkit
