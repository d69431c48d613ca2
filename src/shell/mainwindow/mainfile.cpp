// The main window's files: opening (with the text import as fallback), File >
// New, Open, Save and Save as, and the File menu's command registration.

#include "shell/mainwindow/filecommands.h"
#include "shell/mainwindow/importfileform.h"
#include "shell/mainwindow/importsettingsform.h"
#include "shell/mainwindow/mainform.h"
#include "shell/formats/nativefile.h"
#include "shell/datatools/rowcolsymform.h"
#include "shell/mainwindow/sheetview.h"
#include "ui/commandregistry.h"
#include "ui/dialogs.h"
#include "ui/progresswindow.h"
#include "ui/refusals.h"
#include "ui/windowregistry.h"

#include <QComboBox>
#include <QScopedValueRollback>

#include <filesystem>
#include <optional>
#include <utility>

namespace {

QString toQString(const std::string& s)
{
    return QString::fromStdString(s);
}

// The Open dialog's filter and the Save as dialog's types.
constexpr const char* kOpenFilter =
    "All files (*.*)|*.*|ORVO files (*.dat)|*.dat|Text files (*.txt)|*.txt|Excel files (*.xls)|*.xls";

} // namespace

// The tests run from left to right, so the question appears only when openFileDialog has not
// already had its answer and the document has unsaved changes. True means the caller may replace
// the document.
bool TmainForm::confirmDiscard()
{
    return m_discardConfirmed || !m_document->dirtyflag || ui::Dialogs::confirm(kDiscardQuestion);
}

void TmainForm::documentReplaced()
{
    // Without the blocker, setting the index would run decimalComboChange, which writes the
    // decimals back to the document that was just read.
    const QSignalBlocker block(decimalCombo);
    decimalCombo->setCurrentIndex(m_document->decimals);
    MainGrid->viewport()->update();
}

// Loads the pictures named by a file that was just read. Each number in imageSlots indexes both
// the names and the pictures without a check, so it must be a valid slot of both.
void TmainForm::loadImageSymbols(const std::vector<int>& imageSlots)
{
    for (int k : imageSlots) {
        auto& name = m_document->symbitmapnames[static_cast<std::size_t>(k)];
        QImage& image = symbitmaps[static_cast<std::size_t>(k)];
        if (!loadImageFile(toQString(name), image)) {
            // A picture that cannot be loaded empties its slot completely. The name goes with the
            // image, so the document does not go on naming a picture that is not shown.
            image = QImage();
            name.clear();
        }
    }
    if (!imageSlots.empty())
        symbitmapsChanged();
}

// Opens a file in stages: read the bytes, ask about unsaved changes, then let openDataFile fill
// the document. The two error returns come before the question, so a file that cannot be read
// costs the user no decision and leaves the document alone.
void TmainForm::openfile(const QString& FileName)
{
    MainGrid->endEdit();
    const std::string path = FileName.toStdString();
    std::string bytes;
    switch (shell::readDataFile(path, bytes)) {
    case shell::FileLoad::CannotOpen:
        ui::Dialogs::error(toQString(shell::cannotOpenText(path)));
        return;
    case shell::FileLoad::TooLarge:
        ui::Dialogs::error(toQString(shell::tooLargeText(path)));
        return;
    case shell::FileLoad::Ok:
        break;
    }
    if (!confirmDiscard())
        return;
    shell::DiskFiles disk;
    shell::ReadContext context;
    context.path = path;
    context.files = &disk;
    // Called back by the reader when it needs a start cell. False means that the dialog was
    // cancelled or does not exist. An accepted choice is also stored in workbookLayout(), beyond
    // this one call.
    context.askImportLayout = [](shell::ImportLayout& layout) {
        TimportsettingsForm* settings = importsettingsForm();
        if (!settings || settings->exec() != QDialog::Accepted)
            return false;
        layout = settings->layout();
        shell::workbookLayout() = layout;
        return true;
    };
    const shell::OpenResult result = shell::openDataFile(*m_document, path, bytes, context);
    // No reader took the file, so the text import window gets it. The discard question has been
    // answered by now, and importTextLines does not ask it again.
    if (result.outcome == shell::OpenOutcome::TextImport) {
        // The text import works on the bytes already read.
        readtextfile(FileName, std::move(bytes));
        return;
    }
    // clear() alone keeps the capacity, so shrink_to_fit() asks for the memory of a possibly large
    // file back before the pictures are loaded.
    bytes.clear();
    bytes.shrink_to_fit();
    if (result.outcome == shell::OpenOutcome::Failed) {
        ui::Dialogs::error(toQString(result.message));
        return;
    }
    loadImageSymbols(result.imageSlots);
    documentReplaced();
}

