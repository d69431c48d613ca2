#pragma once
// What the constrained ordination windows share: the execute that asks for
// the number of explanatory columns and starts the computation, the scatter
// page with its axis lists and amplifier spin boxes, the triplot's graph and
// check boxes.

#include "base/messages.h"
#include "graph/ui/plotpage.h"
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
#include <string>
#include <string_view>
#include <vector>

namespace multivariate::constrainedkit {

// The input dialog's caption and prompt, and the name its refusal uses.
struct Question {
    QString caption;
    QString prompt;
    QString name;
};

// The selection and the count typed in the input dialog; nothing after
// Cancel or an empty answer (silently), or for a text that is not a whole
// number ("Invalid value for <name>: enter a whole number").
struct Fetched {
    std::shared_ptr<numlib::Tmyarray> record;
    int M = 0;
};
// The question asked of the fetched selection, the check of a run on
// ui::selection(ui::fetch::array, ...).
std::optional<Fetched> ask(const Question& question, numlib::TmyarrayP& fetched);

// A window's execute on the kit's run path: the selection, ask, split (its
// refusal shown, nothing else happens), show the window and compute(input,
// default options, progress) as a task; form->show(result, record) runs with
// a result without error.
template <typename Input, typename Form, typename Split, typename Compute, typename Show>
void execute(Form* form, const Question& question, Split split, Compute compute, Show show, bool random)
{
    struct Checked {
        Input input;
        std::shared_ptr<numlib::Tmyarray> record;
        std::string error;
    };
    form->run(
        ui::selection(ui::fetch::array,
                      [&question, &split](numlib::TmyarrayP& selected) -> std::optional<Checked> {
                          const std::optional<Fetched> fetched = ask(question, selected);
                          if (!fetched)
                              return std::nullopt;
                          const numlib::Tmyarray& rec = *fetched->record;
                          Checked c;
                          c.input.layout = split(rec.arr, rec.numrows, rec.numcolumns, fetched->M);
                          c.error = c.input.layout.error;
                          if (!c.error.empty())
                              return c;
                          c.input.arr = rec.arr;
                          c.input.colnames = rec.colnames;
                          if constexpr (requires { c.input.rownames; })
                              c.input.rownames = rec.rownames;
                          c.record = fetched->record;
                          return c;
                      }),
        [compute](const Checked& c, const base::ProgressCallback& progress) { return compute(c.input, {}, progress); },
        [form, show](auto result, const Checked& c) { (form->*show)(std::move(result), c.record); },
        {.random = random, .progress = true});
}

// The "Scatter plot" page of `plot`: the plot box with a bitmap of the given
// size, and "X axis:" and "Y axis:" with their lists at the top of its column.
struct ScatterPage {
    graph::ImagePlotBox* box = nullptr;
    ui::SidePage page;
    QComboBox* pc1 = nullptr;
    QComboBox* pc2 = nullptr;
};
ScatterPage addScatterPage(ui::AnalysisForm& form, graph::PlotPage& plot, QSize bitmap);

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
// frame) or emptied, then scaled.
void prepareGraph(graph::PlotPage& plot, std::function<void()> replot);

// The rows of a (1..na) then of b (1..nb) over columns 1..K.
TarrayDD stackRows(const TarrayDD& a, int na, const TarrayDD& b, int nb, int K);

// Entry i of a list, or "" beyond it.
std::string_view entryOf(const StringList& list, int i);

} // namespace multivariate::constrainedkit
