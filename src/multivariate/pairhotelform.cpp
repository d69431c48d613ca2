#include "multivariate/pairhotelform.h"

namespace pairhotel = multivariate::pairhotel;

TpairhotelForm::TpairhotelForm(QWidget* owner)
    : LabelledTestKit(owner, "Paired Hotelling's test", "pairhotel.html", QSize(420, 260))
{
}

void TpairhotelForm::execute()
{
    runTest(&pairhotel::check, &pairhotel::compute, {.progress = true});
}
