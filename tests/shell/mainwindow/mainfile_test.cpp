// The main window's files: opening, the text import window and the File commands.

#include "base/messages.h"
#include "common/dialogscript.h"
#include "common/processstate.h"
#include "common/progresscancel.h"
#include "common/tempfiles.h"
#include "shell/document/document.h"
#include "shell/mainwindow/filecommands.h"
#include "shell/mainwindow/importfileform.h"
#include "shell/mainwindow/importsettingsform.h"
#include "shell/mainwindow/mainform.h"
#include "shell/formats/nativefile.h"
#include "shell/document/sheetlayout.h"
#include "ui/windowregistry.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using testutil::readFile;
using testutil::writeFile;

namespace {

// Looks the import window up among the registered windows, the newest first. The result is null
// when none is registered, which is how the tests tell that a window has been destroyed and not
// merely hidden.
TimportfileForm* importWindow()
{
    return static_cast<TimportfileForm*>(
        ui::WindowRegistry::instance().newest([](QWidget* w) { return dynamic_cast<TimportfileForm*>(w) != nullptr; }));
}

// Fixture of the file tests. googletest builds a new one for each test, so the scratch directory,
// the scripted dialog answers and their records start empty every time.
class Files : public ::testing::Test {
protected:
    // Runs after the members are built, so the commands are registered while the registry scope
    // already exists and go away with it.
    void SetUp() override { shell::registerFileCommands(); }
    // Opens a new file of that text, which no reader takes: the import window it waits in.
    TimportfileForm* openInImportWindow(TmainForm& form, const std::string& name, const std::string& text)
    {
        // The file is written before the opening, since openfile reads it at once. The return
        // value is null if a reader took the file after all, so callers check it before use.
        const std::string path = dir.file(name);
        writeFile(path, text);
        form.openfile(QString::fromStdString(path));
        return importWindow();
    }

    const testutil::RegistryScope registered; // the file commands go with the test
    testutil::TempDir dir{"orvo_mainfile"};
    testutil::ScriptedDialogs dialogs;
};

} // namespace

// Opens the same file twice over an unsaved edit, first refused and then accepted, to show that
// the answer alone decides whether the sheet is replaced.
TEST_F(Files, OpenWithUnsavedChangesAsksAndNoKeepsEverything)
{
    TmainForm form;
    const std::string path = dir.file("a.dat");
    // The native layout in small: a ':' line, a line of column names behind three empty fields,
    // then one row of colour, symbol, row name and value. The value is the fourth field of the
    // first data row, so it is read into column 4, row 3, the cell the tests look at.
    writeFile(path, ":\t\n\t\t\tv\t\nBlack\tDot\tr\t5\t\n");
    shell::Document& doc = form.document();
    doc.sheet.setText(4, 3, "mine");
    // setText changes the cell; undosave records the new state and sets the changed mark. The
    // question below depends on that mark, hence the ASSERT.
    doc.undosave(false);
    ASSERT_TRUE(doc.dirtyflag);
    // Answers are queued before the call that needs them, because openfile runs its dialogs before
    // it returns. Here false stands for No.
    dialogs.expect(ui::DialogKind::Confirmation, false);
    form.openfile(QString::fromStdString(path));
    EXPECT_EQ(doc.sheet.text(4, 3), "mine");
    // Qt keeps the placeholder "[*]" in the caption as the place of the changed mark. Removing it
    // leaves the bare document name.
    EXPECT_EQ(form.windowTitle().remove("[*]"), "Untitled");
    // value(0) gives an empty string when no question was recorded, so a missing dialog fails the
    // comparison instead of reading past the list.
    EXPECT_EQ(dialogs.texts(ui::DialogKind::Confirmation).value(0).toStdString(), TmainForm::kDiscardQuestion);

    dialogs.expect(ui::DialogKind::Confirmation, true);
    form.openfile(QString::fromStdString(path));
    EXPECT_EQ(doc.sheet.text(4, 3), "5");
    EXPECT_EQ(form.windowTitle().remove("[*]"), "a.dat");
    EXPECT_FALSE(doc.dirtyflag);
    // Undo after an open restores caption and path.
    form.MenuItemUndoClick();
    EXPECT_EQ(doc.sheet.text(4, 3), "mine");
    EXPECT_EQ(form.windowTitle().remove("[*]"), "Untitled");
}

// Two openings that fail at different points, one before there is anything to read and one in the
// middle of the contents. Both have to leave cells, caption and undo switch as they were.
TEST_F(Files, MissingAndMalformedFilesChangeNothing)
{
    TmainForm form;
    shell::Document& doc = form.document();
    doc.sheet.setText(4, 3, "mine");
    dialogs.expect(ui::DialogKind::Error);
    form.openfile(QString::fromStdString(dir.file("missing.dat")));
    EXPECT_EQ(dialogs.texts(ui::DialogKind::Error).value(0), "Could not open file: No such file or directory");

    const std::string bad = dir.file("bad.dat");
    // The first two lines are well formed and the error sits in the third: 80 is a number, "wide"
    // is not. A reader that filled the sheet while parsing would already have touched it by then.
    writeFile(bad, ":\t\n\t\t\tv\t\n<colwidths 80 wide >\n");
    dialogs.expect(ui::DialogKind::Error);
    form.openfile(QString::fromStdString(bad));
    // Index 1, since the records run on through the test and index 0 holds the message about the
    // missing file.
    EXPECT_EQ(dialogs.texts(ui::DialogKind::Error).value(1).toStdString(),
              "Error reading " + bad + ", line 3: 'wide' is not a valid integer value");
    EXPECT_EQ(doc.sheet.text(4, 3), "mine");
    EXPECT_EQ(form.windowTitle().remove("[*]"), "Untitled");
    EXPECT_TRUE(doc.doundo);
}

