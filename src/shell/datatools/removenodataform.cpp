/*
 * Lets the user tick criteria for rows and for columns and applies them to the sheet. A click
 * turns the eight boxes into an Options value, runs the removal through ui::runDetached, and then
 * updates the view, the undo history and the dirty flag before closing.
 */
#include "shell/datatools/removenodataform.h"

#include "shell/document/document.h"
#include "ui/controls.h"
#include "ui/mainservices.h"
#include "ui/detachedruns.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

TremovenodataForm::TremovenodataForm(QWidget* owner) : DataToolKit(owner)
{
    describe(description);

    removeLabel = ui::added(clientLayout(), ui::named(new QLabel("Remove:", this), "removeLabel"));
    auto* grid = new QGridLayout;
    // Grid column 0 holds the row criteria and column 1 the column criteria, with the same
    // criterion on the same grid row.
    auto check = [&](const char* caption, const char* name, int row, int col) {
        QCheckBox* box = ui::checkBox(caption, name, this);
        grid->addWidget(box, row, col);
        return box;
    };
    allzerorowCheck = check("All-zero rows", "allzerorowCheck", 0, 0);
    allmissrowCheck = check("All-missing rows", "allmissrowCheck", 1, 0);
    singletonrowCheck = check("Singleton rows", "singletonrowCheck", 2, 0);
    constantrowCheck = check("Constant rows", "constantrowCheck", 3, 0);
    allzerocolumnCheck = check("All-zero columns", "allzerocolumnCheck", 0, 1);
    allmisscolumnCheck = check("All-missing columns", "allmisscolumnCheck", 1, 1);
    singletoncolumnCheck = check("Singleton columns", "singletoncolumnCheck", 2, 1);
    constantcolumnCheck = check("Constant columns", "constantcolumnCheck", 3, 1);
    clientLayout()->addLayout(grid);
    clientLayout()->addStretch(1);

    helpButton()->hide();
    computeButton = addActionButton("Remove", "computeButton");
    connect(computeButton, &QPushButton::clicked, this, &TremovenodataForm::computeButtonClick);
}

removenodata::Options TremovenodataForm::options() const
{
    removenodata::Options o;
    // The values are matched by position, so their order must follow the members of Criteria:
    // allzero, allmissing, singleton, constant.
    o.rows = {allzerorowCheck->isChecked(), allmissrowCheck->isChecked(), singletonrowCheck->isChecked(),
              constantrowCheck->isChecked()};
    o.columns = {allzerocolumnCheck->isChecked(), allmisscolumnCheck->isChecked(), singletoncolumnCheck->isChecked(),
                 constantcolumnCheck->isChecked()};
    return o;
}

void TremovenodataForm::computeButtonClick()
{
    ui::MainServices* main = ui::mainForm();
    main->commitEdit();
    const removenodata::Options o = options();
    // On false the window stays open, with no undo snapshot taken and the dirty flag untouched.
    if (!ui::runDetached([&] { removenodata::removeUninformative(main->document(), o); }))
        return;
    main->showSheetOrigin();
    // The snapshot is taken here because the removal records none. The counts of removed lines are
    // not consulted, so this also happens when nothing was deleted.
    main->document().undosave(false);
    main->document().dirtyflag = true;
    close();
}
