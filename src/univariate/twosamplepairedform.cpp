#include "univariate/twosamplepairedform.h"

#include "ui/dialogs.h"
#include "ui/mainservices.h"
#include "ui/reportview.h"
#include "ui/tasks.h"

#include <QLayout>

TtwosamplepairedForm::TtwosamplepairedForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    setWindowTitle("Two-sample paired tests");
    resize(620, 520);
    setHelpPage("twosamplepaired.html");
    HTMLText1 = new ui::ReportView(client());
    HTMLText1->setObjectName("HTMLText1");
    client()->layout()->addWidget(HTMLText1);
    setPageSource(client(), HTMLText1);
    HTMLText1->setText("Computing ...");
}

void TtwosamplepairedForm::execute()
{
    if (processing())
        return;
    numlib::TcolumnsP fetched;
    if (!ui::mainForm() || !ui::mainForm()->getcolumns(fetched))
        return;
    univariate::twosamplepaired::Paired pairs;
    if (const auto failed = univariate::twosamplepaired::pairedsamples(fetched.get(), pairs)) {
        ui::Dialogs::error(QString::fromStdString(*failed));
        return;
    }
    m_columns = std::move(fetched);
    m_pairs = std::move(pairs);
    show();
    ui::runTask(
        this,
        [s = m_pairs](const base::ProgressCallback& progress) mutable { return univariate::twosamplepaired::pairedreport(s, progress); },
        [this](std::string text) { HTMLText1->setText(text); }, {.random = true, .progress = true});
}
