#include "multivariate/twowaypermanovaform.h"

#include "multivariate/twowaypermanova.h"

namespace tw = multivariate::twowaypermanova;

TtwowaypermanovaForm::TtwowaypermanovaForm(QWidget* owner)
    : multivariate::TwoWayTestKit(owner, "Two-way PERMANOVA", "permanova-twoway.html",
                                  multivariate::twoWayTest<tw::Options>(&tw::check, &tw::compute))
{
}
