#include "univariate/twowaynorepform.h"

#include "base/messages.h"
#include "ui/refusals.h"
#include "ui/reportview.h"
#include "ui/tasks.h"
#include "univariate/twowaynorep.h"

TtwowaynorepForm::TtwowaynorepForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe(description);
    anova_HTMLText = addClientReport("anova_HTMLText");
}

void TtwowaynorepForm::execute()
{
    namespace tw = univariate::twowaynorep;
    tw::executeTableReport(*this, *anova_HTMLText, [](const tw::Table& table) {
        tw::Result r = tw::compute(table);
        return std::pair(r.error, r.error.empty() ? tw::report(r) : std::string());
    });
}

void univariate::twowaynorep::executeTableReport(
    ui::AnalysisForm& window, ui::ReportView& view,
    const std::function<std::pair<std::string, std::string>(const Table&)>& compute)
{
    struct Out {
        std::string error;
        std::string report;
    };
    window.run(
        ui::selection(
            ui::fetch::array,
            [](numlib::TmyarrayP& fetched) { return readTable(*fetched, 2, 2, kSize, base::kMissingNotSupported); }),
        [&compute](const TableRead& read) {
            auto [error, report] = compute(read.table);
            return Out{std::move(error), std::move(report)};
        },
        [&view](const Out& out) { view.setText(out.report); });
}
