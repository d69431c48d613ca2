// The sheet view on the main window: shown text, painting, editors,
// clipboard, header clicks, drags and file drops.

#include "common/dialogscript.h"
#include "common/processstate.h"
#include "shell/datatools/counterform.h"
#include "shell/mainwindow/mainform.h"
#include "shell/mainwindow/registration.h"
#include "shell/document/sheetdisplay.h"
#include "shell/document/sheetlayout.h"
#include "shell/mainwindow/sheetmodel.h"
#include "shell/mainwindow/sheetview.h"
#include "shell/mainwindow/typeicons.h"
#include "ui/mainservices.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sheetviewtest {

namespace {

// Tests the sheet view inside a shown main window by sending it real clicks, keys, drags and drops
// and by reading pixels from grabbed images. Changes made in the view have to arrive in the
// document's sheet, selection and undo history, and changes made there have to show in the view.
// The tests name cells by sheet column and row, where row 0 and column 0 are the headers, while
// the Qt model and header sections count from one less: sheet column 4 is section 3. The form used
// here notes the files it is asked to open instead of loading them.
class RecordingForm : public TmainForm {
public:
    // Overrides the form's own loading, so the paths in the drop test need not exist.
    void openfile(const QString& FileName) override { opened << FileName; }
    QStringList opened;
};

// Each reference and pointer is taken from the member above it, so their order must stay: the
// document comes from the form, the sheet from the document, the model from the grid. The script
// is declared before the form and so is still there while the form is destroyed.
struct SheetWindow : ::testing::Test {
    testutil::ScriptedDialogs dialogs;
    RecordingForm form;
    shell::Document& doc = form.document();
    shell::Sheet& sheet = doc.sheet;
    SheetView* grid = form.MainGrid;
    SheetModel* model = grid->sheetModel();

    void SetUp() override
    {
        // Clicks and grabbed pixels need a window that is really on screen. If it never gets
        // there, the failed assertion in SetUp keeps the test body from running.
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }

    // Opens the editor of a cell and returns it as a combo box.
    QComboBox* openCombo(int col, int row)
    {
        // A closed editor is deleted later, by a posted event. Unless that is carried out first,
        // findChild below could return the previous cell's combo, which has the same name.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // closed editors
        grid->setCurrentIndex(grid->cellIndex(col, row));
        grid->edit(grid->cellIndex(col, row));
        // Null when the cell is edited with something other than a combo box, so callers check
        // before use.
        return grid->findChild<QComboBox*>("cellCombo");
    }
    static QStringList items(const QComboBox* combo)
    {
        QStringList out;
        for (int k = 0; k < combo->count(); ++k)
            out << combo->itemText(k);
        return out;
    }
    static void choose(QComboBox* combo, const QString& text)
    {
        const int k = combo->findText(text);
        ASSERT_GE(k, 0) << text.toStdString();
        combo->setCurrentIndex(k);
        // Qt sends activated for a user's choice but not for setCurrentIndex, so the signal is
        // sent by hand to make this count as one.
        emit combo->activated(k);
    }
    // Asks for the display role, the text after rounding; sheet.text gives what is stored.
    QString shown(int col, int row) const { return model->data(grid->cellIndex(col, row)).toString(); }
    QString iconName(int col) const
    {
        return model->headerData(col - 1, Qt::Horizontal, SheetModel::IconNameRole).toString();
    }
    // Gives the middle of a header section in viewport coordinates, with scrolling taken into
    // account. The middle keeps clear of the section borders, where a press would start resizing.
    QPoint headerPoint(Qt::Orientation o, int cell) const
    {
        const QHeaderView* h = o == Qt::Horizontal ? grid->horizontalHeader() : grid->verticalHeader();
        const int mid = h->sectionViewportPosition(cell - 1) + h->sectionSize(cell - 1) / 2;
        return o == Qt::Horizontal ? QPoint(mid, h->height() / 2) : QPoint(h->width() / 2, mid);
    }
};

// Allows for slightly lightened pixels instead of asking for exact black.
bool isBlack(QRgb c)
{
    return qRed(c) < 40 && qGreen(c) < 40 && qBlue(c) < 40;
}

} // namespace

TEST_F(SheetWindow, ModelPassesTheModelTester)
{
    // The tester listens to the model's signals through the paste, the type change, undo and redo,
    // and stops the program at the first broken rule.
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    form.pasteText("1\t2\t3\n4\t5\t6");
    sheet.setText(5, 1, "Group");
    form.undo();
    form.redo();
    // Sheet row 0 and column 0 are shown by the headers, not by the model, hence one less of each.
    EXPECT_EQ(model->rowCount(), sheet.rowCount() - 1);
    EXPECT_EQ(model->columnCount(), sheet.colCount() - 1);
}

