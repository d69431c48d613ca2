#include "geometry/circtwoform.h"

#include "base/refusals.h"
#include "geometry/selectcolumns.h"
#include "numlib/records.h"
#include "ui/dialogs.h"
#include "ui/reportview.h"
#include "ui/tasks.h"

#include <QCheckBox>

namespace ct = geometry::circtwo;

TcirctwoForm::TcirctwoForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe("Circular analysis, two samples", "circ-twosample.html", QSize(560, 380));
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
    // Element 0 is unused: at least two values means a size of three.
    const TarrayE a = numlib::presentvalues(*fetched->columnlist[0]);
    const TarrayE b = numlib::presentvalues(*fetched->columnlist[1]);
    if (a.size() < 3 || b.size() < 3) {
        ui::Dialogs::error(base::kMoreThanOneValue);
        return;
    }
    m_input = {a, b, fetched->columnlist[0]->name, fetched->columnlist[1]->name};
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