void TmainForm::readtextfile(const QString& fname, std::string bytes)
{
    // The window keeps this callback and calls it when Import is pressed, after this method has
    // returned. So fname is captured by value, while this stays valid because the window is opened
    // with the main window as its parent.
    auto import = [this, fname](std::span<const std::string_view> lines, const TextImportChoices& choices) {
        std::string message;
        if (importTextLines(fname, lines, choices, message))
            return true;
        // An empty message means there is nothing to report, as after Cancel. The false result
        // keeps the import window open in either case.
        if (!message.empty())
            ui::showError(message);
        return false;
    };
    ui::showform<TimportfileForm>(this)->execute(fname, std::move(bytes), std::move(import));
}

bool TmainForm::importTextLines(const QString& fileName, std::span<const std::string_view> lines,
                                const TextImportChoices& choices, std::string& message)
{
    MainGrid->endEdit();
    // The import fills a copy of the sheet on a worker; Cancel leaves the document as it was.
    shell::Document& doc = *m_document;
    // Taken after endEdit, so that the text of a cell still being edited is part of the sheet the
    // import starts from.
    const shell::SheetSnapshot before = doc.sheet.snapshot();
    std::optional<shell::SheetSnapshot> result;
    const bool finished = ui::runWithProgress(this, "Import text file", [&](const base::ProgressCallback& progress) {
        shell::Document scratch;
        scratch.sheet.restore(before);
        if (shell::importText(scratch, lines, choices.layout, choices.separator, message, progress))
            result = scratch.sheet.snapshot();
    });
    // A cancelled import may have left a message behind; clearing it keeps readtextfile from
    // showing an error for the user's own Cancel.
    if (!finished)
        message.clear();
    // result stays empty when importText refuses the lines, so a refusal and a cancel both leave
    // before the document is touched.
    if (!finished || !result)
        return false;
    {
        // The block ends the update as soon as the sheet is restored, before startFileDocument and
        // documentReplaced work on the document.
        const shell::SheetUpdate update(doc.sheet);
        doc.sheet.restore(*result);
    }
    shell::startFileDocument(doc, fileName.toStdString(), false);
    documentReplaced();
    return true;
}

void TmainForm::newFile()
{
    MainGrid->endEdit();
    if (!confirmDiscard())
        return;
    shell::Document& doc = *m_document;
    doc.initializeGrid();
    doc.startDocument();
    doc.PathName = "Untitled";
    // saveFile compares the caption with this exact word to decide that the document still needs a
    // name.
    doc.setCaption("Untitled");
    doc.nativefile = false;
    undosave(false);
    // A new document holds nothing to lose.
    doc.dirtyflag = false;
}

void TmainForm::openFileDialog()
{
    // The open cell edit is committed first, so that its text counts as a change when
    // confirmDiscard looks at dirtyflag.
    MainGrid->endEdit();
    // Unsaved changes are asked about before a file is chosen, and only then.
    if (!confirmDiscard())
        return;
    const auto name = ui::Dialogs::openFile("Open", kOpenFilter, toQString(m_document->opendir));
    if (!name)
        return;
    // openfile calls confirmDiscard too; the flag makes that second call pass silently. The
    // rollback restores the old value on every way out, so the next open asks again.
    const QScopedValueRollback<bool> confirmed(m_discardConfirmed, true);
    openfile(*name);
}

