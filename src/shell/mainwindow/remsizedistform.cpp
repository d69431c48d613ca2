/*
 * Removes the effect of size from a distance table by one of three methods and writes the result
 * out. execute reads and checks the array, keeps it and shows the window. The button handler picks
 * the method and runs it on the kept array, unless the data has changed in the meantime.
 */
#include "shell/mainwindow/remsizedistform.h"

#include "shell/mainwindow/mainform.h"
#include "ui/dialogs.h"
#include "ui/tasks.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using remsizedist::Method;

TremsizedistForm::TremsizedistForm(QWidget* owner) : DataToolForm(owner)
{
    setWindowTitle("Remove size from distances");
    resize(260, 190);

    auto* outer = new QVBoxLayout(this);
    methodGroup = new QGroupBox("Method", this);
    methodGroup->setObjectName("methodGroup");
    auto* radios = new QVBoxLayout(methodGroup);
    auto radio = [&](Method m, const char* name) {
        // The caption comes from the enum's numeric value, so kMethodNames must follow the order
        // of Method.
        auto* r = new QRadioButton(remsizedist::kMethodNames[static_cast<std::size_t>(m)], methodGroup);
        r->setObjectName(name);
        radios->addWidget(r);
        return r;
    };
    RadioIsoBurnaby = radio(Method::IsoBurnaby, "RadioIsoBurnaby");
    RadioAlloBurnaby = radio(Method::AlloBurnaby, "RadioAlloBurnaby");
    RadioAlloStandard = radio(Method::AlloStandard, "RadioAlloStandard");
    RadioIsoBurnaby->setChecked(true);
    outer->addWidget(methodGroup);
    outer->addStretch(1);

    auto* bar = new QHBoxLayout;
    closeButton = new QPushButton("Close", this);
    closeButton->setObjectName("closeButton");
    computeButton = new QPushButton("OK", this);
    computeButton->setObjectName("computeButton");
    bar->addWidget(closeButton);
    bar->addStretch(1);
    bar->addWidget(computeButton);
    outer->addLayout(bar);

    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    connect(computeButton, &QPushButton::clicked, this, &TremsizedistForm::computeButtonClick);
}

void TremsizedistForm::execute()
{
    numlib::TmyarrayP arr;
    if (!::mainForm()->getarray(arr, false))
        return;
    // The check runs before anything is stored, so a rejected array leaves the previously accepted
    // one in place.
    const std::string error = remsizedist::check(*arr);
    if (!error.empty()) {
        ui::Dialogs::error(QString::fromStdString(error));
        return;
    }
    m_arr = std::move(arr);
    noteRevision();
    show();
}

void TremsizedistForm::computeButtonClick()
{
    // The array is null until execute has succeeded once.
    if (!m_arr)
        return;
    // The kept array is out of date, so this press only reloads it through execute. The user has
    // to press OK again to compute.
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
        // The message and the failed flag are tested separately: a result with a message but no
        // failed flag is reported and still written.
        if (!result.error.empty())
            ui::Dialogs::error(QString::fromStdString(result.error));
        if (!result.failed)
            writeResult(std::move(result.cells));
    }
    // Reached after a failed or incomplete operation too, so the window closes whatever the
    // outcome, except on the early returns above.
    close();
}
