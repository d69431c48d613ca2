#include "geometry/circcorrform.h"

#include "geometry/columndata.h"
#include "ui/dialogs.h"
#include "ui/refusals.h"

namespace cc = geometry::circcorr;
namespace cd = geometry::columndata;

TcirccorrForm::TcirccorrForm(QWidget* owner)
    : geometry::CircPairKit(owner, "Circular correlation", "circ-corr.html", QSize(560, 320), "circcorr_HTMLText")
{
    circcorr_HTMLText = m_report;
}

bool TcirccorrForm::take(const numlib::Tcolumns& columns)
{
    cd::Pairs pairs = cd::completepairs(*columns.columnlist[0], *columns.columnlist[1]);
    if (ui::refused(pairs.error))
        return false;
    if (pairs.N < 2) {
        ui::Dialogs::error(base::kMoreThanOnePair);
        return false;
    }
    m_input = {std::move(pairs.vec1), std::move(pairs.vec2), columns.columnlist[0]->name, columns.columnlist[1]->name};
    return true;
}

std::string TcirccorrForm::report(bool axial)
{
    m_result = cc::compute(m_input, {.axial = axial});
    return cc::report(m_result);
}
