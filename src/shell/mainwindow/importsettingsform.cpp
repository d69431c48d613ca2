/*
 * Builds the two radio groups and two buttons that the import windows share, and turns the checked
 * radios into a start cell. A window calls buildImportChoices and importLayout in its constructor
 * and then places the groups itself in the empty row it gets back. chosenLayout reads the radios,
 * so it needs buildImportChoices to have run. The settings dialog adds its title, its modality and
 * the accept and reject results.
 */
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
    // The order of the radios is the numbering chosenLayout works with, 0 for norowRadio up to 3
    // for rowcolorRadio, so a radio added or moved here has to be renumbered there.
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

QBoxLayout* ImportChoices::importLayout(QWidget* owner, const char* ok)
{
    okButton = ui::named(new QPushButton(ok, owner), "okButton");
    cancelButton = ui::named(new QPushButton("Cancel", owner), "cancelButton");
    okButton->setDefault(true);
    auto* groups = new QHBoxLayout;
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(owner);
    // Nesting the row in the owner's layout hands over its ownership: the caller fills it but must
    // not delete it.
    layout->addLayout(groups);
    layout->addLayout(buttons);
    return groups;
}

TimportsettingsForm::TimportsettingsForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("importsettingsForm");
    setWindowTitle("Import settings");
    setModal(true);
    buildImportChoices(this);
    QBoxLayout* groups = importLayout(this, "OK");
    groups->addWidget(rowGroup);
    groups->addWidget(columnGroup, 0, Qt::AlignTop);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

shell::ImportLayout ImportChoices::chosenLayout() const
{
    // The last radio of a group is the fallback and is not tested. With rowsymRadio and
    // nocolumnRadio checked the call is importLayout(2, 0).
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
    // The cast is unchecked: the slot must hold a TimportsettingsForm or null, and null passes
    // through to the caller.
    return static_cast<TimportsettingsForm*>(startupWindow(StartupSlot::importsettingsForm));
}
