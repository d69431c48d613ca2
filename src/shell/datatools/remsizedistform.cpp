/*
 * Offers the three correction methods and writes the chosen one's result over the selected block.
 * The block is read into m_arr before the window shows, and a click checks that it is still
 * current before computing from it.
 */
#include "shell/datatools/remsizedistform.h"

#include "ui/controls.h"
#include "ui/radiocolumn.h"
#include "ui/mainservices.h"
#include "ui/refusals.h"
#include "ui/detachedruns.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using remsizedist::Method;

TremsizedistForm::TremsizedistForm(QWidget* owner) : DataToolKit(owner)
{
    describe(description);

    methodGroup = ui::groupBox("Method", "methodGroup", this);
    ui::radioColumn(methodGroup, remsizedist::kMethodNames,
                    {{&RadioIsoBurnaby, "RadioIsoBurnaby"},
                     {&RadioAlloBurnaby, "RadioAlloBurnaby"},
                     {&RadioAlloStandard, "RadioAlloStandard"}},
                    0);
    clientLayout()->addWidget(methodGroup);
    clientLayout()->addStretch(1);

    helpButton()->hide();
    computeButton = addActionButton("OK", "computeButton");
    connect(computeButton, &QPushButton::clicked, this, &TremsizedistForm::computeButtonClick);
}

void TremsizedistForm::execute()
{
    if (readBlock(m_arr, &remsizedist::check))
        show();
}

void TremsizedistForm::computeButtonClick()
{
    // When the block is not current the click ends here, and execute is handed over as the way to
    // read it again.
    if (!revision().current(m_arr != nullptr, [this] { execute(); }))
        return;
    // The cast relies on the buttons standing in the order of the Method values and of
    // kMethodNames.
    const auto method = static_cast<Method>(ui::checkedIndex({RadioIsoBurnaby, RadioAlloBurnaby, RadioAlloStandard}));
    // The eigen decomposition's own message reaches the user through the operation.
    if (auto result = ui::computeDetached([&] { return remsizedist::burnaby(*m_arr, method); })) {
        // A failed eigen decomposition sets `failed` with an empty error, so nothing is shown or
        // written here.
        if (!result->error.empty())
            ui::showError(result->error);
        if (!result->failed)
            writeResult(std::move(result->cells));
    }
    close();
}