// Follows a text file from openfile through the import window into the sheet. Until OK is clicked,
// the main window must show no trace of the new file.
TEST_F(Files, UnknownFileWaitsInTheImportWindowAndImportFinishesTheOpening)
{
    TmainForm form;
    const std::string path = dir.file("plain.txt");
    // Three fields in each line. With names taken from both the first column and the first line,
    // "x" and "y" head columns 4 and 5, and r1 and r2 name rows 3 and 4, so the 4 ends up in
    // column 5, row 4.
    const std::string text = "id\tx\ty\nr1\t1\t2\nr2\t3\t4\n";
    writeFile(path, text);
    form.openfile(QString::fromStdString(path));
    TimportfileForm* window = importWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Import text file");
    EXPECT_EQ(window->windowModality(), Qt::WindowModal);
    // The caption and the cell still belong to the old document: openfile has returned, but the
    // opening is not finished.
    EXPECT_EQ(form.windowTitle().remove("[*]"), "Untitled");
    EXPECT_EQ(form.document().sheet.text(4, 3), "");
    EXPECT_TRUE(window->rownameRadio->isChecked());
    EXPECT_TRUE(window->columnnameRadio->isChecked());
    EXPECT_TRUE(window->tabRadio->isChecked());
    window->okButton->click();
    // The closed window is deleted through a deferred delete event, and no event loop runs here to
    // deliver it. Sending these events by hand destroys the window, after which the pointer in
    // window must not be used.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(importWindow(), nullptr);
    const shell::Document& doc = form.document();
    EXPECT_EQ(doc.sheet.text(4, shell::kNameRow), "x");
    EXPECT_EQ(doc.sheet.text(shell::kNameCol, 4), "r2");
    EXPECT_EQ(doc.sheet.text(5, 4), "4");
    // Freshly imported contents count as unchanged, although no native file holds them yet.
    EXPECT_FALSE(doc.dirtyflag);
    EXPECT_TRUE(doc.doundo);
    EXPECT_EQ(form.windowTitle().remove("[*]"), "plain.txt");

    // Save after a text import asks for a name; cancelled, the text file is untouched.
    dialogs.expect(ui::DialogKind::SaveFile, false);
    // runCommand returns true even though the dialog is cancelled, so its result says that the
    // command ran, not that a file was saved. The file's bytes are compared for that.
    EXPECT_TRUE(form.runCommand("MenuSave"));
    EXPECT_EQ(readFile(path), text);
}

// Clicks OK twice on the same import, once cancelled and once run to the end, so that the second
// run also shows the cancelled one left the window usable.
TEST_F(Files, ALongImportRunsBehindAProgressWindowAndCancelLeavesTheDocument)
{
    TmainForm form;
    const std::string path = dir.file("long.txt");
    std::string text;
    // Each line names its own number, so the last cell of the sheet can be checked against the
    // last line of the file. The size keeps the import busy long enough for the progress window to
    // appear.
    for (int k = 0; k < 400000; ++k)
        text += "r" + std::to_string(k) + "\t" + std::to_string(k) + "\t1.5\n";
    writeFile(path, text);
    form.openfile(QString::fromStdString(path));
    TimportfileForm* window = importWindow();
    ASSERT_NE(window, nullptr);
    // One entry for each line: the line break at the end of the file adds no empty line after it.
    ASSERT_EQ(window->slist.size(), 400000u);
    window->norowRadio->setChecked(true);
    window->nocolumnRadio->setChecked(true);
    const shell::Document& doc = form.document();
    // Revision and row count are taken before the first click. The row count would give away a
    // sheet enlarged for the 400000 lines and not put back.
    const std::uint64_t revision = doc.sheet.revision();
    const int rows = doc.sheet.rowCount();
    // Cancel as soon as the progress window shows: nothing changes, the import window stays.
    {
        // The block limits the cancelling to the first click. If the helper lived on, the second
        // import would be under it too.
        testutil::CancelProgress cancel;
        window->okButton->click();
        EXPECT_TRUE(cancel.clicked());
    }
    EXPECT_EQ(doc.sheet.revision(), revision);
    EXPECT_EQ(doc.sheet.rowCount(), rows);
    EXPECT_EQ(doc.sheet.text(4, 3), "");
    // The same pointer as before, so the window stayed open and was not replaced by a new one.
    EXPECT_EQ(importWindow(), window);
    // Run to the end, the import fills the sheet.
    window->okButton->click();
    EXPECT_EQ(doc.sheet.text(4, 3), "r0");
    EXPECT_EQ(doc.sheet.text(5, 400002), "399999");
    EXPECT_FALSE(doc.dirtyflag);
}

// Covers two ways out of a waiting import: another file taking its place, and Cancel, first on an
// empty document and then on a changed one.
TEST_F(Files, CancellingTheImportLeavesCellsAndCaptionAndAReopeningReusesTheWindow)
{
    TmainForm form;
    shell::Document& doc = form.document();
    const std::string a = dir.file("a.txt"), b = dir.file("b.csv");
    writeFile(a, "1\n");
    writeFile(b, "x,y\n");
    form.openfile(QString::fromStdString(a));
    TimportfileForm* window = importWindow();
    ASSERT_NE(window, nullptr);
    window->commaRadio->setChecked(true);
    // The second opening finds the window of the first still waiting. It hands that window the new
    // file name and lines instead of opening another one beside it.
    form.openfile(QString::fromStdString(b)); // nothing changed yet: no question
    EXPECT_TRUE(dialogs.records().empty());
    EXPECT_EQ(importWindow(), window);
    EXPECT_EQ(window->filename.toStdString(), b);
    // One line, from b.csv: the lines of the first file are replaced, not added to.
    ASSERT_EQ(window->slist.size(), 1u);
    window->cancelButton->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(importWindow(), nullptr);
    EXPECT_EQ(form.windowTitle().remove("[*]"), "Untitled");

    // With data in the sheet: Cancel keeps every cell, the caption and the changed mark.
    doc.sheet.setText(4, 3, "mine");
    doc.undosave(false);
    // Remembered to show that a cancelled import moves nothing in the undo list.
    const int undopt = doc.undopt();
    // Yes to discarding the changes only lets the import window open. The old contents are given
    // up when the import is carried out, so Cancel after this Yes still keeps them.
    dialogs.expect(ui::DialogKind::Confirmation, true);
    form.openfile(QString::fromStdString(a));
    ASSERT_NE(importWindow(), nullptr);
    importWindow()->cancelButton->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(doc.sheet.text(4, 3), "mine");
    EXPECT_EQ(form.windowTitle().remove("[*]"), "Untitled");
    EXPECT_TRUE(doc.dirtyflag);
    EXPECT_EQ(doc.undopt(), undopt);
    EXPECT_TRUE(doc.doundo);
}

