// The main menu against its transcribed table, its enabling by registration,
// the openers through the example window, and the commands the main window
// runs itself.

#include "common/declaredwindows.h"
#include "common/dialogscript.h"
#include "common/processstate.h"
#include "common/tolerance.h"
#include "ui/sampleform.h"

#include "shell/document/document.h"
#include "shell/mainwindow/mainform.h"
#include "shell/mainwindow/menutable.h"
#include "shell/document/sheetlayout.h"
#include "ui/aboutform.h"
#include "ui/commandregistry.h"
#include "ui/helpform.h"
#include "ui/programinfo.h"
#include "ui/tasks.h"
#include "ui/windowregistry.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QTextStream>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>

using ui::DialogKind;

namespace {

// One item as found in the menu bar: top menu, submenu path, caption,
// component, shortcut, and the window class its row opens.
struct Item {
    // path joins the captions of nested submenus with " > " and is empty for an item directly in a
    // top menu.
    QString top, path, caption, component, shortcut, windowClass;
    // All six fields are compared, so a difference in any one makes two items unequal.
    bool operator==(const Item&) const = default;
};

// GoogleTest prints both items with this when a comparison fails. It has to stay in the namespace
// of Item to be found.
std::ostream& operator<<(std::ostream& os, const Item& i)
{
    return os
           << (QStringList{i.top, i.path, i.caption, i.component, i.shortcut, i.windowClass}.join(" | ")).toStdString();
}

// Gives one Item for each line of six tab-separated fields, in the order of the members. Blank
// lines and lines starting with # are skipped. Empty fields are kept by the split, so an item
// without a path or shortcut still has six.
std::vector<Item> readFixture()
{
    QFile file(QString::fromStdString(testutil::dataPath("shell/mainmenu.tsv")));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    std::vector<Item> items;
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        if (line.startsWith('#'))
            continue;
        const QStringList f = line.split('\t');
        EXPECT_EQ(f.size(), 6) << line.toStdString();
        // A line with another number of fields has already failed the test above; it is left out
        // so that no index runs past its end.
        if (f.size() == 6)
            items.push_back({f[0], f[1], f[2], f[3], f[4], f[5]});
    }
    return items;
}

// The items of a table that open no submenu: those no later item names as
// its submenu path.
int leafCount(const std::vector<Item>& items)
{
    // Keyed by top menu as well as path, because the same path may occur under two top menus.
    std::set<std::pair<QString, QString>> submenus;
    for (const Item& i : items)
        if (!i.path.isEmpty())
            for (qsizetype end = i.path.indexOf(" > ");; end = i.path.indexOf(" > ", end + 3)) {
                // Every prefix of a path is a submenu too: "A > B" first inserts "A" and then,
                // when indexOf finds no more separators and gives -1, the whole "A > B". The step
                // of 3 is the length of " > ".
                submenus.insert({i.top, end < 0 ? i.path : i.path.left(end)});
                if (end < 0)
                    break;
            }
    int leaves = 0;
    // An item is looked up under its own full path: "B" with path "A" becomes "A > B". If that is
    // among the submenus it holds other items and adds 0, otherwise 1.
    for (const Item& i : items)
        leaves += submenus.count({i.top, i.path.isEmpty() ? i.caption : i.path + " > " + i.caption}) ? 0 : 1;
    return leaves;
}

// items takes every action met, submenus included, in menu order, while actions takes just the
// ends of the tree. The two lists therefore differ in length and must not be indexed together.
struct Walk {
    std::vector<Item> items;
    std::vector<QAction*> actions; // commands and the disabled item, not submenus
    int submenus = 0;
    int oddities = 0; // separators, check marks, icons
};

// Goes depth first and records an item before the contents of its submenu. The test compares the
// result with the fixture index by index, so this order is part of what is checked.
void walk(QMenu* menu, const QString& top, const QString& path, Walk& out)
{
    for (QAction* a : menu->actions()) {
        // Such an action is still added to items below, so a separator would also change the
        // number of items.
        if (a->isSeparator() || a->isCheckable() || !a->icon().isNull())
            ++out.oddities;
        // The object name is the component, the key into the menu table; without a row the class
        // reads "?". The bytes from toLatin1() live only to the end of this statement, so the
        // pointer must not be kept.
        const shell::MenuRow* row = shell::findMenuRow(a->objectName().toLatin1().constData());
        // PortableText gives the same shortcut text on every platform, which the native format
        // would not.
        out.items.push_back({top, path, a->text(), a->objectName(), a->shortcut().toString(QKeySequence::PortableText),
                             row ? QString::fromLatin1(row->windowClass) : QStringLiteral("?")});
        if (QMenu* sub = a->menu()) {
            ++out.submenus;
            EXPECT_EQ(sub->objectName(), a->objectName());
            walk(sub, top, path.isEmpty() ? a->text() : path + " > " + a->text(), out);
        } else {
            out.actions.push_back(a);
        }
    }
}

