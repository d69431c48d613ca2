#pragma once
// The frame of the diversity windows built round one plot: the described
// window with its "Plot" tab; for those that draw one result of the whole
// selection in a plot and a grid, the source, computation and adoption of
// their run; and the guard of their redraws.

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

// A plot frame that keeps the selection of its last accepted run and the
// result it shows.
template <typename Result>
class ResultFrame : public PlotFrame {
public:
    bool computed() const { return m_computed; }
    const Result& result() const { return m_result; }

protected:
    using PlotFrame::PlotFrame;
    using Kept = ui::Kept<numlib::TmyarrayP>;

    // The selection as a run's source: the array, kept for the window, which
    // `refusal(array)`'s text refuses.
    template <typename Refusal = ui::NoRefusal>
    static auto samplesSource(Refusal refusal = {})
    {
        return ui::selection(ui::fetch::array, ui::keeping(std::move(refusal)));
    }
    // compute(arr, rows, columns) as the computation of a run on it.
    template <typename Compute>
    static auto onArray(Compute compute)
    {
        return [compute](const Kept& k) { return compute(k.record->arr, k.record->numrows, k.record->numcolumns); };
    }
    // A successful run's selection and result become the window's.
    void adopt(Result r, Kept&& k)
    {
        arr = std::move(k.record);
        m_result = std::move(r);
        m_computed = true;
    }
    // A task's result: the kit holds its selection, the window none.
    void adopt(Result r)
    {
        arr.reset();
        m_result = std::move(r);
        m_computed = true;
    }

    numlib::TmyarrayP arr; // the selection of the last accepted run
    Result m_result;
    bool m_computed = false;
};

} // namespace diversity::formkit