TEST_F(SheetWindow, ShownTextFollowsTheDecimalsChoice)
{
    sheet.setText(4, 3, "3.14159");
    sheet.setText(4, 4, "1,5");
    sheet.setText(4, 5, "?");
    sheet.setText(5, 1, "Group");
    sheet.setText(5, 3, "3.14159");
    // Entry 3 shows two digits after the point: 3.14159 becomes 3.14 and 1,5 becomes 1.50.
    form.decimalCombo->setCurrentIndex(3);
    EXPECT_EQ(doc.decimals, 3);
    EXPECT_EQ(shown(4, 3), "3.14");
    // Rounding is for display: the editor and the sheet still get the full value, so looking at a
    // cell with fewer digits cannot shorten it.
    EXPECT_EQ(model->data(grid->cellIndex(4, 3), Qt::EditRole).toString(), "3.14159");
    EXPECT_EQ(sheet.text(4, 3), "3.14159");
    // A decimal comma is read as a number too, and the rounded form is written with a point.
    EXPECT_EQ(shown(4, 4), "1.50");
    EXPECT_EQ(shown(4, 5), "?");
    // Column 5 is of type Group, whose values are labels, so they are not rounded.
    EXPECT_EQ(shown(5, 3), "3.14159");
    form.decimalCombo->setCurrentIndex(0);
    EXPECT_EQ(shown(4, 3), "3.14159");
    // With entry 0 the stored text comes back untouched, comma included.
    EXPECT_EQ(shown(4, 4), "1,5");
}

TEST_F(SheetWindow, RowHeaderGlyphsByPixels)
{
    // Rows 3..6: "Fill square" in an unreadable colour, "Image 3" without
    // a picture, an unknown symbol, "Dot"; row 7 "Image 2" with a picture.
    sheet.setText(1, 3, "no such colour");
    sheet.setText(2, 3, "Fill square");
    sheet.setText(2, 4, "Image 3");
    sheet.setText(2, 5, "Sparkle");
    sheet.setText(1, 5, "Black");
    sheet.setText(2, 6, "Dot");
    sheet.setText(2, 7, "Image 2");
    QImage picture(10, 20, QImage::Format_ARGB32);
    picture.fill(QColor(255, 0, 0));
    form.symbitmaps[2] = picture;
    // The picture was put into the array directly, so the form has to be told before the header
    // can draw it.
    form.symbitmapsChanged();
    for (int r = 3; r <= 7; ++r)
        sheet.setText(3, r, "r");

    QHeaderView* header = grid->verticalHeader();
    const QImage img = header->grab().toImage();
    const int W = header->width();
    auto top = [&](int row) { return header->sectionViewportPosition(row - 1); };
    // The pixel positions below are worked out for rows 20 high: y = 20 / 2 - 3 = 7 is the first
    // line of the square.
    ASSERT_EQ(header->sectionSize(2), 20);
    // A black 6 x 6 square from x = W - 10, y = H/2 - 3.
    for (int y = 7; y < 13; ++y)
        for (int x = W - 10; x < W - 4; ++x)
            ASSERT_TRUE(isBlack(img.pixel(x, top(3) + y))) << x << ", " << y;
    // The square covers x from W - 10 to W - 5 and y from 7 to 12, so the pixels just left, right
    // and above must be free. That it is black at all shows the fallback for a colour name that
    // cannot be read.
    EXPECT_FALSE(isBlack(img.pixel(W - 11, top(3) + 10)));
    EXPECT_FALSE(isBlack(img.pixel(W - 4, top(3) + 10)));
    EXPECT_FALSE(isBlack(img.pixel(W - 7, top(3) + 6)));
    // An empty picture draws nothing: across the glyph area every pixel line
    // is the header's background (which changes from top to bottom only).
    for (int y = 0; y < 20; ++y)
        for (int x = W - 12; x < W - 1; ++x)
            ASSERT_EQ(img.pixel(x, top(4) + y), img.pixel(W - 12, top(4) + y)) << x << ", " << y;
    // An unknown symbol draws the dot.
    int dark = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = W - 12; x < W; ++x) {
            ASSERT_EQ(img.pixel(x, top(5) + y), img.pixel(x, top(6) + y)) << x << ", " << y;
            dark += isBlack(img.pixel(x, top(5) + y));
        }
    // Two blank areas would also be equal, so some dark pixels are needed to show that a dot was
    // really drawn.
    EXPECT_GT(dark, 10);
    // A picture: right-aligned, one pixel inside the right edge.
    const QRgb red = img.pixel(W - 3, top(7) + 10);
    // Sampled inside the right edge with loose limits, so that a slightly blended red still
    // passes.
    EXPECT_GT(qRed(red), 200);
    EXPECT_LT(qGreen(red), 60);
}