Walk walkMenu(TmainForm& form, int* topMenus = nullptr)
{
    Walk w;
    int tops = 0;
    for (QAction* a : form.menuBar()->actions()) {
        ++tops;
        // The mnemonic mark is removed from a copy, so the action keeps it. The menu is used
        // without a null check: each entry of the bar is taken to have one.
        walk(a->menu(), QString(a->text()).remove('&'), {}, w);
    }
    if (topMenus)
        *topMenus = tops;
    return w;
}

// Searches all levels, so items in nested submenus are found as well. A submenu shares its object
// name with its action, but the type picks the action. The result is null for an unknown name.
QAction* action(TmainForm& form, const char* component)
{
    return form.menuBar()->findChild<QAction*>(QString::fromLatin1(component));
}

// The sample window under one extra opener row, Help > "Sample window", for
// the length of a test.
struct SampleRow {
    SampleRow()
    {
        // Replaces the whole list of extra rows. It has to be in place before the TmainForm is
        // built, because the menu is filled on construction.
        shell::extraMenuRows() = {{"Help", "", "Sample window", "MenuItemSampleForm", nullptr, shell::MenuKind::Opener,
                                   "TsampleForm", 0, StartupSlot::mainForm, nullptr}};
        ui::registerWindowClass<TsampleForm>();
    }
    ~SampleRow() { shell::extraMenuRows().clear(); }
    // A copy would clear the row in its destructor while the first object still relied on it.
    SampleRow(const SampleRow&) = delete;
    SampleRow& operator=(const SampleRow&) = delete;
    // As a member it is built before the constructor body registers the class and destroyed after
    // the destructor body, so the registration is undone together with the row.
    const testutil::RegistryScope registered;
};

// Data column k (1, 2, ...) with a name and values.
void column(TmainForm& form, int k, const std::string& name, const std::vector<std::string>& cells)
{
    auto& sheet = form.document().sheet;
    // k counts from 1, so k = 1 is kFirstDataCol itself.
    const int col = shell::kFirstDataCol + k - 1;
    // Writing straight to the sheet leaves dirtyflag alone, so a test about unsaved changes has to
    // set the flag itself.
    sheet.setText(col, shell::kNameRow, name);
    for (std::size_t i = 0; i < cells.size(); ++i)
        sheet.setText(col, shell::kFirstDataRow + static_cast<int>(i), cells[i]);
}

void select(TmainForm& form, int columns, int rows)
{
    // Both corners belong to the selection, hence the - 1: 2 columns and 3 rows end one column and
    // two rows after the first data cell.
    form.document().selection.selectCells(shell::kFirstDataCol, shell::kFirstDataRow,
                                          shell::kFirstDataCol + columns - 1, shell::kFirstDataRow + rows - 1);
}

std::vector<TsampleForm*> sampleWindows()
{
    // Hidden windows are listed too, so a window that refused its data still counts.
    std::vector<TsampleForm*> out;
    for (QWidget* w : ui::WindowRegistry::instance().windows())
        if (auto* s = dynamic_cast<TsampleForm*>(w))
            out.push_back(s);
    return out;
}

} // namespace

