/*
 * Hands the paired Hotelling check and computation to the shared labelled-test window, with
 * progress on.
 */
#include "multivariate/pairhotelform.h"

namespace pairhotel = multivariate::pairhotel;

TpairhotelForm::TpairhotelForm(QWidget* owner) : LabelledTestKit(owner, description)
{
}

void TpairhotelForm::execute()
{
    run(labelled(&pairhotel::check), tested(&pairhotel::compute), report(), {.progress = true});
}
