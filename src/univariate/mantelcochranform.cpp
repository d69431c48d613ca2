#include "univariate/mantelcochranform.h"

#include "ui/dialogs.h"
#include "ui/mainservices.h"
#include "ui/reportview.h"
#include "ui/tasks.h"
#include "univariate/mantelcochran.h"

#include <QVBoxLayout>

TmantelcochranForm::TmantelcochranForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    setWindowTitle("Mantel-Cochran-Haenszel test");
    resize(410, 185);
    setHelpPage("mantelcochran.html");
    HTMLText1 = new ui::ReportView(client());
    HTMLText1->setObjectName("HTMLText1");
    client()->layout()->addWidget(HTMLText1);
    setPageSource(client(), HTMLText1);
}

void TmantelcochranForm::execute()
{
    if (processing())
        return;
    numlib::TmyarrayP fetched;
    if (!ui::mainForm() || !ui::mainForm()->getarray(fetched, false))
        return;
    univariate::MantelResult result;
    if (!ui::runOperation(this, [&] { result = univariate::mantelcochran(fetched->arr, fetched->numrows, fetched->numcolumns); }))
        return;
    if (!result.error.empty()) {
        ui::Dialogs::error(QString::fromStdString(result.error));
        return;
    }
    HTMLText1->setText(result.report);
    show();
}
