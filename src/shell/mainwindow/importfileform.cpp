/*
 * Lets the user choose the layout and separator of a text file and passes its lines to a callback.
 * execute() decodes the bytes, splits them into slist and surveys the separators, then checks the
 * likely one and shows the window. On Import, okButtonClick() uses that survey, or a count of the
 * fields, to decide whether to ask for confirmation, and then calls m_import with the lines and
 * the choices. The importer's answer decides whether the window closes.
 */
#include "shell/mainwindow/importfileform.h"

#include "base/textcodec.h"
#include "shell/mainwindow/importsettingsform.h"
#include "shell/formats/textimport.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/radiocolumn.h"
#include "ui/progresswindow.h"
#include "ui/refusals.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <array>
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

    auto* right = new QVBoxLayout;
    right->addWidget(columnGroup);
    right->addWidget(separatorGroup);
    QBoxLayout* groups = importLayout(this, "Import");
    groups->addWidget(rowGroup, 0, Qt::AlignTop);
    groups->addLayout(right);
    connect(okButton, &QPushButton::clicked, this, &TimportfileForm::okButtonClick);
    connect(cancelButton, &QPushButton::clicked, this, &TimportfileForm::cancelButtonClick);
}

TimportfileForm::~TimportfileForm()
{
    slist.clear();
    text.clear();
}

void TimportfileForm::execute(const QString& fileName, std::string bytes, Importer import)
{
    filename = fileName;
    m_import = std::move(import);
    slist.clear();
    text.clear();
    m_survey = {};
    // Decoding and splitting a large file take a while: on a worker, and
    // Cancel leaves the import window closed. Splitting stops once the lines
    // pass what a sheet holds.
    std::string refusal;
    // Cancelling makes the call return false, while rejected lines are reported through `refusal`,
    // so both are tested. The survey is made only when importLines() has accepted the lines.
    if (!ui::runWithProgress(this, "Import text file",
                             [&](const base::ProgressCallback&) {
                                 text = base::decodeMoved(std::move(bytes));
                                 if (shell::importLines(text, slist, refusal))
                                     m_survey = shell::surveySeparators(slist);
                             }) ||
        !refusal.empty()) {
        // Both outcomes drop what was read so far; cancelling closes in silence, while a refusal
        // is shown first.
        slist = {};
        text = {};
        if (!refusal.empty())
            ui::showError(refusal);
        close();
        return;
    }
    // m_survey.likely serves as the index, so the array must follow its numbering: a value of 2
    // checks commaRadio.
    const std::array<QRadioButton*, 3> radios = {tabRadio, whitespaceRadio, commaRadio};
    radios[static_cast<std::size_t>(m_survey.likely)]->setChecked(true);
    setWindowTitle("Import text file");
    show();
    raise();
    activateWindow();
}

TextImportChoices TimportfileForm::choices() const
{
    // Tab is the fallback when neither of the other two buttons is checked.
    const auto separator = whitespaceRadio->isChecked() ? shell::FieldSeparator::Whitespace
                           : commaRadio->isChecked()    ? shell::FieldSeparator::Comma
                                                        : shell::FieldSeparator::Tab;
    return {chosenLayout(), separator};
}

void TimportfileForm::okButtonClick()
{
    const TextImportChoices chosen = choices();
    const auto separator = static_cast<std::size_t>(chosen.separator);
    // Taken with a separator the lines do not hold, each line would be one
    // cell; where the lines split into unequal numbers of fields, the cells
    // would not stand in their columns.
    std::string question;
    // The survey has already settled this case, so the fields are not counted again.
    if (m_survey.singleField[separator]) {
        question = std::string("Every line of the file is a single field with the separator ") +
                   shell::kSeparators[separator] + ".";
        // One field per line stands in for a real count, to obtain the text about semicolons from
        // unequalFieldsText(); when that text is empty, nothing is added to the question.
        shell::FieldCounts single;
        single.common = 1;
        const std::string semicolons = shell::unequalFieldsText(single, chosen.separator, m_survey.semicolonFields);
        question += semicolons.empty() ? "" : "\n" + semicolons;
    } else {
        shell::FieldCounts counts;
        // Cancelling the count ends the handler with the window still open and nothing imported.
        if (!ui::runWithProgress(this, "Import text file", [&](const base::ProgressCallback& progress) {
                counts = shell::countFields(slist, chosen.separator, progress);
            }))
            return;
        question = shell::unequalFieldsText(counts, chosen.separator, m_survey.semicolonFields);
    }
    // An empty question means there is nothing to confirm, and the import goes ahead directly.
    if (!question.empty() && !ui::Dialogs::confirm(QString::fromStdString(question + "\nImport it anyway?")))
        return;
    // The window closes only when the importer returns true; otherwise it stays open, so that
    // other choices can be tried.
    if (m_import && m_import(slist, chosen))
        close();
}

void TimportfileForm::cancelButtonClick()
{
    close();
}
