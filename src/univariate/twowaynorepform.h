#pragma once
// The window of the two-way ANOVA without replication of a rows-by-columns selection: one report, no options; it keeps no data between runs.

#include "base/refusals.h"
#include "ui/analysisform.h"
#include "univariate/twowaynorep.h"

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

// The source of a window whose one report is computed from the whole
// selection read as a table (at least 2 x 2, no missing cell); a selection
// the table refuses leaves the window as it was.
inline auto tableSource()
{
    return ui::selection(ui::fetch::array, [](const numlib::Tmyarray& fetched) {
        return readTable(fetched, 2, 2, kSize, base::kMissingNotSupported);
    });
}

} // namespace univariate::twowaynorep