// The import window works on the bytes it is given, no file behind them and
// no main window: Import hands its lines and the choices to its caller, and
// the window closes only once the caller has imported.
TEST_F(Files, TheImportWindowHandsItsLinesAndChoicesToItsCaller)
{
    // A plain widget stands in for the main window. It is declared before the form that it owns,
    // and no document is involved.
    QWidget owner;
    TimportfileForm* window = ui::showform<TimportfileForm>(&owner);
    std::vector<std::string> lines;
    std::vector<TextImportChoices> calls;
    // The callback returns this variable, captured by reference, so the test can switch between a
    // refused and a finished import without calling execute again.
    bool imported = false;
    // The text ends one line with CR LF and the other with LF alone. The byte E9 followed by a
    // blank is not valid UTF-8, so the text has to be read as Windows-1252, where it is an e with
    // acute accent.
    window->execute("nowhere/x.txt", "a b\r\n\xE9  2\n",
                    [&](std::span<const std::string_view> given, const TextImportChoices& choices) {
                        // The lines arrive as views, so they are copied into strings that the test
                        // can still compare after the call.
                        lines.assign(given.begin(), given.end());
                        calls.push_back(choices);
                        return imported;
                    });
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->filename, "nowhere/x.txt");
    window->norowRadio->setChecked(true);
    window->columntypeRadio->setChecked(true);
    window->whitespaceRadio->setChecked(true);
    window->okButton->click();
    ASSERT_EQ(calls.size(), 1u);
    // Both blanks of the second line are still there: the window hands over whole lines together
    // with the separator, and splitting is left to the caller.
    EXPECT_EQ(lines, (std::vector<std::string>{"a b", "\u00e9  2"})); // Windows-1252 decoded
    // Without row names the fields start at the first data column, and with column types the lines
    // start at the type row.
    EXPECT_EQ(calls[0].layout.startCol, shell::kFirstDataCol);
    EXPECT_EQ(calls[0].layout.startRow, shell::kTypeRow);
    EXPECT_EQ(calls[0].separator, shell::FieldSeparator::Whitespace);
    // Not imported (refused or cancelled): the window stays for another try.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The deferred deletes have been sent just before, so a window that had been closed would be
    // gone by now.
    ASSERT_EQ(importWindow(), window);
    EXPECT_TRUE(window->isVisible());

    imported = true;
    window->commaRadio->setChecked(true);
    window->rowcolorRadio->setChecked(true);
    // The separator is checked before the callback runs. Without this Yes the second call would
    // not be made.
    dialogs.expect(ui::DialogKind::Confirmation, true); // no line holds a comma
    window->okButton->click();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].layout.startCol, shell::kColorCol);
    EXPECT_EQ(calls[1].separator, shell::FieldSeparator::Comma);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(importWindow(), nullptr);
}

// A comma-separated file comes to the import with Comma chosen; a separator
// under which every line is one field is asked about before the import.
TEST_F(Files, TheImportPreselectsTheSeparatorOfTheLinesAndAsksWhenEachLineIsOneField)
{
    TmainForm form;
    // Every line has three fields at the commas and one at the tabs.
    TimportfileForm* window = openInImportWindow(form, "counts.csv", "site,a,b\ns1,1,4\ns2,3,5\n");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->commaRadio->isChecked());
    const shell::Document& doc = form.document();
    // A copy of the row name as the new document has it. The comparison below then does not assume
    // that the name cell of an empty sheet is blank.
    const std::string rowName(doc.sheet.text(shell::kNameCol, 3));
    // Tab keeps each line whole: asked, and No leaves the window open and the sheet as it was.
    window->tabRadio->setChecked(true);
    dialogs.expect(ui::DialogKind::Confirmation, false);
    window->okButton->click();
    EXPECT_EQ(dialogs.texts(ui::DialogKind::Confirmation).value(0),
              "Every line of the file is a single field with the separator Tab.\nImport it anyway?");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(importWindow(), window);
    // "s1" would stand here if the import had gone ahead in spite of the No.
    EXPECT_EQ(doc.sheet.text(shell::kNameCol, 3), rowName);
    EXPECT_EQ(doc.sheet.text(4, 3), "");
    // The separator preselected imports without a question.
    window->commaRadio->setChecked(true);
    window->okButton->click();
    // The header line goes to the name row, s1 to row 3 and s2 to row 4. In "s2,3,5" the first
    // field is the row name, so the 5 belongs to column 5.
    EXPECT_EQ(doc.sheet.text(shell::kNameCol, 4), "s2");
    EXPECT_EQ(doc.sheet.text(4, shell::kNameRow), "a");
    EXPECT_EQ(doc.sheet.text(5, 4), "5");
    // Still the one question asked for Tab: the click with Comma added none.
    EXPECT_EQ(dialogs.texts(ui::DialogKind::Confirmation).size(), 1);
}

// A table separated by semicolons with decimal commas splits at its commas
// into lines of unequal fields: Import says so and names the semicolon, and
// No leaves the sheet as it was.
TEST_F(Files, ImportAsksWhenTheLinesSplitIntoUnequalFieldsAndNamesTheSemicolon)
{
    TmainForm form;
    TimportfileForm* window =
        openInImportWindow(form, "excel.csv", "\xEF\xBB\xBFname;x;y\r\nr1;1,5;2,25\r\nr2;3;4,5\r\nr3;0,5;6\r\n");
    ASSERT_NE(window, nullptr);
    // Comma is preselected although it splits the lines badly, so the warning at OK is what keeps
    // the numbers from being torn apart.
    EXPECT_TRUE(window->commaRadio->isChecked());
    const shell::Document& doc = form.document();
    dialogs.expect(ui::DialogKind::Confirmation, false);
    window->okButton->click();
    EXPECT_EQ(dialogs.texts(ui::DialogKind::Confirmation).value(0).toStdString(),
              "Line 1 has 1 field with the separator Comma, where line 2 has 3: the lines do not agree on their "
              "number of fields, so their cells would not stand in columns.\nSemicolons split every line into 3 "
              "fields, but the import does not take the semicolon as a separator: replace the semicolons by tabs, "
              "or save the table with tabs between its fields, and open the file again.\nImport it anyway?");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(importWindow(), window);
    EXPECT_EQ(doc.sheet.text(4, 3), "");
    // With Tab each line is one field: the question says so, and names the semicolon too.
    window->tabRadio->setChecked(true);
    // Yes this time, to see what an import against the advice puts into the sheet.
    dialogs.expect(ui::DialogKind::Confirmation, true);
    window->okButton->click();
    EXPECT_EQ(dialogs.texts(ui::DialogKind::Confirmation).value(1).toStdString(),
              "Every line of the file is a single field with the separator Tab.\nSemicolons split every line into 3 "
              "fields, more than the separator Tab does, but the import does not take the semicolon as a separator: "
              "replace the semicolons by tabs, or save the table with tabs between its fields, and open the file "
              "again.\nImport it anyway?");
    EXPECT_EQ(doc.sheet.text(shell::kNameCol, 3), "r1;1,5;2,25");
}

