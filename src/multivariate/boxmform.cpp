#include "multivariate/boxmform.h"

namespace boxm = multivariate::boxm;

TboxmForm::TboxmForm(QWidget* owner)
    : LabelledTestKit(owner, "Box's M test for equal var-covar", "boxm.html", QSize(460, 300))
{
}

void TboxmForm::execute()
{
    runTest(
        &boxm::check,
        [](const boxm::Input& in, const base::ProgressCallback& progress) { return boxm::compute(in, {}, progress); },
        {.random = true, .progress = true});
}
