// The main window: start-up, the start-up windows, the toolbar and the close query.

#include "common/controls.h"
#include "common/dialogscript.h"
#include "graph/render/pictures.h"
#include "graph/ui/basketform.h"
#include "numlib/random.h"
#include "shell/mainwindow/mainform.h"
#include "shell/mainwindow/sheetmodel.h"
#include "shell/mainwindow/sheetview.h"
#include "app/startup.h"
#include "ui/mainservices.h"
#include "ui/windowregistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

// A main window whose openfile records its calls.
class RecordingForm : public TmainForm {
public:
    // Only the names are kept, in call order, and nothing is read, so a test can pass paths that
    // need not exist.
    void openfile(const QString& FileName) override { opened << FileName; }
    QStringList opened;
};

// A window on the document, opened over the main window as the menu opens
// one: it follows the document and leaves its listeners when it goes.
class DocumentWindow : public QWidget, private shell::DocumentListener {
public:
    // The document comes from the registered main window and not from owner, so a main window has
    // to be registered before one of these is built. The reference is bound once and must stay
    // valid until the destructor has run.
    explicit DocumentWindow(QWidget* owner) : QWidget(owner, Qt::Window), m_doc(ui::mainForm()->document())
    {
        m_doc.addListener(this);
    }
    // This call goes through m_doc, so the document must outlive the window.
    ~DocumentWindow() override { m_doc.removeListener(this); }

private:
    shell::Document& m_doc;
};

// cell counts from 1, as the sheet does, while the model's sections count from 0: column cell 4 is
// section 3.
QString headerText(const SheetView* grid, Qt::Orientation o, int cell)
{
    return grid->model()->headerData(cell - 1, o, Qt::DisplayRole).toString();
}

} // namespace

// Builds a main window twice in a row and checks the same start state on both passes, so anything
// the first window leaves behind would show in the second.
TEST(MainForm, StartsUntitledWithTheEmptySheet)
{
    testutil::ScriptedDialogs dialogs;
    // One list for each pass. Both are compared with the same three numbers at the end, so a new
    // main window has to restart the random sequence instead of carrying on with it.
    std::vector<double> draws[2];
    for (auto& d : draws) {
        TmainForm form;
        form.show();
        // The draws follow show() directly, so nothing the later checks do can shift the sequence.
        for (int k = 0; k < 3; ++k)
            d.push_back(numlib::randomuniform());
        EXPECT_EQ(form.windowTitle().remove("[*]"), "Untitled");
        EXPECT_EQ(form.objectName(), "mainForm");
        // Both lookups have to give this form while it lives. They can differ: a registered object
        // that is no TmainForm is seen by ui::mainForm() alone.
        EXPECT_EQ(mainForm(), &form);
        EXPECT_EQ(ui::mainForm(), &form);
        EXPECT_EQ(&ui::mainForm()->document(), &form.document());
        ASSERT_NE(form.centralWidget(), nullptr);
        EXPECT_EQ(form.centralWidget()->width(), TmainForm::kClientWidth);
        EXPECT_EQ(form.centralWidget()->height(), TmainForm::kClientHeight);
        EXPECT_EQ(form.ToolBar1->height(), 73);

        const SheetView* grid = form.MainGrid;
        ASSERT_EQ(grid->objectName(), "MainGrid");
        // Column cells 1 to 3 and row cells 1 and 2 are the attribute cells, so the data headers
        // start after them: column cell 4 reads "A" and 29 reads "Z", row cell 3 reads "1" and 101
        // reads "99".
        for (int c = 4; c < 30; ++c)
            EXPECT_EQ(headerText(grid, Qt::Horizontal, c), QString(QChar('A' + c - 4)));
        for (int r = 3; r < 102; ++r)
            EXPECT_EQ(headerText(grid, Qt::Vertical, r), QString::number(r - 2));
        for (int c = 1; c <= 3; ++c)
            EXPECT_TRUE(grid->isColumnHidden(c - 1));
        for (int r = 1; r <= 2; ++r)
            EXPECT_TRUE(grid->isRowHidden(r - 1));
        EXPECT_FALSE(grid->isColumnHidden(3));
        // One cell is selected from the start. cellIndex takes the column first and then the row,
        // both counted from 1.
        const QModelIndexList selected = grid->selectionModel()->selectedIndexes();
        ASSERT_EQ(selected.size(), 1);
        EXPECT_EQ(selected.front(), grid->cellIndex(4, 3));
        // The first scrolled cell is (4, 3).
        EXPECT_EQ(grid->columnAt(0), 3);
        // columnAt and rowAt turn a pixel into a section counted from 0, while cursrow and curscol
        // count from 1. Section 2 here and cursrow 3 below are therefore the same row.
        EXPECT_EQ(grid->rowAt(0), 2);
        EXPECT_EQ(form.document().cursrow, 3);
        EXPECT_EQ(form.document().curscol, 4);

        const shell::Document& doc = form.document();
        EXPECT_FALSE(doc.dirtyflag);
        EXPECT_EQ(doc.undopt(), 0);
        EXPECT_FALSE(doc.first);
        // With the attributes hidden these are the first data column and row; showing the
        // attributes moves them to 1.
        EXPECT_EQ(doc.findstartcol(), 4);
        EXPECT_EQ(doc.findstartrow(), 3);
        for (int k = 1; k <= 8; ++k) {
            EXPECT_TRUE(form.symbitmaps[static_cast<std::size_t>(k)].isNull());
            EXPECT_TRUE(doc.symbitmapnames[static_cast<std::size_t>(k)].empty());
        }
        // Plots draw the image symbols from this window.
        EXPECT_TRUE(graph::imageSymbol(3).isNull());
        // imageSymbol(3) gave a null image just above, so this also shows that the lookup reads
        // the window's slot on each call: a result kept from the first call would still be null.
        QImage picture(4, 2, QImage::Format_ARGB32);
        picture.fill(Qt::green);
        form.symbitmaps[3] = picture;
        EXPECT_EQ(graph::imageSymbol(3), picture);
        ASSERT_NE(doc.mainForest, nullptr);
        EXPECT_TRUE(doc.landmarkpolygons.empty());
    }
    // The tolerance of 1e-10 fits the ten decimals given here.
    const double expected[] = {0.3422987682, 0.4023811889, 0.3078379246};
    for (const auto& d : draws)
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(d[static_cast<std::size_t>(k)], expected[k], 1e-10);
    // Each form must withdraw its registration when it goes, or the next user of these lookups
    // would get a dangling pointer.
    EXPECT_EQ(mainForm(), nullptr);
    EXPECT_EQ(ui::mainForm(), nullptr);
}

