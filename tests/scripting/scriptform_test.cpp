// The script editor and output windows: runs, errors and their mark, the
// selection snapshot, the Stop, the output routines on the graph objects and
// the table, saving the graphic, and script files.

#include "common/controls.h"
#include "common/dialogscript.h"
#include "common/tempfiles.h"
#include "common/windowtest.h"
#include "scriptrun.h"

#include "graph/core/grcontext.h"
#include "graph/ui/plotbox.h"
#include "scripting/scripteditor.h"
#include "scripting/scriptform.h"
#include "scripting/scriptoutputform.h"
#include "shell/mainwindow/mainform.h"
#include "shell/mainwindow/sheetview.h"
#include "app/startup.h"
#include "ui/helpform.h"
#include "ui/resultgrid.h"
#include "ui/screenarea.h"

#include <sys/stat.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFontMetrics>
#include <QImageReader>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QWindow>
#include <QXmlStreamReader>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace scriptform_test {

using graph::otype;
using scriptingtest::ScriptRun;

TEST_F(ScriptRun, EmptyScriptShowsTheOutputAndRescales)
{
    out->drawpoints(scripting::Value(12.0), scripting::Value(-3.0), 0, '.');
    EXPECT_FALSE(out->isVisible());
    EXPECT_TRUE(run("").isEmpty());
    EXPECT_TRUE(out->isVisible());
    EXPECT_EQ(out->windowTitle(), "Script output");
    // Rescaled to the one dot.
    EXPECT_LE(out->grc->xscalestart, 12.0);
    EXPECT_GE(out->grc->xscaleend, 12.0);
    EXPECT_LE(out->grc->yscalestart, -3.0);
    EXPECT_GE(out->grc->yscaleend, -3.0);
    EXPECT_NE(out->grc->xscalestart, 0.0);
}

TEST_F(ScriptRun, ErrorsAreReportedAtTheirLineAndMarked)
{
    // A syntax error on line 5: the box, the mark on the 0-based line 4 and
    // the cursor there; the next run removes the mark.
    const QStringList syntax = run("x := 1;\ny := 2;\n\n// comment\nz := (3 + ;\n", true);
    ASSERT_EQ(syntax.size(), 1);
    EXPECT_TRUE(syntax[0].endsWith("; Line 5")) << syntax[0].toStdString();
    EXPECT_EQ(form->lasterrorline, 4);
    EXPECT_EQ(form->Memo1->markedLine(), 4);
    EXPECT_EQ(form->Memo1->textCursor().blockNumber(), 4);
    EXPECT_TRUE(run("x := 1;").isEmpty());
    EXPECT_EQ(form->Memo1->markedLine(), -1);
    EXPECT_EQ(form->lasterrorline, 4);

    // A routine's error on line 3 is reported at line 3; the dots before it stay.
    const QStringList host =
        run("x := [1, 2, 3, 4, 5];\ny := [1, 2, 3];\ndrawpoints(x, y, 0);\ntextout('after');", true);
    ASSERT_EQ(host.size(), 1);
    EXPECT_TRUE(host[0].contains("index out of bounds")) << host[0].toStdString();
    EXPECT_TRUE(host[0].endsWith("; Line 3")) << host[0].toStdString();
    EXPECT_EQ(form->Memo1->markedLine(), 2);
    EXPECT_EQ(count(otype::Dot), 3);
    EXPECT_FALSE(out->Memo1->toPlainText().contains("after"));
}

TEST_F(ScriptRun, SelectionSnapshotPerRun)
{
    column(1, "a", std::vector<double>{1, 2, 3});
    column(2, "b", std::vector<double>{4, 5, 6});
    select(1, 2, 3);
    // A probe routine reads the snapshot's first cell and then changes the
    // sheet, as spreadsheet_set would.
    std::vector<double> seen;
    int row = 0;
    form->Scripter->registerRoutine("probe", 0, scripting::ResultKind::None, [&](scripting::CallContext&) {
        numlib::Tmyarray* arr = form->selection();
        seen.push_back(arr ? arr->arr[1][1] : -1.0);
        main.doc.sheet.setText(shell::kFirstDataCol, shell::kFirstDataRow, std::to_string(100 + ++row));
    });
    EXPECT_TRUE(run("probe; probe;").isEmpty());
    EXPECT_EQ(seen, (std::vector<double>{1, 1}));
    EXPECT_EQ(form->selectedarr, nullptr);
    // A run that ends on an error releases the snapshot; the next fetches afresh.
    run("probe;\nx := 1 div 0;", true);
    EXPECT_EQ(form->selectedarr, nullptr);
    EXPECT_TRUE(run("probe;").isEmpty());
    EXPECT_EQ(seen, (std::vector<double>{1, 1, 102, 103}));

    // An empty selection is refused with the main window's message.
    main.doc.selection.selectCells(shell::kFirstDataCol + 5, shell::kFirstDataRow + 10, shell::kFirstDataCol + 5,
                                   shell::kFirstDataRow + 10);
    dialogs.expect(ui::DialogKind::Error);
    const QStringList refused = run("probe;");
    ASSERT_EQ(refused.size(), 1);
    EXPECT_FALSE(refused[0].contains("; Line")) << refused[0].toStdString();
    EXPECT_EQ(seen.back(), -1.0);
}

TEST_F(ScriptRun, CloseKeepsTheText)
{
    form->execute();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Scripting");
    form->Memo1->setPlainText("textout(1);   ");
    form->closeSpeedButtonClick();
    EXPECT_FALSE(form->isVisible());
    form->execute();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->Memo1->toPlainText(), "textout(1);   ");
}

// A script changed since it was opened or saved is asked about when the
// editor closes; No keeps it open, Yes closes it with the text kept.
TEST_F(ScriptRun, ClosingAnUnsavedScriptAsks)
{
    testutil::TempDir dir("unsavedscript");
    form->execute();
    form->Memo1->setPlainText("textout(1);");
    form->Memo1->moveCursor(QTextCursor::End);
    form->Memo1->insertPlainText("\ntextout(2);");
    dialogs.expect(ui::DialogKind::Confirmation, false);
    form->closeSpeedButtonClick();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(dialogs.texts(ui::DialogKind::Confirmation).last(), TscriptForm::kUnsavedScriptQuestion);
    // The window's own close button asks the same.
    dialogs.expect(ui::DialogKind::Confirmation, false);
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    dialogs.expect(ui::DialogKind::Confirmation, true);
    form->closeSpeedButtonClick();
    EXPECT_FALSE(form->isVisible());
    form->execute();
    EXPECT_EQ(form->Memo1->toPlainText(), "textout(1);\ntextout(2);");
    // Saved, or just opened: no question.
    dialogs.expect(ui::DialogKind::SaveFile, true, QString::fromStdString(dir.file("u.pas")));
    form->saveSpeedButtonClick();
    form->closeSpeedButtonClick();
    EXPECT_FALSE(form->isVisible());
    form->execute();
    form->Memo1->insertPlainText("x");
    ASSERT_TRUE(form->loadScript(QString::fromStdString(dir.file("u.pas"))));
    form->closeSpeedButtonClick();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(dialogs.texts(ui::DialogKind::Confirmation).size(), 3);
}

