// The data-tool windows on the main window's sheet: opened from the menu,
// written in one undo step, and refusing to write over a sheet that changed.

#include "common/dialogscript.h"
#include "common/tolerance.h"

#include "base/colors.h"
#include "base/format.h"
#include "base/tone.h"
#include "shell/datatools/counterform.h"
#include "shell/mainwindow/mainform.h"
#include "shell/datatools/procrustes.h"
#include "shell/datatools/landtransform.h"
#include "shell/datatools/procrustesform.h"
#include "shell/mainwindow/registration.h"
#include "shell/datatools/rowcolsymform.h"
#include "shell/document/sheetlayout.h"
#include "ui/screenarea.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using ui::DialogKind;

namespace {

// Keeps each tone as a (hertz, milliseconds) pair in the order played and makes no sound, so a
// test can compare pitch, length and order in one go. The player is installed by pointer, so the
// object has to outlive its time as the installed player.
class RecordingTones : public base::TonePlayer {
public:
    void tone(int hertz, int milliseconds) override { heard.emplace_back(hertz, milliseconds); }
    std::vector<std::pair<int, int>> heard;
};

// Gives each test a main window and sheet of its own, with scripted answers in place of real
// dialogs. Tests fill and select cells, open a tool with runCommand, and find its window among the
// children of the main window. Cells are addressed by grid position: data row 1 is grid row 3,
// below the name in row 2 and the type in row 1.
class DataToolWindowsOnSheet : public ::testing::Test {
protected:
    DataToolWindowsOnSheet()
    {
        // Runs again for each test in the process, before that test's main window is made, so the
        // registration has to bear being repeated.
        shell::registerWindows();
        form = std::make_unique<TmainForm>();
        dialogs = std::make_unique<testutil::ScriptedDialogs>();
    }
    ~DataToolWindowsOnSheet() override
    {
        // Teardown runs in the reverse order of the constructor: the scripted dialogs go first,
        // the main window last.
        dialogs.reset();
        form.reset();
    }
    shell::Document& doc() { return form->document(); }
    shell::Sheet& sheet() { return form->document().sheet; }
    // Rows of values from grid cell (col, row) on.
    void fill(int col, int row, const std::vector<std::vector<std::string>>& rows)
    {
        for (std::size_t i = 0; i < rows.size(); ++i)
            for (std::size_t j = 0; j < rows[i].size(); ++j)
                sheet().setText(col + static_cast<int>(j), row + static_cast<int>(i), rows[i][j]);
        // Recording the filled state gives a later undo something to return to: after a tool has
        // written, one undo brings back these cells and not an empty sheet.
        doc().undosave(true);
    }
    void select(int c1, int r1, int c2, int r2) { doc().selection.selectCells(c1, r1, c2, r2); }
    // Null when the main window has no child of type T, so a test checks the result before using
    // it.
    template <typename T>
    T* window() const
    {
        return form->findChild<T*>();
    }
    std::string text(int col, int row) { return std::string(sheet().text(col, row)); }

    std::unique_ptr<TmainForm> form;
    std::unique_ptr<testutil::ScriptedDialogs> dialogs;
};

// The reference numbers as cell texts with 15 significant digits. A test can call this a second
// time to get the exact texts it filled in, as the undo check does.
std::vector<std::vector<std::string>> gorfRows()
{
    std::vector<std::vector<std::string>> rows;
    for (const auto& r : testutil::readRefTable(testutil::dataPath("shell/gorf.csv")).rows) {
        rows.emplace_back();
        for (double v : r)
            rows.back().push_back(base::formatGeneral(v, 15));
    }
    return rows;
}

} // namespace

