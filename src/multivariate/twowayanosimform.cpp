/*
 * Connects the crossed two-way ANOSIM's check and compute to the window that TwoWayTestKit builds
 * and runs.
 */
#include "multivariate/twowayanosimform.h"

#include "multivariate/twowayanosim.h"

namespace twa = multivariate::twowayanosim;

TtwowayanosimForm::TtwowayanosimForm(QWidget* owner)
    : multivariate::TwoWayTestKit(owner, description,
                                  multivariate::twoWayTest<twa::Options>(&twa::check, &twa::compute))
{
}
