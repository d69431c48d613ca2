// The script routines that reach the main window: the selection snapshot,
// columns and cells of the sheet with the run's undo step, menu commands by
// name with the deferred Exit, and the errors and messages of the numerical
// routines inside a run.

#include "common/controls.h"
#include "common/declaredwindows.h"
#include "generatorholder.h"
#include "scriptrun.h"

#include "base/generatorlock.h"
#include "numlib/linalg.h"
#include "numlib/random.h"
#include "scripting/scriptsheet.h"
#include "shell/document/sheetdisplay.h"
#include "shell/mainwindow/mainform.h"
#include "shell/mainwindow/menutable.h"
#include "shell/mainwindow/sheetcommands.h"
#include "app/startup.h"
#include "ui/commandregistry.h"

#include <QSignalSpy>
#include <QTest>

#include <map>
#include <memory>
#include <set>

namespace scriptsheet_test {

using scriptingtest::ScriptRun;

// Cells of data column k by data row (1-based), as typed.
void cells(shell::Document& doc, int k, const std::vector<std::pair<int, std::string>>& rows)
{
    for (const auto& [r, text] : rows)
        doc.sheet.setText(shell::kFirstDataCol + k - 1, shell::kFirstDataRow + r - 1, text);
}

TEST_F(ScriptRun, SnapshotRoutinesAndCellWrites)
{
    column(1, "length", std::vector<double>{1.5, 2, 3});
    column(2, "width", std::vector<double>{4, 5, 6});
    main.doc.sheet.setText(shell::kNameCol, shell::kFirstDataRow, "first");
    main.doc.sheet.setText(shell::kSymbolCol, shell::kFirstDataRow + 1, "Fill square");
    select(1, 2, 3);
    main.doc.undosave(false);
    main.doc.dirtyflag = false;
    const int undoBefore = main.doc.undopt();
    EXPECT_TRUE(run("a := spreadsheet_array;\n"
                    "spreadsheet_set(1, 1, '99');\n"
                    "b := spreadsheet_array;\n"
                    "textout(a[1, 1]); textout(b[1, 1]); textout(nrows(b)); textout(ncols(b));\n"
                    "textout(spreadsheet_groups(1));\n"
                    "s := spreadsheet_symbols; textout(s[1]); textout(s[2]);\n"
                    "r := spreadsheet_rowlabels; textout(r[1]);\n"
                    "c := spreadsheet_columnlabels; textout(c[2]);\n"
                    "spreadsheet_set(0, 2, 'renamed');\n"
                    "spreadsheet_set(2, 0, 'second');")
                    .isEmpty());
    EXPECT_EQ(lines(), (QStringList{"1.5", "1.5", "3", "2", "0", "0", "9", "first", "width"}));
    EXPECT_EQ(std::string(main.doc.sheet.text(shell::kFirstDataCol, shell::kFirstDataRow)), "99");
    EXPECT_EQ(std::string(main.doc.sheet.text(shell::kFirstDataCol + 1, shell::kNameRow)), "renamed");
    EXPECT_EQ(std::string(main.doc.sheet.text(shell::kNameCol, shell::kFirstDataRow + 1)), "second");
    // One undo step for the run, and the document changed.
    EXPECT_TRUE(main.doc.dirtyflag);
    EXPECT_EQ(main.doc.undopt(), undoBefore + 1);
    main.doc.undo();
    EXPECT_EQ(std::string(main.doc.sheet.text(shell::kFirstDataCol, shell::kFirstDataRow)), "1.5");
    EXPECT_EQ(std::string(main.doc.sheet.text(shell::kFirstDataCol + 1, shell::kNameRow)), "width");
    EXPECT_EQ(std::string(main.doc.sheet.text(shell::kNameCol, shell::kFirstDataRow + 1)), "2");

    // A run that writes nothing records nothing.
    select(1, 2, 3);
    const int undoAfter = main.doc.undopt();
    EXPECT_TRUE(run("x := spreadsheet_array;").isEmpty());
    EXPECT_EQ(main.doc.undopt(), undoAfter);

    // Cells outside the sheet grow it; negative coordinates are refused.
    const int rows = main.doc.sheet.rowCount();
    EXPECT_TRUE(run("spreadsheet_set(100, 1, 'far');").isEmpty());
    EXPECT_GE(main.doc.sheet.rowCount(), 103);
    EXPECT_GT(main.doc.sheet.rowCount(), rows);
    EXPECT_EQ(std::string(main.doc.sheet.text(shell::kFirstDataCol, shell::kNameRow + 100)), "far");
    EXPECT_EQ(run("x := 1;\nspreadsheet_set(-1, 1, 'x');", true), QStringList{"Cell outside the sheet; Line 2"});
    EXPECT_EQ(run("spreadsheet_set(1, -1, 'x');", true), QStringList{"Cell outside the sheet; Line 1"});
}

// A string that outgrows the run's memory budget ends the run with "Out of
// memory" before the write that would take it reaches the sheet.
TEST_F(ScriptRun, OutOfMemoryLeavesTheSheetAlone)
{
    column(1, "v", std::vector<double>{1, 2, 3});
    main.doc.undosave(false);
    main.doc.dirtyflag = false;
    const int undoBefore = main.doc.undopt();
    form->runBudget = 1u << 20;
    // 512 KiB held, 1 MiB more asked for
    EXPECT_EQ(run("s := 'x'; for i := 1 to 19 do s := s + s;\nspreadsheet_set(1, 1, s + s);", true),
              QStringList{"Out of memory; Line 2"});
    EXPECT_EQ(std::string(main.doc.sheet.text(shell::kFirstDataCol, shell::kFirstDataRow)), "1");
    EXPECT_FALSE(main.doc.dirtyflag);
    EXPECT_EQ(main.doc.undopt(), undoBefore);
    // The same write within the budget goes through.
    form->runBudget = 4u << 20;
    EXPECT_TRUE(run("s := 'x'; for i := 1 to 19 do s := s + s;\nspreadsheet_set(1, 1, s + s);").isEmpty());
    EXPECT_EQ(main.doc.sheet.text(shell::kFirstDataCol, shell::kFirstDataRow).size(), std::size_t{1} << 20);
}

TEST_F(ScriptRun, GroupsAndAFailedFetch)
{
    column(1, "g", std::vector<std::string>{"b", "a", "b"}, "Group");
    column(2, "v", std::vector<double>{1, 2, 3});
    select(1, 2, 3);
    EXPECT_TRUE(run("g := spreadsheet_groups(1); textout(g[1]); textout(g[2]); textout(g[3]);\n"
                    "textout(spreadsheet_groups(2));\n"
                    "z := spreadsheet_groups(0); textout(z[3]);")
                    .isEmpty());
    EXPECT_EQ(lines(), (QStringList{"1", "2", "1", "0", "0"}));

    // Nothing selected: the message, then 0, and the script goes on.
    out->cleartext();
    main.doc.selection.selectCells(shell::kFirstDataCol + 8, shell::kFirstDataRow + 8, shell::kFirstDataCol + 8,
                                   shell::kFirstDataRow + 8);
    // The second fetch fails again; its message is not shown twice in a run.
    dialogs.expect(ui::DialogKind::Error);
    const QStringList messages = run("textout(spreadsheet_array); textout(spreadsheet_rowlabels); textout('on');");
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(lines(), (QStringList{"0", "0", "on"}));
}

TEST_F(ScriptRun, SpreadsheetColumnReadsTheGrid)
{
    base::setDecimalSeparator('.');
    cells(main.doc, 1, {{1, "1"}, {2, "2,5"}, {5, "7"}});
    main.doc.sheet.setText(shell::kFirstDataCol + 1, shell::kNameRow, "only a name");
    cells(main.doc, 3, {{1, "word"}, {2, "?"}, {3, " 4 "}});
    EXPECT_TRUE(run("c := spreadsheet_column(1); textout(c);\n"
                    "textout(spreadsheet_column(2));\n"
                    "textout(spreadsheet_column(3));\n"
                    "textout(spreadsheet_column(500));")
                    .isEmpty());
    EXPECT_EQ(lines(),
              (QStringList{"1", "2.5", "2147483647", "2147483647", "7", "0", "2147483647", "2147483647", "4", "0"}));

    // Beyond the sheet, up to the largest integer, a column holds nothing;
    // before the first data column (the row names, symbols, colours and
    // numbers) there is none to read.
    out->cleartext();
    EXPECT_TRUE(run("textout(spreadsheet_column(9223372036854775807));\n"
                    "textout(spreadsheet_column(9223372036854775806 - 1));")
                    .isEmpty());
    EXPECT_EQ(lines(), (QStringList{"0", "0"}));
    for (const char* j : {"0", "-1", "-3", "-9223372036854775807 - 1"})
        EXPECT_EQ(run(QString("x := 1;\nc := spreadsheet_column(%1);").arg(j), true),
                  QStringList{"Data columns are numbered from 1; Line 2"})
            << j;
}

// Cells far outside the sheet's limits are refused, whichever index is near
// the largest or the smallest integer; the sheet is left as it was.
TEST_F(ScriptRun, SpreadsheetSetRefusesCellsBeyondTheLimits)
{
    const int rows = main.doc.sheet.rowCount();
    const int cols = main.doc.sheet.colCount();
    for (const char* cell :
         {"9223372036854775807, 1", "1, 9223372036854775807", "9223372036854775806, 9223372036854775805",
          "-9223372036854775807 - 1, 1", "10000001, 1", "1, 1000001"})
        EXPECT_EQ(run(QString("x := 1;\nspreadsheet_set(%1, 'x');").arg(cell), true),
                  QStringList{"Cell outside the sheet; Line 2"})
            << cell;
    EXPECT_EQ(main.doc.sheet.rowCount(), rows);
    EXPECT_EQ(main.doc.sheet.colCount(), cols);
}

TEST_F(ScriptRun, NumericalErrorsAndMessagesInARun)
{
    const QStringList ncols = run("x := 1;\nv := vector(2);\nn := ncols(v);", true);
    EXPECT_EQ(ncols, QStringList{"Wrong number of array indices; Line 3"});
    const QStringList mult = run("a := array(2, 3);\nb := arrmult(a, a);", true);
    ASSERT_EQ(mult.size(), 1);
    EXPECT_TRUE(mult[0].endsWith("; Line 2")) << mult[0].toStdString();
    const QStringList vecread = run("m := array(2, 2);\n\nx := mean(m);", true);
    ASSERT_EQ(vecread.size(), 1);
    EXPECT_TRUE(vecread[0].endsWith("; Line 3")) << vecread[0].toStdString();

    // A singular matrix: the library's message (a zero pivot is reported as
    // ill conditioned) once in a run of a hundred calls, each giving Unassigned.
    dialogs.expect(ui::DialogKind::Error);
    const QStringList singular = run("m := array(2, 2); n := 0;\n"
                                     "for i := 1 to 100 do if VarIsEmpty(inv(m)) then n := n + 1;\n"
                                     "textout(n);");
    EXPECT_EQ(singular, QStringList{numlib::kGaussIllConditioned});
    EXPECT_EQ(lines().last(), "100");

    // The shared generator held by a task's thread: the kit's refusal.
    QStringList refused;
    {
        const scriptingtest::SharedGeneratorHolder holder;
        refused = run("x := normal(0, 1);", true);
    }
    EXPECT_EQ(refused, QStringList{QString(base::kGeneratorBusyText) + "; Line 1"});
}

// The program's windows with the main window shown, for runs whose writes
// its sheet view shows.
class ScriptSheetView : public testing::Test {
protected:
    void SetUp() override
    {
        ui::installDialogSink();
        windows = std::make_unique<StartupWindows>();
        main = windows->mainWindow();
        form = qobject_cast<TscriptForm*>(startupWindow(StartupSlot::scriptForm));
        ASSERT_NE(form, nullptr);
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    }

