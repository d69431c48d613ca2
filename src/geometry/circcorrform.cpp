#include "geometry/circcorrform.h"

#include "geometry/circtwo.h"
#include "geometry/columndata.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/mainservices.h"
#include "ui/reportview.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QLayout>

namespace cc = geometry::circcorr;
namespace cd = geometry::columndata;

TcirccorrForm::TcirccorrForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    setWindowTitle("Circular correlation");
    resize(560, 320);
    setHelpPage("circ-corr.html");
    orientationsCheck = ui::checkBox("Axial (orientations)", "orientationsCheck", client());
    client()->layout()->addWidget(orientationsCheck);
    circcorr_HTMLText = addClientReport("circcorr_HTMLText");
    connect(orientationsCheck, &QCheckBox::toggled, this, [this] {
        if (!m_columns || processing())
            return;
        compute();
    });
}

void TcirccorrForm::execute()
{
    if (processing())
        return;
    numlib::TcolumnsP fetched;
    if (!ui::mainForm() || !ui::mainForm()->getcolumns(fetched))
        return;
    if (fetched->columnlist.size() != 2) {
        ui::Dialogs::error(geometry::circtwo::kTwoColumns);
        return;
    }
    if (const std::string e = cd::stringcolumnerror(*fetched); !e.empty()) {
        ui::Dialogs::error(QString::fromStdString(e));
        return;
    }
    cd::Pairs pairs = cd::completepairs(*fetched->columnlist[0], *fetched->columnlist[1]);
    if (!pairs.error.empty()) {
        ui::Dialogs::error(QString::fromStdString(pairs.error));
        return;
    }
    if (pairs.N < 2) {
        ui::Dialogs::error(cc::kMoreThanOnePair);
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
