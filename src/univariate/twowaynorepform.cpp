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
    if (processing())
        return;
    numlib::TmyarrayP fetched;
    if (!ui::mainForm() || !ui::mainForm()->getarray(fetched, false))
        return;
    const auto read = univariate::twowaynorep::readTable(*fetched, 2, 2, univariate::twowaynorep::kSize,
                                                         base::kMissingNotSupported);
    fetched.reset();
    if (!read.error.empty()) {
        ui::Dialogs::error(QString::fromStdString(read.error));
        return;
    }
    univariate::twowaynorep::Result result;
    if (!ui::runOperation(this, [&] { result = univariate::twowaynorep::compute(read.table); }))
        return;
    if (!result.error.empty()) {
        ui::Dialogs::error(QString::fromStdString(result.error));
        return;
    }
    anova_HTMLText->setText(univariate::twowaynorep::report(result));
    show();
}