TEST_F(ScriptRun, StopEndsALoopAndDropsOtherInput)
{
    form->execute();
    QLineEdit other;
    other.show();
    QPushButton button("elsewhere");
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });
    button.show();
    QString during;
    bool runningDuring = false;
    QTimer::singleShot(100, [&] {
        during = form->runSpeedButton->text();
        runningDuring = form->running();
        QTest::keyClicks(&other, "abc");
        QTest::mouseClick(&button, Qt::LeftButton);
        QTest::mouseClick(form->closeSpeedButton, Qt::LeftButton);
        QTest::mouseClick(form->runSpeedButton, Qt::LeftButton);
    });
    dialogs.expect(ui::DialogKind::Information);
    form->Memo1->setPlainText("while true do;");
    QTest::mouseClick(form->runSpeedButton, Qt::LeftButton);
    EXPECT_TRUE(runningDuring);
    EXPECT_EQ(during, "Stop");
    EXPECT_EQ(other.text(), "");
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(form->isVisible());
    // A stop the user asked for is information, not an error.
    EXPECT_EQ(dialogs.texts(ui::DialogKind::Information), QStringList{"Script stopped; Line 1"});
    EXPECT_TRUE(dialogs.texts(ui::DialogKind::Error).isEmpty());
    EXPECT_EQ(form->runSpeedButton->text(), "Run");
    EXPECT_FALSE(form->running());
    // Input works again after the run.
    QTest::keyClicks(&other, "abc");
    EXPECT_EQ(other.text(), "abc");
}

// Input from the window system arrives at the top-level window before the
// widget under it: the Stop button's click and Esc get through that way too,
// in an endless loop and in a long matrix inversion.
TEST_F(ScriptRun, StopAndEscThroughTheWindowSystem)
{
    form->execute();
    form->activateWindow();
    form->Memo1->setFocus();
    struct Case {
        const char* name;
        const char* script;
        bool escape;
    };
    const char* loop = "while true do ;";
    const char* inversion =
        "a := VarArrayCreate([1, 1500, 1, 1500], varDouble);\nfor i := 1 to 1500 do a[i, i] := 2;\nb := inv(a);\n"
        "textout('inverted');";
    const Case cases[] = {
        {"Stop in a loop", loop, false},
        {"Stop in an inversion", inversion, false},
        {"Esc in a loop", loop, true},
        {"Esc in an inversion", inversion, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        out->cleartext();
        QWindow* window = form->windowHandle();
        ASSERT_TRUE(window);
        bool hung = false;
        QTimer press;
        press.setSingleShot(true);
        QObject::connect(&press, &QTimer::timeout, [&] {
            if (c.escape)
                QTest::keyClick(window, Qt::Key_Escape);
            else
                QTest::mouseClick(window, Qt::LeftButton, {},
                                  form->runSpeedButton->mapTo(form, form->runSpeedButton->rect().center()));
        });
        press.start(300);
        // Only catches a run that ignores the press.
        QTimer hang;
        hang.setSingleShot(true);
        QObject::connect(&hang, &QTimer::timeout, [&] {
            hung = true;
            form->requestStop();
        });
        hang.start(120000);
        const QStringList stops = runStopped(c.script);
        ASSERT_EQ(stops.size(), 1);
        EXPECT_TRUE(stops.front().startsWith("Script stopped")) << stops.front().toStdString();
        EXPECT_FALSE(hung) << "the run went on after the press";
        EXPECT_EQ(form->runSpeedButton->text(), "Run");
        EXPECT_FALSE(lines().contains("inverted"));
    }
}

TEST_F(ScriptRun, EscStopsSleepAtOnce)
{
    form->execute();
    // The sleep lasts ten minutes: a run that ended at all ended by the Esc.
    // The minute's timer only catches a run that ignores it.
    bool ended = false, hung = false;
    form->addEndOfRunHook([&](bool completed) {
        EXPECT_FALSE(completed);
        ended = true;
    });
    QTimer::singleShot(100, [&] { QTest::keyClick(form->Memo1, Qt::Key_Escape); });
    QTimer::singleShot(60000, [&] {
        if (!ended) {
            hung = true;
            form->requestStop();
        }
    });
    EXPECT_EQ(runStopped("x := 1;\nsleep(600000);"), QStringList{"Script stopped; Line 2"});
    EXPECT_TRUE(ended);
    EXPECT_FALSE(hung) << "the script window's sleep did not end at Esc";
}

// One long operation of a script (building a large array) handles the
// program's events as it goes: a timer fires and the Stop ends it.
TEST_F(ScriptRun, WindowsRespondDuringALongOperation)
{
    form->execute();
    int firedDuring = 0;
    QTimer ticker;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (form->running())
            ++firedDuring;
    });
    ticker.start();
    EXPECT_TRUE(run("a := VarArrayCreate([1, 4000000], varDouble);").isEmpty());
    EXPECT_GT(firedDuring, 0);
    ticker.stop();

    // Esc pressed while the array is being built, by a timer the run's events fire.
    QTimer::singleShot(0, [&] { QTest::keyClick(form->Memo1, Qt::Key_Escape); });
    EXPECT_EQ(runStopped("a := VarArrayCreate([1, 10000000], varDouble);\ntextout('built')"),
              QStringList{"Script stopped; Line 1"});
}

TEST_F(ScriptRun, OutputRepaintsWhileSleepWaits)
{
    out->show();
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            paints += e->type() == QEvent::Paint;
            return false;
        }
    } counter;
    out->TabControl1->setCurrentIndex(1);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(out));
    out->PaintBox1->installEventFilter(&counter);
    int paintsDuring = -1;
    QTimer::singleShot(50, [&] { out->PaintBox1->update(); });
    QTimer::singleShot(250, [&] {
        if (form->running())
            paintsDuring = counter.paints;
    });
    EXPECT_TRUE(run("sleep(400);").isEmpty());
    EXPECT_GT(paintsDuring, 0);
    EXPECT_TRUE(run("sleep(0); sleep(-5);").isEmpty());
}

TEST_F(ScriptRun, TextoutAndTable)
{
    out->cleartext();
    EXPECT_TRUE(run("var m: array[1..2, 1..2] of real;\n"
                    "begin textout([1.5, 2, 3]);\n"
                    "m[1, 1] := 1; m[1, 2] := 2; m[2, 1] := 3; m[2, 2] := 4.5;\n"
                    "textout(m);\ntextout('a text');\ntextout(2147483647.0);\n"
                    "x := textout(1);\nif VarIsEmpty(x) then textout('unassigned'); end.")
                    .isEmpty());
    EXPECT_EQ(lines(), (QStringList{"1.5", "2", "3", "1\t2\t", "3\t4.5\t", "a text", "2147483647", "1", "unassigned"}));
    EXPECT_TRUE(run("cleartext; textout('x');").isEmpty());
    EXPECT_EQ(lines(), QStringList{"x"});

    EXPECT_TRUE(run("tablesize(2, 3); tableout(0, 0, 'top left'); tableout(1, 2, 5);").isEmpty());
    EXPECT_EQ(out->Grid1->rowCount(), 2);
    EXPECT_EQ(out->Grid1->colCount(), 3);
    EXPECT_EQ(out->Grid1->cellText(0, 0), "top left");
    EXPECT_EQ(out->Grid1->cellText(2, 1), "5");
    EXPECT_FALSE(out->Grid1->fixedRow());
    EXPECT_FALSE(out->Grid1->fixedColumn());
    // Beyond the counts the table grows; a negative index is an error.
    EXPECT_TRUE(run("tableout(4, 6, 'far');").isEmpty());
    EXPECT_EQ(out->Grid1->rowCount(), 5);
    EXPECT_EQ(out->Grid1->colCount(), 7);
    EXPECT_EQ(out->Grid1->cellText(6, 4), "far");
    EXPECT_EQ(out->Grid1->cellText(0, 0), "top left");
    EXPECT_EQ(run("tableout(-1, 0, 'x');", true), QStringList{"Index out of bounds; Line 1"});
    // A column widens to its text's first 256 characters and never narrows;
    // a text cut there keeps whole characters.
    const QString words = QString("table cells and words ").repeated(60).left(1024);
    const QString accented = "a" + QString(QChar(0xE9)).repeated(300);
    EXPECT_TRUE(
        run("tableout(0, 1, '" + words + "'); tableout(1, 1, 'a'); tableout(0, 2, '" + accented + "');").isEmpty());
    const QFontMetrics metrics(out->Grid1->font());
    const double laidOut = metrics.horizontalAdvance(words.left(256)) + 12;
    EXPECT_NEAR(out->Grid1->colWidth(1), laidOut, 0.03 * laidOut);
    const double accentedOut = metrics.horizontalAdvance(accented.left(128)) + 12;
    EXPECT_NEAR(out->Grid1->colWidth(2), accentedOut, 0.03 * accentedOut);
    EXPECT_TRUE(run("tablesize(0, 0);").isEmpty());
    EXPECT_EQ(out->Grid1->rowCount(), 0);
    EXPECT_EQ(out->Grid1->colCount(), 0);
}