TEST_F(DataToolWindowsOnSheet, ProcrustesWritesOneUndoStepWithTheSizeColumn)
{
    fill(4, 3, gorfRows());
    // 16 columns by 30 rows, so a 2D reading has eight landmarks per row.
    select(4, 3, 19, 32);
    numlib::TmyarrayP arr;
    ASSERT_TRUE(doc().getarray(arr, false));
    shell::ProcrustesOptions o;
    o.addSize = true;
    // The expected fit is computed here because the window later overwrites the very cells it is
    // computed from. Its options must agree with what the window's controls say when compute is
    // pressed, which is why addsizeCheck is ticked below.
    const shell::ProcrustesFit fit = shell::procrustesFit(*arr, o);

    ASSERT_TRUE(form->runCommand("MenuItemProcrustes"));
    // The window goes away after it has written. A QPointer turns null at that moment, so it
    // serves as the signal that the work is done, where a plain pointer would dangle.
    QPointer<TprocrustesForm> w = window<TprocrustesForm>();
    ASSERT_TRUE(w && w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Procrustes fit");
    // Choosing 3D forces the mirror option on and locks it; 2D frees it again. The test ends on
    // 2D, so that is the state compute runs with.
    w->Radio3D->setChecked(true);
    EXPECT_TRUE(w->mirrorCheck->isChecked());
    EXPECT_FALSE(w->mirrorCheck->isEnabled());
    w->Radio2D->setChecked(true);
    EXPECT_TRUE(w->mirrorCheck->isEnabled());
    w->addsizeCheck->setChecked(true);

    const int before = doc().undopt();
    w->computeButton->click();
    // Waiting runs the event loop, which the window needs to finish and be deleted; the limit is
    // 20 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.isNull(); }, 20000));
    EXPECT_EQ(text(4, 2), "Size");
    EXPECT_EQ(text(4, 1), "-");
    // The size column takes the first selected column and pushes the coordinates one to the right:
    // coords[1][1] lands in column 5 and coords[30][16] in column 20, one past the selection. The
    // fit's arrays count from 1.
    EXPECT_EQ(text(4, 3), base::formatGeneral(fit.sizes[1], 7, 2));
    EXPECT_EQ(text(5, 3), base::formatGeneral(fit.coords[1][1], 7, 2));
    EXPECT_EQ(text(20, 32), base::formatGeneral(fit.coords[30][16], 7, 2));
    EXPECT_TRUE(doc().dirtyflag);
    EXPECT_EQ(doc().undopt(), before + 1);
    doc().undo();
    // First and last cell of the old selection: entry [29][15] counts from 0 and is grid row 32,
    // column 19.
    EXPECT_EQ(text(4, 3), "5");
    EXPECT_EQ(text(19, 32), gorfRows()[29][15]);
}

TEST_F(DataToolWindowsOnSheet, WindowsWriteNothingOnAChangedSheet)
{
    fill(4, 3, {{"0", "0", "4", "0", "1", "3"}, {"1", "1", "5", "2", "2", "5"}});
    fill(10, 3, {{"1"}, {"2"}});
    // Column 10 is filled but left out of the selection, so the comparison below also covers data
    // beside it.
    select(4, 3, 9, 4);
    ASSERT_TRUE(form->runCommand("MenuItemProcrustes"));
    ASSERT_TRUE(form->runCommand("MenuItemLMtrans"));
    ASSERT_TRUE(form->runCommand("MenuItemColsym"));
    auto* procrustes = window<TprocrustesForm>();
    auto* trans = window<TlandtransForm>();
    auto* colsym = window<TrowcolsymForm>();
    ASSERT_TRUE(procrustes && trans && colsym);

    // Each edit comes after the windows read the data; each window refuses.
    const std::vector<std::function<void()>> writes = {
        [&] { procrustes->computeButton->click(); }, [&] { colsym->autosymbolButton->click(); },
        [&] { colsym->colscaleButton->click(); }, [&] { trans->computeButton->click(); }};
    // The edits write 7, 8, 9 and 10, so each differs from the value the windows last read, and
    // the sheet ends with 10 as its first coordinate.
    int edit = 6;
    for (const auto& write : writes) {
        sheet().setText(4, 3, std::to_string(++edit));
        // Taken after the edit, so that any difference found below can only come from the refused
        // write.
        const shell::SheetSnapshot edited = sheet().snapshot();
        const int undopt = doc().undopt();
        // The answer has to be scripted before the click, because the error dialog comes up during
        // it.
        dialogs->expect(DialogKind::Error);
        write();
        EXPECT_EQ(dialogs->texts(DialogKind::Error).back().toStdString(), shell::kDataChanged);
        // Starting at row 0 and column 0 takes in the header rows and the columns left of the
        // data, where a tool could also have written.
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 12; ++c)
                EXPECT_EQ(sheet().text(c, r), edited.text(c, r)) << c << " " << r;
        EXPECT_EQ(doc().undopt(), undopt);
    }
    // The windows have read the data again and stay open; now they write.
    EXPECT_TRUE(procrustes->isVisible() && trans->isVisible() && colsym->isVisible());
    QPointer<TlandtransForm> t = trans;
    t->rotm90Radio->setChecked(true);
    t->computeButton->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return t.isNull(); }, 5000));
    // The centre is the mean of all six landmarks in both rows: x (10 + 4 + 1 + 1 + 5 + 2) / 6 and
    // y (0 + 0 + 3 + 1 + 2 + 5) / 6. The first landmark becomes (37/6, -11/6), and the quarter
    // turn makes its new x the negated y, 11/6.
    EXPECT_EQ(text(4, 3), "1.833333"); // (10, 0) about the centre (23/6, 11/6), turned
}

