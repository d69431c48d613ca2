#include "univariate/riskoddsform.h"

#include "ui/dialogs.h"
#include "ui/mainservices.h"
#include "ui/reportview.h"
#include "ui/tasks.h"
#include "univariate/riskodds.h"

TriskoddsForm::TriskoddsForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    setWindowTitle("Risk/odds");
    resize(430, 377);
    setHelpPage("riskodds.html");
    HTMLText1 = addClientReport("HTMLText1");
}

void TriskoddsForm::execute()
{
    namespace ro = univariate::riskodds;
    if (processing())
        return;
    numlib::TmyarrayP fetched;
    if (!ui::mainForm() || !ui::mainForm()->getarray(fetched, false))
        return;
    const ro::Input input{fetched->arr, fetched->numrows, fetched->numcolumns};
    ro::Result result;
    if (!ui::runOperation(this, [&] { result = ro::compute(input); }))
        return;
    if (!result.error.empty()) {
        ui::Dialogs::error(QString::fromStdString(result.error));
        return;
    }
    HTMLText1->setText(ro::report(result));
    show();
}
