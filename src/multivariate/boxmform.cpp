/*
 * Hands boxm::check and boxm::compute with default options to the kit's run, flagged as drawing
 * random numbers and reporting progress.
 */
#include "multivariate/boxmform.h"

namespace boxm = multivariate::boxm;

TboxmForm::TboxmForm(QWidget* owner) : LabelledTestKit(owner, description)
{
}

void TboxmForm::execute()
{
    run(labelled(&boxm::check), tested([](const boxm::Input& in, const base::ProgressCallback& progress) {
            return boxm::compute(in, {}, progress);
        }),
        report(), {.random = true, .progress = true});
}