TEST_F(DataToolWindowsOnSheet, TransformAndBookstein)
{
    fill(4, 3, {{"1", "0", "-1", "0", "x"}});
    // The selection stops before the "x" in column 8, which has to come through the transform
    // unchanged.
    select(4, 3, 7, 3);
    ASSERT_TRUE(form->runCommand("MenuItemLMtrans"));
    QPointer<TlandtransForm> w = window<TlandtransForm>();
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->rotEdit->isEnabled());
    w->rotarbRadio->setChecked(true);
    EXPECT_TRUE(w->rotEdit->isEnabled());
    dialogs->expect(DialogKind::Error);
    w->rotEdit->setText("abc");
    // setText does not emit editingFinished, so the handler is called by hand here. The valid
    // entry further down emits the signal instead, which also proves the connection.
    w->rotEditChange();
    EXPECT_EQ(dialogs->texts(DialogKind::Error), QStringList{"Invalid value for Rotation (degrees): enter a number"});
    // A refused entry falls back to 0 in both the edit and rotval, so the two cannot disagree.
    EXPECT_EQ(w->rotEdit->text(), "0");
    EXPECT_EQ(w->rotval, 0.0);
    w->rotEdit->setText("90");
    emit w->rotEdit->editingFinished();
    EXPECT_EQ(w->rotval, 90.0);
    w->computeButton->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.isNull(); }, 5000));
    // The landmarks (1, 0) and (-1, 0) are centred on the origin, so 90 degrees takes the first to
    // (cos 90, sin 90). Half of pi is not exact in a double, so the cosine comes out as this tiny
    // number and not as 0.
    EXPECT_EQ(text(4, 3), "6.123234E-17");
    EXPECT_EQ(text(5, 3), "1");
    EXPECT_EQ(text(8, 3), "x");

    // Bookstein from the menu: one undo step; a coinciding baseline writes nothing.
    fill(4, 3, {{"0", "0", "2", "0", "1", "1"}});
    select(4, 3, 9, 3);
    const int undopt = doc().undopt();
    ASSERT_TRUE(form->runCommand("MenuItemBookstein"));
    // The first two landmarks, (0, 0) and (2, 0), are the baseline and go to (0, 0) and (1, 0).
    // That halves all lengths, so the third landmark (1, 1) becomes (0.5, 0.5). The command works
    // without a window, so the cells can be read at once.
    const std::vector<std::string> expected = {"0", "0", "1", "0", "0.5", "0.5"};
    for (int j = 0; j < 6; ++j)
        EXPECT_EQ(text(4 + j, 3), expected[static_cast<std::size_t>(j)]);
    EXPECT_EQ(doc().undopt(), undopt + 1);
    EXPECT_TRUE(doc().doundo);
    fill(4, 3, {{"3", "3", "3", "3", "1", "1"}});
    dialogs->expect(DialogKind::Error);
    ASSERT_TRUE(form->runCommand("MenuItemBookstein"));
    // Both baseline landmarks are (3, 3), so there is no length to scale by. The message names the
    // data row, not the grid row. The selection is still the one made for the run before.
    EXPECT_EQ(dialogs->texts(DialogKind::Error).back().toStdString(), "Landmarks 1 and 2 coincide in row 1");
    EXPECT_EQ(text(4, 3), "3");
}

