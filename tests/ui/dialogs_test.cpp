/*
 * Checks the program's dialogs through a script that answers them in place of a user. A test
 * queues answers in the order the dialogs will come, calls the Dialogs functions, and then reads
 * the records of what each dialog would have shown. An answer is used only by a dialog of its
 * kind; any other dialog is reported and refused. The script must exist before the first call. The
 * last tests cover file type names, file filters and messages that arrive from another thread.
 */
#include "common/dialogscript.h"

#include "base/messages.h"
#include "ui/dialogs.h"
#include "ui/nameonlytypes.h"
#include "ui/refusals.h"

#include <QCoreApplication>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <thread>

using ui::DialogKind;
using ui::Dialogs;

namespace {

TEST(Dialogs, MessagesAreRecordedWithKindCaptionAndButtons)
{
    testutil::ScriptedDialogs script;
    script.expect(DialogKind::Error)
        .expect(DialogKind::Warning)
        .expect(DialogKind::Information)
        .expect(DialogKind::Message);
    Dialogs::error("No data selected");
    Dialogs::warning("Careful");
    Dialogs::information("Done");
    Dialogs::message("Out of memory");
    // The size is asserted first because the lines below index the records directly.
    ASSERT_EQ(script.records().size(), 4u);
    const auto& e = script.records()[0];
    EXPECT_EQ(e.caption, "Error");
    EXPECT_EQ(e.text, "No data selected");
    EXPECT_EQ(e.buttons, QStringList{"OK"});
    EXPECT_EQ(script.records()[1].caption, "Warning");
    EXPECT_EQ(script.records()[2].caption, "Information");
    // A plain message has no kind to name, so its caption is the program's name.
    EXPECT_EQ(script.records()[3].caption, "Orvo");
}

// An error box adds to an arithmetic fault what the user can do, whether a
// window or a computation's message shows it; other errors stay as they are.
TEST(Dialogs, ErrorBoxesExplainArithmeticFaults)
{
    testutil::ScriptedDialogs script;
    script.expect(DialogKind::Error).expect(DialogKind::Error).expect(DialogKind::Error);
    ui::showError("Invalid floating point operation");
    ui::showError("Zero variance");
    // This is the route of a message from a computation, while the calls above are the route of a
    // window. Both must append the same advice, after the original text.
    Dialogs::show(base::MessageKind::Error, "Floating point overflow");
    EXPECT_EQ(script.texts(DialogKind::Error),
              (QStringList{"Invalid floating point operation: the values are too large or too small for this "
                           "computation (rescale the data, or leave out the extreme values)",
                           "Zero variance",
                           "Floating point overflow: the values are too large or too small for this computation "
                           "(rescale the data, or leave out the extreme values)"}));
}

TEST(Dialogs, ConfirmationAndInputReturnTheScriptedAnswers)
{
    testutil::ScriptedDialogs script;
    script.expect(DialogKind::Confirmation, true)
        .expect(DialogKind::Confirmation, false)
        .expect(DialogKind::TextInput, true, "3")
        .expect(DialogKind::TextInput, false, "4");
    EXPECT_TRUE(Dialogs::confirm("Save changes?"));
    EXPECT_FALSE(Dialogs::confirm("Save changes?"));
    EXPECT_EQ(Dialogs::inputText("Linear regression", "Number of dependent vars:", ""), QString("3"));
    // The refused answer carries "4", yet nothing is returned. This keeps a cancelled input apart
    // from an accepted empty one.
    EXPECT_EQ(Dialogs::inputText("Linear regression", "Number of dependent vars:", "1"), std::nullopt);
    EXPECT_EQ(script.records()[0].buttons, (QStringList{"Yes", "No"}));
    EXPECT_EQ(script.records()[2].caption, "Linear regression");
    EXPECT_EQ(script.records()[2].text, "Number of dependent vars:");
    // The recorded value is the text offered at the start, here "1", and not the answer.
    EXPECT_EQ(script.records()[3].value, "1");
}

TEST(Dialogs, QuestionIsRecordedWithButtonsAndDefaultAndAnswersByName)
{
    using ui::DialogButton;
    const std::vector<DialogButton> three = {DialogButton::Yes, DialogButton::No, DialogButton::Cancel};
    testutil::ScriptedDialogs script;
    // The fields are the kind, accepted or not, the value, the filter index and the name of the
    // button pressed.
    ui::DialogAnswer yes{DialogKind::Confirmation, true, {}, 1, "Yes"};
    ui::DialogAnswer no{DialogKind::Confirmation, true, {}, 1, "No"};
    ui::DialogAnswer cancel{DialogKind::Confirmation, false, {}, 1, "Cancel"};
    script.expect(yes)
        .expect(no)
        .expect(cancel)
        .expect(DialogKind::Confirmation, false)
        .expect(DialogKind::Confirmation, true);
    const QString text = "Does first column contain environmental data?";
    // The default is No but the script answers Yes, so the result cannot come from the default.
    EXPECT_EQ(Dialogs::question(text, three, DialogButton::No), DialogButton::Yes);
    EXPECT_EQ(Dialogs::question(text, three, DialogButton::No), DialogButton::No);
    EXPECT_EQ(Dialogs::question(text, three, DialogButton::No), DialogButton::Cancel);
    // Without a name: refusing is Cancel (No when there is none), accepting Yes (or OK).
    EXPECT_EQ(Dialogs::question(text, {DialogButton::Yes, DialogButton::No}, DialogButton::Yes), DialogButton::No);
    // Accepted without a name: there is no Yes among these buttons, so the answer falls to OK.
    EXPECT_EQ(Dialogs::question(text, {DialogButton::OK, DialogButton::Cancel}, DialogButton::OK), DialogButton::OK);
    const auto& r = script.records()[0];
    EXPECT_EQ(r.kind, DialogKind::Confirmation);
    EXPECT_EQ(r.text, text);
    EXPECT_EQ(r.buttons, (QStringList{"Yes", "No", "Cancel"}));
    // For a question the recorded value is the name of the default button.
    EXPECT_EQ(r.value, "No");
    EXPECT_EQ(script.records()[4].buttons, (QStringList{"OK", "Cancel"}));
    // confirm is unchanged: Yes and No, accepted as true.
    script.expect(DialogKind::Confirmation, true);
    EXPECT_TRUE(Dialogs::confirm("Save changes?"));
    EXPECT_EQ(script.records()[5].buttons, (QStringList{"Yes", "No"}));
}

TEST(Dialogs, SaveAsksBeforeReplacingAndNoReturnsToTheFileDialog)
{
    QTemporaryDir dir;
    const QString existing = dir.filePath("old.dat");
    // The file must really exist on disk, since that is what brings up the question about
    // replacing it.
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const QString fresh = dir.filePath("new.txt");

    testutil::ScriptedDialogs script;
    ui::DialogAnswer first{DialogKind::SaveFile, true, existing, 1};
    ui::DialogAnswer second{DialogKind::SaveFile, true, fresh, 2};
    // The first path exists, the question is answered No, and the save dialog comes again with the
    // second answer. One call to saveFile therefore uses all three entries.
    script.expect(first).expect(DialogKind::Confirmation, false).expect(second);
    const auto answer = Dialogs::saveFile("Save as", "ORVO (*.dat)|*.dat|Text (*.txt)|*.txt", "Untitled");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->path, fresh);
    // The index counts from 1 and comes from the second dialog: 2 is the Text pair.
    EXPECT_EQ(answer->filterIndex, 2);
    ASSERT_EQ(script.records().size(), 3u);
    // Each caption already names its pattern, so the pattern half of the pair is dropped and the
    // captions are joined by two semicolons.
    EXPECT_EQ(script.records()[0].text, "ORVO (*.dat);;Text (*.txt)");
    EXPECT_EQ(script.records()[0].value, "Untitled");
    EXPECT_TRUE(script.records()[1].text.startsWith("old.dat already exists."));