TEST_F(SheetWindow, BinaryViewByPixels)
{
    sheet.setText(4, 3, "0");
    sheet.setText(4, 4, "-2");
    sheet.setText(4, 6, "word");
    QPalette pal = grid->palette();
    // A mid grey background differs from both the white and the black squares, so a cell without a
    // square can be told apart.
    pal.setColor(QPalette::Base, QColor(128, 128, 128));
    grid->setPalette(pal);
    // A selected cell would be painted in the highlight colour and spoil the comparison.
    grid->selectionModel()->clear();
    form.squareCheck->setChecked(true);
    EXPECT_TRUE(grid->binaryView());
    const QImage img = grid->viewport()->grab().toImage();
    auto centre = [&](int col, int row) { return img.pixel(grid->cellRect(col, row).center()); };
    // Zero gives a white square, any other number a black one as with -2, and an empty cell or a
    // word gives none.
    EXPECT_EQ(centre(4, 3), qRgb(255, 255, 255));
    EXPECT_EQ(centre(4, 4), qRgb(0, 0, 0));
    EXPECT_EQ(centre(4, 5), qRgb(128, 128, 128));
    // Taken to the right of the centre because a word is drawn from the left of its cell and its
    // letters should not be hit.
    EXPECT_EQ(img.pixel(grid->cellRect(4, 6).center() + QPoint(30, 0)), qRgb(128, 128, 128));
    // The square spans (2, 2) .. (W - 4, H - 4) of the cell.
    const QRect r = grid->cellRect(4, 4);
    EXPECT_EQ(img.pixel(r.left() + 2, r.top() + 2), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(r.left() + 1, r.top() + 5), qRgb(128, 128, 128));
    // QRect::right() is left + width - 1, so right() - 3 is the W - 4 named above, the last pixel
    // of the square.
    EXPECT_EQ(img.pixel(r.right() - 3, r.bottom() - 3), qRgb(0, 0, 0));
    form.squareCheck->setChecked(false);
    const QImage plain = grid->viewport()->grab().toImage();
    // With the option off, a spot the white square would have covered shows the background again.
    EXPECT_EQ(plain.pixel(grid->cellRect(4, 3).topLeft() + QPoint(40, 3)), qRgb(128, 128, 128));
}

TEST_F(SheetWindow, EditorsListsAndTypeIcons)
{
    // The attribute columns 1 and 2 and the attribute rows 1 and 2 are hidden at first; the cells
    // edited below lie in them.
    form.rowAttribCheck->setChecked(true);
    form.colAttribCheck->setChecked(true);
    QComboBox* combo = openCombo(2, 3);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(items(combo),
              (QStringList{"Dot",         "Plus",        "Square",        "Fill square",  "X",          "O",
                           "Diamond",     "Star",        "Triangle",      "Dash",         "Bar",        "Oval",
                           "Fill triang", "Inv. triang", "Fill inv. tri", "Fill diamond", "Label text", "Image 1",
                           "Image 2",     "Image 3",     "Image 4",       "Image 5",      "Image 6",    "Image 7",
                           "Image 8"}));
    choose(combo, "Star");
    EXPECT_EQ(sheet.text(2, 3), "Star");

    // A type cell: the icon follows, one undo entry, redo steps discarded.
    form.undo();
    // The undo leaves a step that could be redone, which the next edit has to discard.
    ASSERT_EQ(sheet.text(2, 3), "Dot");
    const int entries = doc.history().count();
    const int pt = doc.undopt();
    combo = openCombo(6, 1);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(items(combo), (QStringList{"-", "Group", "Ordinal", "Nominal", "Binary", "String"}));
    choose(combo, "Binary");
    EXPECT_EQ(sheet.text(6, 1), "Binary");
    EXPECT_EQ(iconName(6), "b_blue");
    const QPixmap icon = model->headerData(5, Qt::Horizontal, Qt::DecorationRole).value<QPixmap>();
    EXPECT_EQ(icon.toImage(), typeIcon("b_blue").toImage());
    EXPECT_EQ(icon.size(), QSize(16, 16));
    EXPECT_EQ(doc.undopt(), pt + 1);
    // undopt counts from 0, so with the new step at pt + 1 as the last one there are pt + 2
    // entries. A redo step kept behind it would make one more.
    EXPECT_EQ(doc.history().count(), pt + 2) << "the redo step is gone (" << entries << " before)";
    EXPECT_TRUE(doc.dirtyflag);
    combo = openCombo(6, 1);
    ASSERT_NE(combo, nullptr);
    choose(combo, "-");
    // The type "-" stands for no special type and has no icon, so both the name and the picture
    // are gone.
    EXPECT_EQ(iconName(6), "");
    EXPECT_TRUE(model->headerData(5, Qt::Horizontal, Qt::DecorationRole).isNull());
    EXPECT_EQ(doc.history().count(), pt + 3);

    // The colour combo writes the chosen colour's name.
    combo = openCombo(1, 5);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentText(), "Black");
    EXPECT_GT(combo->count(), 100);
    EXPECT_FALSE(combo->itemIcon(0).isNull());
    choose(combo, "Teal");
    EXPECT_EQ(sheet.text(1, 5), "Teal");
    // The cell itself is painted in the chosen colour, so the name has to be turned into its RGB
    // value as well as stored.
    EXPECT_EQ(model->data(grid->cellIndex(1, 5), Qt::BackgroundRole).value<QBrush>().color(), QColor(0, 128, 128));
    // A data cell keeps the plain text editor.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    grid->setCurrentIndex(grid->cellIndex(5, 5));
    grid->edit(grid->cellIndex(5, 5));
    // The colour combo used above was deleted by the posted-events call; otherwise it would still
    // be found here and the check would fail.
    EXPECT_EQ(grid->findChild<QComboBox*>("cellCombo"), nullptr);
    EXPECT_NE(grid->findChild<QLineEdit*>(), nullptr);
}

