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
    // On the GUI thread; the result's error is a refusal, and the window
    // keeps what it shows.
    run(
        ui::selection(ui::fetch::array, &univariate::reportkit::matrixInput<ro::Input>),
        [](const ro::Input& input) { return ro::compute(input); },
        [this](const ro::Result& result) { HTMLText1->setText(ro::report(result)); });
}