// A two-column table with semicolons and decimal commas: Comma makes two
// fields of every line but the first, which would pass as names over row
// names. Import asks and names the number the comma splits.
TEST_F(Files, ImportAsksAboutATwoColumnSemicolonTable)
{
    TmainForm form;
    // At commas the lines have 1, 2, 2 and 2 fields. A header one field shorter than its rows is
    // also what a table with an unnamed row name column looks like, so the field counts alone
    // would raise no question here.
    TimportfileForm* window = openInImportWindow(form, "pairs.csv", "name;x\r\na;1,5\r\nb;2,25\r\nc;3,75\r\n");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->commaRadio->isChecked());
    dialogs.expect(ui::DialogKind::Confirmation, false);
    window->okButton->click();
    EXPECT_EQ(dialogs.texts(ui::DialogKind::Confirmation).value(0).toStdString(),
              "Semicolons split every line into 2 fields, and the separator Comma splits the number \"1,5\" of line 2 "
              "at its decimal comma, but the import does not take the semicolon as a separator: replace the "
              "semicolons by tabs, or save the table with tabs between its fields, and open the file again.\n"
              "Import it anyway?");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(importWindow(), window);
    EXPECT_EQ(form.document().sheet.text(shell::kFirstDataCol, shell::kFirstDataRow), "");
}

// R's write.table(sep = "\t"): quoted texts, an unnamed row-name column and a
// missing last value as a final TAB. Tab is preselected and Import reads it
// without a question.
TEST_F(Files, AQuotedTabSeparatedFileImportsWithTabPreselected)
{
    TmainForm form;
    TimportfileForm* window =
        openInImportWindow(form, "quoted.tsv",
                           "\"species\"\t\"status\"\t\"length\"\n\"spec one\"\t\"Homo sapiens\"\t\"ok\"\t1.5\n"
                           "\"s2\"\t\"g\"\t\"\"\t\n");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->tabRadio->isChecked());
    window->okButton->click();
    // No dialog of any kind was recorded, neither a question nor an error.
    EXPECT_TRUE(dialogs.records().empty());
    const shell::Sheet& s = form.document().sheet;
    // The header has three fields and the rows have four. Its first name therefore belongs over
    // the second field of each row, in the first data column, and not over the row names.
    EXPECT_EQ(s.text(shell::kFirstDataCol, shell::kNameRow), "species");
    EXPECT_EQ(s.text(shell::kNameCol, shell::kFirstDataRow), "spec one");
    EXPECT_EQ(s.text(shell::kFirstDataCol, shell::kFirstDataRow), "Homo sapiens");
    EXPECT_EQ(s.text(shell::kFirstDataCol + 2, shell::kFirstDataRow), "1.5");
    // The quoted empty text becomes an empty cell, without its quotation marks.
    EXPECT_EQ(s.text(shell::kFirstDataCol + 1, shell::kFirstDataRow + 1), "");
}

// Saves one document as a native file, saves it again in place and then exports it as text,
// watching after each step whether it still counts as changed.
TEST_F(Files, SaveAsWritesTheChosenTypeAndOnlyTheNativeFileCountsAsSaved)
{
    TmainForm form;
    shell::Document& doc = form.document();
    doc.sheet.setText(4, 3, "7");
    doc.undosave(false);
    ui::DialogAnswer answer;
    answer.kind = ui::DialogKind::SaveFile;
    answer.value = QString::fromStdString(dir.file("result.txt"));
    // The index counts the file types from 1, and 1 is the native type. The type decides the
    // extension: the name typed ends in .txt, but the file written is result.dat.
    answer.filterIndex = 1;
    dialogs.expect(answer);
    EXPECT_TRUE(form.runCommand("MenuSaveAs"));
    EXPECT_TRUE(fs::exists(dir.file("result.dat")));
    EXPECT_FALSE(fs::exists(dir.file("result.txt")));
    EXPECT_EQ(form.windowTitle().remove("[*]"), "result.dat");
    EXPECT_FALSE(doc.dirtyflag);
    EXPECT_TRUE(doc.nativefile);
    // For a file dialog the recorded text holds the list of types, with the native one first.
    EXPECT_TRUE(dialogs.records().back().text.startsWith("ORVO (*.dat)"));

    // Save now writes the native file in place.
    doc.sheet.setText(4, 3, "8");
    doc.undosave(false);
    EXPECT_TRUE(form.runCommand("MenuSave"));
    EXPECT_FALSE(doc.dirtyflag);
    // Cells are separated by tabs, so searching with a tab on both sides finds a whole cell and
    // not a digit inside another value.
    EXPECT_NE(readFile(dir.file("result.dat")).find("\t8\t"), std::string::npos);

    // An export leaves the document changed, and the close query still asks.
    doc.sheet.setText(4, 3, "9");
    doc.undosave(false);
    answer.value = QString::fromStdString(dir.file("table"));
    answer.filterIndex = 2;
    dialogs.expect(answer);
    EXPECT_TRUE(form.runCommand("MenuSaveAs"));
    EXPECT_TRUE(fs::exists(dir.file("table.txt")));
    EXPECT_TRUE(doc.dirtyflag);
    // After the export the document no longer counts as a native file.
    EXPECT_FALSE(doc.nativefile);
    dialogs.expect(ui::DialogKind::Confirmation, false);
    // False means that the window must not close: the user answered No to losing the changes.
    EXPECT_FALSE(form.FormCloseQuery());
}

