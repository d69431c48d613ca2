#include "geometry/circcorrform.h"

#include "geometry/circtwo.h"
#include "geometry/columndata.h"
#include "geometry/selectcolumns.h"
#include "ui/dialogs.h"
#include "ui/refusals.h"
#include "ui/reportview.h"
#include "ui/tasks.h"

#include <QCheckBox>

namespace cc = geometry::circcorr;
namespace cd = geometry::columndata;

TcirccorrForm::TcirccorrForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe("Circular correlation", "circ-corr.html", QSize(560, 320));
orientationsCheck = geometry::selectcolumns::addaxialcheck(*this, "orientationsCheck", [this] {
        if (m_columns)
            compute();
    });
    circcorr_HTMLText = addClientReport("circcorr_HTMLText");
}

void TcirccorrForm::execute()
{
    numlib::TcolumnsP fetched = geometry::selectcolumns::fetchcolumns(*this, 2, base::kTwoColumns);
    if (!fetched)
        return;
    cd::Pairs pairs = cd::completepairs(*fetched->columnlist[0], *fetched->columnlist[1]);
    if (ui::refused(pairs.error))
        return;
    if (pairs.N < 2) {
        ui::Dialogs::error(base::kMoreThanOnePair);
        return;
    }
    m_input = {std::move(pairs.vec1), std::move(pairs.vec2), fetched->columnlist[0]->name,
               fetched->columnlist[1]->name};
    m_columns = std::move(fetched);
    compute();
    show();
}

void TcirccorrForm::compute()
{
    ui::runOperation(this, [this] {
        m_result = cc::compute(m_input, {.axial = orientationsCheck->isChecked()});
        circcorr_HTMLText->setText(cc::report(m_result));
    });
}