// A line longer than the Text tab shows is cut with a note saying how long it
// is, at a character's boundary (a line break in it counts as a character);
// Copy takes every line whole, a line break inside a long line and the lines
// after it included.
TEST_F(ScriptRun, ALongLineIsCutAndCopiedWhole)
{
    out->cleartext();
    EXPECT_TRUE(run("s := 'ab'; for i := 1 to 19 do s := s + s;\n"
                    "u := 'é'; for i := 1 to 14 do u := u + u;\n"
                    "textout(s); textout('after'); textout('first'#10 + u); textout('last');")
                    .isEmpty());
    const QString s = QString("ab").repeated(1 << 19);
    const QString u = QString::fromUtf8("é").repeated(1 << 14);
    const auto shown = static_cast<int>(TscriptoutputForm::kMaxShownLine);
    const QStringList expected = {
        s.left(shown) + " ... [line cut: 1048576 characters in all; Copy takes the whole line]", "after", "first",
        u.left(shown - 6) + " ... [line cut: 16390 characters in all; Copy takes the whole line]", "last"};
    ASSERT_EQ(lines().size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(lines()[i] == expected[i]) << i << ": " << lines()[i].right(100).toStdString();
    out->TabControl1->setCurrentIndex(0);
    out->copyButtonClick();
    EXPECT_TRUE(QGuiApplication::clipboard()->text() == s + "\nafter\nfirst\n" + u + "\nlast");
    // Lines written after a cut one and short lines stay as they are.
    EXPECT_TRUE(run("textout('more');").isEmpty());
    out->copyButtonClick();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().endsWith(u + "\nlast\nmore"));
    // cleartext forgets the cut lines with the text.
    EXPECT_TRUE(run("cleartext; textout('short');").isEmpty());
    out->copyButtonClick();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "short");
}

// Where the budget does not allow keeping a long line's rest, the line is
// shown cut all the same and the note says the rest was not kept; the run
// goes on.
TEST_F(ScriptRun, ALongLineBeyondTheBudgetIsShownCut)
{
    out->cleartext();
    // The 1 MiB string fits, a second copy of it would not.
    form->runBudget = (7u << 20) / 4;
    EXPECT_TRUE(run("s := 'ab'; for i := 1 to 19 do s := s + s;\ntextout(s);\ntextout('went on');").isEmpty());
    const QString note = " ... [line cut: 1048576 characters in all; the rest is not kept (out of memory)]";
    const QString cut = QString("ab").repeated(1 << 19).left(static_cast<int>(TscriptoutputForm::kMaxShownLine));
    EXPECT_EQ(lines(), (QStringList{cut + note, "went on"}));
    out->TabControl1->setCurrentIndex(0);
    out->copyButtonClick();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), cut + note + "\nwent on");
}