TEST_F(SheetWindow, ClosingWhileACellIsEditedAsksAboutTheEdit)
{
    // Cleared so that the question on closing can come from nothing but the open edit.
    doc.dirtyflag = false;
    grid->setCurrentIndex(grid->cellIndex(5, 5));
    grid->edit(grid->cellIndex(5, 5));
    auto* editor = grid->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText("42");
    // The typed text is a change like any other: quitting asks first.
    dialogs.expect(ui::DialogKind::Confirmation, false);
    // The answer no keeps the window open, but the edit was written before the question was asked,
    // so cell and change mark stay.
    EXPECT_FALSE(form.close());
    EXPECT_EQ(sheet.text(5, 5), "42");
    EXPECT_TRUE(doc.dirtyflag);
}

TEST_F(SheetWindow, MenuCommandsSeeACellEditInProgress)
{
    // The counter reads its row when chosen: a value still being typed there counts.
    const testutil::RegistryScope registered;
    // Makes the counter's menu command known; the scope above takes the registration back when the
    // test ends.
    shell::registerWindows();
    sheet.setText(5, 5, "3");
    doc.selection.selectCells(5, 5, 5, 5);
    grid->setCurrentIndex(grid->cellIndex(5, 5));
    grid->edit(grid->cellIndex(5, 5));
    auto* editor = grid->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // The sheet still holds "3" at this point and the editor "7". A command that read the sheet
    // before the edit was ended would show 3.
    editor->setText("7");
    ASSERT_TRUE(form.runCommand("MenuItemCounter"));
    EXPECT_EQ(sheet.text(5, 5), "7");
    auto* counter = form.findChild<TcounterForm*>();
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->Edit1->text(), "7");
    counter->close();
}

// What the data-tool windows ask of the main window through ui::mainForm():
// a cell edit in progress ends with its text written, the sheet scrolls back
// to its top left, and the image symbols are read and set by number 1..8 only.
TEST_F(SheetWindow, WindowServicesReachTheSheet)
{
    // The calls go through the interface, as they do from the tool windows, not through the form's
    // own type.
    ui::MainServices& main = form;
    grid->setCurrentIndex(grid->cellIndex(5, 5));
    grid->edit(grid->cellIndex(5, 5));
    // A QPointer becomes null when its object is deleted, which lets the test see the editor go
    // without touching freed memory.
    QPointer<QLineEdit> editor = grid->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText("42");
    main.commitEdit();
    EXPECT_EQ(sheet.text(5, 5), "42");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(editor.isNull()) << "the editor closed";

    grid->scrollToOrigin(20, 60);
    // The view has to be scrolled away first, or the zeros checked below would prove nothing.
    ASSERT_GT(grid->verticalScrollBar()->value(), 0);
    ASSERT_GT(grid->horizontalScrollBar()->value(), 0);
    main.showSheetOrigin();
    EXPECT_EQ(grid->verticalScrollBar()->value(), 0);
    EXPECT_EQ(grid->horizontalScrollBar()->value(), 0);

    QImage picture(3, 4, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    main.setSymbolImage(8, picture);
    EXPECT_EQ(form.symbitmaps[8].size(), QSize(3, 4));
    EXPECT_EQ(main.symbolImage(8).size(), QSize(3, 4));
    // 9 and 0 lie just outside the valid numbers on either side: setting them does nothing and
    // reading them gives a null image.
    main.setSymbolImage(9, picture);
    main.setSymbolImage(0, picture);
    EXPECT_TRUE(form.symbitmaps[0].isNull());
    EXPECT_TRUE(main.symbolImage(0).isNull());
    EXPECT_TRUE(main.symbolImage(9).isNull());
    // Setting a null image is how a symbol's picture is removed.
    main.setSymbolImage(8, QImage());
    EXPECT_TRUE(form.symbitmaps[8].isNull());
}

TEST_F(SheetWindow, ClipboardThroughTheToolbar)
{
    QClipboard* clip = QGuiApplication::clipboard();
    // Paste a 3 x 3 block at the last named row and the last column.
    doc.selection.selectCells(28, 101, 28, 101);
    form.showSelection();
    clip->setText("1\t2\t3\r\n4\t5\t6\r\n7\t8\t9");
    const int entries = doc.history().count();
    QTest::mouseClick(form.pasteButton, Qt::LeftButton);
    // The block's third row is 101 + 2 = 103, and rows count from 0, so the sheet grows to 104
    // rows. Its third column is 28 + 2 = 30.
    EXPECT_EQ(sheet.rowCount(), 104);
    EXPECT_EQ(sheet.text(30, 103), "9");
    for (int r = 101; r <= 103; ++r) {
        // Rows in the pasted range get the usual colour and symbol, and their header numbers go
        // on, two less than the sheet row: row 103 is shown as 101.
        EXPECT_EQ(sheet.text(1, r), "Black");
        EXPECT_EQ(sheet.text(2, r), "Dot");
        EXPECT_EQ(model->headerData(r - 1, Qt::Vertical).toString(), QString::number(r - 2));
    }
    EXPECT_EQ(model->headerData(29, Qt::Horizontal).toString(), "30");
    // Growing the sheet and filling the cells count as one undo step together.
    EXPECT_EQ(doc.history().count(), entries + 1);
    EXPECT_TRUE(doc.dirtyflag);

    // Copy of a 2 x 3 selection.
    sheet.setText(4, 3, "a");
    sheet.setText(5, 3, "b");
    sheet.setText(6, 3, "c");
    sheet.setText(4, 4, "d");
    sheet.setText(5, 4, "e");
    sheet.setText(6, 4, "f");
    // Records the six letters as a step of their own. Without it, undoing the cut below would go
    // back to the state before they were written.
    form.undosave(false);
    doc.selection.selectCells(4, 3, 6, 4);
    form.showSelection();
    QTest::mouseClick(form.copyButton, Qt::LeftButton);
    // Tabs stand between columns and CR LF between rows, with no line break after the last row.
    EXPECT_EQ(clip->text(), "a\tb\tc\r\nd\te\tf");

    // Cut empties the range, marks the document changed, and one undo restores it.
    doc.dirtyflag = false;
    QTest::mouseClick(form.cutButton, Qt::LeftButton);
    EXPECT_EQ(clip->text(), "a\tb\tc\r\nd\te\tf");
    EXPECT_EQ(sheet.text(5, 4), "");
    EXPECT_TRUE(doc.dirtyflag);
    form.MenuItemUndoClick();
    EXPECT_EQ(sheet.text(5, 4), "e");
    EXPECT_EQ(sheet.text(6, 3), "c");
    form.MenuItemRedoClick();
    // Redo carries out the cut again, so the cells are empty once more.
    EXPECT_EQ(sheet.text(4, 3), "");

    // The keys do the same in the sheet.
    sheet.setText(4, 10, "k");
    doc.selection.selectCells(4, 10, 4, 10);
    form.showSelection();
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clip->text(), "k");
}

