/*
 * Builds a modal dialog that asks what the rows and columns of an imported text hold, and turns
 * the answer into a shell::ImportLayout. buildImportChoices makes the two groups of radio buttons
 * and hands them back through its reference and array parameters; the constructor stores the
 * buttons in named members. layout() later reads those members as a pair of indices, so the order
 * of the buttons in the arrays and the numbers in layout() must agree.
 */
#include "shell/importsettingsform.h"

#include "shell/startup.h"
#include "shell/textimport.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The group must already have a layout, since the button is added through group->layout(). The
// button is a child of the group, which deletes it and makes it exclusive with its siblings.
QRadioButton* radio(QGroupBox* group, const char* name, const char* caption)
{
    auto* r = new QRadioButton(QString::fromUtf8(caption), group);
    r->setObjectName(QString::fromLatin1(name));
    group->layout()->addWidget(r);
    return r;
}

} // namespace

void buildImportChoices(QWidget* owner, QGroupBox*& rowGroup, QRadioButton* rows[4], QGroupBox*& columnGroup,
    QRadioButton* columns[3])
{
    rowGroup = new QGroupBox("Rows contain", owner);
    rowGroup->setObjectName("rowGroup");
    new QVBoxLayout(rowGroup);
    const char* rowNames[] = {"norowRadio", "rownameRadio", "rowsymRadio", "rowcolorRadio"};
    // Object name and caption come from the same index, so rowNames must keep the order of
    // shell::kRowsContain.
    for (int k = 0; k < 4; ++k)
        rows[k] = radio(rowGroup, rowNames[k], shell::kRowsContain[static_cast<std::size_t>(k)]);
    rows[1]->setChecked(true);
    columnGroup = new QGroupBox("Columns contain", owner);
    columnGroup->setObjectName("columnGroup");
    new QVBoxLayout(columnGroup);
    const char* columnNames[] = {"nocolumnRadio", "columnnameRadio", "columntypeRadio"};
    for (int k = 0; k < 3; ++k)
        columns[k] = radio(columnGroup, columnNames[k], shell::kColumnsContain[static_cast<std::size_t>(k)]);
    columns[1]->setChecked(true);
}

TimportsettingsForm::TimportsettingsForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("importsettingsForm");
    setWindowTitle("Form1");
    setModal(true);
    QRadioButton* rows[4];
    QRadioButton* columns[3];
    buildImportChoices(this, rowGroup, rows, columnGroup, columns);
    norowRadio = rows[0];
    rownameRadio = rows[1];
    rowsymRadio = rows[2];
    rowcolorRadio = rows[3];
    nocolumnRadio = columns[0];
    columnnameRadio = columns[1];
    columntypeRadio = columns[2];
    okButton = new QPushButton("OK", this);
    okButton->setObjectName("okButton");
    okButton->setDefault(true);
    cancelButton = new QPushButton("Cancel", this);
    cancelButton->setObjectName("cancelButton");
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
    // The last button of each group is the fallback and is not tested. With rowsymRadio and
    // columntypeRadio checked, the call below is importLayout(2, 2).
    const int rows = norowRadio->isChecked() ? 0 : rownameRadio->isChecked() ? 1 : rowsymRadio->isChecked() ? 2 : 3;
    const int columns = nocolumnRadio->isChecked() ? 0 : columnnameRadio->isChecked() ? 1 : 2;
    return shell::importLayout(rows, columns);
}

TimportsettingsForm* importsettingsForm()
{
    // The cast is unchecked, so the slot must hold a window of this type.
    return static_cast<TimportsettingsForm*>(startupWindow(StartupSlot::importsettingsForm));
}