// New clears the sheet and the name but keeps the landmark links and the decimals, which are set
// to values other than empty here so that a reset would show.
TEST_F(Files, NewAsksWhenChangedAndLeavesTheDocumentsOtherParts)
{
    TmainForm form;
    shell::Document& doc = form.document();
    doc.sheet.setText(4, 3, "1");
    doc.landmarkpolygons = {{1, 2}};
    doc.decimals = 2;
    doc.undosave(false);
    dialogs.expect(ui::DialogKind::Confirmation, false);
    EXPECT_TRUE(form.runCommand("MenuNew"));
    // After No the command has still run and returned true, but the cell is untouched.
    EXPECT_EQ(doc.sheet.text(4, 3), "1");
    dialogs.expect(ui::DialogKind::Confirmation, true);
    EXPECT_TRUE(form.runCommand("MenuNew"));
    EXPECT_EQ(doc.sheet.text(4, 3), "");
    EXPECT_EQ(form.windowTitle().remove("[*]"), "Untitled");
    EXPECT_EQ(doc.PathName, "Untitled");
    EXPECT_FALSE(doc.dirtyflag);
    EXPECT_FALSE(form.isWindowModified());
    EXPECT_EQ(doc.landmarkpolygons.size(), 1u);
    EXPECT_EQ(doc.decimals, 2);
}

// The links are kept outside the cells, so this follows them separately through the changed mark,
// the close query, the saved file and reading it back.
TEST_F(Files, EditedLandmarkLinksCountAsAChangeAndSurviveSavingAndReopening)
{
    TmainForm form;
    shell::Document& doc = form.document();
    doc.sheet.setText(4, 3, "1");
    doc.undosave(false);
    ui::DialogAnswer save;
    save.kind = ui::DialogKind::SaveFile;
    save.value = QString::fromStdString(dir.file("links.dat"));
    dialogs.expect(save);
    EXPECT_TRUE(form.runCommand("MenuSaveAs"));
    ASSERT_FALSE(doc.dirtyflag);
    // The same list changes nothing; another one asks before quitting.
    form.setlandmarkpolygons({});
    EXPECT_FALSE(doc.dirtyflag);
    // Two lists of different length, the second not in ascending order, so that a sorted or
    // shortened copy would fail the comparison at the end.
    const std::vector<std::vector<int>> links = {{1, 2}, {3, 1, 2}};
    form.setlandmarkpolygons(links);
    EXPECT_TRUE(doc.dirtyflag);
    EXPECT_TRUE(form.isWindowModified());
    dialogs.expect(ui::DialogKind::Confirmation, false);
    EXPECT_FALSE(form.FormCloseQuery());
    EXPECT_TRUE(form.runCommand("MenuSave"));
    EXPECT_FALSE(doc.dirtyflag);
    // Each list is written as one polygon tag with its numbers in the given order and a blank
    // before the closing bracket.
    EXPECT_NE(readFile(dir.file("links.dat")).find("<polygon 3 1 2 >"), std::string::npos);

    // A new document keeps the links; reading the file brings its own.
    doc.landmarkpolygons.clear();
    ui::DialogAnswer open;
    open.kind = ui::DialogKind::OpenFile;
    open.value = save.value;
    // The links were cleared directly in the document, not through setlandmarkpolygons, so the
    // changed mark stays off. Open therefore goes straight to its file dialog, the one answer
    // queued.
    dialogs.expect(open);
    EXPECT_TRUE(form.runCommand("MenuOpen"));
    EXPECT_EQ(form.landmarkpolygons(), links);
}

// Counts the recorded dialogs after each command, since both their number and their order matter
// here.
TEST_F(Files, NewThenOpenAsksNothingAndAChangedDocumentIsAskedAboutBeforeTheFileDialog)
{
    TmainForm form;
    shell::Document& doc = form.document();
    const std::string path = dir.file("a.dat");
    writeFile(path, ":\t\n\t\t\tv\t\nBlack\tDot\tr\t5\t\n");
    EXPECT_TRUE(form.runCommand("MenuNew"));
    ui::DialogAnswer open;
    open.kind = ui::DialogKind::OpenFile;
    open.value = QString::fromStdString(path);
    dialogs.expect(open);
    EXPECT_TRUE(form.runCommand("MenuOpen"));
    // One record after two commands: New on an untouched document asked nothing, and Open showed
    // its file dialog alone.
    ASSERT_EQ(dialogs.records().size(), 1u);
    EXPECT_EQ(dialogs.records()[0].kind, ui::DialogKind::OpenFile);
    EXPECT_EQ(doc.sheet.text(4, 3), "5");

    // Changed: the question first, once; No opens no file dialog.
    doc.sheet.setText(4, 3, "mine");
    doc.undosave(false);
    // The edit reaches the window's changed mark through the event queue, so the events are
    // processed before the mark is read.
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.isWindowModified());
    EXPECT_EQ(form.windowTitle(), "a.dat[*]");
    dialogs.expect(ui::DialogKind::Confirmation, false);
    EXPECT_TRUE(form.runCommand("MenuOpen"));
    ASSERT_EQ(dialogs.records().size(), 2u);
    EXPECT_EQ(dialogs.records()[1].kind, ui::DialogKind::Confirmation);
    dialogs.expect(ui::DialogKind::Confirmation, true);
    // Queued after the Yes, in the order in which Open shows its dialogs: first the question, then
    // the choice of file.
    dialogs.expect(open);
    EXPECT_TRUE(form.runCommand("MenuOpen"));
    ASSERT_EQ(dialogs.records().size(), 4u);
    EXPECT_EQ(dialogs.records()[2].kind, ui::DialogKind::Confirmation);
    EXPECT_EQ(dialogs.records()[3].kind, ui::DialogKind::OpenFile);
    EXPECT_EQ(doc.sheet.text(4, 3), "5");
}

