#pragma once
// The text import window: opened on a file that no reader took, it asks what
// the rows and columns hold and which separator splits the fields, and
// imports the file's lines into the sheet as it is when Import is pressed;
// until then the document is untouched. Modal to the main window; at most one
// exists (showform); it frees itself when closed.

#include "shell/mainwindow/importsettingsform.h"
#include "ui/widgetsfwd.h"

#include <QWidget>

#include <string>
#include <string_view>
#include <vector>

class TimportfileForm : public QWidget, public ImportChoices {
    Q_OBJECT
public:
    explicit TimportfileForm(QWidget* parent = nullptr);
    ~TimportfileForm() override;

    QString filename;                    // the file being imported
    std::string text;                    // its decoded text
    std::vector<std::string_view> slist; // its lines, pieces of text

    QGroupBox* separatorGroup = nullptr;     // "Separator"
    QRadioButton* tabRadio = nullptr;        // "Tab" (checked)
    QRadioButton* whitespaceRadio = nullptr; // "Whitespace"
    QRadioButton* commaRadio = nullptr;      // "Comma"
    QPushButton* okButton = nullptr;         // "Import"
    QPushButton* cancelButton = nullptr;     // "Cancel"

    // Loads the file's lines (decoded by byte-order mark, UTF-8 or
    // Windows-1252) and shows the window.
    void execute(const QString& fileName);
    void okButtonClick();
    void cancelButtonClick();
};