TEST(MainMenu, MatchesTheTranscribedTable)
{
    // Has to come before the form, whose menu is built from the windows declared by then.
    const testutil::DeclaredWindows declared;
    testutil::ScriptedDialogs dialogs;
    TmainForm form;
    int tops = 0;
    const Walk w = walkMenu(form, &tops);
    const std::vector<Item> expected = readFixture();

    EXPECT_EQ(form.menuBar()->objectName(), "MainMenu");
    EXPECT_EQ(tops, 13);
    EXPECT_EQ(w.submenus, 22);
    EXPECT_EQ(w.oddities, 0);
    // Stops the test here on a different count, as the loop indexes both lists by k.
    ASSERT_EQ(w.items.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k)
        EXPECT_EQ(w.items[k], expected[k]) << "item " << k;

    // Every item of the table that holds no other is a command but one
    // without one; nine shortcuts.
    int commands = 0, disabledItems = 0, shortcuts = 0;
    for (QAction* a : w.actions) {
        const shell::MenuRow* row = shell::findMenuRow(a->objectName().toLatin1().constData());
        ASSERT_NE(row, nullptr);
        (row->kind == shell::MenuKind::Disabled ? disabledItems : commands) += 1;
        shortcuts += a->shortcut().isEmpty() ? 0 : 1;
    }
    // The fixture does not mark the disabled item, so its leaves include it and one is taken off.
    EXPECT_EQ(commands, leafCount(expected) - 1);
    EXPECT_EQ(disabledItems, 1);
    EXPECT_EQ(shortcuts, 9);
    // Redo has two key sequences but adds only one to the nine above, since shortcut() gives just
    // the first.
    EXPECT_EQ(action(form, "MenuItemRedo")->shortcuts(),
              (QList<QKeySequence>{QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")}));
    // Every top menu has a mnemonic of its own: Alt+F opens File.
    QStringList mnemonics;
    for (QAction* a : form.menuBar()->actions()) {
        // "&File" gives position 0 and the letter "f". Lower case makes "&F" and "&f" count as the
        // same mnemonic.
        const qsizetype amp = a->text().indexOf('&');
        ASSERT_GE(amp, 0) << a->text().toStdString();
        mnemonics << a->text().mid(amp + 1, 1).toLower();
    }
    EXPECT_EQ(form.menuBar()->actions().front()->text(), "&File");
    mnemonics.removeDuplicates();
    // There are 13 top menus, so 13 letters left after dropping duplicates means that no two share
    // one.
    EXPECT_EQ(mnemonics.size(), 13);
    // The two spaces belong to the expected caption.
    EXPECT_EQ(action(form, "MenuItemNeighbourJoin")->text(), "Neighbour  joining");
}

// Every window a folder declares is one item of the menu, under its own
// caption and class, and no two items of one menu claim the same place.
TEST(MainMenu, EveryDeclaredWindowIsAnItemAtADistinctPlace)
{
    // Collected before the windows are declared; afterwards menuTable() would list their rows too
    // and nothing would be left to tell apart.
    std::set<std::string> own; // the main window's own items
    for (const shell::MenuRow& row : shell::menuTable())
        own.insert(row.component);
    const testutil::DeclaredWindows declared;
    std::set<std::string> components;
    std::set<std::tuple<std::string, std::string, int>> places;
    for (const auto& declarations : testutil::allWindowDeclarations())
        for (const ui::WindowDeclaration& w : declarations) {
            const shell::MenuRow* row = shell::findMenuRow(w.component);
            ASSERT_NE(row, nullptr) << w.component << " is not in the menu";
            EXPECT_STREQ(row->caption, w.caption) << w.component;
            EXPECT_STREQ(row->windowClass, w.className) << w.component;
            EXPECT_STREQ(row->parent, w.place.parent) << w.component;
            // insert reports false in second when the key is already there, which is how a
            // repeated component, and below a repeated place, is caught.
            EXPECT_TRUE(components.insert(w.component).second) << w.component << " is declared twice";
            EXPECT_TRUE(places.insert({w.place.top, w.place.parent, w.place.order}).second)
                << w.component << " shares its place with another window";
        }
    // The table's other items are the declared windows, each once.
    std::set<std::string> tabled;
    for (const Item& i : readFixture())
        if (!own.count(i.component.toStdString()))
            tabled.insert(i.component.toStdString());
    // Equality works both ways: a declared window absent from the fixture fails, and so does a
    // fixture item that no folder declares.
    EXPECT_EQ(components, tabled);
}

// The menu lists the windows declared so far: the same rows whatever order
// the folders register in and however often, and none once the registry is
// put back.
TEST(MainMenu, RowsFollowTheDeclarationsNotTheirOrder)
{
    // Reads the table afresh on each call and keeps the order of the rows, so two results are
    // equal only if the rows also stand in the same order.
    const auto rows = [] {
        std::vector<std::string> out;
        for (const shell::MenuRow& row : shell::menuTable())
            out.push_back(std::string(row.component) + " " + row.caption + " " + row.windowClass);
        return out;
    };
    std::vector<std::string> inProgramOrder;
    {
        const testutil::DeclaredWindows declared;
        inProgramOrder = rows();
    }
    // The block has ended and withdrawn the declarations, so this row is gone, while the main
    // window's own MenuNew remains.
    EXPECT_EQ(shell::findMenuRow("MenuItemPCA"), nullptr);
    ASSERT_NE(shell::findMenuRow("MenuNew"), nullptr);
    {
        const testutil::RegistryScope registered;
        auto folders = testutil::allWindowDeclarations();
        std::reverse(folders.begin(), folders.end());
        // The second round declares every window again, which must not add a second row for it.
        for (int round = 0; round < 2; ++round)
            for (const auto& declarations : folders)
                ui::CommandRegistry::instance().declareWindows(declarations);
        // Compared inside the block, while the declarations are still in force.
        EXPECT_EQ(rows(), inProgramOrder);
    }
    EXPECT_EQ(shell::findMenuRow("MenuItemPCA"), nullptr);
}

TEST(MainMenu, ItemsAreEnabledOnceTheirWindowOrCommandIsRegistered)
{
    // A declaration only gives a window its item; the item stays disabled until the window class
    // is registered.
    const testutil::DeclaredWindows declared;
    testutil::ScriptedDialogs dialogs;
    TmainForm form;
    // Nothing registered but the shell's own windows: only the main window's
    // commands, Open Help and About (no start-up window exists here).
    const std::set<QString> own = {"MenuExit",      "MenuItemUndo",   "MenuItemRedo",  "MenuItemCut",   "MenuItemCopy",
                                   "MenuItemPaste", "MenuItemSelall", "MenuItemHelp2", "MenuItemAbout1"};
    for (QAction* a : walkMenu(form).actions)
        EXPECT_EQ(a->isEnabled(), own.count(a->objectName()) == 1) << a->objectName().toStdString();
    // runCommand reports false for a declared but unregistered window, for a submenu and for an
    // unknown name alike.
    EXPECT_FALSE(form.runCommand("MenuItemPCA"));
    EXPECT_FALSE(form.runCommand("MenuItemEFAlinmod"));
    EXPECT_FALSE(form.runCommand("MenuItemBasket"));
    EXPECT_FALSE(form.runCommand("MenuItemOrdination")); // a submenu
    EXPECT_FALSE(form.runCommand("NoSuchItem"));

    // Openers pass the row's argument: 0, and 2 and 3 for the landmark links.
    const testutil::RegistryScope registered;
    std::vector<std::pair<QString, int>> opened;
    auto& registry = ui::CommandRegistry::instance();
    // The key is the class name with its namespace. cls is captured by value because the loop
    // variable is gone when an opener runs.
    for (const char* cls : {"TpcaForm", "Tlandlink3dForm"})
        registry.registerWindow(QString::fromLatin1("analysis::") + cls,
                                [&opened, cls, &form](QWidget* owner, int arg) {
                                    EXPECT_EQ(owner, &form);
                                    opened.emplace_back(QString::fromLatin1(cls), arg);
                                });
    int finds = 0;
    registry.registerCommand("MenuItemFind", [&finds] { ++finds; });
    // The registrations came after the form was built, so the menu has to look at the registry
    // again.
    form.refreshMenu();
    for (const char* c : {"MenuItemPCA", "MenuItemLandlink2D", "MenuItemLandlink3D", "MenuItemFind"})
        EXPECT_TRUE(action(form, c)->isEnabled()) << c;
    EXPECT_FALSE(action(form, "MenuItemPCoA")->isEnabled());
    EXPECT_FALSE(action(form, "MenuItemEFAlinmod")->isEnabled());

    action(form, "MenuItemPCA")->trigger();
    action(form, "MenuItemLandlink2D")->trigger();
    EXPECT_TRUE(form.runCommand("MenuItemLandlink3D"));
    EXPECT_TRUE(form.runCommand("MenuItemFind"));
    // Both landmark items open the same class and differ only in the argument. Two openers ran
    // through trigger() and one by name, and the list also fixes their order.
    const std::vector<std::pair<QString, int>> want = {{"TpcaForm", 0}, {"Tlandlink3dForm", 2}, {"Tlandlink3dForm", 3}};
    EXPECT_EQ(opened, want);
    EXPECT_EQ(finds, 1);
}

TEST(MainMenu, OpenerShowsOneWindowAndReusesARejectedOne)
{
    const SampleRow sampleRow;
    testutil::ScriptedDialogs dialogs;
    TmainForm form;
    column(form, 1, "a", {"1", "2", "3"});
    column(form, 2, "b", {"4", "5", "6"});
    QAction* item = action(form, "MenuItemSampleForm");
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());

    // One column: only the window's own error; the window stays hidden.
    select(form, 1, 3);
    // Scripted first, because the error appears while trigger() is still running.
    dialogs.expect(DialogKind::Error);
    item->trigger();
    EXPECT_EQ(dialogs.texts(DialogKind::Error), QStringList{"Two columns must be selected"});
    EXPECT_EQ(dialogs.records().size(), 1u);
    ASSERT_EQ(sampleWindows().size(), 1u);
    // QPointer turns null if the window is deleted, so a window replaced instead of reused would
    // not leave a dangling pointer here.
    QPointer<TsampleForm> sample = sampleWindows().front();
    EXPECT_FALSE(sample->isVisible());
    EXPECT_EQ(sample->parentWidget(), &form);

    // Two columns, chosen twice: the same window, execute run twice more.
    select(form, 2, 3);
    item->trigger();
    // The work goes on after trigger() returns. qWaitFor keeps handling events for up to 10
    // seconds until it is done, so the second choice starts from an idle window.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sample->processing(); }, 10000));
    EXPECT_TRUE(form.runCommand("MenuItemSampleForm"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sample->processing(); }, 10000));
    ASSERT_EQ(sampleWindows().size(), 1u);
    EXPECT_EQ(sampleWindows().front(), sample.data());
    // The rejected run counts too: one refused and two completed make 3.
    EXPECT_EQ(sample->executions, 3);
    EXPECT_TRUE(sample->isVisible());
    EXPECT_EQ(sample->columns()->numcolumns, 2);
    // Called while the form and its window still exist, so no task is left running when they are
    // destroyed at the end of the test.
    ui::cancelAndWaitTasks();
}

TEST(MainMenu, ExitAsksAboutUnsavedChangesAndNoKeepsEverything)
{
    testutil::ScriptedDialogs dialogs;
    TmainForm form;
    form.show();
    column(form, 1, "a", {"1"});
    // Set by hand, since column() does not mark the document as changed.
    form.document().dirtyflag = true;
    EXPECT_EQ(action(form, "MenuExit")->shortcut().toString(QKeySequence::PortableText), "Ctrl+Q");

    // No refuses the exit: the window, the flag and the cell all stay as they were, so the exit by
    // name below has to ask again.
    dialogs.expect(DialogKind::Confirmation, false);
    action(form, "MenuExit")->trigger();
    EXPECT_EQ(dialogs.texts(DialogKind::Confirmation), QStringList{TmainForm::kUnsavedChangesQuestion});
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.document().dirtyflag);
    EXPECT_EQ(form.document().sheet.text(shell::kFirstDataCol, shell::kFirstDataRow), "1");

    dialogs.expect(DialogKind::Confirmation, true);
    EXPECT_TRUE(form.runCommand("MenuExit"));
    EXPECT_FALSE(form.isVisible());
}

