/*
 * Connects the check and compute of the test without replicates to the window that TwoWayTestKit
 * builds and runs.
 */
#include "multivariate/twowayanosimnorepform.h"

#include "multivariate/twowayanosimnorep.h"

namespace twn = multivariate::twowayanosimnorep;

TtwowayanosimNorepForm::TtwowayanosimNorepForm(QWidget* owner)
    : multivariate::TwoWayTestKit(owner, description,
                                  multivariate::twoWayTest<twn::Options>(&twn::check, &twn::compute))
{
}
