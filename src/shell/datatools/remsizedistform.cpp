#include "shell/datatools/remsizedistform.h"

#include "ui/controls.h"
#include "ui/mainservices.h"
#include "ui/refusals.h"
#include "ui/tasks.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using remsizedist::Method;

TremsizedistForm::TremsizedistForm(QWidget* owner) : DataToolKit(owner)
{
    setWindowTitle("Remove size from distances");
    resize(260, 190);

    methodGroup = ui::groupBox("Method", "methodGroup", this);
    auto* radios = new QVBoxLayout(methodGroup);
    auto radio = [&](Method m, const char* name) {
        return ui::added(radios, ui::radioButton(remsizedist::kMethodNames[static_cast<std::size_t>(m)], name,
                                                 methodGroup));
    };
    RadioIsoBurnaby = radio(Method::IsoBurnaby, "RadioIsoBurnaby");
    RadioAlloBurnaby = radio(Method::AlloBurnaby, "RadioAlloBurnaby");
    RadioAlloStandard = radio(Method::AlloStandard, "RadioAlloStandard");
    RadioIsoBurnaby->setChecked(true);
    clientLayout()->addWidget(methodGroup);
    clientLayout()->addStretch(1);

    helpButton()->hide();
    computeButton = addActionButton("OK", "computeButton");
    connect(computeButton, &QPushButton::clicked, this, &TremsizedistForm::computeButtonClick);
}

void TremsizedistForm::execute()
{
    numlib::TmyarrayP arr;
    if (!ui::mainForm()->getarray(arr, false))
        return;
    const std::string error = remsizedist::check(*arr);
    if (ui::refused(error))
        return;
    m_arr = std::move(arr);
    noteRevision();
    show();
}

void TremsizedistForm::computeButtonClick()
{
    if (!m_arr)
        return;
    if (dataChanged()) {
        execute();
        return;
    }
    const Method method = RadioAlloStandard->isChecked()  ? Method::AlloStandard
                          : RadioAlloBurnaby->isChecked() ? Method::AlloBurnaby
                                                          : Method::IsoBurnaby;
    remsizedist::Result result;
    // The eigen decomposition's own message reaches the user through the operation.
    if (ui::runOperation(nullptr, [&] { result = remsizedist::burnaby(*m_arr, method); })) {
        if (!result.error.empty())
            ui::showError(result.error);
        if (!result.failed)
            writeResult(std::move(result.cells));
    }
    close();
}
