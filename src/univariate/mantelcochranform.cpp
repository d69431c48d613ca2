#include "univariate/mantelcochranform.h"

#include "ui/dialogs.h"
#include "ui/mainservices.h"
#include "ui/reportview.h"
#include "ui/tasks.h"
#include "univariate/mantelcochran.h"

TmantelcochranForm::TmantelcochranForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    setWindowTitle("Mantel-Cochran-Haenszel test");
    resize(410, 185);
    setHelpPage("mantelcochran.html");
    HTMLText1 = addClientReport("HTMLText1");
}

void TmantelcochranForm::execute()
{
    namespace mc = univariate::mantelcochran;
    if (processing())
        return;
    numlib::TmyarrayP fetched;
    if (!ui::mainForm() || !ui::mainForm()->getarray(fetched, false))
        return;
    const mc::Input input{fetched->arr, fetched->numrows, fetched->numcolumns};
    mc::Result result;
    if (!ui::runOperation(this, [&] { result = mc::compute(input); }))
        return;
    if (!result.error.empty()) {
        ui::Dialogs::error(QString::fromStdString(result.error));
        return;
    }
    HTMLText1->setText(mc::report(result));
    show();
}