TEST_F(SheetWindow, SelectAllSelectsFromRowAndColumnOne)
{
    // Scrolled away first, so the test also shows that the view returns to its start.
    grid->scrollToOrigin(20, 60);
    QTest::mouseClick(form.selallButton, Qt::LeftButton);
    const shell::SelectionState& s = doc.selection;
    EXPECT_EQ(s.mode(), shell::smCellRange);
    EXPECT_EQ(s.left(), 1);
    EXPECT_EQ(s.top(), 1);
    EXPECT_EQ(s.right(), sheet.colCount() - 1);
    EXPECT_EQ(s.bottom(), sheet.rowCount() - 1);
    EXPECT_EQ(s.focusCol(), 1);
    EXPECT_EQ(s.focusRow(), 1);
    // The view counts from 0, so column 3 and row 2 are sheet column 4 and row 3, the first data
    // cell. The selection starts further out, at 1, 1, and takes in the hidden attribute cells
    // too.
    EXPECT_EQ(grid->columnAt(0), 3) << "the first shown column";
    EXPECT_EQ(grid->rowAt(0), 2);
    EXPECT_TRUE(grid->selectionModel()->isSelected(grid->cellIndex(29, 101)));
    EXPECT_TRUE(grid->selectionModel()->isSelected(grid->cellIndex(1, 1)));
    EXPECT_FALSE(doc.dirtyflag);
}

