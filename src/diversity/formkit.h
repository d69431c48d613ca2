#pragma once
// The frame of the diversity windows that draw one result of the whole
// selection in a plot and a grid, its run path, and the guard of their
// redraws.

#include "graph/ui/plotwindow.h"
#include "numlib/records.h"
#include "ui/analysisform.h"
#include "ui/tasks.h"

#include <string>
#include <utility>

namespace diversity::formkit {

// A plot window that keeps the selection of its last accepted execute and
// the result it shows.
template <typename Result>
class ResultWindow : public graph::PlotWindow {
public:
    using graph::PlotWindow::PlotWindow;

    bool computed() const { return m_computed; }
    const Result& result() const { return m_result; }

protected:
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