TEST_F(DataToolWindowsOnSheet, RowColorsByGroup)
{
    sheet().setText(4, shell::kTypeRow, "Group");
    fill(4, 3, {{"a", "0"}, {"b", "5"}, {"c", "10"}, {"a", "?"}, {"?", "2"}});
    // Both rows of group "a" get a star, so the table can show one symbol for that group; "b"
    // shows Dot, with no symbol set in its row.
    sheet().setText(shell::kSymbolCol, 3, "Star");
    sheet().setText(shell::kSymbolCol, 6, "Star");
    select(4, 3, 5, 7);
    ASSERT_TRUE(form->runCommand("MenuItemColsym"));
    auto* w = window<TrowcolsymForm>();
    ASSERT_TRUE(w && w->isVisible());
    // Five rows but three labels: the second "a" joins the first, and "?" gets no table row.
    ASSERT_EQ(w->symGrid->rowCount(), 3);
    EXPECT_EQ(w->symGrid->item(0, 0)->text(), "a");
    EXPECT_EQ(w->symGrid->item(0, 2)->text(), "Star");
    EXPECT_EQ(w->symGrid->item(1, 2)->text(), "Dot");
    EXPECT_EQ(w->symGrid->item(0, 1)->text(), "Black");

    int undopt = doc().undopt();
    w->schemeCombo->setCurrentIndex(1); // Pastels
    w->autocolorButton->click();
    EXPECT_EQ(doc().undopt(), undopt + 1);
    // Grid rows 3 and 6 are both group "a" and must share a colour; row 5 is "c", the third group.
    EXPECT_EQ(base::colorFromText(text(shell::kColorCol, 3)), 0xFF1B9E77u);
    EXPECT_EQ(base::colorFromText(text(shell::kColorCol, 6)), 0xFF1B9E77u);
    EXPECT_EQ(base::colorFromText(text(shell::kColorCol, 5)), 0xFF7570B3u);
    EXPECT_EQ(text(shell::kColorCol, 7), "Black"); // the "?" label keeps its colour
    EXPECT_EQ(w->symGrid->item(2, 1)->text().toStdString(), base::colorToText(0xFF7570B3u));

    // Keep row colors: no auto colours, and a colour edit changes nothing (one step still).
    w->keepcolCheck->setChecked(true);
    EXPECT_FALSE(w->autocolorButton->isEnabled());
    const std::string before = text(shell::kColorCol, 3);
    undopt = doc().undopt();
    // A colour item holds the number under Qt::UserRole and the name as its text. Setting them
    // raises the table's change signal twice, yet the undo position may move by one step only.
    w->symGrid->item(0, 1)->setData(Qt::UserRole, QVariant::fromValue<quint32>(0xFFFF0000u));
    w->symGrid->item(0, 1)->setText("Red");
    EXPECT_EQ(text(shell::kColorCol, 3), before);
    EXPECT_EQ(doc().undopt(), undopt + 1);
    // The keep option holds back colours only: a symbol edit still reaches the sheet, here the one
    // row of group "b".
    w->symGrid->item(1, 2)->setText("Square");
    EXPECT_EQ(text(shell::kSymbolCol, 4), "Square");

    // Value colors on the second column? No: the first selected data column.
    w->colorCombo->setCurrentIndex(0);
    w->colscaleButton->click();
    // The label column is passed over, so the scale runs over column 5: the lowest value, 0 in row
    // 3, gets blue and the highest, 10 in row 5, gets red. This writes although the row colours
    // are set to be kept.
    EXPECT_EQ(base::colorFromText(text(shell::kColorCol, 3)), 0xFF0000FFu);
    EXPECT_EQ(base::colorFromText(text(shell::kColorCol, 5)), 0xFFFF0000u);
    // before was read from row 3, but row 6 is in the same group and had the same colour.
    EXPECT_EQ(text(shell::kColorCol, 6), before); // "?" keeps its colour
}

TEST_F(DataToolWindowsOnSheet, ImageSymbols)
{
    fill(4, 3, {{"1"}});
    select(4, 3, 4, 3);
    ASSERT_TRUE(form->runCommand("MenuItemColsym"));
    auto* w = window<TrowcolsymForm>();
    // Without a group column the table has the one row "All".
    ASSERT_EQ(w->symGrid->rowCount(), 1);
    EXPECT_EQ(w->symGrid->item(0, 0)->text(), "All");
    w->symGrid->item(0, 2)->setText("Square");
    EXPECT_EQ(text(shell::kSymbolCol, 3), "Square");
    QTemporaryDir dir;
    const QString good = dir.filePath("sym.png");
    QImage img(8, 8, QImage::Format_ARGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(good));
    // The image names are saved with the document: a new one is a change to save.
    doc().dirtyflag = false;
    // The 3 is one slot number shared by the form's pictures, the document's names and the
    // window's buttons; all three have to change together.
    w->openImage(good, 3);
    EXPECT_EQ(form->symbitmaps[3].size(), QSize(8, 8));
    EXPECT_EQ(doc().symbitmapnames[3], good.toStdString());
    EXPECT_TRUE(doc().dirtyflag);
    EXPECT_FALSE(w->imageButtons[3]->icon().isNull());

    // A failed load says so and empties the slot, picture and name.
    for (const QString& bad : {dir.filePath("none.png"), dir.path()}) {
        dialogs->expect(DialogKind::Error);
        w->openImage(bad, 3);
        // Only the first pass starts with a filled slot and shows that it gets emptied. On the
        // second the slot is already empty, and the folder message is what counts.
        EXPECT_TRUE(form->symbitmaps[3].isNull());
        EXPECT_TRUE(doc().symbitmapnames[3].empty());
        EXPECT_TRUE(w->imageButtons[3]->icon().isNull());
    }
    EXPECT_EQ(dialogs->texts(DialogKind::Error),
              QStringList({"Could not open file: No such file or directory", "Could not open file: it is a folder"}));
}