TEST_F(SheetWindow, HeaderClicksSwitchTheSelectionMode)
{
    // A reference, not a copy: it follows the document's selection through the clicks below.
    const shell::SelectionState& s = doc.selection;
    ASSERT_EQ(s.mode(), shell::smCellRange);
    QTest::mouseClick(grid->verticalHeader()->viewport(), Qt::LeftButton, {}, headerPoint(Qt::Vertical, 4));
    // A click on a row header leaves cell-range mode and picks that row over its full width, so
    // row 5 below it stays unselected.
    EXPECT_EQ(s.mode(), shell::smDisjunctRow);
    EXPECT_EQ(s.selectedRows(), std::vector<int>{4});
    EXPECT_TRUE(grid->selectionModel()->isSelected(grid->cellIndex(10, 4)));
    EXPECT_FALSE(grid->selectionModel()->isSelected(grid->cellIndex(10, 5)));
    // A cell click returns to cell ranges with that cell.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->cellRect(6, 8).center());
    EXPECT_EQ(s.mode(), shell::smCellRange);
    EXPECT_EQ(s.left(), 6);
    EXPECT_EQ(s.top(), 8);
    EXPECT_EQ(s.right(), 6);
    EXPECT_EQ(s.bottom(), 8);
    // A column header click selects the whole column; in that mode a
    // further click picks another column and Ctrl adds one.
    QTest::mouseClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {}, headerPoint(Qt::Horizontal, 5));
    EXPECT_EQ(s.mode(), shell::smDisjunctColumn);
    EXPECT_EQ(s.selectedColumns(), std::vector<int>{5});
    QTest::mouseClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {}, headerPoint(Qt::Horizontal, 7));
    // A plain click replaces the choice: column 5 is no longer in the list.
    EXPECT_EQ(s.selectedColumns(), std::vector<int>{7});
    QTest::mouseClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      headerPoint(Qt::Horizontal, 9));
    EXPECT_EQ(s.selectedColumns(), (std::vector<int>{7, 9}));
    EXPECT_TRUE(grid->selectionModel()->isSelected(grid->cellIndex(9, 50)));
    // Ctrl adds a single column and does not fill the gap, so column 8 between 7 and 9 stays
    // unselected.
    EXPECT_FALSE(grid->selectionModel()->isSelected(grid->cellIndex(8, 50)));
    // In whole-column mode a row header click selects the row.
    QTest::mouseClick(grid->verticalHeader()->viewport(), Qt::LeftButton, {}, headerPoint(Qt::Vertical, 6));
    EXPECT_EQ(s.mode(), shell::smDisjunctRow);
    EXPECT_EQ(s.selectedRows(), std::vector<int>{6});
    // "Select" puts the sheet in whole-column mode with nothing selected.
    form.dragRadio->setChecked(true);
    // Choosing to drag takes away the selection mode; a header press then moves a column instead
    // of selecting it.
    EXPECT_EQ(s.mode(), shell::smNone);
    form.selectRadio->setChecked(true);
    EXPECT_EQ(s.mode(), shell::smDisjunctColumn);
    EXPECT_TRUE(s.selectedColumns().empty());
    EXPECT_TRUE(grid->selectionModel()->selectedIndexes().isEmpty());
}

TEST_F(SheetWindow, DoubleClicksOnHeadersFlipTheAttributes)
{
    // The corner button of a table view has no public accessor, so it is found as the direct child
    // that is a button.
    auto* corner = grid->findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(corner, nullptr);
    QTest::mouseDClick(corner, Qt::LeftButton);
    EXPECT_TRUE(form.rowAttribCheck->isChecked());
    // The row attributes, colour and symbol, are kept in columns 1 and 2, so ticking the row box
    // shows columns: section 0 is sheet column 1.
    EXPECT_FALSE(grid->isColumnHidden(0));
    QTest::mouseDClick(corner, Qt::LeftButton);
    EXPECT_FALSE(form.rowAttribCheck->isChecked());
    QTest::mouseDClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {}, headerPoint(Qt::Horizontal, 6));
    // Column headers flip the column attributes, which lie in the top rows, while the corner and
    // the row headers flip the row attributes.
    EXPECT_TRUE(form.colAttribCheck->isChecked());
    QTest::mouseDClick(grid->verticalHeader()->viewport(), Qt::LeftButton, {}, headerPoint(Qt::Vertical, 5));
    EXPECT_TRUE(form.rowAttribCheck->isChecked());
    // A click on the corner selects nothing.
    const shell::SelectionState before = doc.selection;
    QTest::mouseClick(corner, Qt::LeftButton);
    // Compared with a copy taken before the click, as the document's own selection would always
    // equal itself.
    EXPECT_TRUE(doc.selection == before);
}

TEST_F(SheetWindow, UndoAndRedoKeepTheAttributeRowsAndColumnsShown)
{
    // The steps are recorded while the attributes are hidden, then shown.
    sheet.setText(4, 3, "1");
    // Saves the first value as a step, so that one undo takes back just the second value, in row
    // 4.
    doc.undosave(false);
    sheet.setText(4, 4, "2");
    doc.undosave(false);
    form.colAttribCheck->setChecked(true);
    form.rowAttribCheck->setChecked(true);
    // Being unhidden is not enough: the first attribute cell also has to lie fully inside the
    // viewport, so a view that was scrolled past it fails as well.
    auto shown = [&] {
        const QRect view = grid->viewport()->rect();
        return !grid->isRowHidden(shell::kTypeRow - 1) && !grid->isRowHidden(shell::kNameRow - 1) &&
               !grid->isColumnHidden(shell::kColorCol - 1) && !grid->isColumnHidden(shell::kNameCol - 1) &&
               view.contains(grid->visualRect(grid->cellIndex(shell::kColorCol, shell::kTypeRow)));
    };
    ASSERT_TRUE(shown());
    form.MenuItemUndoClick();
    EXPECT_EQ(sheet.text(4, 4), "");
    EXPECT_TRUE(shown());
    form.MenuItemRedoClick();
    EXPECT_EQ(sheet.text(4, 4), "2");
    EXPECT_TRUE(shown());
    EXPECT_TRUE(form.colAttribCheck->isChecked());
    // A step that changed the sheet's size: the view is laid out anew.
    sheet.resize(sheet.rowCount() + 5, sheet.colCount() + 2);
    // Records the larger size, so that the undo and redo below change the number of rows and
    // columns and force a new layout.
    doc.undosave(false);
    form.MenuItemUndoClick();
    EXPECT_TRUE(shown());
    form.MenuItemRedoClick();
    EXPECT_TRUE(shown());
}