// One file names six images: a good one, a directory, a pipe, a missing file, an oversized file
// and a file that is no picture. Only the first may load, and the others must not stop the
// opening.
TEST_F(Files, ImageSymbolsLoadOnlyFromRegularFilesWithinTheLimit)
{
    const std::string png = dir.file("sym.png");
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString(png)));
    const std::string fifo = dir.file("pipe");
    // Opening a pipe for reading normally waits until someone writes to it. Nobody does here, so a
    // loader that simply opened the path would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string huge = dir.file("huge.png");
    writeFile(huge, "x");
    // 65 << 20 bytes are 65 MiB, set as the file's length without writing that much data.
    fs::resize_file(huge, 65 << 20); // sparse
    const std::string broken = dir.file("broken.png");
    writeFile(broken, "not a picture");
    const std::string path = dir.file("images.dat");
    writeFile(path, ":\t\n<image 1>" + png + "\n<image 2>" + dir.path.string() + "\n<image 3>" + fifo + "\n<image 4>" +
                        dir.file("missing.png") + "\n<image 5>" + huge + "\n<image 6>" + broken + "\n");
    TmainForm form;
    form.openfile(QString::fromStdString(path));
    const shell::Document& doc = form.document();
    EXPECT_EQ(doc.symbitmapnames[1], png);
    EXPECT_EQ(form.symbitmaps[1].size(), QSize(4, 4));
    // Both lists are indexed by the number in the image tag. A refused image leaves its name empty
    // as well as its picture, and the number streamed into the check tells which one failed.
    for (int k = 2; k <= 6; ++k) {
        EXPECT_EQ(doc.symbitmapnames[static_cast<std::size_t>(k)], "") << k;
        EXPECT_TRUE(form.symbitmaps[static_cast<std::size_t>(k)].isNull()) << k;
    }
    EXPECT_EQ(form.decimalCombo->currentIndex(), 0);
}

// Checks how the radio buttons turn into the column and row where the import starts, on a dialog
// made without a main window.
TEST_F(Files, ImportSettingsDialogAndItsChoices)
{
    TimportsettingsForm settings;
    EXPECT_EQ(settings.windowTitle(), "Import settings");
    EXPECT_TRUE(settings.isModal());
    EXPECT_EQ(settings.okButton->text(), "OK");
    // The defaults take row names and column names from the file, so the fields start in column 3
    // and the lines in row 2.
    EXPECT_EQ(settings.layout().startCol, 3);
    EXPECT_EQ(settings.layout().startRow, 2);
    // Checking a button unchecks the others of its group. Row colours move the start to column 1,
    // and a file without column headings starts at row 3, the first data row.
    settings.rowcolorRadio->setChecked(true);
    settings.nocolumnRadio->setChecked(true);
    EXPECT_EQ(settings.layout().startCol, 1);
    EXPECT_EQ(settings.layout().startRow, 3);
    // The opposite pair: no row headings start at column 4, the first data column, and column
    // types at row 1.
    settings.norowRadio->setChecked(true);
    settings.columntypeRadio->setChecked(true);
    EXPECT_EQ(settings.layout().startCol, 4);
    EXPECT_EQ(settings.layout().startRow, 1);
}

// Moves through undo and redo across two files and saves at each stop. The bytes of a.dat are
// compared again and again, because Save must follow the caption and not the file opened last.
TEST_F(Files, SaveAfterUndoWritesOnlyTheFileTheCaptionNames)
{
    TmainForm form;
    shell::Document& doc = form.document();
    const std::string a = dir.file("a.dat"), b = dir.file("b.dat");
    writeFile(a, ":\t\n\t\t\tv\t\nBlack\tDot\tr\tA\t\n");
    const std::string aBytes = readFile(a);
    form.openfile(QString::fromStdString(a));
    ui::DialogAnswer answer;
    answer.kind = ui::DialogKind::SaveFile;
    answer.value = QString::fromStdString(b);
    answer.filterIndex = 1;
    dialogs.expect(answer);
    ASSERT_TRUE(form.runCommand("MenuSaveAs"));
    // Edit, Undo, Save: b.dat gets the undone contents, a.dat stays.
    doc.sheet.setText(4, 3, "edited");
    // Records the edit of a single cell, where undosave records without naming one. Undo then
    // takes back just this edit.
    doc.undosavecell(4, 3);
    form.MenuItemUndoClick();
    EXPECT_EQ(form.windowTitle().remove("[*]"), "b.dat");
    ASSERT_TRUE(form.runCommand("MenuSave"));
    EXPECT_EQ(readFile(a), aBytes);
    // The undone contents are written to b.dat, the name given by Save as, although the value came
    // from a.dat.
    EXPECT_NE(readFile(b).find("\tA\t"), std::string::npos);
    form.MenuItemRedoClick();
    ASSERT_TRUE(form.runCommand("MenuSave"));
    EXPECT_EQ(readFile(a), aBytes);
    EXPECT_NE(readFile(b).find("\tedited\t"), std::string::npos);

    // Open a.dat again and undo back to b.dat's contents: Save writes b.dat, never a.dat.
    form.openfile(QString::fromStdString(a));
    EXPECT_EQ(form.windowTitle().remove("[*]"), "a.dat");
    form.MenuItemUndoClick();
    EXPECT_EQ(doc.sheet.text(4, 3), "edited");
    EXPECT_EQ(form.windowTitle().remove("[*]"), "b.dat");
    doc.sheet.setText(4, 3, "later");
    doc.undosavecell(4, 3);
    // This save follows an edit made after the undo, so the new step has to carry the name b.dat
    // that the undo brought back.
    ASSERT_TRUE(form.runCommand("MenuSave"));
    EXPECT_EQ(readFile(a), aBytes);
    EXPECT_NE(readFile(b).find("\tlater\t"), std::string::npos);

    // Contents from before a later opening of the same file are untitled: Save asks.
    form.openfile(QString::fromStdString(b));
    // Taken after the reopening, as the state that the rest of the test must not alter.
    const std::string bBytes = readFile(b);
    doc.sheet.setText(4, 3, "unsaved");
    doc.undosavecell(4, 3);
    dialogs.expect(ui::DialogKind::Confirmation, true);
    form.openfile(QString::fromStdString(b));
    form.MenuItemUndoClick();
    EXPECT_EQ(doc.sheet.text(4, 3), "unsaved");
    EXPECT_EQ(form.windowTitle().remove("[*]"), "Untitled");
    // The save is cancelled. Had the undo brought back the caption b.dat, Save would have
    // overwritten the file without asking.
    dialogs.expect(ui::DialogKind::SaveFile, false);
    ASSERT_TRUE(form.runCommand("MenuSave"));
    EXPECT_EQ(dialogs.records().back().kind, ui::DialogKind::SaveFile);
    EXPECT_EQ(readFile(b), bBytes);

    EXPECT_EQ(readFile(a), aBytes);
}

