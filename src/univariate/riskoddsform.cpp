#include "univariate/riskoddsform.h"

#include "ui/dialogs.h"
#include "ui/mainservices.h"
#include "ui/reportview.h"
#include "ui/tasks.h"
#include "univariate/riskodds.h"

#include <QVBoxLayout>

TriskoddsForm::TriskoddsForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    setWindowTitle("Risk/odds");
    resize(430, 377);
    setHelpPage("riskodds.html");
    HTMLText1 = new ui::ReportView(client());
    HTMLText1->setObjectName("HTMLText1");
    client()->layout()->addWidget(HTMLText1);
    setPageSource(client(), HTMLText1);
}

void TriskoddsForm::execute()
{
    if (processing())
        return;
    numlib::TmyarrayP fetched;
    if (!ui::mainForm() || !ui::mainForm()->getarray(fetched, false))
        return;
    univariate::RiskOddsResult result;
    if (!ui::runOperation(this, [&] { result = univariate::riskodds(fetched->arr, fetched->numrows, fetched->numcolumns); }))
        return;
    if (!result.error.empty()) {
        ui::Dialogs::error(QString::fromStdString(result.error));
        return;
    }
    HTMLText1->setText(result.report);
    show();
}
