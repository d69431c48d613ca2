#pragma once
// The run path of the univariate windows whose one report is computed at
// once from the whole selection read as a matrix.

#include "numlib/records.h"
#include "ui/analysisform.h"
#include "ui/reportview.h"

namespace univariate::reportkit {

// The execute of such a window: Input{matrix, rows, columns} from the
// selection, compute(input) on the GUI thread (its error a refusal, the
// window keeping what it shows), then report(result) in `view` and the
// window shown.
template <typename Input, typename Compute, typename Report>
bool runMatrixReport(ui::AnalysisForm& form, ui::ReportView& view, Compute compute, Report report)
{
    return form.run(
        ui::selection(ui::fetch::array,
                      [](numlib::TmyarrayP& a) {
                          return Input{a->arr, a->numrows, a->numcolumns};
                      }),
        [&compute](const Input& input) { return compute(input); },
        [&view, &report](const auto& result) { view.setText(report(result)); });
}

} // namespace univariate::reportkit
