#include "geometry/circtwoform.h"

#include "base/refusals.h"

namespace ct = geometry::circtwo;

TcirctwoForm::TcirctwoForm(QWidget* owner) : geometry::CircPairKit(owner, description, "circtwo_HTMLText")
{
    circtwo_HTMLText = m_report;
}

std::string TcirctwoForm::take(const numlib::Tcolumns& columns)
{
    // Element 0 is unused: at least two values means a size of three.
    const TarrayE a = numlib::presentvalues(*columns.columnlist[0]);
    const TarrayE b = numlib::presentvalues(*columns.columnlist[1]);
    if (a.size() < 3 || b.size() < 3)
        return base::kMoreThanOneValue;
    m_input = {a, b, columns.columnlist[0]->name, columns.columnlist[1]->name};
    return {};
}

std::string TcirctwoForm::report(bool axial)
{
    m_result = ct::compute(m_input, {.axial = axial});
    return ct::report(m_result);
}
