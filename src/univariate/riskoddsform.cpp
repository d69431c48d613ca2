#include "univariate/riskoddsform.h"

#include "ui/reportview.h"
#include "univariate/reportkit.h"
#include "univariate/riskodds.h"

TriskoddsForm::TriskoddsForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe(description);
    HTMLText1 = addClientReport("HTMLText1");
}

void TriskoddsForm::execute()
{
    namespace ro = univariate::riskodds;
    univariate::reportkit::runMatrixReport<ro::Input>(
        *this, *HTMLText1, [](const ro::Input& input) { return ro::compute(input); }, ro::report);
}
