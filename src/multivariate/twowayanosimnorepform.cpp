#include "multivariate/twowayanosimnorepform.h"

#include "multivariate/twowayanosimnorep.h"

namespace twn = multivariate::twowayanosimnorep;

TtwowayanosimNorepForm::TtwowayanosimNorepForm(QWidget* owner)
    : multivariate::TwoWayTestKit(owner, "Two-way ANOSIM without replication", "two-way-anosim-without-replication.html")
{
}

std::string TtwowayanosimNorepForm::refusal(const numlib::Tmyarray& record, multivariate::distperm::Data data) const
{
    return twn::check(multivariate::twowayinput(record, std::move(data)));
}

multivariate::TwoWayWork TtwowayanosimNorepForm::work(const numlib::Tmyarray& record, multivariate::distperm::Data data,
                                    int permutations) const
{
    return multivariate::twowaywork(&twn::compute, multivariate::twowayinput(record, std::move(data)),
                                    twn::Options{permutations});
}
