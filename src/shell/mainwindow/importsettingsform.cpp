#include "shell/mainwindow/importsettingsform.h"

#include "shell/mainwindow/startup.h"
#include "shell/formats/textimport.h"
#include "ui/controls.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QRadioButton* radio(QGroupBox* group, const char* name, const char* caption)
{
    return ui::added(group->layout(), ui::radioButton(QString::fromUtf8(caption), name, group));
}

} // namespace

void ImportChoices::buildImportChoices(QWidget* owner)
{
    rowGroup = ui::groupBox("Rows contain", "rowGroup", owner);
    new QVBoxLayout(rowGroup);
    QRadioButton** rows[] = {&norowRadio, &rownameRadio, &rowsymRadio, &rowcolorRadio};
    const char* rowNames[] = {"norowRadio", "rownameRadio", "rowsymRadio", "rowcolorRadio"};
    for (std::size_t k = 0; k < 4; ++k)
        *rows[k] = radio(rowGroup, rowNames[k], shell::kRowsContain[k]);
    rownameRadio->setChecked(true);
    columnGroup = ui::groupBox("Columns contain", "columnGroup", owner);
    new QVBoxLayout(columnGroup);
    QRadioButton** columns[] = {&nocolumnRadio, &columnnameRadio, &columntypeRadio};
    const char* columnNames[] = {"nocolumnRadio", "columnnameRadio", "columntypeRadio"};
    for (std::size_t k = 0; k < 3; ++k)
        *columns[k] = radio(columnGroup, columnNames[k], shell::kColumnsContain[k]);
    columnnameRadio->setChecked(true);
}

TimportsettingsForm::TimportsettingsForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("importsettingsForm");
    setWindowTitle("Form1");
    setModal(true);
    buildImportChoices(this);
    okButton = ui::named(new QPushButton("OK", this), "okButton");
    okButton->setDefault(true);
    cancelButton = ui::named(new QPushButton("Cancel", this), "cancelButton");
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* groups = new QHBoxLayout;
    groups->addWidget(rowGroup);
    groups->addWidget(columnGroup, 0, Qt::AlignTop);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addLayout(buttons);
}

shell::ImportLayout TimportsettingsForm::layout() const
{
    const int rows = norowRadio->isChecked() ? 0 : rownameRadio->isChecked() ? 1 : rowsymRadio->isChecked() ? 2 : 3;
    const int columns = nocolumnRadio->isChecked() ? 0 : columnnameRadio->isChecked() ? 1 : 2;
    return shell::importLayout(rows, columns);
}

TimportsettingsForm* importsettingsForm()
{
    return static_cast<TimportsettingsForm*>(startupWindow(StartupSlot::importsettingsForm));
}