TEST_F(DataToolWindowsOnSheet, CounterCountsAndWritesBackOnlyChanges)
{
    // As start counts these cells read 3, 0 and 2: text counts as 0 and a fraction is cut off.
    fill(6, 5, {{"3", "word", "2.9"}});
    select(6, 5, 8, 5);
    ASSERT_TRUE(form->runCommand("MenuItemCounter"));
    QPointer<TcounterForm> w = window<TcounterForm>();
    ASSERT_TRUE(w && w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Counter, row 3");
    ASSERT_EQ(w->N, 3);
    EXPECT_EQ(w->Edit1->text(), "5");
    // Each bar is the counter's share of the total in percent: 3 of 5 is 60 and 2 of 5 is 40.
    const int bars[3] = {60, 0, 40};
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(w->cpanels[static_cast<std::size_t>(k)]->progressbar->value(), bars[k - 1]);
    EXPECT_EQ(w->cpanels[3]->edit->text(), "2");
    EXPECT_EQ(w->cpanels[2]->plusbutton->text(), "+ 2");

    // Minus at 0 does nothing; plus and minus on counter 1 leave it where it was.
    w->cpanels[2]->minusbutton->click();
    EXPECT_TRUE(w->Memo1->toPlainText().isEmpty());
    w->cpanels[1]->plusbutton->click();
    w->cpanels[1]->minusbutton->click();
    EXPECT_EQ(w->Edit1->text(), "5");
    // The log gets one line for each count made, with a minus sign for a step down. The ignored
    // minus at 0 left no line.
    EXPECT_EQ(w->Memo1->toPlainText(), "C\nC -");
    // Closing with nothing changed writes and records nothing.
    const int undopt = doc().undopt();
    w->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.isNull(); }, 5000));
    EXPECT_EQ(text(7, 5), "word");
    // The second and third counters hold 0 and 2, which differ from the texts "word" and "2.9".
    // The texts survive because a cell is written only when its count has changed.
    EXPECT_EQ(text(8, 5), "2.9");
    EXPECT_EQ(doc().undopt(), undopt);

    // Counting on the third counter writes that one only, as one undo step.
    ASSERT_TRUE(form->runCommand("MenuItemCounter"));
    w = window<TcounterForm>();
    QTest::keyClick(w, '3');
    w->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.isNull(); }, 5000));
    // The key 3 steps the third counter from the cut value 2 to 3. Undo then restores the original
    // text "2.9", not "2".
    EXPECT_EQ(text(8, 5), "3");
    EXPECT_EQ(text(7, 5), "word");
    EXPECT_EQ(doc().undopt(), undopt + 1);
    doc().undo();
    EXPECT_EQ(text(8, 5), "2.9");

    // Choosing the counter again on another row keeps the counts made so far.
    ASSERT_TRUE(form->runCommand("MenuItemCounter"));
    w = window<TcounterForm>();
    QTest::keyClick(w, '1');
    select(6, 6, 7, 6);
    ASSERT_TRUE(form->runCommand("MenuItemCounter"));
    // The same window moves to the new row, and before that it writes the pending count back into
    // the row it leaves.
    EXPECT_EQ(text(6, 5), "4");
    EXPECT_EQ(w->N, 2);
    EXPECT_EQ(w->Memo1->toPlainText(), "C"); // the log stays
    w->close();
}