    testutil::ScriptedDialogs dialogs;
    std::unique_ptr<StartupWindows> windows;
    TmainForm* main = nullptr;
    TscriptForm* form = nullptr;
};

// In the program: a cell and a column name written with a 1 MiB text keep it
// whole, and the sheet shows their beginnings only, so that drawing them
// costs what a cell can show, however long the text.
TEST_F(ScriptSheetView, AHugeCellTextIsShownByItsBeginning)
{
    form->Memo1->setPlainText("s := 'é'; for i := 1 to 19 do s := s + s;\n"
                              "spreadsheet_set(1, 1, s); spreadsheet_set(0, 2, s);");
    form->runSpeedButtonClick();
    const shell::Sheet& sheet = main->document().sheet;
    EXPECT_EQ(sheet.text(shell::kFirstDataCol, shell::kFirstDataRow).size(), std::size_t{2} << 19);
    EXPECT_EQ(sheet.text(shell::kFirstDataCol + 1, shell::kNameRow).size(), std::size_t{2} << 19);
    const QAbstractItemModel* model = main->MainGrid->model();
    const QString cell = model->data(model->index(shell::kFirstDataRow - 1, shell::kFirstDataCol - 1)).toString();
    const QString name = model->headerData(shell::kFirstDataCol, Qt::Horizontal).toString();
    const QString beginning = QString::fromUtf8("é").repeated(static_cast<int>(shell::kMostShownBytes / 2));
    EXPECT_TRUE(cell == beginning) << cell.size();
    EXPECT_TRUE(name == beginning) << name.size();
    QTest::qWait(1);
}

// In the program: a column filled top-down grows the sheet by a row a cell,
// and the view hears of a run's writes together, not of each one: its model
// is reset when the script waits (what was written shows) and when the run
// ends, and then holds every row with its text.
TEST_F(ScriptSheetView, AFillReachesTheViewTogether)
{
    const QAbstractItemModel* model = main->MainGrid->model();
    const shell::Sheet& sheet = main->document().sheet;
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    int rowsAtWait = -1;
    qsizetype resetsAtWait = -1;
    form->Scripter->registerRoutine("seen", 0, scripting::ResultKind::None, [&](scripting::CallContext&) {
        rowsAtWait = model->rowCount();
        resetsAtWait = resets.count();
    });
    form->Memo1->setPlainText("for i := 1 to 3000 do spreadsheet_set(i, 1, 'r' + IntToStr(i));\n"
                              "sleep(1); seen;\n"
                              "for i := 3001 to 6000 do spreadsheet_set(i, 2, 'r' + IntToStr(i));");
    form->runSpeedButtonClick();
    EXPECT_EQ(resetsAtWait, 1);
    EXPECT_EQ(rowsAtWait, shell::kFirstDataRow - 1 + 3000);
    EXPECT_LE(resets.count(), 2);
    ASSERT_EQ(model->rowCount(), sheet.rowCount() - 1);
    const auto shown = [&](int dataRow, int dataCol) {
        return model->data(model->index(shell::kFirstDataRow - 2 + dataRow, shell::kFirstDataCol - 2 + dataCol))
            .toString();
    };
    EXPECT_EQ(shown(3000, 1), "r3000");
    EXPECT_EQ(shown(6000, 2), "r6000");
    EXPECT_EQ(model->rowCount(), shell::kFirstDataRow - 1 + 6000);
}

// Each key against the menu table: the upper-cased caption, the caption up to
// " (" or " ...", or one of the six keys bound otherwise.
TEST(ScriptMenuKeys, EveryKeyNamesItsCommand)
{
    const testutil::DeclaredWindows declared;
    const auto upper = [](std::string s) {
        for (char& c : s)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        return s;
    };
    const auto cut = [](std::string s) {
        for (const char* sep : {" (", " ..."})
            if (const auto k = s.find(sep); k != std::string::npos)
                s.resize(k);
        return s;
    };
    const std::map<std::string, std::string> special = {{"NONLINEAR ORDINATION", "MenuItemUMAP"},
                                                        {"LANDMARKS TRANSFORM", "MenuItemLMtrans"},
                                                        {"XY GRAPH WITH ERROR BARS", "XYGraphError"},
                                                        {"NEIGHBOUR JOINING", "MenuItemNeighbourJoin"},
                                                        {"BOX M", "MenuItemBoxM"},
                                                        {"RIPLEYS K", "MenuItemRipley"}};
    int equal = 0, shortened = 0, others = 0;
    std::set<std::string> keys;
    for (const auto& [key, component] : scripting::kMenuKeys) {
        EXPECT_TRUE(keys.insert(std::string(key)).second) << key;
        const shell::MenuRow* row = shell::findMenuRow(std::string(component).c_str());
        ASSERT_NE(row, nullptr) << key;
        if (special.count(std::string(key))) {
            ++others;
            EXPECT_EQ(special.at(std::string(key)), component) << key;
        } else if (upper(row->caption) == key) {
            ++equal;
        } else {
            EXPECT_EQ(upper(cut(row->caption)), key) << key;
            ++shortened;
        }
        EXPECT_EQ(scripting::menuComponent(key), component) << key;
    }
    EXPECT_EQ(equal, 143);
    EXPECT_EQ(shortened, 25);
    EXPECT_EQ(others, 6);
    EXPECT_EQ(scripting::kMenuKeys.front().key, "OPEN");
    EXPECT_EQ(scripting::kMenuKeys.back().key, "OPEN STREET MAPS");
    EXPECT_EQ(scripting::menuComponent("transpose"), "MenuItemTranspose");
    EXPECT_EQ(scripting::menuComponent("Box-Cox"), "MenuItemBoxcox");
    for (const char* none : {" TRANSPOSE", "TRANSPOSE ", "ISOMAP", "Vector plot", "NONLINEAR ORDINATION (UMAP)", "Undo",
                             "OPEN SCRIPTING", "Ä"})
        EXPECT_TRUE(scripting::menuComponent(none).empty()) << none;
}

// In the program: commands run from a script, and Exit after the run.
TEST(ScriptMenuCommands, ClickmenuRunsCommandsAndDefersExit)
{
    const testutil::DeclaredWindows declared;
    testutil::ScriptedDialogs dialogs;
    ui::installDialogSink();
    shell::registerSheetCommands();
    // Stand-ins for windows not built in this program: one window per class,
    // reused, with its execute counted.
    static int umapRuns = 0, pcaRuns = 0, pcaWindows = 0;
    static QPointer<QWidget> pcaWindow;
    ui::CommandRegistry::instance().registerWindow("TumapForm", [](QWidget*, int) { ++umapRuns; });
    ui::CommandRegistry::instance().registerWindow("TpcaForm", [](QWidget* owner, int) {
        if (!pcaWindow) {
            pcaWindow = new QWidget(owner, Qt::Window);
            ++pcaWindows;
        }
        ++pcaRuns;
    });
    StartupWindows windows;
    TmainForm* main = windows.mainWindow();
    auto* form = qobject_cast<TscriptForm*>(startupWindow(StartupSlot::scriptForm));
    auto* out = qobject_cast<TscriptoutputForm*>(startupWindow(StartupSlot::scriptoutputForm));
    ASSERT_NE(form, nullptr);
    shell::Document& doc = main->document();
    doc.sheet.setText(shell::kFirstDataCol, shell::kFirstDataRow, "1");
    doc.sheet.setText(shell::kFirstDataCol + 1, shell::kFirstDataRow, "2");
    doc.sheet.setText(shell::kFirstDataCol, shell::kFirstDataRow + 1, "3");
    const auto cell = [&](int c, int r) {
        return std::string(doc.sheet.text(shell::kFirstDataCol + c, shell::kFirstDataRow + r));
    };

    const auto runScript = [&](const char* script) {
        form->Memo1->setPlainText(script);
        form->runSpeedButtonClick();
    };
    // A name no command has is reported in the output window, and the script goes on.
    out->Memo1->clear();
    runScript("clickmenu(' TRANSPOSE'); clickmenu('ISOMAP'); clickmenu('Vector plot'); clickmenu('nothing'); "
              "clickmenu('PRINCIPAL COMPONENTS (PCA)'); textout('went on');");
    EXPECT_EQ(cell(1, 0), "2");
    EXPECT_EQ(out->Memo1->toPlainText().toStdString(),
              "clickmenu: no menu command is named ' TRANSPOSE'\n"
              "clickmenu: no menu command is named 'ISOMAP'\n"
              "clickmenu: no menu command is named 'Vector plot'\n"
              "clickmenu: no menu command is named 'nothing'\n"
              "clickmenu: no menu command is named 'PRINCIPAL COMPONENTS (PCA)'\n"
              "went on");
    EXPECT_EQ(pcaRuns, 0);
    runScript("clickmenu('transpose');");
    EXPECT_EQ(cell(1, 0), "3");
    EXPECT_EQ(cell(0, 1), "2");
    runScript("clickmenu('NONLINEAR ORDINATION'); clickmenu('PRINCIPAL COMPONENTS'); "
              "clickmenu('principal components');");
    EXPECT_EQ(umapRuns, 1);
    EXPECT_EQ(pcaRuns, 2);
    EXPECT_EQ(pcaWindows, 1);

    // Exit waits for the end of the run, then asks about the unsaved changes.
    doc.dirtyflag = true;
    std::size_t questionsAtEnd = 99;
    form->addEndOfRunHook([&](bool) { questionsAtEnd = dialogs.texts(ui::DialogKind::Confirmation).size(); });
    dialogs.expect(ui::DialogKind::Confirmation, false);
    runScript("clickmenu('EXIT'); textout('after');");
    EXPECT_TRUE(out->Memo1->toPlainText().endsWith("after"));
    EXPECT_EQ(questionsAtEnd, 0u);
    EXPECT_EQ(dialogs.texts(ui::DialogKind::Confirmation).size(), 1u);
    EXPECT_TRUE(main->isVisible());
    delete pcaWindow.data();
}

} // namespace scriptsheet_test
