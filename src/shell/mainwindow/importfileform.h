#pragma once
// The text import window: opened on the bytes of a file that no reader took,
// it asks what the rows and columns hold and which separator splits the
// fields, and hands the file's lines with those choices to its caller when
// Import is pressed, which imports them into the sheet as it is then; until
// then the document is untouched. Modal to the main window; at most one
// exists (showform); it frees itself when closed.

#include "shell/formats/textimport.h"
#include "shell/mainwindow/importsettingsform.h"
#include "ui/widgetsfwd.h"

#include <QWidget>

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// What the user chose in the text import window.
struct TextImportChoices {
    shell::ImportLayout layout; // start cell, from "Rows contain" and "Columns contain"
    shell::FieldSeparator separator = shell::FieldSeparator::Tab; // from "Separator"
};

class TimportfileForm : public QWidget, public ImportChoices {
    Q_OBJECT
public:
    // Imports the lines with the choices; true when done (the window then
    // closes), false to keep the window open (refused or cancelled).
    using Importer = std::function<bool(std::span<const std::string_view> lines, const TextImportChoices& choices)>;

    explicit TimportfileForm(QWidget* parent = nullptr);
    ~TimportfileForm() override;

    QString filename;                    // the file being imported
    std::string text;                    // its decoded text
    std::vector<std::string_view> slist; // its lines, pieces of text

    QGroupBox* separatorGroup = nullptr;     // "Separator"
    QRadioButton* tabRadio = nullptr;        // "Tab" (checked)
    QRadioButton* whitespaceRadio = nullptr; // "Whitespace"
    QRadioButton* commaRadio = nullptr;      // "Comma"

    // Splits the file's bytes into lines (decoded by byte-order mark, UTF-8
    // or Windows-1252), checks the separator they agree on and shows the
    // window; Import hands them to `import`, after a question when every line
    // is a single field with the separator chosen or the lines split into
    // unequal numbers of fields (naming the semicolon where it splits them evenly).
    void execute(const QString& fileName, std::string bytes, Importer import);
    // The choices the controls show.
    TextImportChoices choices() const;
    void okButtonClick();
    void cancelButtonClick();

private:
    Importer m_import;
    shell::SeparatorSurvey m_survey; // of slist
};