// textout shows its text a bounded amount at a time and looks for the Stop
// in between: however long a line, or however many long lines, the Text tab
// grows by at most 100,000 characters between two looks, and a Stop at the
// first look after the text began ends the run with the text unfinished.
TEST_F(ScriptRun, TextoutLooksForTheStopBetweenBoundedBlocks)
{
    struct Case {
        const char* name;
        const char* script;
        int total;      // characters the Text tab holds once the routine is done
        bool stoppable; // shown in more than one block
    };
    const Case cases[] = {
        {"one line of 256 KiB", "s := 'x'; for i := 1 to 18 do s := s + s;\ntextout(s)",
         static_cast<int>(TscriptoutputForm::kMaxShownLine) + 80, false},
        {"a matrix of 50 lines, 10000 characters each", "m := array(50, 5000);\ntextout(m)", 50 * 10001, true},
        {"a vector of 300000 lines", "v := vector(300000);\ntextout(v)", 600000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        out->cleartext();
        QTextDocument* text = out->Memo1->document();
        int last = text->characterCount();
        int most = 0;
        form->Scripter->poll = [&] {
            most = std::max(most, text->characterCount() - last);
            last = text->characterCount();
            return false;
        };
        EXPECT_TRUE(run(QString("cleartext;\n") + c.script).isEmpty());
        most = std::max(most, text->characterCount() - last);
        EXPECT_GE(text->characterCount(), c.total - 100);
        EXPECT_LE(most, 100000);
        if (!c.stoppable)
            continue;
        out->cleartext();
        form->Scripter->poll = [&] { return text->characterCount() > 1; };
        EXPECT_EQ(run(QString("cleartext;\n") + c.script, true), QStringList{"Script stopped; Line 3"});
        EXPECT_LT(text->characterCount(), c.total / 2);
    }
}

TEST_F(ScriptRun, DrawingRoutinesAddTheirObjects)
{
    struct Case {
        const char* script;
        std::function<void(ScriptRun&)> check;
    };
    const std::vector<Case> cases = {
        {"drawpolyline([0, 1, 2, 3], [0, 1, 0, 1], red);",
         [](ScriptRun& t) {
             const auto lines = t.objects(otype::Line);
             ASSERT_EQ(lines.size(), 3u);
             EXPECT_EQ(lines[2]->x1, 2.0);
             EXPECT_EQ(lines[2]->x2, 3.0);
             EXPECT_EQ(lines[0]->Color, 0xFFFF0000u);
             EXPECT_EQ(lines[0]->tag, 1);
         }},
        {"drawpolyline([5], [5], red);", [](ScriptRun& t) { EXPECT_EQ(t.out->grc->grobjects.size(), 0u); }},
        {"drawpoints(1.5, 2.5, 2);",
         [](ScriptRun& t) {
             const auto dots = t.objects(otype::Dot);
             ASSERT_EQ(dots.size(), 1u);
             EXPECT_EQ(dots[0]->x1, 1.5);
             EXPECT_EQ(dots[0]->y1, 2.5);
             EXPECT_EQ(dots[0]->Color, 0xFF0000FFu);
         }},
        {"drawline(0, 0, 1, 1, 9); drawline(0, 0, 2147483647, 1, 1);",
         [](ScriptRun& t) {
             ASSERT_EQ(t.count(otype::Line), 1);
             EXPECT_EQ(t.objects(otype::Line)[0]->Color, 0xFF000000u);
         }},
        {"drawsymbols([1, 2], [3, 4], green, 16); drawsymbols([1, 2], [3, 4], green, -1);",
         [](ScriptRun& t) { EXPECT_EQ(t.out->grc->grobjects.size(), 0u); }},
        {"drawsymbols([1, 2], [3, 4], green, 9);",
         [](ScriptRun& t) {
             ASSERT_EQ(t.count(otype::Filledsq), 2);
             EXPECT_EQ(t.objects(otype::Filledsq)[1]->Color, 0xFF008000u);
         }},
        {"drawbars([3, 2147483647, 5], blue);",
         [](ScriptRun& t) {
             const auto bars = t.objects(otype::Rec);
             ASSERT_EQ(bars.size(), 2u);
             EXPECT_DOUBLE_EQ((bars[0]->x1 + bars[0]->x2) / 2, 1.0);
             EXPECT_DOUBLE_EQ((bars[1]->x1 + bars[1]->x2) / 2, 3.0);
             EXPECT_DOUBLE_EQ(std::abs(bars[1]->x2 - bars[1]->x1), 0.5);
             EXPECT_DOUBLE_EQ(std::max(bars[1]->y1, bars[1]->y2), 5.0);
         }},
        {"drawboxplot([1, 2, 3, 4, 10], 2.6, false);",
         [](ScriptRun& t) {
             const auto boxes = t.objects(otype::Rec);
             ASSERT_EQ(boxes.size(), 1u);
             EXPECT_DOUBLE_EQ((boxes[0]->x1 + boxes[0]->x2) / 2, 3.0);
             EXPECT_EQ(boxes[0]->Color, 0xFFD2B48Cu);
         }},
        {"drawrectangle(0, 0, 2, 1, purple); drawellipse(1, 1, 2, 1, 0.5, yellow); drawtext(1, 2, 'hi', gray);",
         [](ScriptRun& t) {
             ASSERT_EQ(t.count(otype::Rec), 1);
             EXPECT_EQ(t.objects(otype::Rec)[0]->tag, 1);
             EXPECT_EQ(t.objects(otype::Rec)[0]->Color, 0xFF800080u);
             ASSERT_EQ(t.count(otype::Ellipse), 1);
             EXPECT_EQ(t.objects(otype::Ellipse)[0]->Color, 0xFFFFFF00u);
             ASSERT_EQ(t.count(otype::Txt), 1);
             EXPECT_EQ(t.objects(otype::Txt)[0]->tag, 2);
             EXPECT_EQ(t.objects(otype::Txt)[0]->Color, 0xFF808080u);
         }},
        {"drawconvexhull([0, 1, 1, 0, 0.5], [0, 0, 1, 1, 0.5], brown);",
         [](ScriptRun& t) {
             const auto hulls = t.objects(otype::Polygon);
             ASSERT_EQ(hulls.size(), 1u);
             EXPECT_EQ(hulls[0]->pointlistx.size(), 4u);
             EXPECT_EQ(hulls[0]->Color, 0xFFA52A2Au);
         }},
        {"drawconvexhull([0, 1], [0, 1], brown);", [](ScriptRun& t) { EXPECT_EQ(t.count(otype::Polygon), 0); }},
        {"drawrose([10, 20, 200, 350], 4, false, false);",
         [](ScriptRun& t) { EXPECT_GT(t.out->grc->grobjects.size(), 0u); }},
    };
    for (const Case& c : cases) {
        out->cleargraphic();
        EXPECT_TRUE(run(c.script).isEmpty()) << c.script;
        SCOPED_TRACE(c.script);
        c.check(*this);
    }
}

// A rose stays round whatever the output window's shape: one unit has one
// length on both axes and the rose stays wholly in view; after cleargraphic
// other drawings fill the page again.
TEST_F(ScriptRun, ARoseStaysRoundAtEveryWindowShape)
{
    ASSERT_TRUE(run("cleargraphic;\n"
                    "drawrose([10, 20, 25, 40, 95, 100, 200, 210, 215, 300, 350, 355], 8, false, false);")
                    .isEmpty());
    out->TabControl1->setCurrentIndex(1);
    const graph::grcontext& g = *out->grc;
    // The rose's own ranges, before one was widened for equal units: every
    // shape shows at least these.
    const graph::grcontext::Ranges asked =
        g.aspectwidened ? g.aspectasked
                        : graph::grcontext::Ranges{g.xscalestart, g.xscaleend, g.yscalestart, g.yscaleend};
    const double x0 = asked.xs, x1 = asked.xe, y0 = asked.ys, y1 = asked.ye;
    const QSize shapes[] = {{900, 450}, {450, 900}, {640, 640}, {1200, 420}};
    for (const QSize& shape : shapes) {
        out->resize(shape);
        out->layout()->activate();
        QCoreApplication::processEvents();
        const QSize box = out->PaintBox1->size();
        SCOPED_TRACE(std::to_string(box.width()) + " x " + std::to_string(box.height()));
        EXPECT_EQ(g.bitmapwidth, box.width());
        EXPECT_EQ(g.bitmapheight, box.height());
        EXPECT_DOUBLE_EQ(g.scalex, g.scaley);
        EXPECT_LE(g.xscalestart, x0);
        EXPECT_GE(g.xscaleend, x1);
        EXPECT_LE(g.yscalestart, y0);
        EXPECT_GE(g.yscaleend, y1);
    }
    out->resize(900, 450);
    out->layout()->activate();
    QCoreApplication::processEvents();
    ASSERT_TRUE(run("cleargraphic; drawpoints([0, 1], [0, 1], red);").isEmpty());
    EXPECT_NE(g.scalex, g.scaley);
}

TEST_F(ScriptRun, HistogramOfAMatrixUsesItsFirstColumn)
{
    EXPECT_TRUE(run("drawhistogram([1, 2, 2, 3, 7], 3, red, false);").isEmpty());
    std::vector<std::pair<double, double>> fromVector;
    for (const auto* o : objects(otype::Rec))
        fromVector.emplace_back(o->x1, o->y2);
    ASSERT_EQ(fromVector.size(), 3u);
    out->cleargraphic();
    EXPECT_TRUE(run("var m: array[1..5, 1..2] of real;\n"
                    "m[1, 1] := 1; m[2, 1] := 2; m[3, 1] := 2; m[4, 1] := 3; m[5, 1] := 7;\n"
                    "for i := 1 to 5 do m[i, 2] := 100 * i;\n"
                    "drawhistogram(m, 3, red, false);")
                    .isEmpty());
    std::vector<std::pair<double, double>> fromMatrix;
    for (const auto* o : objects(otype::Rec))
        fromMatrix.emplace_back(o->x1, o->y2);
    EXPECT_EQ(fromMatrix, fromVector);
}

TEST_F(ScriptRun, MatrixSetsItsRangesAndTheyOutlastTheRun)
{
    EXPECT_TRUE(run("var m: array[1..2, 1..3] of real;\n"
                    "m[1, 1] := -1; m[1, 2] := 2147483647; m[1, 3] := 5; m[2, 1] := 2; m[2, 2] := 0; m[2, 3] := 3;\n"
                    "drawmatrix(m, false);")
                    .isEmpty());
    EXPECT_EQ(count(otype::Matrix), 1);
    EXPECT_EQ(out->grc->xscalestart, 0.0);
    EXPECT_EQ(out->grc->xscaleend, 3.0);
    EXPECT_EQ(out->grc->yscalestart, -2.0);
    EXPECT_EQ(out->grc->yscaleend, 0.0);
    EXPECT_TRUE(out->grc->negativey);
    EXPECT_TRUE(out->grc->colorscale);
    // The extremes of the present elements, the missing one left out.
    EXPECT_EQ(out->grc->colorscalemin, -1.0);
    EXPECT_EQ(out->grc->colorscalemax, 5.0);
    // Clearing the graphic takes the colour scale and the negated y labels
    // with the matrix: bars drawn next read upwards, without a scale.
    out->cleargraphic();
    EXPECT_FALSE(out->grc->negativey);
    EXPECT_FALSE(out->grc->colorscale);

    // A matrix without a present value draws nothing.
    out->cleargraphic();
    EXPECT_TRUE(run("var m: array[1..1, 1..2] of real; m[1, 1] := 2147483647; m[1, 2] := 2147483647;\n"
                    "drawmatrix(m, true);")
                    .isEmpty());
    EXPECT_EQ(count(otype::Matrix), 0);
    EXPECT_EQ(run("drawmatrix([1, 2], false);", true), QStringList{"Wrong number of array indices; Line 1"});

    // setaxes at the end of a run keeps its ranges; a run without it rescales.
    out->cleargraphic();
    EXPECT_TRUE(run("drawpoints([1, 2], [1, 2], 0);\nsetaxes(0, 10, 0, 5);").isEmpty());
    EXPECT_EQ(out->grc->xscalestart, 0.0);
    EXPECT_EQ(out->grc->xscaleend, 10.0);
    EXPECT_EQ(out->grc->yscalestart, 0.0);
    EXPECT_EQ(out->grc->yscaleend, 5.0);
    EXPECT_TRUE(run("x := 1;").isEmpty());
    EXPECT_LT(out->grc->xscaleend, 10.0);
    // A resize keeps the ranges.
    EXPECT_TRUE(run("setaxes(-4, 4, -2, 2);").isEmpty());
    out->show();
    out->TabControl1->setCurrentIndex(1);
    out->resize(700, 500);
    QTest::qWait(20);
    EXPECT_EQ(out->grc->xscalestart, -4.0);
    EXPECT_EQ(out->grc->yscaleend, 2.0);
}

TEST_F(ScriptRun, SavegraphicWritesEveryFormat)
{
    testutil::TempDir dir("scriptsave");
    EXPECT_TRUE(run("drawpoints([1, 2, 3], [3, 1, 2], red); drawellipse(2, 2, 1, 0.5, 0.3, blue); redraw;").isEmpty());
    const QSize size = out->grc->bitmap->size();
    QString script;
    for (const char* ext : {"svg", "pdf", "png", "jpg", "bmp", "tif", "gif"})
        script += QString("savegraphic('%1');\n").arg(QString::fromStdString(dir.file(std::string("g.") + ext)));
    EXPECT_TRUE(run(script).isEmpty());

    QFile svg(QString::fromStdString(dir.file("g.svg")));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&svg);
    int elements = 0;
    while (!xml.atEnd())
        elements += xml.readNext() == QXmlStreamReader::StartElement;
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_GT(elements, 10);
    if (std::system("command -v qpdf > /dev/null 2>&1") == 0) {
        EXPECT_EQ(std::system(("qpdf --check '" + dir.file("g.pdf") + "' > /dev/null 2>&1").c_str()), 0);
    }
    for (const char* ext : {"png", "jpg", "bmp", "tif", "gif"}) {
        QImageReader reader(QString::fromStdString(dir.file(std::string("g.") + ext)));
        const QImage image = reader.read();
        EXPECT_FALSE(image.isNull()) << ext << ": " << reader.errorString().toStdString();
        EXPECT_EQ(image.size(), size) << ext;
    }
    const QStringList capitals =
        run(QString("savegraphic('%1');").arg(QString::fromStdString(dir.file("G.SVG"))), true);
    ASSERT_EQ(capitals.size(), 1);
    EXPECT_TRUE(capitals[0].contains(".SVG")) << capitals[0].toStdString();
    EXPECT_TRUE(capitals[0].endsWith("; Line 1"));
    // An SVG that cannot be created: its text in a box, the run goes on.
    dialogs.expect(ui::DialogKind::Error);
    const QStringList unwritable = run("savegraphic('/nonexistent-folder/g.svg'); textout('went on');");
    ASSERT_EQ(unwritable.size(), 1);
    EXPECT_FALSE(unwritable[0].contains("; Line")) << unwritable[0].toStdString();
    EXPECT_TRUE(out->Memo1->toPlainText().endsWith("went on"));
}

