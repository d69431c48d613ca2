#pragma once
// What the constrained ordination windows share: the execute that asks for
// the number of explanatory columns and starts the computation, the scatter
// page with its axis lists and amplifier spin boxes, the triplot's graph and
// check boxes.

#include "base/messages.h"
#include "graph/ui/graphhandle.h"
#include "multivariate/constrainedplots.h"
#include "multivariate/plotchecks.h"
#include "numlib/records.h"
#include "ui/analysisform.h"
#include "ui/dialogs.h"
#include "ui/tasks.h"

#include <QSize>
#include <QString>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class QComboBox;
class QDoubleSpinBox;
class QPushButton;
class QWidget;

namespace graph {
class ImagePlotBox;
}

namespace multivariate::constrainedkit {

// The input dialog's caption and prompt, and the name its refusal uses.
struct Question {
    QString caption;
    QString prompt;
    QString name;
};

// The selection and the count typed in the input dialog; nothing when the
// fetch failed, after Cancel or an empty answer (silently), or for a text that
// is not a whole number ("Invalid value for <name>").
struct Fetched {
    std::shared_ptr<numlib::Tmyarray> record;
    int M = 0;
};
std::optional<Fetched> fetchAndAsk(const Question& question);

// A window's execute: fetch and ask, split (its refusal shown, nothing else
// happens), show the window and compute as a task; done(result, record,
// opened) runs with the result, opened telling whether the window was hidden
// before.
template <typename Input, typename Split, typename Compute, typename Done>
void execute(ui::AnalysisForm* form, const Question& question, Split split, Compute compute, Done done, bool random)
{
    if (form->processing())
        return;
    std::optional<Fetched> fetched = fetchAndAsk(question);
    if (!fetched)
        return;
    const numlib::Tmyarray& rec = *fetched->record;
    Input input;
    input.layout = split(rec.arr, rec.numrows, rec.numcolumns, fetched->M);
    if (!input.layout.error.empty()) {
        ui::Dialogs::error(QString::fromStdString(input.layout.error));
        return;
    }
    input.arr = rec.arr;
    input.colnames = rec.colnames;
    if constexpr (requires { input.rownames; })
        input.rownames = rec.rownames;
    const bool opened = !form->isVisible();
    form->show();
    ui::runTask(
        form,
        [input = std::move(input), compute](const base::ProgressCallback& progress) {
            auto r = compute(input, progress);
            if (!r.error.empty())
                base::showError(r.error);
            return r;
        },
        [done, record = fetched->record, opened](auto result) { done(std::move(result), record, opened); },
        {.random = random, .progress = true});
}

// A plot box named `name` with a bitmap of the given size.
graph::ImagePlotBox* plotBox(QWidget* owner, const QString& name, QSize bitmap);

// The "Scatter plot" page: the plot box with a bitmap of the given size, and
// "X axis:" and "Y axis:" with their lists at the top of its column.
struct ScatterPage {
    graph::ImagePlotBox* box = nullptr;
    ui::SidePage page;
    QComboBox* pc1 = nullptr;
    QComboBox* pc2 = nullptr;
};
ScatterPage addScatterPage(ui::AnalysisForm& form, QSize bitmap);

// The triplot's check boxes: rows, their labels, ellipses, hulls, column
// dots and labels, the arrows under `arrowsCaption`, "Scaling Type 2", then
// `extra`, then "Group labels".
std::vector<PlotChecks::Box> triplotBoxes(const QString& arrowsCaption, std::vector<PlotChecks::Box> extra = {});

// Ticks the named boxes without redrawing.
void tick(const PlotChecks& checks, std::initializer_list<const char*> names);

// A spin box from lo to hi in steps of 0.5 with one decimal, at 1.0.
QDoubleSpinBox* ampSpin(const QString& name, double lo, double hi, QWidget* parent);

// Both lists hold "Axis 1" .. "Axis n"; the first shows item 0, the second
// item 1 (item 0 with one axis). Without signals.
void fillAxisCombos(QComboBox* pc1, QComboBox* pc2, int n);

// The triplot options the check boxes and axis lists say.
constrainedplots::Triplot triplotOptions(const PlotChecks& checks, const QComboBox* pc1, const QComboBox* pc2,
                                         const char* arrowsBox);

// The triplot's graph, made on first use (axes through the origin, no
// frame, its settings button enabled) or emptied, then scaled.
void preparegraph(graph::grcontextP& grc, graph::ImagePlotBox* box, QWidget* owner, QPushButton* settings,
                  std::function<void()> replot);

// The rows of a (1..na) then of b (1..nb) over columns 1..K.
TarrayDD stackrows(const TarrayDD& a, int na, const TarrayDD& b, int nb, int K);

// Entry i of a list, or "" beyond it.
std::string_view entryOf(const StringList& list, int i);

} // namespace multivariate::constrainedkit
