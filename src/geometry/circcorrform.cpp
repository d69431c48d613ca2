#include "geometry/circcorrform.h"

#include "base/refusals.h"
#include "geometry/columndata.h"

namespace cc = geometry::circcorr;
namespace cd = geometry::columndata;

TcirccorrForm::TcirccorrForm(QWidget* owner) : geometry::CircPairKit(owner, description, "circcorr_HTMLText")
{
    circcorr_HTMLText = m_report;
}

std::string TcirccorrForm::take(const numlib::Tcolumns& columns)
{
    cd::Pairs pairs = cd::completepairs(*columns.columnlist[0], *columns.columnlist[1]);
    if (!pairs.error.empty())
        return pairs.error;
    if (pairs.N < 2)
        return base::kMoreThanOnePair;
    m_input = {std::move(pairs.vec1), std::move(pairs.vec2), columns.columnlist[0]->name, columns.columnlist[1]->name};
    return {};
}

std::string TcirccorrForm::report(bool axial)
{
    m_result = cc::compute(m_input, {.axial = axial});
    return cc::report(m_result);
}