// Bitmaps are drawn from the objects as they are when saved, as SVG and PDF
// are: a drawing never redrawn is saved, not the blank picture before it.
TEST_F(ScriptRun, SavegraphicDrawsTheObjectsOfNow)
{
    testutil::TempDir dir("scriptnow");
    EXPECT_TRUE(run("cleargraphic; redraw;").isEmpty());
    const QString png = QString::fromStdString(dir.file("pic.png"));
    EXPECT_TRUE(
        run(QString("drawline(0, 0, 1, 1, 1); drawtext(0.5, 0.5, 'old picture', 2);\nsavegraphic('%1');").arg(png))
            .isEmpty());
    const QImage image(png);
    ASSERT_FALSE(image.isNull());
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            red += c.red() > 200 && c.green() < 90 && c.blue() < 90;
        }
    EXPECT_GT(red, 20) << "the saved picture does not show the red line";
}

// A picture that cannot be written whole (the disk full) leaves the old file
// as it was, for bitmaps and for SVG and PDF, and says why.
TEST_F(ScriptRun, AFailedSavegraphicKeepsTheOldPicture)
{
    testutil::TempDir dir("scriptfull");
    EXPECT_TRUE(run("cleargraphic; drawpoints([1, 2, 3], [3, 1, 2], red); redraw;").isEmpty());
    for (const char* ext : {"png", "bmp", "gif", "svg", "pdf"}) {
        SCOPED_TRACE(ext);
        const std::string path = dir.file(std::string("old.") + ext);
        const std::string old(3000, 'x');
        testutil::writeFile(path, old);
        const bool vector = std::string_view(ext) == "svg" || std::string_view(ext) == "pdf";
        QStringList errors;
        {
            testutil::FileSizeLimit full(100);
            if (vector)
                dialogs.expect(ui::DialogKind::Error);
            errors = run(QString("savegraphic('%1');").arg(QString::fromStdString(path)), !vector);
        }
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors[0].contains("File too large")) << errors[0].toStdString();
        EXPECT_EQ(testutil::readFile(path), old);
    }
}

