#pragma once
// The run path of the diversity windows that compute one result from the
// whole selection on the GUI thread and draw it in a plot and a grid, and
// their redraws.

#include "numlib/records.h"
#include "ui/analysisform.h"
#include "ui/tasks.h"

#include <utility>

namespace diversity::formkit {

// The execute of such a window: nothing while it computes; `check` refuses a
// selection (empty: no check), and so does an error text in the result of
// compute(arr, rows, columns). Accepted, the selection and the result replace
// the window's, `computed` is set and `shown()` draws them before the window
// is shown; refused or failed, the window keeps what it shows.
template <typename Result, typename Compute, typename Shown>
bool executeOnArray(ui::AnalysisForm& form, const ui::AnalysisForm::ArrayCheck& check, numlib::TmyarrayP& arr,
                    Result& result, bool& computed, Compute compute, Shown shown)
{
    return form.startNow(
        [&form, &check] { return check ? form.fetchArray(check) : form.fetchArray(); },
        [](numlib::TmyarrayP& fetched) { return std::move(fetched); },
        [&compute](const numlib::TmyarrayP& a) { return compute(a->arr, a->numrows, a->numcolumns); },
        [&](Result r, numlib::TmyarrayP&& fetched) {
            arr = std::move(fetched);
            result = std::move(r);
            computed = true;
            shown();
        });
}

// A redraw of such a window: draw() as one operation on the GUI thread once
// the window `has` something to draw; nothing before.
template <typename Draw>
void whenReady(ui::AnalysisForm& form, bool has, Draw draw)
{
    if (has)
        ui::runOperation(&form, std::move(draw));
}

} // namespace diversity::formkit