TEST_F(Files, NewThenUndoBringsTheContentsBackUnderTheirOwnName)
{
    TmainForm form;
    shell::Document& doc = form.document();
    const std::string a = dir.file("a.dat");
    writeFile(a, ":\t\n\t\t\tv\t\nBlack\tDot\tr\tA\t\n");
    const std::string aBytes = readFile(a);
    form.openfile(QString::fromStdString(a));
    ASSERT_TRUE(form.runCommand("MenuNew"));
    form.MenuItemUndoClick();
    EXPECT_EQ(form.windowTitle().remove("[*]"), "a.dat");
    EXPECT_EQ(doc.sheet.text(4, 3), "A");
    form.MenuItemRedoClick();
    EXPECT_EQ(form.windowTitle().remove("[*]"), "Untitled");
    doc.sheet.setText(4, 3, "new");
    doc.undosavecell(4, 3);
    // After the redo the document is untitled again, so Save must ask for a name and may not fall
    // back on a.dat.
    dialogs.expect(ui::DialogKind::SaveFile, false);
    ASSERT_TRUE(form.runCommand("MenuSave"));
    EXPECT_EQ(readFile(a), aBytes);
}

TEST_F(Files, SavingOverAReadOnlyFileIsRefusedAndKeepsIt)
{
    TmainForm form;
    shell::Document& doc = form.document();
    const std::string path = dir.file("ro.dat");
    writeFile(path, ":\t\n\t\t\tv\t\nBlack\tDot\tr\told\t\n");
    form.openfile(QString::fromStdString(path));
    const std::string before = readFile(path);
    ::chmod(path.c_str(), 0444);
    doc.sheet.setText(4, 3, "new");
    doc.undosavecell(4, 3);
    // Messages are collected in the sink while the scope lives, so the text of the failed save can
    // be compared below.
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    // True again, although the write is refused: the failure is reported through the message and
    // the changed mark, not through the result of the command.
    ASSERT_TRUE(form.runCommand("MenuSave"));
    ::chmod(path.c_str(), 0644);
    EXPECT_EQ(readFile(path), before);
    // The edit is still unsaved, so the document must go on counting as changed.
    EXPECT_TRUE(doc.dirtyflag);
    EXPECT_EQ(sink.texts(), std::vector<std::string>{"Could not write " + path + ": Permission denied"});
}

// Tabs separate cells and line breaks separate rows in the files written, so such characters
// inside a cell have to be replaced when it is saved.
TEST_F(Files, TabsAndLineBreaksInCellsAreCountedInOneWarning)
{
    TmainForm form;
    shell::Document& doc = form.document();
    doc.sheet.setText(4, 3, "a\tb");
    doc.sheet.setText(5, 3, "two\nlines");
    doc.sheet.setText(6, 3, "plain");
    doc.undosave(false);
    base::RecordingSink sink;
    base::ScopedMessageSink scope(sink);
    // The type number doubles as the number of warnings expected so far: one after the native
    // save, two after the text save.
    for (const int filter : {1, 2}) { // native and text
        ui::DialogAnswer answer;
        answer.kind = ui::DialogKind::SaveFile;
        answer.value = QString::fromStdString(dir.file("cells" + std::to_string(filter)));
        answer.filterIndex = filter;
        dialogs.expect(answer);
        ASSERT_TRUE(form.runCommand("MenuSaveAs"));
        EXPECT_EQ(sink.texts().size(), static_cast<std::size_t>(filter));
        // The second save reports two cells again, so the first one replaced the characters in its
        // file and left the cells in the sheet as they were.
        EXPECT_EQ(sink.texts().back(), "Tabs and line breaks in 2 cells were saved as blanks");
    }
    // Columns 4 to 6 side by side: one blank for the tab inside the first cell and one for the
    // line break inside the second, with real tabs between the cells.
    EXPECT_NE(readFile(dir.file("cells1.dat")).find("a b\ttwo lines\tplain"), std::string::npos);
}