TEST_F(SheetWindow, TypingWithEnterFillsRowsAndDeleteClearsAsOneUndoStep)
{
    form.activateWindow();
    // Without an active window no widget has the keyboard focus, and focusWidget() below would not
    // give the editor.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    doc.undosave(false);
    grid->setFocus();
    grid->setCurrentIndex(grid->cellIndex(4, 3));
    const std::vector<std::string> values = {"1.5", "2", "-3", "4e2", "5,5", "6"};
    for (const std::string& v : values) {
        // The first character goes to the grid, which opens an editor starting with it; the rest
        // goes to that editor. For "4e2" the grid gets "4" and the editor "e2".
        QTest::keyClicks(grid, QString::fromStdString(v.substr(0, 1)));
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, grid);
        QTest::keyClicks(editor, QString::fromStdString(v.substr(1)));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the delegate closes its editor queued
    }
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(sheet.text(4, 3 + static_cast<int>(i)), values[i]) << i;
    // Six values went into rows 3 to 8, and Enter moved on after the last, so the current cell is
    // in row 9.
    EXPECT_EQ(grid->currentIndex(), grid->cellIndex(4, 9));
    EXPECT_TRUE(form.isWindowModified());

    // Enter without an edit moves down too; Tab moves right.
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(grid->currentIndex(), grid->cellIndex(4, 10));
    QTest::keyClick(grid, Qt::Key_Tab);
    EXPECT_EQ(grid->currentIndex(), grid->cellIndex(5, 10));

    // Delete empties the selection in one step; Undo brings it back.
    doc.selection.selectCells(4, 3, 4, 5);
    // The selection was set in the document; this carries it over to the view before the key is
    // pressed.
    grid->showSelection();
    const int steps = doc.undopt();
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(sheet.text(4, 3), "");
    EXPECT_EQ(sheet.text(4, 5), "");
    // Row 6 lies just below the selected rows 3 to 5 and must keep its value.
    EXPECT_EQ(sheet.text(4, 6), "4e2");
    // Three cells were emptied, yet there is one step, so a single undo brings them back together.
    EXPECT_EQ(doc.undopt(), steps + 1);
    form.MenuItemUndoClick();
    EXPECT_EQ(sheet.text(4, 3), "1.5");
    EXPECT_EQ(sheet.text(4, 5), "-3");
    doc.selection.selectCells(4, 4, 4, 4);
    QTest::keyClick(grid, Qt::Key_Backspace);
    EXPECT_EQ(sheet.text(4, 4), "");

    // F2 edits the current cell.
    grid->setCurrentIndex(grid->cellIndex(4, 6));
    QTest::keyClick(grid, Qt::Key_F2);
    EXPECT_NE(QApplication::focusWidget(), grid); // the cell's editor has the focus
}

TEST_F(SheetWindow, NumbersAreDrawnAtTheRightOfTheirCells)
{
    EXPECT_TRUE(SheetDelegate::isNumber(4, 3, "12.5"));
    // A decimal comma and an exponent both count as parts of a number; a lone "E" or a minus in
    // the middle does not.
    EXPECT_TRUE(SheetDelegate::isNumber(4, 3, "1,25E-3"));
    for (const char* text : {"abc", "?", "", "1-2", "E"})
        EXPECT_FALSE(SheetDelegate::isNumber(4, 3, text)) << text;
    // In the name column and the name row even digits are labels, so the position decides before
    // the text does.
    EXPECT_FALSE(SheetDelegate::isNumber(3, 3, "12")); // the row names
    EXPECT_FALSE(SheetDelegate::isNumber(4, 2, "12")); // the column names

    // A short number leaves the cell's left part blank.
    sheet.setText(4, 5, "7"); // away from the selected cell
    sheet.setText(5, 5, "x");
    QCoreApplication::processEvents();
    const QImage shot = grid->viewport()->grab().toImage();
    // Looks for a dark pixel in one half of a cell, leaving out the outermost pixels, where the
    // grid lines run. Numbers and words can then be told apart by which half has ink.
    auto inkIn = [&](const QRect& cell, bool leftHalf) {
        const QRect part =
            leftHalf ? cell.adjusted(0, 0, -cell.width() / 2, 0) : cell.adjusted(cell.width() / 2, 0, 0, 0);
        for (int y = part.top() + 2; y < part.bottom() - 1; ++y)
            for (int x = part.left() + 1; x < part.right() - 1; ++x)
                if (qGray(shot.pixel(x, y)) < 128)
                    return true;
        return false;
    };
    const QRect number = grid->visualRect(grid->cellIndex(4, 5));
    const QRect word = grid->visualRect(grid->cellIndex(5, 5));
    EXPECT_FALSE(inkIn(number, true));
    EXPECT_TRUE(inkIn(number, false));
    EXPECT_TRUE(inkIn(word, true));
    EXPECT_FALSE(inkIn(word, false));
}