// Output routines charge what they keep (lines of text, graph objects, table
// cells) to the run's budget, and refuse bin counts no picture can show.
TEST_F(ScriptRun, OutputRoutinesAreChargedToTheRunsBudget)
{
    form->runBudget = 64u << 20;
    // Each script after a first line that clears the output.
    const std::pair<const char*, const char*> cases[] = {
        {"tablesize(100000, 10000)", "Out of memory; Line 2"},
        {"tableout(99999, 9999, 'far')", "Out of memory; Line 2"},
        {"x := vector(1000000);\ndrawpoints(x, x, 0)", "Out of memory; Line 3"},
        {"x := vector(1000000);\ndrawsymbols(x, x, 0, 2)", "Out of memory; Line 3"},
        {"x := vector(1000000);\ntextout(x)", "Out of memory; Line 3"},
        {"for i := 1 to 1000000 do\ndrawline(0, 0, i, 1, 0)", "Out of memory; Line 3"},
        {"x := vector(100);\ndrawrose(x, 20000000, false, false)", "Too many bins: at most 10000; Line 3"},
        {"drawhistogram([1, 2, 3], 2147483647, 0, false)", "Too many bins: at most 10000; Line 2"},
    };
    for (const auto& [script, error] : cases)
        EXPECT_EQ(run(QString("cleartext; cleargraphic; tablesize(0, 0);\n") + script, true), QStringList{error})
            << script;
    // What a run clears is given back: a redrawn animation fits however long it runs.
    EXPECT_TRUE(run("x := vector(50000);\nfor k := 1 to 20 do begin cleargraphic; cleartext; drawpoints(x, x, 0); "
                    "textout(x) end; tablesize(1000, 1000)")
                    .isEmpty());
    EXPECT_EQ(count(otype::Dot), 50000);
    // The most bins a rose may have are drawn.
    EXPECT_TRUE(run("cleargraphic; drawrose([10, 20, 200], 10000, false, false)").isEmpty());
    EXPECT_EQ(count(otype::Sector), 10000);
}

// drawpolyline charges all its segments before drawing the first, as
// drawpoints does, so a polyline beyond the budget adds nothing; objects
// added one at a time never make the object list hold more than the budget.
TEST_F(ScriptRun, GraphObjectsAreChargedBeforeTheyAreAdded)
{
    form->runBudget = 32u << 20;
    EXPECT_EQ(run("cleargraphic;\nx := vector(1000000);\ndrawpolyline(x, x, 0)", true),
              QStringList{"Out of memory; Line 3"});
    EXPECT_EQ(out->grc->grobjects.size(), 0u);
    EXPECT_EQ(run("cleargraphic;\nfor i := 1 to 1000000 do\ndrawline(0, 0, i, 1, 0)", true),
              QStringList{"Out of memory; Line 3"});
    EXPECT_GT(out->grc->grobjects.size(), 0u);
    EXPECT_LE(out->grc->grobjects.capacity() * sizeof(graph::grobject), form->runBudget);
    // A polyline within the budget is drawn whole.
    EXPECT_TRUE(run("cleargraphic;\nx := vector(10000);\nfor i := 1 to 10000 do x[i] := i;\n"
                    "drawpolyline(x, x, 0)")
                    .isEmpty());
    EXPECT_EQ(count(otype::Line), 9999);
}

// The table holds only what is written: a table of 100,000 x 1,000 cells is
// sized at once, Copy writes its empty rows, and rewriting one cell is charged
// for the text it holds, not again for each text it held before.
TEST_F(ScriptRun, TableCellsCostWhatTheyHold)
{
    EXPECT_TRUE(run("tablesize(100000, 1000);\ntableout(99999, 999, 'far');\ntableout(2, 1, 'near');").isEmpty());
    EXPECT_EQ(out->Grid1->rowCount(), 100000);
    EXPECT_EQ(out->Grid1->colCount(), 1000);
    EXPECT_EQ(out->Grid1->cellText(999, 99999), "far");
    EXPECT_EQ(out->Grid1->cellText(1, 2), "near");
    EXPECT_EQ(out->Grid1->cellText(1, 3), "");
    const std::string text = out->tableText();
    const std::string emptyRow = std::string(999, '\t') + "\r\n";
    EXPECT_EQ(text.size(), 100000 * emptyRow.size() + 7);
    EXPECT_EQ(text.substr(2 * emptyRow.size(), emptyRow.size() + 4), "\tnear" + std::string(998, '\t') + "\r\n");
    EXPECT_TRUE(text.ends_with(std::string(999, '\t') + "far\r\n"));
    // Cut back: the cells outside go, the one inside stays.
    EXPECT_TRUE(run("tablesize(3, 2);").isEmpty());
    EXPECT_EQ(out->tableText(), "\t\r\n\t\r\n\tnear\r\n");
    EXPECT_TRUE(run("tablesize(100000, 1000);").isEmpty());
    EXPECT_EQ(out->Grid1->cellText(999, 99999), "");

    // 2,000 texts of 1 KB written into one cell under a 1 MiB budget.
    form->runBudget = 1u << 20;
    EXPECT_TRUE(run("tablesize(1, 1);\ns := 'x'; for i := 1 to 10 do s := s + s;\n"
                    "for i := 1 to 2000 do tableout(0, 0, s + IntToStr(i));")
                    .isEmpty());
    EXPECT_EQ(out->Grid1->cellText(0, 0), std::string(1024, 'x') + "2000");
}

// A table cut back drops its cells one by one, looking for the Stop at most
// every 8,192 of them: a Stop at the first look leaves most cells and the
// old size.
TEST_F(ScriptRun, CuttingATableBackTakesTheStop)
{
    EXPECT_TRUE(run("tablesize(0, 0);\nfor i := 0 to 29999 do tableout(i div 100, i mod 100, 'x');").isEmpty());
    const auto written = [this] {
        int n = 0;
        for (int r = 0; r < out->Grid1->rowCount(); ++r)
            for (int c = 0; c < out->Grid1->colCount(); ++c)
                n += !out->Grid1->cellText(c, r).empty();
        return n;
    };
    ASSERT_EQ(written(), 30000);
    form->Scripter->poll = [] { return true; };
    EXPECT_EQ(run("tablesize(0, 0)", true), QStringList{"Script stopped; Line 1"});
    EXPECT_EQ(out->Grid1->rowCount(), 300);
    EXPECT_GE(written(), 30000 - 8192);
}

// Long output routines look for a Stop as they go, not only once they are done.
TEST_F(ScriptRun, LongOutputRoutinesTakeTheStop)
{
    const std::size_t n = 300000;
    struct Case {
        const char* script;
        std::function<std::size_t()> made;
    };
    const auto objects = [this] { return out->grc->grobjects.size(); };
    const auto textLines = [this] { return static_cast<std::size_t>(out->Memo1->blockCount() - 1); };
    const Case cases[] = {
        {"drawpoints(x, x, 0)", objects},
        {"drawsymbols(x, x, 0, 2)", objects},
        {"drawpolyline(x, x, 0)", objects},
        {"textout(x)", textLines},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        out->cleartext();
        out->cleargraphic();
        // The Stop comes at the first look once the routine has begun.
        std::function<std::size_t()> made = c.made;
        form->Scripter->poll = [made] { return made() > 0; };
        EXPECT_EQ(run(QString("x := vector(%1);\n").arg(n) + c.script, true), QStringList{"Script stopped; Line 2"});
        EXPECT_LT(c.made(), n / 2);
    }
}

