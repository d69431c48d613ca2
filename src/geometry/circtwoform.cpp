/*
 * Connects the two-sample window to its calculation by handing CircPairKit three functions: one
 * reads the columns, one computes and one writes the report.
 */
#include "geometry/circtwoform.h"

#include "base/refusals.h"

namespace ct = geometry::circtwo;

namespace {

std::string readSamples(const numlib::Tcolumns& columns, ct::Input& input)
{
    // Element 0 is unused: at least two values means a size of three.
    const TarrayE a = numlib::presentvalues(*columns.columnlist[0]);
    const TarrayE b = numlib::presentvalues(*columns.columnlist[1]);
    if (a.size() < 3 || b.size() < 3)
        return base::kMoreThanOneValue;
    // The order must match the fields of Input. A refused selection returns earlier and leaves
    // input untouched.
    input = {a, b, columns.columnlist[0]->name, columns.columnlist[1]->name};
    return {};
}

} // namespace

TcirctwoForm::TcirctwoForm(QWidget* owner)
    : geometry::CircPairKit<ct::Input, ct::Options, ct::Result>(owner, description, "circtwo_HTMLText",
                                                                {&readSamples, &ct::compute, &ct::report})
{
    // A second name for the base class's report view, not another view.
    circtwo_HTMLText = m_report;
}
