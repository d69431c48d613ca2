#include "multivariate/boxmform.h"

namespace boxm = multivariate::boxm;

TboxmForm::TboxmForm(QWidget* owner) : LabelledTestKit(owner, description)
{
}

void TboxmForm::execute()
{
    runTest(
        &boxm::check,
        [](const boxm::Input& in, const base::ProgressCallback& progress) { return boxm::compute(in, {}, progress); },
        {.random = true, .progress = true});
}
