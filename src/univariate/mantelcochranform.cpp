#include "univariate/mantelcochranform.h"

#include "ui/reportview.h"
#include "univariate/mantelcochran.h"

TmantelcochranForm::TmantelcochranForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe("Mantel-Cochran-Haenszel test", "mantelcochran.html", QSize(410, 185));
HTMLText1 = addClientReport("HTMLText1");
}

void TmantelcochranForm::execute()
{
    namespace mc = univariate::mantelcochran;
    startNow(
        ui::fetch::array, [](numlib::TmyarrayP& a) { return mc::Input{a->arr, a->numrows, a->numcolumns}; },
        [](const mc::Input& input) { return mc::compute(input); },
        [this](const mc::Result& result) { HTMLText1->setText(mc::report(result)); });
}