// Closing the main window frees the windows opened over it while the
// document they follow still exists.
TEST(MainForm, WindowsOverItGoBeforeTheDocument)
{
    testutil::ScriptedDialogs dialogs;
    auto form = std::make_unique<TmainForm>();
    // The window is a Qt child of the form, and QPointer turns null once it is deleted. Qt's own
    // clean-up of children runs in the base class destructor, after the members of the derived
    // class are gone, which would be too late for a document held by the form.
    QPointer<QWidget> window = new DocumentWindow(form.get());
    window->show();
    form.reset();
    // Null shows that the window was freed. The order is exercised by ~DocumentWindow, which still
    // calls removeListener on the document.
    EXPECT_TRUE(window.isNull());
}

// The windows reach the main window through one registration: a second
// main window does not take it over, and a stand-in that only serves
// selections is no TmainForm and holds no document.
TEST(MainForm, IsRegisteredOnceThroughTheWindowsServices)
{
    testutil::ScriptedDialogs dialogs;
    {
        // The first form takes the registration and the second finds it taken. Locals go in
        // reverse order, so second is destroyed before first.
        TmainForm first;
        TmainForm second;
        EXPECT_EQ(ui::mainForm(), &first);
        EXPECT_EQ(mainForm(), &first);
    }
    EXPECT_EQ(ui::mainForm(), nullptr);

    // Just these two functions are overridden, so the document and dictionary calls below reach
    // the defaults of ui::MainServices.
    class SelectionsOnly : public ui::MainServices {
    public:
        bool getarray(numlib::TmyarrayP&, bool) override { return false; }
        bool getcolumns(numlib::TcolumnsP&) override { return false; }
    } standIn;
    ui::setMainForm(&standIn);
    // A null result does not mean that nothing is registered, only that there is no TmainForm to
    // hand out.
    EXPECT_EQ(mainForm(), nullptr);
    EXPECT_THROW(ui::mainForm()->document(), std::logic_error);
    EXPECT_EQ(standIn.dictionaryCount(), 0);
    EXPECT_EQ(standIn.dictionaryName("T1"), std::nullopt);
    // standIn is a local, so it must be unregistered before it goes. Left in place, it would also
    // keep the next main window from registering.
    ui::setMainForm(nullptr);
}