void TmainForm::saveFile()
{
    MainGrid->endEdit();
    shell::Document& doc = *m_document;
    // Only a native file is written in place; anything else asks for a name and type.
    if (doc.caption() == "Untitled" || !doc.nativefile) {
        saveFileAs();
        return;
    }
    // A result other than 0 is a failed write: the document then keeps its changed mark.
    if (shell::writeOrvo(doc, doc.PathName) == 0)
        doc.markSaved();
}

void TmainForm::saveFileAs()
{
    MainGrid->endEdit();
    shell::Document& doc = *m_document;
    std::vector<const shell::SaveType*> listed;
    QStringList filters;
    for (const shell::SaveType& type : shell::saveTypes())
        if (type.write) {
            // listed and filters grow together and skip types without a writer, so a position in
            // the dialog's filter list is also a position in listed.
            listed.push_back(&type);
            filters << QString::fromLatin1(type.description) << QString::fromLatin1(type.pattern);
        }
    auto typeOf = [&listed](const ui::SaveFileAnswer& answer) -> const shell::SaveType* {
        // The dialog counts filters from 1, so answer 2 means listed[1]. An index of 0 or one past
        // the end gives null, which makes the save stop without writing.
        if (answer.filterIndex < 1 || answer.filterIndex > static_cast<int>(listed.size()))
            return nullptr;
        return listed[static_cast<std::size_t>(answer.filterIndex) - 1];
    };
    // The question names the files the writer replaces: the chosen name with
    // the type's extension, or each file of a set.
    auto written = [&typeOf](const ui::SaveFileAnswer& answer) {
        QStringList files;
        if (const shell::SaveType* type = typeOf(answer))
            for (const std::string& file : shell::savedFiles(answer.path.toStdString(), *type))
                files << toQString(file);
        return files;
    };
    const auto answer = ui::Dialogs::saveFile("Save as", filters.join('|'), toQString(doc.PathName),
                                              toQString(doc.savedir), {}, written);
    if (!answer || !typeOf(*answer))
        return;
    const shell::SaveType& type = *typeOf(*answer);
    const std::string path = shell::savePathFor(answer->path.toStdString(), type);
    // A failed write leaves the document named as it was: Save writes only
    // where the caption says.
    if (type.write(doc, path) != 0)
        return;
    doc.PathName = path;
    // The path names an export unless the native writer wrote it.
    doc.nativefile = false;
    // For a path such as /data/run.dat the caption becomes run.dat and savedir becomes /data,
    // where the next Save as starts.
    const std::filesystem::path p(doc.PathName);
    doc.setCaption(p.filename().string());
    doc.savedir = p.parent_path().string();
    // Only a native save clears the changed mark. After an export the document still counts as
    // unsaved, and with nativefile false the next Save goes to saveFileAs again.
    if (type.native) {
        doc.markSaved();
        doc.nativefile = true;
    }
}

namespace shell {

void registerFileCommands()
{
    auto& registry = ui::CommandRegistry::instance();
    // Wraps a method as a command that looks up the main window each time it runs. Registration
    // therefore does not need the window to exist, and a command run without one does nothing.
    auto on = [](void (TmainForm::*method)()) {
        return [method] {
            if (TmainForm* main = mainForm())
                (main->*method)();
        };
    };
    registry.registerCommand("MenuNew", on(&TmainForm::newFile));
    registry.registerCommand("MenuOpen", on(&TmainForm::openFileDialog));
    registry.registerCommand("MenuSave", on(&TmainForm::saveFile));
    registry.registerCommand("MenuSaveAs", on(&TmainForm::saveFileAs));
}

} // namespace shell
