#pragma once
// What the constrained ordination windows share: the check that asks for
// the number of explanatory columns and splits the selection, the scatter
// page with its axis lists and amplifier spin boxes, the triplot's graph and
// check boxes.

#include "base/messages.h"
#include "base/options.h"
#include "graph/ui/plotpage.h"
#include "multivariate/constrainedplots.h"
#include "multivariate/plotchecks.h"
#include "numlib/records.h"
#include "ui/analysisform.h"

#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace multivariate::constrainedkit {

// The input dialog's caption and prompt, and the count it asks for.
struct Question {
    QString caption;
    QString prompt;
    base::WholeOption count;
};

// The selection and the count typed in the input dialog; nothing after
// Cancel or an empty answer (silently), or for a text that the count
// refuses (its refusal shown).
struct Fetched {
    std::shared_ptr<numlib::Tmyarray> record;
    int M = 0;
};
// The question asked of the fetched selection, the check of a run on
// ui::selection(ui::fetch::array, ...).
std::optional<Fetched> ask(const Question& question, numlib::TmyarrayP& fetched);

// A selection split into a computation's input by the count asked; a
// refusal of the split in `error`.
template <typename Input>
struct Split {
    Input input;
    std::shared_ptr<numlib::Tmyarray> record;
    std::string error;
};
// The check of a run on ui::selection(ui::fetch::array, ...): ask, then
// split(arr, rows, columns, M) gives the input's layout (its refusal in
// layout.error); the input takes the selection's values and names.
template <typename Input, typename SplitFn>
auto asking(Question question, SplitFn split)
{
    return [question = std::move(question), split](numlib::TmyarrayP& selected) -> std::optional<Split<Input>> {
        const std::optional<Fetched> fetched = ask(question, selected);
        if (!fetched)
            return std::nullopt;
        const numlib::Tmyarray& rec = *fetched->record;
        Split<Input> c;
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
    };
}

// The triplot's boxes: the pieces of the triplot, "Scaling Type 2" and,
// in a redundancy analysis, "Fitted site scores".
struct TriplotFlags : constrainedplots::Triplot {
    bool type2 = false;
    bool fitted = false;
};

// The "Scatter plot" page of `plot`: the plot box with a bitmap of the given
// size, and "X axis:" and "Y axis:" with their lists at the top of its column.
struct ScatterPage {
    graph::ImagePlotBox* box = nullptr;
    ui::SidePage page;
    QComboBox* pc1 = nullptr;
    QComboBox* pc2 = nullptr;
};
ScatterPage addScatterPage(ui::AnalysisForm& form, graph::PlotPage& plot, QSize bitmap);

// The triplot's check boxes: row dots and labels (checked), ellipses,
// hulls, column dots and labels (checked), the arrows under `arrowsCaption`
// (checked when `arrowsChecked`), "Scaling Type 2", then `extra`, then
// "Group labels".
std::vector<FlagBox<TriplotFlags>> triplotBoxes(const QString& arrowsCaption, bool arrowsChecked,
                                                std::vector<FlagBox<TriplotFlags>> extra = {});

// A spin box from lo to hi in steps of 0.5 with one decimal, at 1.0.
QDoubleSpinBox* ampSpin(const QString& name, double lo, double hi, QWidget* parent);

// Both lists hold "Axis 1" .. "Axis n"; the first shows item 0, the second
// item 1 (item 0 with one axis). Without signals.
void fillAxisCombos(QComboBox* pc1, QComboBox* pc2, int n);

// The triplot's graph, made on first use (axes through the origin, no
// frame) or emptied, then scaled.
void prepareGraph(graph::PlotPage& plot, std::function<void()> replot);

// The rows of a (1..na) then of b (1..nb) over columns 1..K.
TarrayDD stackRows(const TarrayDD& a, int na, const TarrayDD& b, int nb, int K);

// Entry i of a list, or "" beyond it.
std::string_view entryOf(const StringList& list, int i);

} // namespace multivariate::constrainedkit