TEST(MainForm, LooksTaxonCodesUpInTheDatumDictionary)
{
    testutil::ScriptedDialogs dialogs;
    TmainForm form;
    // Bound before the document is filled: the later answers change with the document, so the
    // lookups read it at the time of the call.
    const ui::MainServices& services = form;
    EXPECT_EQ(services.dictionaryCount(), 0);
    EXPECT_EQ(services.dictionaryName("T1"), std::nullopt);
    shell::Document& doc = form.document();
    doc.dictionarycode = {"T1", "T2", "T3"};
    doc.dictionaryname = {"Globorotalia menardii", "Orbulina universa", "stale"};
    doc.dictionarynum = 2; // the third entry is left over from a longer dictionary
    // dictionarynum bounds the lookup, not the length of the lists. T2 is entry 2 of 2 and is
    // found, T3 is entry 3 and is not, and "t1" fails because case counts.
    EXPECT_EQ(services.dictionaryCount(), 2);
    EXPECT_EQ(services.dictionaryName("T2"), "Orbulina universa");
    EXPECT_EQ(services.dictionaryName("T3"), std::nullopt);
    EXPECT_EQ(services.dictionaryName("t1"), std::nullopt);
}

TEST(MainForm, ToolBarControlsCarryTheirNames)
{
    testutil::ScriptedDialogs dialogs;
    TmainForm form;
    struct Named {
        const char* name;
        const char* caption;
    };
    // Object name and caption are independent: squareCheck shows "Binary".
    const Named checks[] = {{"rowAttribCheck", "Row attributes"},
                            {"colAttribCheck", "Column attributes"},
                            {"bandCheck", "Bands"},
                            {"squareCheck", "Binary"}};
    for (const Named& n : checks) {
        auto* box = testutil::control<QCheckBox>(form, n.name);
        EXPECT_EQ(box->text(), n.caption);
        EXPECT_FALSE(box->isChecked());
    }
    // The comparison is exact, and the four edit captions begin with a space while "Recover
    // windows" does not.
    const Named buttons[] = {{"cutButton", " Cut"},
                             {"copyButton", " Copy"},
                             {"pasteButton", " Paste"},
                             {"selallButton", " Select all"},
                             {"recoverButton", "Recover windows"}};
    for (const Named& n : buttons) {
        auto* b = testutil::control<QPushButton>(form, n.name);
        EXPECT_EQ(b->text(), n.caption);
    }
    auto* select = testutil::control<QRadioButton>(form, "selectRadio");
    auto* drag = testutil::control<QRadioButton>(form, "dragRadio");
    EXPECT_EQ(select->text(), "Select");
    EXPECT_EQ(drag->text(), "Drag rows/columns");
    EXPECT_TRUE(select->isChecked());
    QStringList groups;
    for (const char* name : {"showGroup", "clickGroup", "editGroup", "viewGroup"}) {
        auto* g = testutil::control<QGroupBox>(form, name);
        groups << g->title();
    }
    EXPECT_EQ(groups, (QStringList{"Show", "Click mode", "Edit", "View"}));
    auto* decimals = testutil::control<QComboBox>(form, "decimalCombo");
    QStringList items;
    for (int k = 0; k < decimals->count(); ++k)
        items << decimals->itemText(k);
    // The index is not the number shown: index 0 is "-", and index k from 1 to 5 reads k - 1.
    EXPECT_EQ(items, (QStringList{"-", "0", "1", "2", "3", "4"}));
    EXPECT_EQ(decimals->currentIndex(), 0);
}

// The steps build on one another, so their order matters. Row attributes sit in columns 1 to 3 and
// column attributes in rows 1 and 2, so rowAttribCheck acts on columns and colAttribCheck on rows.
TEST(MainForm, AttributeSwitchesShowAndHideAttributeCells)
{
    testutil::ScriptedDialogs dialogs;
    TmainForm form;
    form.show();
    shell::Document& doc = form.document();
    SheetView* grid = form.MainGrid;
    form.rowAttribCheck->setChecked(true);
    EXPECT_EQ(doc.findstartcol(), 1);
    for (int c = 1; c <= 3; ++c) {
        EXPECT_FALSE(grid->isColumnHidden(c - 1));
        EXPECT_EQ(grid->columnWidth(c - 1), 100);
    }
    // Column 2, row 5 is an attribute cell of a data row. It is editable only while its column is
    // shown; the same cell is tested again after hiding.
    EXPECT_TRUE(grid->cellIndex(2, 5).flags() & Qt::ItemIsEditable);
    form.colAttribCheck->setChecked(true);
    EXPECT_EQ(doc.findstartrow(), 1);
    EXPECT_FALSE(grid->isRowHidden(0));
    EXPECT_EQ(grid->rowHeight(1), 20);
    // A paste resets the model: the shown type row stays in view at the top.
    form.pasteText("x");
    EXPECT_FALSE(grid->isRowHidden(0));
    EXPECT_EQ(grid->rowAt(0), 0);
    EXPECT_EQ(doc.cursrow, 1);
    // Only the row attributes go off here. The column attributes stay shown, so initializeGrid
    // below still has rows to hide and a box to clear.
    form.rowAttribCheck->setChecked(false);
    EXPECT_EQ(doc.findstartcol(), 4);
    EXPECT_TRUE(grid->isColumnHidden(0));
    EXPECT_FALSE(grid->cellIndex(2, 5).flags() & Qt::ItemIsEditable);
    // initializeGrid hides both and the check boxes follow.
    form.initializeGrid();
    EXPECT_FALSE(form.colAttribCheck->isChecked());
    EXPECT_TRUE(grid->isRowHidden(0));
    // A paste resets the model: the hidden attributes stay hidden.
    form.pasteText("1\t2");
    EXPECT_TRUE(grid->isRowHidden(1));
    EXPECT_TRUE(grid->isColumnHidden(2));
}