TEST_F(ScriptRun, ScriptFilesKeepTheirCharacters)
{
    testutil::TempDir dir("scriptfiles");
    const QString text = QString::fromUtf8("textout('µ → x');\n  // trailing  \ntextout(2);");
    form->Memo1->setPlainText(text);
    const QString path = QString::fromStdString(dir.file("s.pas"));
    ASSERT_TRUE(form->saveScript(path));
    std::ifstream in(path.toStdString(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
    form->Memo1->setPlainText("");
    ASSERT_TRUE(form->loadScript(path));
    EXPECT_EQ(form->Memo1->toPlainText(), text);

    // Windows-1252 bytes open with their accents.
    const std::string ansi = dir.file("ansi.pas");
    std::ofstream(ansi, std::ios::binary) << "textout('caf\xE9 \xE0 ol\xE9');\r\n";
    ASSERT_TRUE(form->loadScript(QString::fromStdString(ansi)));
    EXPECT_EQ(form->Memo1->toPlainText(), QString::fromUtf8("textout('café à olé');"));

    // Open and Save through the dialogs; a cancelled dialog does nothing.
    dialogs.expect(ui::DialogKind::SaveFile, true, QString::fromStdString(dir.file("t.pas")));
    form->saveSpeedButtonClick();
    dialogs.expect(ui::DialogKind::OpenFile, false);
    form->openSpeedButtonClick();
    EXPECT_EQ(form->Memo1->toPlainText(), QString::fromUtf8("textout('café à olé');"));
    form->Memo1->setPlainText("");
    dialogs.expect(ui::DialogKind::OpenFile, true, QString::fromStdString(dir.file("t.pas")));
    form->openSpeedButtonClick();
    EXPECT_EQ(form->Memo1->toPlainText(), QString::fromUtf8("textout('café à olé');"));
    dialogs.expect(ui::DialogKind::Error);
    EXPECT_FALSE(form->loadScript(QString::fromStdString(dir.file("missing.pas"))));
}

// A save that cannot be written whole (the disk full) leaves the old script
// as it was and names the reason.
TEST_F(ScriptRun, AFailedScriptSaveKeepsTheOldFile)
{
    testutil::TempDir dir("scriptsavefull");
    const std::string path = dir.file("old.pas");
    const std::string old = "textout('the old script');\r\n";
    testutil::writeFile(path, old);
    form->Memo1->setPlainText(QString(5000, 'x'));
    dialogs.expect(ui::DialogKind::Error);
    {
        testutil::FileSizeLimit full(1000);
        EXPECT_FALSE(form->saveScript(QString::fromStdString(path)));
    }
    const QStringList errors = dialogs.texts(ui::DialogKind::Error);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].endsWith("File too large")) << errors[0].toStdString();
    EXPECT_EQ(testutil::readFile(path), old);
    // The folder holds nothing else: no temporary file is left.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), std::filesystem::directory_iterator()), 1);
}

// Open refuses, before reading, what is no script: a folder, a pipe (which
// would wait for a writer for ever) and a file larger than a run accepts. The
// editor keeps its text.
TEST_F(ScriptRun, OpenRefusesWhatIsNoScript)
{
    testutil::TempDir dir("scriptopen");
    const std::string fifo = dir.file("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string large = dir.file("large.pas");
    testutil::writeFile(large, "x");
    std::filesystem::resize_file(large, 11u << 20);
    const std::pair<std::string, const char*> cases[] = {
        {dir.path.string(), "Not a regular file"},
        {fifo, "Not a regular file"},
        {large, "File too large (a script has at most 10 MB)"},
    };
    for (const auto& [path, reason] : cases) {
        form->Memo1->setPlainText("kept");
        dialogs.expect(ui::DialogKind::Error);
        EXPECT_FALSE(form->loadScript(QString::fromStdString(path)));
        EXPECT_EQ(dialogs.texts(ui::DialogKind::Error).last(),
                  "Could not open " + QString::fromStdString(path) + ": " + reason);
        EXPECT_EQ(form->Memo1->toPlainText(), "kept");
    }
}

// The output window opens beside the editor, where it hides neither its text
// nor the Stop: to the right where the screen has room, else to the left.
TEST_F(ScriptRun, OutputOpensBesideTheEditor)
{
    const QRect area(0, 0, 1600, 1000);
    ui::setAvailableArea(area);
    struct Restore {
        ~Restore() { ui::setAvailableArea(QRect()); }
    } restore;
    form->execute();
    for (const int left : {40, 1000}) {
        SCOPED_TRACE(left);
        form->move(left, 60);
        out->hide();
        out->move(left + 24, 84);
        EXPECT_TRUE(run("").isEmpty());
        const QRect editor = form->frameGeometry();
        const QRect placed = out->frameGeometry();
        EXPECT_FALSE(placed.intersects(editor)) << placed.x() << "," << placed.y();
        EXPECT_TRUE(area.contains(placed)) << placed.x() << "," << placed.y();
        EXPECT_EQ(placed.left() > editor.left(), left == 40);
    }
}

// An output window over any part of the editor (its title or text, not only
// its buttons) moves beside it; where no side has room, below or above, and
// where nothing is free, where it covers least, never over the buttons.
TEST_F(ScriptRun, OutputCoveringAnyOfTheEditorMovesWhereItCoversLeast)
{
    struct Restore {
        ~Restore() { ui::setAvailableArea(QRect()); }
    } restore;
    form->execute();
    const struct {
        const char* what;
        QRect area;
        QPoint editor, output;
        bool free; // a place covering nothing of the editor exists
    } cases[] = {
        {"over the editor's top, room on the right", {0, 0, 1600, 1000}, {40, 200}, {64, 40}, true},
        {"no room at the sides, room below", {0, 0, 1000, 1000}, {200, 20}, {224, 100}, true},
        {"no room anywhere", {0, 0, 1000, 700}, {200, 100}, {224, 300}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui::setAvailableArea(c.area);
        form->move(c.editor);
        out->hide();
        out->move(c.output);
        EXPECT_TRUE(run("").isEmpty());
        const QRect editor = form->frameGeometry();
        const QRect buttons(form->Panel1->mapToGlobal(QPoint(0, 0)), form->Panel1->size());
        const QRect placed = out->frameGeometry();
        EXPECT_TRUE(c.area.contains(placed)) << placed.x() << "," << placed.y();
        EXPECT_FALSE(placed.intersects(buttons)) << placed.x() << "," << placed.y();
        if (c.free) {
            EXPECT_FALSE(placed.intersects(editor)) << placed.x() << "," << placed.y();
        }
    }
}

// On a 1024 x 768 screen no place beside the editor is free at the output's
// own size: the output becomes smaller to fit the room around the editor,
// or the editor moves to the left edge (keeping all its buttons) with the
// output right of it. Wherever the editor stood, the output covers nothing of
// the script's text and buttons, and both windows stay on the screen.
TEST_F(ScriptRun, OnASmallScreenTheOutputCoversNoTextAndNoButton)
{
    struct Restore {
        ~Restore() { ui::setAvailableArea(QRect()); }
    } restore;
    const QRect area(0, 0, 1024, 768);
    ui::setAvailableArea(area);
    form->execute();
    const QSize editorSize = form->size();
    const QPoint farCorner(area.width() - form->frameGeometry().width(),
                           area.height() - form->frameGeometry().height());
    for (const QPoint editorAt : {QPoint(420, 40), farCorner / 2, QPoint(0, 0), farCorner}) {
        SCOPED_TRACE(editorAt.x());
        form->resize(editorSize);
        form->move(editorAt);
        out->hide();
        out->move(editorAt + QPoint(10, 20));
        EXPECT_TRUE(run("").isEmpty());
        const QRect text(form->Memo1->mapToGlobal(QPoint(0, 0)), form->Memo1->size());
        const QRect buttons(form->Panel1->mapToGlobal(QPoint(0, 0)), form->Panel1->size());
        const QRect placed = out->frameGeometry();
        EXPECT_TRUE(area.contains(placed)) << placed.x() << "," << placed.y();
        EXPECT_TRUE(area.contains(form->frameGeometry()));
        EXPECT_FALSE(placed.intersects(text)) << placed.x() << "," << placed.y() << " " << placed.width();
        EXPECT_FALSE(placed.intersects(buttons)) << placed.x() << "," << placed.y() << " " << placed.width();
        EXPECT_GE(form->Panel1->width(), form->closeSpeedButton->geometry().right() + 1);
        EXPECT_GE(out->width(), 300);
        EXPECT_GE(out->height(), 200);
    }
}

// The script window's Help opens the script language's page.
TEST_F(ScriptRun, HelpOpensTheScriptPage)
{
    form->execute();
    ASSERT_TRUE(form->helpSpeedButton);
    EXPECT_EQ(form->helpSpeedButton->text(), "Help");
    form->helpSpeedButton->click();
    auto* help = form->findChild<ui::ThelpForm*>();
    ASSERT_TRUE(help);
    EXPECT_TRUE(help->address().endsWith("script.html")) << help->address().toStdString();
    help->close();
}

TEST_F(ScriptRun, DialogRoutinesAndRegistrations)
{
    dialogs.expect(ui::DialogKind::Message);
    dialogs.expect(ui::DialogAnswer{ui::DialogKind::Confirmation, true, {}, 1, "No"});
    dialogs.expect(ui::DialogAnswer{ui::DialogKind::Confirmation, true, {}, 1, "OK"});
    EXPECT_TRUE(run("var b: TButton; c: TCheckBox;\nbegin ShowMessage('hello');\n"
                    "textout(MessageDlg('Go on?', mtConfirmation, mbYesNoCancel, 0));\n"
                    "textout(MessageDlg('Fine', mtInformation, [mbOK], 0));\n"
                    "textout(mrOk + 10 * mrCancel); textout(brown); textout(pi); end.")
                    .isEmpty());
    EXPECT_EQ(dialogs.texts(ui::DialogKind::Message), QStringList{"hello"});
    EXPECT_EQ(dialogs.records()[1].buttons, (QStringList{"Yes", "No", "Cancel"}));
    EXPECT_EQ(lines(), (QStringList{"7", "1", "21", "7", "3.14159265358979"}));

    // The registrations in the table's order: the first 22 routines.
    const auto names = form->Scripter->registeredNames();
    const std::vector<std::string> expected = {
        "TscriptForm",   "TButton",    "TEdit",         "TLabel",       "TCheckBox",   "mrOk",         "mrCancel",
        "black",         "red",        "blue",          "green",        "purple",      "yellow",       "gray",
        "brown",         "pi",         "textout",       "cleartext",    "sleep",       "cleargraphic", "redraw",
        "savegraphic",   "setaxes",    "drawline",      "drawpolyline", "drawtext",    "drawpoints",   "drawconvexhull",
        "drawsymbols",   "drawmatrix", "drawhistogram", "drawbars",     "drawboxplot", "drawrose",     "drawellipse",
        "drawrectangle", "tablesize",  "tableout"};
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + static_cast<long>(expected.size())), expected);
}