TEST_F(DataToolWindowsOnSheet, QuittingWithTheCounterOpenKeepsItsCountsAndAsks)
{
    fill(6, 5, {{"3"}});
    // Cleared so that the flag checked at the end can only come from the counting.
    doc().dirtyflag = false;
    select(6, 5, 6, 5);
    ASSERT_TRUE(form->runCommand("MenuItemCounter"));
    QPointer<TcounterForm> w = window<TcounterForm>();
    ASSERT_TRUE(w);
    QTest::keyClick(w, '1');
    // The counts are the document's unsaved changes: the quit question comes.
    dialogs->expect(ui::DialogKind::Confirmation, false);
    // The answer No to the question makes close() return false. By then the count is already in
    // the sheet, so staying loses nothing.
    EXPECT_FALSE(form->close());
    EXPECT_EQ(text(6, 5), "4");
    EXPECT_TRUE(doc().dirtyflag);
    EXPECT_EQ(dialogs->texts(ui::DialogKind::Confirmation).size(), 1);
}

TEST_F(DataToolWindowsOnSheet, TwelveCountersKeysAndBeeps)
{
    RecordingTones tones;
    base::setTonePlayer(&tones);
    // a screen wide enough for the window's own width
    ui::setAvailableArea(QRect(0, 0, 1600, 1000));
    // Used only for its deleter, which restores the screen area on leaving the test, also when an
    // ASSERT returns early. The pointer itself is never used, but it must not be null or the
    // deleter would not run.
    const std::unique_ptr<void, void (*)(void*)> screenBack(this, [](void*) { ui::setAvailableArea({}); });
    fill(4, 3, {std::vector<std::string>(12, "0")});
    select(4, 3, 15, 3);
    ASSERT_TRUE(form->runCommand("MenuItemCounter"));
    QPointer<TcounterForm> w = window<TcounterForm>();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->width(), 1116);
    // Eight panels fit in a row, each 115 wide and 122 from the next. Counter 8 stands at x = 858,
    // and counter 9 starts the second row.
    EXPECT_EQ(w->cpanels[8]->pos(), QPoint(7 * 122 + 4, 4));
    EXPECT_EQ(w->cpanels[9]->pos(), QPoint(4, 149));
    EXPECT_EQ(w->cpanels[12]->pos(), QPoint(3 * 122 + 4, 149));
    EXPECT_EQ(w->cpanels[12]->size(), QSize(115, 127));
    EXPECT_EQ(w->cpanels[12]->plusbutton->text(), "+ B");

    w->beepCheck->setChecked(true);
    // The key 0 belongs to counter 10 and B to counter 12. Four key presses make three counts: of
    // the plain b and the one with Shift, just one is taken.
    QTest::keyClick(w, '0');
    QTest::keyClick(w, 'b');
    QTest::keyClick(w, 'B', Qt::ShiftModifier);
    QTest::keyClick(w, '1');
    EXPECT_EQ(w->cpanels[10]->count, 1);
    EXPECT_EQ(w->cpanels[12]->count, 1);
    EXPECT_EQ(w->totalcount, 3);
    // The pitches agree with 440 Hz for counter 1 and a semitone more for each further counter,
    // cut to whole hertz: nine steps up give 739 and eleven give 830.
    EXPECT_EQ(tones.heard, (std::vector<std::pair<int, int>>{{739, 130}, {830, 130}, {440, 130}}));

    // Beep every 10 only: the tenth and twentieth counts, whichever counter.
    tones.heard.clear();
    w->beepCheck->setChecked(false);
    w->beep10Check->setChecked(true);
    // 17 clicks on top of the 3 counts make 20, so the total passes 10 and 20. No single counter
    // gets beyond 7, which shows that the beep follows the total.
    for (int k = 0; k < 17; ++k)
        w->cpanels[static_cast<std::size_t>(1 + k % 3)]->plusbutton->click();
    EXPECT_EQ(w->totalcount, 20);
    ASSERT_EQ(tones.heard.size(), 2u);
    // The player is a local object of this test, so it is taken out before it goes out of scope.
    base::setTonePlayer(nullptr);

    // The sheet changed meanwhile: the counter asks; No writes nothing.
    sheet().setText(20, 3, "edit");
    dialogs->expect(DialogKind::Confirmation, false);
    w->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.isNull(); }, 5000));
    EXPECT_EQ(dialogs->texts(DialogKind::Confirmation),
              QStringList{"The sheet has changed since the counter was opened. Write the counts into row 1?"});
    EXPECT_EQ(text(4, 3), "0");
}
