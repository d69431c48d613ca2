/*
 * Lets the user tick which kinds of uninformative rows and columns to delete, then deletes them
 * from the main window's document. The check boxes are gathered into one options value, which the
 * button handler passes to the removal code. Unlike a tool that computes a separate result, it
 * changes the document in place, so the handler also takes care of the view, the undo state and
 * the dirty flag.
 */
#include "shell/mainwindow/removenodataform.h"

#include "shell/document/document.h"
#include "shell/mainwindow/mainform.h"
#include "shell/mainwindow/sheetview.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

TremovenodataForm::TremovenodataForm(QWidget* owner) : DataToolForm(owner)
{
    setWindowTitle("Remove uninformative rows/columns");
    resize(330, 200);

    auto* outer = new QVBoxLayout(this);
    removeLabel = new QLabel("Remove:", this);
    removeLabel->setObjectName("removeLabel");
    outer->addWidget(removeLabel);
    auto* grid = new QGridLayout;
    // Row choices go in grid column 0 and column choices in column 1, with the same kind side by
    // side. Boxes start unticked.
    auto check = [&](const char* caption, const char* name, int row, int col) {
        auto* box = new QCheckBox(caption, this);
        box->setObjectName(name);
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
    outer->addLayout(grid);
    outer->addStretch(1);

    auto* bar = new QHBoxLayout;
    closeButton = new QPushButton("Close", this);
    closeButton->setObjectName("closeButton");
    computeButton = new QPushButton("Remove", this);
    computeButton->setObjectName("computeButton");
    bar->addWidget(closeButton);
    bar->addStretch(1);
    bar->addWidget(computeButton);
    outer->addLayout(bar);

    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    connect(computeButton, &QPushButton::clicked, this, &TremovenodataForm::computeButtonClick);
}

removenodata::Options TremovenodataForm::options() const
{
    removenodata::Options o;
    // The values are matched by position: all-zero, all-missing, singleton, constant. Rows and
    // columns use the same order, and swapping two entries would compile but remove the wrong
    // kind.
    o.rows = {allzerorowCheck->isChecked(), allmissrowCheck->isChecked(), singletonrowCheck->isChecked(),
              constantrowCheck->isChecked()};
    o.columns = {allzerocolumnCheck->isChecked(), allmisscolumnCheck->isChecked(),
                 singletoncolumnCheck->isChecked(), constantcolumnCheck->isChecked()};
    return o;
}

void TremovenodataForm::computeButtonClick()
{
    TmainForm* main = ::mainForm();
    // An open cell editor is ended first, so that none is left on a cell the removal may delete.
    main->MainGrid->endEdit();
    const removenodata::Options o = options();
    // If the operation does not complete, the undo and dirty state are left alone and the window
    // stays open with its ticks.
    if (!ui::runOperation(nullptr, [&] { removenodata::removeUninformative(main->document(), o); }))
        return;
    // The sheet may have become smaller, so the view goes back to its top left corner.
    main->MainGrid->scrollToTop();
    main->MainGrid->horizontalScrollBar()->setValue(0);
    main->document().undosave(false);
    main->document().dirtyflag = true;
    close();
}