TEST_F(SheetWindow, AColumnWidensToShowItsWholeNameWithoutChangingTheDocument)
{
    // Section 3 is sheet column 4, the one that gets the long name below.
    const int before = grid->columnWidth(3);
    const QString name = "Sepal.Length of the flower";
    sheet.setText(4, shell::kNameRow, name.toStdString());
    EXPECT_GE(grid->columnWidth(3), grid->horizontalHeader()->fontMetrics().horizontalAdvance(name));
    EXPECT_GT(grid->columnWidth(3), before);
    // The wider column is a matter of display: nothing is stored as a chosen width, so the
    // document does not carry it.
    EXPECT_TRUE(doc.columnWidths().empty());
    // Laid out anew (a change of size), the name still fits.
    sheet.resize(sheet.rowCount() + 1, sheet.colCount());
    EXPECT_GE(grid->columnWidth(3), grid->horizontalHeader()->fontMetrics().horizontalAdvance(name));
    // The neighbouring column keeps its first width, so just the named column was widened, also
    // after the new layout.
    EXPECT_EQ(grid->columnWidth(4), before);
}

TEST_F(SheetWindow, DraggedColumnsAndRowsMoveInTheDocument)
{
    const char* texts[] = {"v4", "v5", "v6", "v7", "v8"};
    for (int c = 4; c <= 8; ++c)
        sheet.setText(c, 3, texts[c - 4]);
    sheet.setText(7, 1, "Ordinal");
    form.undosave(false);
    const int entries = doc.history().count();
    form.dragRadio->setChecked(true);
    QHeaderView* columns = grid->horizontalHeader();
    ASSERT_TRUE(columns->sectionsMovable());
    // Column 7 dropped onto column 5, as the header reports it.
    columns->moveSection(6, 4);
    QApplication::processEvents();
    const char* expected[] = {"v4", "v7", "v5", "v6", "v8"};
    for (int c = 4; c <= 8; ++c)
        EXPECT_EQ(sheet.text(c, 3), expected[c - 4]) << c;
    // The type Ordinal moved along with the column's values, and its icon with it.
    EXPECT_EQ(iconName(5), "o_blue");
    EXPECT_EQ(iconName(7), "");
    EXPECT_EQ(doc.history().count(), entries + 1);
    EXPECT_TRUE(doc.dirtyflag);
    // The columns were moved in the sheet itself, so the header's own reordering has to be taken
    // back. Otherwise the move would show twice.
    for (int k = 0; k < columns->count(); ++k)
        ASSERT_EQ(columns->visualIndex(k), k) << "the header shows the grid's order again";
    // Dropped onto column 2: nothing changes.
    const auto rev = sheet.revision();
    // Position 1 is column 2, an attribute column, which data may not be moved into. The sheet
    // stays as it is and the header goes back to its order.
    columns->moveSection(6, 1);
    QApplication::processEvents();
    EXPECT_EQ(sheet.revision(), rev);
    EXPECT_EQ(doc.history().count(), entries + 1);
    EXPECT_EQ(columns->visualIndex(6), 6);
    // Moving right: the column lands where the header showed it.
    columns->moveSection(3, 5);
    QApplication::processEvents();
    EXPECT_EQ(sheet.text(6, 3), "v4");
    EXPECT_EQ(sheet.text(4, 3), "v7");

    // A row moves with all its cells, and is one undo step.
    sheet.setText(2, 9, "Star");
    sheet.setText(4, 9, "row 7");
    form.undosave(false);
    const int before = doc.history().count();
    grid->verticalHeader()->moveSection(8, 3);
    QApplication::processEvents();
    EXPECT_EQ(sheet.text(4, 4), "row 7");
    EXPECT_EQ(sheet.text(2, 4), "Star");
    // Sheet row 9 is named 7, two less than its place, and the name travels with the row to row 4,
    // as do its symbol and value.
    EXPECT_EQ(sheet.text(3, 4), "7");
    EXPECT_EQ(doc.history().count(), before + 1);
    form.undo();
    EXPECT_EQ(sheet.text(4, 9), "row 7");
}

TEST_F(SheetWindow, OnlyFileDropsAreAccepted)
{
    QMimeData files;
    files.setUrls(
        {QUrl::fromLocalFile("/data/a.dat"), QUrl::fromLocalFile("/data/b.dat"), QUrl::fromLocalFile("/data/c.dat")});
    const QPoint at = grid->viewport()->rect().center();
    // The drag offers both copy and move, as a file manager may, so that the view has to choose
    // copy itself.
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction) << "a dropped file is opened, never moved";
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &drop);
    // Of the three dropped files just the first is opened.
    EXPECT_EQ(form.opened, QStringList{"/data/a.dat"});

    QMimeData text;
    text.setText("1\t2");
    QDragEnterEvent textEnter(at, Qt::CopyAction | Qt::MoveAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &textEnter);
    EXPECT_FALSE(textEnter.isAccepted());
    QDropEvent textDrop(at, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &textDrop);
    // Still the one file from the first drop: the text was neither opened as a file nor pasted
    // into the sheet.
    EXPECT_EQ(form.opened.size(), 1);
    EXPECT_EQ(sheet.text(4, 3), "");
}

} // namespace sheetviewtest
