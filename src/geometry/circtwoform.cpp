#include "geometry/circtwoform.h"

#include "geometry/columndata.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/mainservices.h"
#include "ui/reportview.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QLayout>

namespace ct = geometry::circtwo;
namespace cd = geometry::columndata;

TcirctwoForm::TcirctwoForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    setWindowTitle("Circular analysis, two samples");
    resize(560, 380);
    setHelpPage("circ-twosample.html");
    orientationsCheck = ui::checkBox("Axial (orientations)", "orientationsCheck", client());
    client()->layout()->addWidget(orientationsCheck);
    circtwo_HTMLText = addClientReport("circtwo_HTMLText");
    connect(orientationsCheck, &QCheckBox::toggled, this, [this] {
        if (!m_columns || processing())
            return;
        compute();
    });
}

void TcirctwoForm::execute()
{
    if (processing())
        return;
    numlib::TcolumnsP fetched;
    if (!ui::mainForm() || !ui::mainForm()->getcolumns(fetched))
        return;
    if (fetched->columnlist.size() != 2) {
        ui::Dialogs::error(ct::kTwoColumns);
        return;
    }
    if (const std::string e = cd::stringcolumnerror(*fetched); !e.empty()) {
        ui::Dialogs::error(QString::fromStdString(e));
        return;
    }
    const cd::PresentValues a = cd::presentvalues(*fetched->columnlist[0]);
    const cd::PresentValues b = cd::presentvalues(*fetched->columnlist[1]);
    if (a.n < 2 || b.n < 2) {
        ui::Dialogs::error(ct::kMoreThanOneValue);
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
