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
    // On the GUI thread; the result's error is a refusal, and the window
    // keeps what it shows.
    run(
        ui::selection(ui::fetch::array, &univariate::reportkit::matrixInput<mc::Input>),
        [](const mc::Input& input) { return mc::compute(input); },
        [this](const mc::Result& result) { HTMLText1->setText(mc::report(result)); });
}