TEST(MainMenu, OpenHelpAddsAHelpWindowPerChoiceAndAboutIsOne)
{
    testutil::ScriptedDialogs dialogs;
    TmainForm form;
    action(form, "MenuItemHelp2")->trigger();
    EXPECT_TRUE(form.runCommand("MenuItemHelp2"));
    // Both windows are direct children of the main window; the option leaves out anything nested
    // deeper. One came from the menu and one by name, and each choice added its own.
    const auto helps = form.findChildren<ui::ThelpForm*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(helps.size(), 2);
    for (const ui::ThelpForm* h : helps) {
        EXPECT_EQ(h->address(), QString::fromLatin1(ui::kHelpBase) + "index.html");
        EXPECT_TRUE(h->isVisible());
    }

    action(form, "MenuItemAbout1")->trigger();
    EXPECT_TRUE(form.runCommand("MenuItemAbout1"));
    const auto abouts = form.findChildren<ui::TaboutForm*>(Qt::FindDirectChildrenOnly);
    // Chosen twice in the same two ways, but the second choice must reuse the first window.
    ASSERT_EQ(abouts.size(), 1);
    EXPECT_TRUE(abouts.front()->isVisible());
}

TEST(MainMenu, CopyByNameIsTheMenuItemsCopy)
{
    testutil::ScriptedDialogs dialogs;
    TmainForm form;
    column(form, 1, "a", {"1", "2"});
    column(form, 2, "b", {"3", "4"});
    select(form, 2, 2);
    QClipboard* clipboard = QApplication::clipboard();

    // Put there before each copy, so a copy that did nothing would leave "old" behind and be
    // noticed.
    clipboard->setText("old");
    action(form, "MenuItemCopy")->trigger();
    const QString byMenu = clipboard->text();
    // Cells of a row are parted by a tab and rows by CR LF, with nothing after the last. The names
    // "a" and "b" are absent because the selection starts at the first data row.
    EXPECT_EQ(byMenu, "1\t3\r\n2\t4");

    clipboard->setText("old");
    EXPECT_TRUE(form.runCommand("MenuItemCopy"));
    EXPECT_EQ(clipboard->text(), byMenu); // already there when the call returns
    EXPECT_FALSE(form.document().dirtyflag);
}
