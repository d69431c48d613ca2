#include "multivariate/pairhotelform.h"

namespace pairhotel = multivariate::pairhotel;

TpairhotelForm::TpairhotelForm(QWidget* owner) : LabelledTestKit(owner, description)
{
}

void TpairhotelForm::execute()
{
    runTest(&pairhotel::check, &pairhotel::compute, {.progress = true});
}