// The changed mark follows whether the sheet differs from its file: undo and
// redo across an Open and a Save, through the main window's commands.
TEST_F(Files, UndoAndRedoMarkTheSheetChangedWhereItDiffersFromItsFile)
{
    TmainForm form;
    const std::string a = dir.file("A.dat");
    const std::string c = dir.file("C.dat");
    writeFile(a, ":\t\n\t\t\tv\t\nBlack\tDot\tr\t5\t\n");
    writeFile(c, ":\t\n\t\t\tv\t\nBlack\tDot\tr\t7\t\n");
    shell::Document& doc = form.document();
    // Shows the caption as the user sees it, with the placeholder turned into a star when the
    // window is marked and dropped when it is not.
    const auto caption = [&] { return form.windowTitle().replace("[*]", form.isWindowModified() ? "*" : ""); };
    // Runs a command and returns caption and cell together, so each step below checks the name,
    // the mark and the contents at once. No events are processed in between: the command itself
    // must have updated the mark.
    const auto command = [&](const char* component) {
        EXPECT_TRUE(form.runCommand(component)) << component;
        return std::make_pair(caption(), std::string(doc.sheet.text(4, 3)));
    };
    using State = std::pair<QString, std::string>;
    form.openfile(QString::fromStdString(a));
    QCoreApplication::processEvents();
    EXPECT_EQ(caption(), "A.dat");
    // A finished cell edit, as the sheet records it.
    doc.sheet.setText(4, 3, "6");
    doc.undosavecell(4, 3);
    QCoreApplication::processEvents();
    EXPECT_EQ(caption(), "A.dat*");
    dialogs.expect(ui::DialogKind::Confirmation, true); // discard the edit
    form.openfile(QString::fromStdString(c));
    QCoreApplication::processEvents(); // the sheet's change reaches the mark
    EXPECT_EQ(caption(), "C.dat");

    // This undo crosses the opening of C.dat and returns to the edited A.dat. The edit had been
    // discarded but never saved, so the mark must come back with it.
    EXPECT_EQ(command("MenuItemUndo"), State("A.dat*", "6"));
    EXPECT_TRUE(doc.dirtyflag);                              // closing asks
    EXPECT_EQ(command("MenuItemUndo"), State("A.dat", "5")); // as in the file
    EXPECT_FALSE(doc.dirtyflag);
    EXPECT_EQ(command("MenuItemRedo"), State("A.dat*", "6"));
    // The first redo repeats the edit, the second the opening of C.dat.
    EXPECT_EQ(command("MenuItemRedo"), State("C.dat", "7"));
    EXPECT_EQ(command("MenuItemUndo"), State("A.dat*", "6"));

    // Saved: the file now holds the edit.
    EXPECT_EQ(command("MenuSave"), State("A.dat", "6"));
    EXPECT_NE(readFile(a).find("\t6\t"), std::string::npos);
    // Saving moved the point of comparison: 5 was unmarked while the file held 5, and is marked
    // now that it holds 6. The redo returns to 6 and clears the mark.
    EXPECT_EQ(command("MenuItemUndo"), State("A.dat*", "5"));
    EXPECT_EQ(command("MenuItemRedo"), State("A.dat", "6"));
}

// Save as asks about the files it will write, by the names they get (the
// type's extension, each file of a RASC set), in one question before any is
// written; No goes back to the file dialog. A name typed that is not written
// is not asked about.
TEST_F(Files, SaveAsAsksAboutEveryFileItWillReplaceByItsRealName)
{
    TmainForm form;
    shell::Document& doc = form.document();
    // Two events in one well: data every type writes, RASC included.
    doc.sheet.setText(4, 2, "E1");
    doc.sheet.setText(5, 2, "E2");
    doc.sheet.setText(3, 3, "W1");
    doc.sheet.setText(4, 3, "10");
    doc.sheet.setText(5, 3, "20");
    doc.undosave(false);
    // Only queues the answer of the file dialog. The save itself happens when MenuSaveAs runs, so
    // further answers can be queued in between.
    const auto saveAs = [&](const std::string& name, int filter) {
        ui::DialogAnswer answer;
        answer.kind = ui::DialogKind::SaveFile;
        answer.value = QString::fromStdString(dir.file(name));
        answer.filterIndex = filter;
        dialogs.expect(answer);
    };
    // The latest question asked. There must have been one, since last() needs a list that is not
    // empty.
    const auto lastQuestion = [&] { return dialogs.texts(ui::DialogKind::Confirmation).last().toStdString(); };
    constexpr int kNative = 1, kText = 2, kRasc = 9;

    // RASC typed "survey" would turn the native survey.dat into RASC order data.
    saveAs("survey.dat", kNative);
    ASSERT_TRUE(form.runCommand("MenuSaveAs"));
    const std::string native = readFile(dir.file("survey.dat"));
    saveAs("survey", kRasc);
    dialogs.expect(ui::DialogKind::Confirmation, false);
    // Queued last, to cancel the file dialog that comes back after the No. The command ends there.
    dialogs.expect(ui::DialogKind::SaveFile, false); // back in the file dialog
    ASSERT_TRUE(form.runCommand("MenuSaveAs"));
    EXPECT_EQ(lastQuestion(), "survey.dat already exists.\nDo you want to replace it?");
    EXPECT_EQ(readFile(dir.file("survey.dat")), native);
    // The question comes before the first file is written, so the No leaves no part of the set
    // behind.
    EXPECT_FALSE(fs::exists(dir.file("survey.dic")));
    EXPECT_FALSE(fs::exists(dir.file("survey.dep")));

    // All three there: one question names them; Yes writes the set.
    writeFile(dir.file("survey.dic"), "old");
    writeFile(dir.file("survey.dep"), "old");
    // The extension typed is dropped and each file of the set gets its own: .dic, .dat and .dep.
    saveAs("survey.dic", kRasc);
    dialogs.expect(ui::DialogKind::Confirmation, true);
    ASSERT_TRUE(form.runCommand("MenuSaveAs"));
    EXPECT_EQ(lastQuestion(), "survey.dic, survey.dat and survey.dep already exist.\nDo you want to replace them?");
    EXPECT_NE(readFile(dir.file("survey.dat")), native);
    EXPECT_NE(readFile(dir.file("survey.dic")), "old");
    EXPECT_NE(readFile(dir.file("survey.dep")), "old");

    // Text typed "notes.csv" writes notes.txt: the csv file is neither asked
    // about nor touched.
    writeFile(dir.file("notes.csv"), "kept");
    // The count so far, so that the next save can be shown to have asked nothing new.
    const qsizetype questions = dialogs.texts(ui::DialogKind::Confirmation).size();
    saveAs("notes.csv", kText);
    ASSERT_TRUE(form.runCommand("MenuSaveAs"));
    EXPECT_EQ(dialogs.texts(ui::DialogKind::Confirmation).size(), questions);
    EXPECT_EQ(readFile(dir.file("notes.csv")), "kept");
    EXPECT_FALSE(readFile(dir.file("notes.txt")).empty());
    // Text typed "notes" replaces notes.txt: asked about, and No keeps it.
    writeFile(dir.file("notes.txt"), "mine");
    // Without an extension typed, the text type adds .txt, and the question has to name the file
    // after that is done.
    saveAs("notes", kText);
    dialogs.expect(ui::DialogKind::Confirmation, false);
    dialogs.expect(ui::DialogKind::SaveFile, false);
    ASSERT_TRUE(form.runCommand("MenuSaveAs"));
    EXPECT_EQ(lastQuestion(), "notes.txt already exists.\nDo you want to replace it?");
    EXPECT_EQ(readFile(dir.file("notes.txt")), "mine");
}
