#include "univariate/twowaynorepform.h"

#include "base/messages.h"
#include "ui/dialogs.h"
#include "ui/mainservices.h"
#include "ui/reportview.h"
#include "ui/tasks.h"
#include "univariate/twowaynorep.h"

TtwowaynorepForm::TtwowaynorepForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    setWindowTitle("Two-way ANOVA without replication");
    resize(541, 295);
    setHelpPage("twowaynorep.html");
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
    if (window.processing())
        return;
    numlib::TmyarrayP fetched;
    if (!ui::mainForm() || !ui::mainForm()->getarray(fetched, false))
        return;
    const TableRead read = readTable(*fetched, 2, 2, kSize, base::kMissingNotSupported);
    fetched.reset();
    if (!read.error.empty()) {
        ui::Dialogs::error(QString::fromStdString(read.error));
        return;
    }
    std::pair<std::string, std::string> out;
    if (!ui::runOperation(&window, [&] { out = compute(read.table); }))
        return;
    if (!out.first.empty()) {
        ui::Dialogs::error(QString::fromStdString(out.first));
        return;
    }
    view.setText(out.second);
    window.show();
}
