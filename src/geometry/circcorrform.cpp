/*
 * Connects the circular correlation to its window: the shared pair window is given the functions
 * that read two columns, compute and report.
 */
#include "geometry/circcorrform.h"

#include "base/refusals.h"
#include "geometry/columndata.h"

namespace cc = geometry::circcorr;
namespace cd = geometry::columndata;

namespace {

// An empty string means success; on a refusal input is left as it was. Two columns must be present
// in the list, as they are taken without a check.
std::string readAnglePairs(const numlib::Tcolumns& columns, cc::Input& input)
{
    cd::Pairs pairs = cd::completepairs(*columns.columnlist[0], *columns.columnlist[1]);
    if (!pairs.error.empty())
        return pairs.error;
    if (pairs.N < 2)
        return base::kMoreThanOnePair;
    input = {std::move(pairs.vec1), std::move(pairs.vec2), columns.columnlist[0]->name, columns.columnlist[1]->name};
    return {};
}

} // namespace

TcirccorrForm::TcirccorrForm(QWidget* owner)
    : geometry::CircPairKit<cc::Input, cc::Options, cc::Result>(owner, description, "circcorr_HTMLText",
                                                                {&readAnglePairs, &cc::compute, &cc::report})
{
    circcorr_HTMLText = m_report;
}
