#include "univariate/intraclassform.h"

#include "base/messages.h"
#include "ui/dialogs.h"
#include "ui/mainservices.h"
#include "ui/reportview.h"
#include "ui/tasks.h"
#include "univariate/intraclass.h"

TintraclassForm::TintraclassForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    setWindowTitle("Intraclass correlation");
    resize(541, 295);
    setHelpPage("intraclass.html");
    anova_HTMLText = addClientReport("anova_HTMLText");
}

void TintraclassForm::execute()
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
    univariate::intraclass::Result result;
    if (!ui::runOperation(this, [&] { result = univariate::intraclass::compute(read.table); }))
        return;
    if (!result.error.empty()) {
        ui::Dialogs::error(QString::fromStdString(result.error));
        return;
    }
    anova_HTMLText->setText(univariate::intraclass::report(result));
    show();
}
