#include "shell/mainwindow/importsettingsform.h"

#include "shell/mainwindow/startup.h"
#include "shell/formats/textimport.h"
#include "ui/controls.h"
#include "ui/radiocolumn.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

void ImportChoices::buildImportChoices(QWidget* owner)
{
    rowGroup = ui::groupBox("Rows contain", "rowGroup", owner);
    ui::radioColumn(rowGroup, shell::kRowsContain,
                    {{&norowRadio, "norowRadio"},
                     {&rownameRadio, "rownameRadio"},
                     {&rowsymRadio, "rowsymRadio"},
                     {&rowcolorRadio, "rowcolorRadio"}},
                    1);
    columnGroup = ui::groupBox("Columns contain", "columnGroup", owner);
    ui::radioColumn(columnGroup, shell::kColumnsContain,
                    {{&nocolumnRadio, "nocolumnRadio"},
                     {&columnnameRadio, "columnnameRadio"},
                     {&columntypeRadio, "columntypeRadio"}},
                    1);
}

QBoxLayout* ImportChoices::importLayout(QWidget* owner, QPushButton* okButton, QPushButton* cancelButton)
{
    okButton->setDefault(true);
    auto* groups = new QHBoxLayout;
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(owner);
    layout->addLayout(groups);
    layout->addLayout(buttons);
    return groups;
}

TimportsettingsForm::TimportsettingsForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("importsettingsForm");
    setWindowTitle("Form1");
    setModal(true);
    buildImportChoices(this);
    okButton = ui::named(new QPushButton("OK", this), "okButton");
    cancelButton = ui::named(new QPushButton("Cancel", this), "cancelButton");
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    QBoxLayout* groups = importLayout(this, okButton, cancelButton);
    groups->addWidget(rowGroup);
    groups->addWidget(columnGroup, 0, Qt::AlignTop);
}

shell::ImportLayout ImportChoices::chosenLayout() const
{
    const int rows = norowRadio->isChecked() ? 0 : rownameRadio->isChecked() ? 1 : rowsymRadio->isChecked() ? 2 : 3;
    const int columns = nocolumnRadio->isChecked() ? 0 : columnnameRadio->isChecked() ? 1 : 2;
    return shell::importLayout(rows, columns);
}

shell::ImportLayout TimportsettingsForm::layout() const
{
    return chosenLayout();
}

TimportsettingsForm* importsettingsForm()
{
    return static_cast<TimportsettingsForm*>(startupWindow(StartupSlot::importsettingsForm));
}
