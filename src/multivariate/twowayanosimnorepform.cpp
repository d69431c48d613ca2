#include "multivariate/twowayanosimnorepform.h"

#include "multivariate/twowayanosimnorep.h"

namespace twn = multivariate::twowayanosimnorep;

TtwowayanosimNorepForm::TtwowayanosimNorepForm(QWidget* owner)
    : multivariate::TwoWayTestKit(owner, "Two-way ANOSIM without replication",
                                  "two-way-anosim-without-replication.html",
                                  multivariate::twoWayTest<twn::Options>(&twn::check, &twn::compute))
{
}