TEST(MainForm, StartupWindowsAndTheCommandLine)
{
    testutil::ScriptedDialogs dialogs;
    RecordingForm* created = nullptr;
    {
        // The factory puts a RecordingForm in the main window's place. The pointer kept in created
        // must not be used after the block, when the main window is gone.
        StartupWindows windows([&] { return created = new RecordingForm; });
        ASSERT_EQ(windows.mainWindow(), created);
        EXPECT_EQ(startupWindow(StartupSlot::mainForm), created);
        EXPECT_EQ(mainForm(), created);
        EXPECT_TRUE(created->isVisible());
        const std::vector<QWidget*> all = startupWindows();
        ASSERT_FALSE(all.empty());
        EXPECT_EQ(all.front(), created);
        const auto registered = ui::WindowRegistry::instance().windows();
        ASSERT_FALSE(registered.empty());
        EXPECT_EQ(registered.front(), created) << "start-up windows are the registry's first";
        // Recovering must not bring up start-up windows that nobody has opened, so all but the
        // main window stay hidden.
        created->recoverButtonClick();
        for (std::size_t k = 1; k < all.size(); ++k)
            EXPECT_FALSE(all[k]->isVisible());
        // The graphics basket comes third, after the main window and the evaluator's slot.
        QWidget* basket = startupWindow(StartupSlot::basketForm);
        // The slot hands out a plain QWidget, so the cast checks its real class.
        // graph::basketForm() must then be this same object and not a second basket.
        ASSERT_NE(qobject_cast<graph::TbasketForm*>(basket), nullptr);
        EXPECT_EQ(graph::basketForm(), basket);
        EXPECT_TRUE(created->runCommand("MenuItemBasket"));
        EXPECT_TRUE(basket->isVisible());
        // The first argument is the program's name, so this list opens nothing. With two paths
        // after it, only the first reaches openfile.
        windows.openCommandLine({"orvo"});
        EXPECT_TRUE(created->opened.isEmpty());
        windows.openCommandLine({"orvo", "/data/first.dat", "/data/second.dat"});
        EXPECT_EQ(created->opened, QStringList{"/data/first.dat"});
    }
    EXPECT_EQ(startupWindow(StartupSlot::mainForm), nullptr);
    EXPECT_EQ(mainForm(), nullptr);
}

TEST(MainForm, CloseQueryAsksOnlyAboutUnsavedChanges)
{
    testutil::ScriptedDialogs dialogs;
    {
        // The inner block destroys this form before the next one is built, so the two never
        // compete for the registration.
        TmainForm form;
        form.show();
        EXPECT_TRUE(form.close());
        EXPECT_TRUE(dialogs.records().empty());
    }
    TmainForm form;
    form.show();
    SheetView* grid = form.MainGrid;
    // Type 5 into the selected cell (4, 3) and finish the edit.
    QTest::keyClick(grid, Qt::Key_5);
    // The key press opens the editor, and findChild searches all levels below the grid, so it is
    // found wherever the view puts it.
    auto* editor = grid->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents(); // the delegate commits a Return once the editor has seen it
    ASSERT_EQ(form.document().sheet.text(4, 3), "5");
    EXPECT_TRUE(form.document().dirtyflag);

    // The answer has to be scripted before close() asks. With false the close is refused and the
    // edit is kept; with true the window closes.
    dialogs.expect(ui::DialogKind::Confirmation, false);
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.document().sheet.text(4, 3), "5");
    dialogs.expect(ui::DialogKind::Confirmation, true);
    EXPECT_TRUE(form.close());
    EXPECT_FALSE(form.isVisible());
    // Two closes give two questions: answering No leaves the changes unsaved, so the second close
    // asks again.
    ASSERT_EQ(dialogs.records().size(), 2u);
    for (const ui::DialogRecord& r : dialogs.records()) {
        EXPECT_EQ(r.text, "There are unsaved changes. Do you really want to quit?");
        EXPECT_EQ(r.buttons, (QStringList{"Yes", "No"}));
    }
}