    // Yes keeps the existing path; Cancel gives nothing.
    script.expect(first).expect(DialogKind::Confirmation, true).expect(DialogKind::SaveFile, false);
    // This call uses the file and the Yes. The next one meets the refused save dialog and must
    // return at once, without a question about replacing.
    EXPECT_EQ(Dialogs::saveFile("Save as", "", "")->path, existing);
    EXPECT_EQ(Dialogs::saveFile("Save as", "", ""), std::nullopt);
}

TEST(Dialogs, OpenAndPrintTakeTheScriptedFile)
{
    testutil::ScriptedDialogs script;
    script.expect(DialogKind::OpenFile, true, "/tmp/a.dat")
        .expect(DialogKind::OpenFile, false)
        .expect(DialogKind::Print, true, "/tmp/out.pdf")
        .expect(DialogKind::Print, false);
    // The scripted path is handed back as it stands.
    EXPECT_EQ(Dialogs::openFile("Open", "All files (*.*)|*.*"), QString("/tmp/a.dat"));
    EXPECT_EQ(Dialogs::openFile("Open", ""), std::nullopt);
    QPrinter printer;
    EXPECT_TRUE(Dialogs::print(printer));
    // Accepting with a path turns the printer to PDF output into that file, so the job needs no
    // real printer.
    EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(printer.outputFileName(), "/tmp/out.pdf");
    EXPECT_FALSE(Dialogs::print(printer));
}

