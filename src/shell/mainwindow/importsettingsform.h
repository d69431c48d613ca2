#pragma once
// The workbook import's settings dialog (start-up window, modal): what the
// rows and columns of the workbook hold, which decides the start cell.

#include "shell/formats/filereaders.h"
#include "ui/widgetsfwd.h"

#include <QDialog>

// The two radio groups of the import windows, what the rows and the columns
// hold, and the windows' two buttons.
struct ImportChoices {
    QGroupBox* rowGroup = nullptr;           // "Rows contain"
    QRadioButton* norowRadio = nullptr;      // "Only data cells"
    QRadioButton* rownameRadio = nullptr;    // "Names, data" (checked)
    QRadioButton* rowsymRadio = nullptr;     // "Symbols, names, data"
    QRadioButton* rowcolorRadio = nullptr;   // "Colors, symbols, names, data"
    QGroupBox* columnGroup = nullptr;        // "Columns contain"
    QRadioButton* nocolumnRadio = nullptr;   // "Only data cells"
    QRadioButton* columnnameRadio = nullptr; // "Names, data" (checked)
    QRadioButton* columntypeRadio = nullptr; // "Types, names, data"
    QPushButton* okButton = nullptr;         // the caption its window gives; the default
    QPushButton* cancelButton = nullptr;     // "Cancel"

    // Builds the groups into their owner, "Names, data" checked in both.
    void buildImportChoices(QWidget* owner);
    // The start cell the groups' choices give.
    shell::ImportLayout chosenLayout() const;
    // The import windows' layout: a row for the groups, returned empty, above
    // okButton, captioned `ok`, and cancelButton at the right, both made here.
    QBoxLayout* importLayout(QWidget* owner, const char* ok);
};

class TimportsettingsForm : public QDialog, public ImportChoices {
    Q_OBJECT
public:
    explicit TimportsettingsForm(QWidget* parent = nullptr);

    // The start cell the choices give.
    shell::ImportLayout layout() const;
};

// The start-up instance (null outside the run).
TimportsettingsForm* importsettingsForm();