TEST_F(ScriptRun, EditorColoursAndHints)
{
    form->Memo1->setPlainText("begin x := $FF + 12.5; // note\n{ block\n still } s := 'txt'; end.");
    QTest::qWait(1);
    const auto formatAt = [&](int block, int position) {
        const QTextBlock b = form->Memo1->document()->findBlockByNumber(block);
        for (const auto& range : b.layout()->formats())
            if (position >= range.start && position < range.start + range.length)
                return range.format;
        return QTextCharFormat();
    };
    auto* styler = form->MemoPascalStyler1;
    EXPECT_EQ(formatAt(0, 0), styler->keywordFormat);  // begin
    EXPECT_EQ(formatAt(0, 11), styler->numberFormat);  // $FF
    EXPECT_EQ(formatAt(0, 17), styler->numberFormat);  // 12.5
    EXPECT_EQ(formatAt(0, 8), styler->symbolFormat);   // :=
    EXPECT_EQ(formatAt(0, 25), styler->commentFormat); // // note
    EXPECT_EQ(formatAt(1, 3), styler->commentFormat);  // { block
    EXPECT_EQ(formatAt(2, 2), styler->commentFormat);  //  still }
    EXPECT_EQ(formatAt(2, 16), styler->stringFormat);  // 'txt'
    EXPECT_EQ(styler->commentFormat.foreground().color(), QColor(0, 0, 128));
    EXPECT_TRUE(styler->commentFormat.fontItalic());
    EXPECT_EQ(styler->numberFormat.foreground().color(), QColor(255, 0, 255));
    EXPECT_EQ(styler->stringFormat.foreground().color(), QColor(0, 0, 255));
    EXPECT_EQ(styler->symbolFormat.foreground().color(), QColor(255, 0, 0));
    EXPECT_TRUE(form->Memo1->font().fixedPitch() || QFontInfo(form->Memo1->font()).fixedPitch());
}

// In the program: the start-up slots, "Open scripting", and a run that the
// main window's sheet and menu cannot interrupt.
TEST(ScriptStartup, OpenScriptingAndARunThatNothingInterrupts)
{
    testutil::ScriptedDialogs dialogs;
    ui::installDialogSink();
    StartupWindows windows;
    TmainForm* main = windows.mainWindow();
    auto* form = qobject_cast<TscriptForm*>(startupWindow(StartupSlot::scriptForm));
    auto* out = qobject_cast<TscriptoutputForm*>(startupWindow(StartupSlot::scriptoutputForm));
    ASSERT_NE(form, nullptr);
    ASSERT_NE(out, nullptr);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(out->isVisible());
    QAction* item = testutil::control<QAction>(main->menuBar(), "MenuItemScript2");
    EXPECT_TRUE(item->isEnabled());
    item->trigger();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(&form->output(), out);

    shell::Document& doc = main->document();
    doc.sheet.setText(shell::kFirstDataCol, shell::kFirstDataRow, "1");
    doc.selection.selectCells(shell::kFirstDataCol, shell::kFirstDataRow, shell::kFirstDataCol, shell::kFirstDataRow);
    main->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(main));
    QMenuBar* bar = main->menuBar();
    const QModelIndex cell = main->MainGrid->model()->index(4, 5);
    const QPoint cellCentre = main->MainGrid->visualRect(cell).center();
    // A click on another cell of the sheet moves the selection.
    const auto moved = [&] { return !doc.selection.isSelected(shell::kFirstDataCol, shell::kFirstDataRow); };
    bool popupDuring = true, movedDuring = true;
    QTimer::singleShot(100, [&] {
        // A click on the File menu, a click on a cell of the sheet and
        // a second press of Run while the script sleeps.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(bar->actions().first()).center());
        popupDuring = QApplication::activePopupWidget() != nullptr;
        QTest::mouseClick(main->MainGrid->viewport(), Qt::LeftButton, {}, cellCentre);
        movedDuring = moved();
        QTest::mouseClick(form->runSpeedButton, Qt::LeftButton);
    });
    dialogs.expect(ui::DialogKind::Information);
    form->Memo1->setPlainText("sleep(100000);");
    QTest::mouseClick(form->runSpeedButton, Qt::LeftButton);
    EXPECT_EQ(dialogs.texts(ui::DialogKind::Information), QStringList{"Script stopped; Line 1"});
    EXPECT_FALSE(popupDuring);
    EXPECT_FALSE(movedDuring);
    // The same click works once the run has ended.
    QTest::mouseClick(main->MainGrid->viewport(), Qt::LeftButton, {}, cellCentre);
    EXPECT_TRUE(moved());
    EXPECT_TRUE(out->isVisible());
    form->closeSpeedButtonClick();
    EXPECT_FALSE(form->isVisible());
    item->trigger();
    EXPECT_EQ(form->Memo1->toPlainText(), "sleep(100000);");
}

} // namespace scriptform_test
