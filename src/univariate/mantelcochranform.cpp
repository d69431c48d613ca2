#include "univariate/mantelcochranform.h"

#include "ui/reportview.h"
#include "univariate/reportkit.h"
#include "univariate/mantelcochran.h"

TmantelcochranForm::TmantelcochranForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe(description);
    HTMLText1 = addClientReport("HTMLText1");
}

void TmantelcochranForm::execute()
{
    namespace mc = univariate::mantelcochran;
    univariate::reportkit::runMatrixReport<mc::Input>(
        *this, *HTMLText1, [](const mc::Input& input) { return mc::compute(input); }, mc::report);
}
