#include "univariate/riskoddsform.h"

#include "ui/reportview.h"
#include "univariate/riskodds.h"

TriskoddsForm::TriskoddsForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe("Risk/odds", "riskodds.html", QSize(430, 377));
HTMLText1 = addClientReport("HTMLText1");
}

void TriskoddsForm::execute()
{
    namespace ro = univariate::riskodds;
    startNow(
        ui::fetch::array, [](numlib::TmyarrayP& a) { return ro::Input{a->arr, a->numrows, a->numcolumns}; },
        [](const ro::Input& input) { return ro::compute(input); },
        [this](const ro::Result& result) { HTMLText1->setText(ro::report(result)); });
}
