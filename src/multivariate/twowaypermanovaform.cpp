#include "multivariate/twowaypermanovaform.h"

#include "multivariate/twowaypermanova.h"

namespace tw = multivariate::twowaypermanova;

TtwowaypermanovaForm::TtwowaypermanovaForm(QWidget* owner)
    : multivariate::TwoWayTestKit(owner, "Two-way PERMANOVA", "permanova-twoway.html")
{
}

std::string TtwowaypermanovaForm::refusal(const numlib::Tmyarray& record, multivariate::distperm::Data data) const
{
    return tw::check(multivariate::twowayinput(record, std::move(data)));
}

multivariate::TwoWayWork TtwowaypermanovaForm::work(const numlib::Tmyarray& record,
                                                    multivariate::distperm::Data data, int permutations) const
{
    return multivariate::twowaywork(&tw::compute, multivariate::twowayinput(record, std::move(data)),
                                    tw::Options{permutations});
}
