#pragma once
// The frame of the diversity windows built round one plot: the described
// window with its "Plot" tab; for those that draw one result of the whole
// selection in a plot and a grid, its run path; and the guard of their
// redraws.

#include "graph/ui/plotwindow.h"
#include "numlib/records.h"
#include "ui/analysisform.h"
#include "ui/tasks.h"

#include <QSize>

#include <string>
#include <utility>

namespace diversity::formkit {

// A plot window described by `description` whose "Plot" tab (TabItemPlot,
// a bitmap of 381 x 345 pixels) has its option column `plot`, where the
// window adds its controls.
class PlotFrame : public graph::PlotWindow {
protected:
    PlotFrame(QWidget* owner, const ui::Description& description) : graph::PlotWindow(owner)
    {
        describe(description);
        plot = addPlot({.caption = "Plot", .bitmap = QSize(381, 345), .pageName = "TabItemPlot"});
    }

    ui::SidePage plot;
};

// A plot frame that keeps the selection of its last accepted execute and
// the result it shows.
template <typename Result>
class ResultWindow : public PlotFrame {
public:
    bool computed() const { return m_computed; }
    const Result& result() const { return m_result; }

protected:
    using PlotFrame::PlotFrame;

    // The execute of a window that computes its result on the GUI thread:
    // nothing while it computes; `check` refuses a selection (empty: no
    // check), and so does an error text in the result of compute(arr, rows,
    // columns). Accepted, the selection and the result replace the window's,
    // `computed` is set and `shown()` draws them before the window is shown;
    // refused or failed, the window keeps what it shows.
    template <typename Compute, typename Shown>
    bool executeOnArray(const ArrayCheck& check, Compute compute, Shown shown)
    {
        return this->run(
            ui::selection(ui::fetch::array, ui::keeping([&check](const numlib::Tmyarray& a) {
                              return check ? check(a) : std::string();
                          })),
            [&compute](const ui::Kept<numlib::TmyarrayP>& k) {
                return compute(k.record->arr, k.record->numrows, k.record->numcolumns);
            },
            [&](Result r, ui::Kept<numlib::TmyarrayP>&& k) {
                arr = std::move(k.record);
                m_result = std::move(r);
                m_computed = true;
                shown();
            });
    }

    numlib::TmyarrayP arr; // the selection of the last accepted execute
    Result m_result;
    bool m_computed = false;
};

// A redraw of a window: draw() as one operation on the GUI thread once the
// window `has` something to draw; nothing before.
template <typename Draw>
void whenReady(ui::AnalysisForm& form, bool has, Draw draw)
{
    if (has)
        form.run(ui::held, std::move(draw));
}

} // namespace diversity::formkit