TEST(Dialogs, AnUnscriptedDialogIsReportedAndAnsweredNo)
{
    // The plain script is used here so that unexpected dialogs end up in this test's own list.
    ui::DialogScript script;
    QStringList failures;
    script.onUnexpected = [&](const QString& what) { failures << what; };
    script.expect(DialogKind::Error);
    EXPECT_FALSE(Dialogs::confirm("Quit?")); // the script waits for an error, not a question
    EXPECT_EQ(Dialogs::inputText("c", "p", "d"), std::nullopt);
    ASSERT_EQ(failures.size(), 2);
    EXPECT_TRUE(failures[0].contains("Quit?"));
    EXPECT_TRUE(failures[0].contains("next scripted: Error"));
    EXPECT_EQ(script.unexpected().size(), 2u);
    // A dialog of the wrong kind does not use up the queued answer: after two refusals the error
    // is still waiting.
    EXPECT_EQ(script.pending(), 1u);
}

TEST(Dialogs, FileTypesAreNamedWithoutReadingTheFile)
{
    // A file without an extension that starts like a PDF: a type taken from
    // its content would be "PDF document"; the dialogs' types never read it.
    QTemporaryDir dir;
    for (const char* name : {"report", "report.pdf"}) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Both files get the same content, so a difference between their types can come only from
        // the name.
        file.write("%PDF-1.4\n");
    }
    const QString bare = ui::NameOnlyTypes().type(QFileInfo(dir.filePath("report")));
    EXPECT_FALSE(bare.contains("PDF")) << bare.toStdString();
    // A file without an extension must still get some type name to show.
    EXPECT_FALSE(bare.isEmpty());
    // The extension still names the type.
    EXPECT_TRUE(ui::NameOnlyTypes().type(QFileInfo(dir.filePath("report.pdf"))).contains("PDF"));
}

TEST(Dialogs, FilterPairsBecomeQtFilters)
{
    // The cases in turn: captions that already name their pattern stay as they are; a bare caption
    // gets the pattern in brackets; several patterns change from semicolons to spaces; text
    // without a bar is already in Qt's form and passes through; empty stays empty.
    const std::pair<QString, QString> cases[] = {
        {"All files (*.*)|*.*|ORVO files (*.dat)|*.dat", "All files (*.*);;ORVO files (*.dat)"},
        {"SVG|*.svg", "SVG (*.svg)"},
        {"Images|*.png;*.jpg", "Images (*.png *.jpg)"},
        {"Text (*.txt);;All (*)", "Text (*.txt);;All (*)"},
        {"", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(ui::qtFileFilters(in), out) << in.toStdString();
}

TEST(Dialogs, TheSinkShowsMessagesOnTheGuiThread)
{
    ui::installDialogSink();
    testutil::ScriptedDialogs script;
    script.expect(DialogKind::Error).expect(DialogKind::Warning);
    // Called on the GUI thread, so the message is shown and recorded before the call returns.
    base::showError("SVD did not converge");
    std::thread worker([] { base::showWarning("from a worker"); });
    // The worker must be able to finish while its message still waits. If it waited for the GUI
    // thread, which is held in this join, neither could go on.
    worker.join();
    EXPECT_EQ(script.records().size(), 1u); // the worker's message waits for the GUI thread
    // Runs the queued call on this thread, which uses the second scripted answer.
    QCoreApplication::processEvents();
    ASSERT_EQ(script.records().size(), 2u);
    EXPECT_EQ(script.records()[0].text, "SVD did not converge");
    EXPECT_EQ(script.records()[1].kind, DialogKind::Warning);
    EXPECT_EQ(script.records()[1].text, "from a worker");
    // The sink is shared by the whole process, so it is removed to keep later tests from sending
    // their messages to it.
    base::setDefaultMessageSink(nullptr);
}

} // namespace
