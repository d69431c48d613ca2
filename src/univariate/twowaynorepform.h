#pragma once
// The window of the two-way ANOVA without replication of a rows-by-columns selection: one report, no options; it keeps no data between runs.

#include "ui/analysisform.h"
#include "univariate/twowaynorep.h"

#include <functional>
#include <string>
#include <utility>

class TtwowaynorepForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Two-way ANOVA without replication", "twowaynorep.html", {541, 295}};
    explicit TtwowaynorepForm(QWidget* owner);

    // Reads the selection, computes and shows the report; a refused selection
    // leaves the window as it was.
    void execute();

    ui::ReportView* anova_HTMLText = nullptr;
};

namespace univariate::twowaynorep {

// The execute of a window whose one report is computed on the GUI thread from
// the whole selection read as a table (at least 2 x 2, no missing cell):
// `compute(table)` gives the error text (empty on success) and the report.
// A refused selection or a failed computation leaves the window as it was.
void executeTableReport(ui::AnalysisForm& window, ui::ReportView& view,
                        const std::function<std::pair<std::string, std::string>(const Table&)>& compute);

} // namespace univariate::twowaynorep
