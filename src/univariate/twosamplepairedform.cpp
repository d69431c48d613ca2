#include "univariate/twosamplepairedform.h"

#include "ui/dialogs.h"
#include "ui/mainservices.h"
#include "ui/reportview.h"
#include "ui/tasks.h"

namespace tp = univariate::twosamplepaired;

TtwosamplepairedForm::TtwosamplepairedForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    setWindowTitle("Two-sample paired tests");
    resize(620, 520);
    setHelpPage("twosamplepaired.html");
    HTMLText1 = addClientReport("HTMLText1");
    HTMLText1->setText("Computing ...");
}

void TtwosamplepairedForm::execute()
{
    if (processing())
        return;
    numlib::TcolumnsP fetched;
    if (!ui::mainForm() || !ui::mainForm()->getcolumns(fetched))
        return;
    tp::Selection selection = tp::pairedsamples(fetched.get());
    if (!selection.error.empty()) {
        ui::Dialogs::error(QString::fromStdString(selection.error));
        return;
    }
    m_columns = std::move(fetched);
    m_pairs = std::move(selection.pairs);
    show();
    ui::runTask(
        this, [s = m_pairs](const base::ProgressCallback& progress) mutable { return tp::compute(s, progress); },
        [this](const tp::Result& result) { HTMLText1->setText(tp::report(result)); }, {.random = true, .progress = true});
}
