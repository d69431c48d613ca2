#include "multivariate/twowayanosimform.h"

#include "multivariate/twowayanosim.h"

namespace twa = multivariate::twowayanosim;

TtwowayanosimForm::TtwowayanosimForm(QWidget* owner)
    : multivariate::TwoWayTestKit(owner, "Two-way ANOSIM", "two-way-anosim.html")
{
}

std::string TtwowayanosimForm::refusal(const numlib::Tmyarray& record, multivariate::distperm::Data data) const
{
    return twa::check(multivariate::twowayinput(record, std::move(data)));
}

multivariate::TwoWayWork TtwowayanosimForm::work(const numlib::Tmyarray& record, multivariate::distperm::Data data,
                                    int permutations) const
{
    return multivariate::twowaywork(&twa::compute, multivariate::twowayinput(record, std::move(data)),
                                    twa::Options{permutations});
}
