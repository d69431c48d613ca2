/*
 * Binds the PERMANOVA check and compute to the shared window; report is found through Result's
 * namespace.
 */
#include "multivariate/twowaypermanovaform.h"

#include "multivariate/twowaypermanova.h"

namespace tw = multivariate::twowaypermanova;

TtwowaypermanovaForm::TtwowaypermanovaForm(QWidget* owner)
    : multivariate::TwoWayTestKit(owner, description, multivariate::twoWayTest<tw::Options>(&tw::check, &tw::compute))
{
}
