#include "shell/mainwindow/importfileform.h"

#include "base/textcodec.h"
#include "shell/mainwindow/importsettingsform.h"
#include "shell/mainwindow/mainform.h"
#include "shell/formats/textimport.h"
#include "ui/controls.h"
#include "ui/radiocolumn.h"
#include "ui/dialogs.h"
#include "ui/mainservices.h"
#include "ui/progresswindow.h"
#include "ui/refusals.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <utility>

TimportfileForm::TimportfileForm(QWidget* parent) : QWidget(parent)
{
    setObjectName("importfileForm");
    setWindowTitle("Import text file");
    setAttribute(Qt::WA_DeleteOnClose);
    // The sheet waits while the import window is open.
    setWindowModality(Qt::WindowModal);
    buildImportChoices(this);

    separatorGroup = ui::groupBox("Separator", "separatorGroup", this);
    ui::radioColumn(separatorGroup, shell::kSeparators,
                    {{&tabRadio, "tabRadio"}, {&whitespaceRadio, "whitespaceRadio"}, {&commaRadio, "commaRadio"}}, 0);

    okButton = ui::named(new QPushButton("Import", this), "okButton");
    cancelButton = ui::named(new QPushButton("Cancel", this), "cancelButton");
    connect(okButton, &QPushButton::clicked, this, &TimportfileForm::okButtonClick);
    connect(cancelButton, &QPushButton::clicked, this, &TimportfileForm::cancelButtonClick);

    auto* right = new QVBoxLayout;
    right->addWidget(columnGroup);
    right->addWidget(separatorGroup);
    QBoxLayout* groups = importLayout(this, okButton, cancelButton);
    groups->addWidget(rowGroup, 0, Qt::AlignTop);
    groups->addLayout(right);
}

TimportfileForm::~TimportfileForm()
{
    slist.clear();
    text.clear();
}

void TimportfileForm::execute(const QString& fileName)
{
    filename = fileName;
    slist.clear();
    text.clear();
    std::string bytes;
    const std::string path = fileName.toStdString();
    switch (shell::readDataFile(path, bytes)) {
    case shell::FileLoad::Ok: {
        // Decoding and splitting a large file take a while: on a worker, and
        // Cancel leaves the import window closed. Splitting stops once the
        // lines pass what a sheet holds.
        std::string refusal;
        if (!ui::runWithProgress(this, "Import text file",
                                 [&](const base::ProgressCallback&) {
                                     text = base::decodeMoved(std::move(bytes));
                                     shell::importLines(text, slist, refusal);
                                 }) ||
            !refusal.empty()) {
            slist = {};
            text = {};
            if (!refusal.empty())
                ui::showError(refusal);
            close();
            return;
        }
        break;
    }
    case shell::FileLoad::TooLarge:
        ui::showError(shell::tooLargeText(path));
        break;
    case shell::FileLoad::CannotOpen:
        ui::Dialogs::error(shell::kCouldNotOpenText);
        break;
    }
    setWindowTitle("Import text file");
    show();
    raise();
    activateWindow();
}

void TimportfileForm::okButtonClick()
{
    TmainForm* main = mainForm();
    if (!main)
        return;
    const int rows = norowRadio->isChecked() ? 0 : rownameRadio->isChecked() ? 1 : rowsymRadio->isChecked() ? 2 : 3;
    const int columns = nocolumnRadio->isChecked() ? 0 : columnnameRadio->isChecked() ? 1 : 2;
    const auto sep = whitespaceRadio->isChecked() ? shell::FieldSeparator::Whitespace
                     : commaRadio->isChecked()    ? shell::FieldSeparator::Comma
                                                  : shell::FieldSeparator::Tab;
    std::string message;
    if (!main->importTextLines(filename, slist, shell::importLayout(rows, columns), sep, message)) {
        if (!message.empty())
            ui::showError(message);
        return;
    }
    close();
}

void TimportfileForm::cancelButtonClick()
{
    close();
}
