#include "geometry/circtwoform.h"

#include "base/refusals.h"
#include "geometry/columndata.h"
#include "geometry/selectcolumns.h"
#include "ui/dialogs.h"
#include "ui/reportview.h"
#include "ui/tasks.h"

#include <QCheckBox>

namespace ct = geometry::circtwo;
namespace cd = geometry::columndata;

TcirctwoForm::TcirctwoForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    setWindowTitle("Circular analysis, two samples");
    resize(560, 380);
    setHelpPage("circ-twosample.html");
    orientationsCheck = geometry::selectcolumns::addaxialcheck(*this, "orientationsCheck", [this] {
        if (m_columns)
            compute();
    });
    circtwo_HTMLText = addClientReport("circtwo_HTMLText");
}

void TcirctwoForm::execute()
{
    numlib::TcolumnsP fetched = geometry::selectcolumns::fetchcolumns(*this, 2, base::kTwoColumns);
    if (!fetched)
        return;
    const cd::PresentValues a = cd::presentvalues(*fetched->columnlist[0]);
    const cd::PresentValues b = cd::presentvalues(*fetched->columnlist[1]);
    if (a.n < 2 || b.n < 2) {
        ui::Dialogs::error(base::kMoreThanOneValue);
        return;
    }
    m_input = {a.vec, b.vec, fetched->columnlist[0]->name, fetched->columnlist[1]->name};
    m_columns = std::move(fetched);
    compute();
    show();
}

void TcirctwoForm::compute()
{
    ui::runOperation(this, [this] {
        m_result = ct::compute(m_input, {.axial = orientationsCheck->isChecked()});
        circtwo_HTMLText->setText(ct::report(m_result));
    });
}
