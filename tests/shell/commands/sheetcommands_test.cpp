// The sheet commands of the Edit, Rearrange and Transform menus on the
// document, without any window.

#include "base/format.h"
#include "base/messages.h"
#include "common/tolerance.h"
#include "shell/document/document.h"
#include "shell/commands/editcommands.h"
#include "shell/datatools/expression.h"
#include "shell/commands/rearrange.h"
#include "shell/document/sheetlayout.h"
#include "shell/commands/sortfind.h"
#include "shell/commands/transforms.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using shell::Document;
using shell::Sheet;

namespace {

using Texts = std::vector<std::string>;

// Drives the sheet commands on a bare Document: a test types texts into the sheet, sets a
// selection, calls one command and then checks the cells, the dirty flag, the undo position and
// the messages. GoogleTest builds a fresh fixture for each test, so undo positions start from 0
// and no text is left over. The helpers count data columns and data rows from 1, while direct
// calls on the sheet use grid positions, where data column 1 is grid column 4 and data row 1 is
// grid row 3.
struct Fixture : ::testing::Test {
    // The separator is a global setting of base, so it is set here for each test; expected texts
    // such as "5.5" and "0.6" depend on it.
    Fixture() { base::setDecimalSeparator('.'); }
    // The sink is declared before the scope that refers to it, because members are built in
    // declaration order and destroyed in reverse.
    base::RecordingSink sink;
    base::ScopedMessageSink scope{sink};
    Document doc;
    Sheet& s = doc.sheet;

    // Data column k (from 1) from data row `first` down, with its name.
    void column(int k, const Texts& values, int first = 1, const std::string& name = {})
    {
        const int c = shell::dataColToSheet(k);
        // Without a name the name row stays as it is, so a test can type values under the default
        // column name.
        if (!name.empty())
            s.setText(c, shell::kNameRow, name);
        // Each value goes one row further down; an empty string in the list sets that cell to
        // empty, which is how tests make gaps.
        for (std::size_t i = 0; i < values.size(); ++i)
            s.setText(c, shell::dataRowToSheet(first + static_cast<int>(i)), values[i]);
    }
    // The texts of data column k, data rows first .. first + n - 1.
    Texts texts(int k, int n, int first = 1) const
    {
        // The cell texts are copied into strings, so a result can still be compared after a later
        // command has changed the sheet.
        Texts out;
        for (int i = 0; i < n; ++i)
            out.emplace_back(s.text(shell::dataColToSheet(k), shell::dataRowToSheet(first + i)));
        return out;
    }
    // The texts of data row i, data columns 1 .. n.
    Texts row(int i, int n) const
    {
        Texts out;
        for (int k = 1; k <= n; ++k)
            out.emplace_back(s.text(shell::dataColToSheet(k), shell::dataRowToSheet(i)));
        return out;
    }
    // Records the typed data as the state Undo returns to, the document unchanged.
    void recordBase()
    {
        // The snapshot takes undo position 1, so the command that follows is expected at 2. The
        // flag is cleared afterwards so that a later check of it shows the work of the command
        // alone.
        doc.undosave(false);
        doc.dirtyflag = false;
    }
    // Both corners belong to the selection: 1, 1, 1, 2 selects the first two cells of data column
    // 1.
    void selectData(int k1, int i1, int k2, int i2)
    {
        doc.selection.selectCells(shell::dataColToSheet(k1), shell::dataRowToSheet(i1), shell::dataColToSheet(k2),
                                  shell::dataRowToSheet(i2));
    }
    // A command changed the document as one undo step, and Undo brings `before` back.
    void expectOneUndoStep(int undoptBefore, const Texts& before, int k)
    {
        // This proves something only if the flag was clear before the command, so call
        // recordBase() first.
        EXPECT_TRUE(doc.dirtyflag);
        EXPECT_EQ(doc.undopt(), undoptBefore + 1);
        // The undo is not reversed, so the test goes on from the restored data. Only data column k
        // is compared with the earlier texts.
        doc.undo();
        EXPECT_EQ(texts(k, static_cast<int>(before.size())), before);
    }
};

} // namespace

// --- Edit commands ------------------------------------------------------------------------

TEST_F(Fixture, FillWritesTheSelectionAsOneUndoStepAndNeverTheHeaders)
{
    // Three values but only two selected, so the "3" left in row 3 shows that the fill stops at
    // the end of the selection. The blanks around x must arrive in the cells untrimmed.
    column(1, {"1", "2", "3"});
    recordBase();
    selectData(1, 1, 1, 2);
    EXPECT_TRUE(shell::fillSelection(doc, " x "));
    EXPECT_EQ(texts(1, 3), (Texts{" x ", " x ", "3"}));
    expectOneUndoStep(1, {"1", "2", "3"}, 1);

    // A whole column: its data cells only, not the header, type and name.
    doc.selection.selectColumn(5, s.rowCount() - 1);
    // Copies taken before the fill, because the default header, type and name are not spelled out
    // here; the test only asks that they stay the same.
    const std::string header(s.text(5, 0)), type(s.text(5, shell::kTypeRow)), name(s.text(5, shell::kNameRow));
    EXPECT_TRUE(shell::fillSelection(doc, "7"));
    EXPECT_EQ(s.text(5, 0), header);
    EXPECT_EQ(s.text(5, shell::kTypeRow), type);
    EXPECT_EQ(s.text(5, shell::kNameRow), name);
    EXPECT_EQ(s.text(5, shell::kFirstDataRow), "7");
    // The last grid row is rowCount() - 1, so this and the check before it cover both ends of the
    // filled column.
    EXPECT_EQ(s.text(5, s.rowCount() - 1), "7");
    // Grid cell (4, 5) is data row 3 of the neighbouring column, which the undo above put back to
    // "3"; the column fill must not reach it.
    EXPECT_EQ(s.text(4, 5), "3");

    // A whole row: its data cells only, not its colour, symbol and name.
    doc.selection.selectRow(5, s.colCount() - 1);
    // Row 5 gets the same treatment as column 5 above: its three attribute cells are remembered,
    // then the first and the last data cell are checked for the fill.
    const std::string color(s.text(shell::kColorCol, 5)), symbol(s.text(shell::kSymbolCol, 5)),
        rowName(s.text(shell::kNameCol, 5));
    EXPECT_TRUE(shell::fillSelection(doc, "8"));
    EXPECT_EQ(s.text(shell::kColorCol, 5), color);
    EXPECT_EQ(s.text(shell::kSymbolCol, 5), symbol);
    EXPECT_EQ(s.text(shell::kNameCol, 5), rowName);
    EXPECT_EQ(s.text(shell::kFirstDataCol, 5), "8");
    EXPECT_EQ(s.text(s.colCount() - 1, 5), "8");
}

TEST_F(Fixture, InsertRowsCopiesTheRowAboveAndNamesFromTheirPosition)
{
    // Row 6 lies just above the selected row 7 and is the one copied from. Row 7 gets a name of
    // its own so that it can be followed when it moves.
    s.setText(shell::kColorCol, 6, "Red");
    s.setText(shell::kSymbolCol, 6, "Star");
    s.setText(shell::kNameCol, 7, "seven");
    doc.selection.selectCells(4, 7, 4, 7);
    ASSERT_TRUE(shell::insertRows(doc, 2));
    for (int r : {7, 8}) {
        EXPECT_EQ(s.text(shell::kColorCol, r), "Red");
        EXPECT_EQ(s.text(shell::kSymbolCol, r), "Star");
    }
    // The number in a new name is the data row, which is the grid row less 2: grid row 7 becomes
    // "r5" and grid row 8 "r6".
    EXPECT_EQ(s.text(shell::kNameCol, 7), "r5");
    EXPECT_EQ(s.text(shell::kNameCol, 8), "r6");
    EXPECT_EQ(s.text(shell::kNameCol, 9), "seven"); // moved rows keep their names
    EXPECT_EQ(s.rowCount(), shell::kInitialRowCount + 2);
    EXPECT_TRUE(doc.dirtyflag);
    // No base state was recorded here, so the insertion is the first undo step.
    EXPECT_EQ(doc.undopt(), 1);

    // From the attribute rows: before the first data row, "Black" and "Dot".
    s.setText(shell::kColorCol, 3, "Blue");
    doc.selection.selectCells(4, 1, 4, 1);
    ASSERT_TRUE(shell::insertRows(doc, 1));
    // With no data row above to copy from, the new row gets the defaults, and the "Blue" set on
    // row 3 moves down to row 4 with its row.
    EXPECT_EQ(s.text(shell::kColorCol, 3), "Black");
    EXPECT_EQ(s.text(shell::kSymbolCol, 3), "Dot");
    EXPECT_EQ(s.text(shell::kNameCol, 3), "r1");
    EXPECT_EQ(s.text(shell::kColorCol, 4), "Blue");
}

TEST_F(Fixture, InsertColumnsBeforeTheFirstDataColumnNamesTheNewOneC1)
{
    // The selection in grid column 2 lies among the attribute columns, so the new columns go in
    // before grid column 4 and the column named "first" moves from 4 to 6.
    column(1, {"5"}, 1, "first");
    doc.selection.selectCells(2, 3, 2, 3);
    ASSERT_TRUE(shell::insertColumns(doc, 2));
    EXPECT_EQ(s.text(4, shell::kNameRow), "c1");
    EXPECT_EQ(s.text(5, shell::kNameRow), "c2");
    EXPECT_EQ(s.text(4, shell::kTypeRow), "-");
    EXPECT_EQ(s.text(6, shell::kNameRow), "first");
    EXPECT_EQ(s.text(6, 3), "5");
    EXPECT_TRUE(doc.dirtyflag);
}

TEST_F(Fixture, UndoOfInsertColumnsRestoresTheColumnWidths)
{
    column(1, {"5"}, 1, "first");
    column(2, {"6"}, 1, "second");
    // The width is set before the snapshot, so the state that Undo returns to includes the 120 on
    // grid column 5.
    doc.setColumnWidth(5, 120);
    doc.undosave(false);
    const std::map<int, double> before = doc.columnWidths();
    doc.selection.selectCells(4, 3, 4, 3);
    ASSERT_TRUE(shell::insertColumns(doc, 2));
    // Two columns inserted at grid column 4 move column 5 to 7, and its width must move with it.
    EXPECT_EQ(doc.columnWidth(7), 120);
    doc.undo();
    EXPECT_EQ(s.text(5, 3), "6");
    // The whole map is compared, so a width left behind on column 7 would fail the test even
    // though the cells are back in place.
    EXPECT_EQ(doc.columnWidths(), before);
    doc.redo();
    EXPECT_EQ(doc.columnWidth(7), 120);
    // After Redo grid column 5 is one of the inserted columns, so it has the default width and not
    // the 120 of the column that stood there.
    EXPECT_EQ(doc.columnWidth(5), shell::kDefaultColumnWidth);
}

TEST_F(Fixture, InsertCountsBeyondTheSheetLimitsChangeNothing)
{
    // The sizes are read first, since a refused insertion must leave the sheet, the dirty flag and
    // the undo position exactly as they were.
    const int rows = s.rowCount(), cols = s.colCount();
    EXPECT_FALSE(shell::insertRows(doc, 1'000'000'000));
    EXPECT_FALSE(shell::insertColumns(doc, 2'000'000));
    EXPECT_EQ(sink.texts(), (std::vector<std::string>{"Too many rows", "Too many columns"}));
    EXPECT_EQ(s.rowCount(), rows);
    EXPECT_EQ(s.colCount(), cols);
    EXPECT_FALSE(doc.dirtyflag);
    EXPECT_EQ(doc.undopt(), 0);

    // The typed count is checked apart from the sheet limits: text that is no integer gives an
    // empty result and a message, while a leading blank is accepted.
    std::string message;
    EXPECT_FALSE(shell::readCount("abc", message));
    EXPECT_EQ(message, "'abc' is not a valid integer value");
    EXPECT_EQ(shell::readCount(" 12", message), 12);
}

TEST_F(Fixture, RemoveDeletesExactlyTheFlaggedRowsOrColumns)
{
    // Every cell names its column and row, "2b" being column 2, row 2, so the texts that remain
    // show exactly what was deleted.
    for (int k = 1; k <= 6; ++k)
        column(k, {std::to_string(k) + "a", std::to_string(k) + "b", std::to_string(k) + "c"}, 1,
               "n" + std::to_string(k));
    // Disjunct data columns 5 and 8 (grid columns); 6 and 7 stay.
    doc.selection.selectColumns({5, 8}, 0, s.rowCount() - 1);
    // Grid columns 5 and 8 hold n2 and n5. Deleting 5 moves the later columns left, so the second
    // deletion must still hit n5 and not its neighbour: n1, n3, n4 and n6 remain.
    shell::removeSelected(doc);
    EXPECT_EQ(s.text(4, shell::kNameRow), "n1");
    EXPECT_EQ(s.text(5, shell::kNameRow), "n3");
    EXPECT_EQ(s.text(6, shell::kNameRow), "n4");
    EXPECT_EQ(s.text(7, shell::kNameRow), "n6");
    EXPECT_EQ(s.colCount(), shell::kInitialColCount - 2);

    // A row header click: that row.
    doc.selection.selectRow(4, s.colCount() - 1);
    shell::removeSelected(doc);
    // Grid row 4 is data row 2, so the "b" texts go and the "c" texts move up to data row 2.
    EXPECT_EQ(row(1, 2), (Texts{"1a", "3a"}));
    EXPECT_EQ(row(2, 2), (Texts{"1c", "3c"}));

    // An ordinary range deletes nothing, but is still one step.
    const int pt = doc.undopt();
    selectData(1, 1, 2, 2);
    shell::removeSelected(doc);
    EXPECT_EQ(row(1, 2), (Texts{"1a", "3a"}));
    EXPECT_EQ(doc.undopt(), pt + 1);
}

TEST_F(Fixture, TransposeOfASingleValue)
{
    // The colour "Red" and the type "Group" are set so that the checks below can tell whether
    // transposing resets the attributes to their defaults.
    column(1, {"42"});
    s.setText(shell::kColorCol, 3, "Red");
    s.setText(5, shell::kTypeRow, "Group");
    ASSERT_TRUE(shell::transposeSheet(doc));
    // The size follows from the data: 3 rows above the data plus one used and one empty row make
    // 5, and 4 columns before the data plus the same two make 6.
    EXPECT_EQ(s.rowCount(), 5); // one data row and one empty data row
    EXPECT_EQ(s.colCount(), 6); // one data column and one empty data column
    EXPECT_EQ(s.text(4, 3), "42");
    EXPECT_EQ(s.text(4, shell::kNameRow), "1"); // the former row name
    EXPECT_EQ(s.text(shell::kNameCol, 3), "A"); // the former column name
    EXPECT_EQ(s.text(shell::kNameCol, 4), "2");
    EXPECT_EQ(s.text(shell::kColorCol, 3), "Black");
    EXPECT_EQ(s.text(5, shell::kTypeRow), "-");
    for (int c = 4; c <= 5; ++c)
        EXPECT_EQ(s.text(c, 4), "");
    EXPECT_EQ(s.text(5, 3), "");
    EXPECT_TRUE(doc.dirtyflag);

    // Nothing to transpose: nothing at all happens.
    Document empty;
    // A sheet without data is refused before a snapshot is taken, so Undo gets no step that does
    // nothing.
    EXPECT_FALSE(shell::transposeSheet(empty));
    EXPECT_EQ(empty.undopt(), 0);
    EXPECT_FALSE(empty.dirtyflag);
}

// --- Sorting --------------------------------------------------------------------------------

TEST_F(Fixture, SortOrdersNumbersNumericallyTextsAfterAndEmptiesLast)
{
    // "-1,5" is written with a comma although the separator is a point, and must still sort as a
    // number, before 9. The second column tags each row with a letter to show that whole rows
    // move.
    column(1, {"10", "", "x", "9", "B", "-1,5"});
    column(2, {"a", "b", "c", "d", "e", "f"});
    selectData(1, 2, 1, 2); // only an empty key cell selected
    EXPECT_FALSE(shell::sortRows(doc, false));
    EXPECT_EQ(sink.texts(), std::vector<std::string>{"No sort columns selected"});
    EXPECT_EQ(doc.undopt(), 0);

    // One selected row is enough to choose the key column; the sort itself covers all data rows,
    // as the six moved letters show.
    selectData(1, 1, 2, 1);
    ASSERT_TRUE(shell::sortRows(doc, false));
    // Row 7 had no text at all, so it and the row with the empty key both come after the texts.
    EXPECT_EQ(texts(1, 7), (Texts{"-1,5", "9", "10", "B", "x", "", ""}));
    EXPECT_EQ(texts(2, 6), (Texts{"f", "d", "a", "e", "c", "b"}));
    ASSERT_TRUE(shell::sortRows(doc, true));
    // Descending order turns round numbers and texts, but the empty keys stay at the end.
    EXPECT_EQ(texts(1, 7), (Texts{"x", "B", "10", "9", "-1,5", "", ""}));
    EXPECT_TRUE(doc.dirtyflag);

    // Columns 1..3 selected, column 1 empty in the selected rows: column 2 is the key.
    Document d;
    // Column 4 does have a text, but in grid row 9, outside the selected rows 3 to 5, so it does
    // not count and column 5 becomes the key.
    d.sheet.setText(4, 9, "far below");
    d.sheet.setText(5, 3, "b");
    d.sheet.setText(6, 3, "c");
    d.selection.selectCells(4, 3, 6, 5);
    EXPECT_EQ(shell::sortKeyColumn(d), 5);
}

TEST_F(Fixture, SortOnRowNamesKeepsTheAttributeRowsOnTop)
{
    // The attributes are shown so that the selection of grid column 3 can begin in the type row,
    // above the data.
    doc.setRowAttributesShown(true);
    doc.setColAttributesShown(true);
    column(1, {"p", "q", "r"}, 1, "name");
    s.setText(4, shell::kTypeRow, "-");
    // Row names 1, 2, 3 ... and the texts of the attribute rows would order first.
    doc.selection.selectCells(3, 1, 3, 4);
    ASSERT_TRUE(shell::sortRows(doc, true));
    EXPECT_EQ(s.text(4, shell::kTypeRow), "-");
    EXPECT_EQ(s.text(4, shell::kNameRow), "name");
    // The names compare as numbers, so in descending order 99 comes first and 1 last; "p", typed
    // in the row named 1, ends on the last row with it.
    EXPECT_EQ(s.text(shell::kNameCol, 3), "99");
    EXPECT_EQ(s.text(shell::kNameCol, s.rowCount() - 1), "1");
    EXPECT_EQ(s.text(4, s.rowCount() - 1), "p");
}

TEST_F(Fixture, UndoAfterSortKeepsTheSortAndUndoesOnlyTheLastEdit)
{
    // The undo steps build up as base state, sort, edit2, edit3. The sort is a snapshot of the
    // sheet and the edits are single cells, and Undo has to pass from one kind to the other.
    column(1, {"5", "3", "4", "1", "2"});
    recordBase();
    selectData(1, 1, 1, 5);
    ASSERT_TRUE(shell::sortRows(doc, false));
    const int b = shell::dataColToSheet(2);
    s.setText(b, shell::dataRowToSheet(2), "edit2");
    // The cell step is recorded after the text has been set, the order each edit in this test
    // follows.
    doc.undosavecell(b, shell::dataRowToSheet(2));
    s.setText(b, shell::dataRowToSheet(3), "edit3");
    doc.undosavecell(b, shell::dataRowToSheet(3));
    doc.undo();
    // The first Undo takes back edit3 only. The sorted column stays in order, which would fail if
    // Undo went back to the snapshot made before the sort.
    EXPECT_EQ(texts(1, 5), (Texts{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(texts(2, 3), (Texts{"", "edit2", ""}));
    // One more Undo removes edit2, the next the sort itself.
    doc.undo();
    doc.undo();
    EXPECT_EQ(texts(1, 5), (Texts{"5", "3", "4", "1", "2"}));
}

// --- Find and replace -------------------------------------------------------------------------

TEST_F(Fixture, FindGoesDownColumnsWrapsAndKeepsItsPlaceWhenNotFound)
{
    // Two cells contain "a" when case is ignored, "a1" at (4, 3) and "A2" at (5, 3), so a third
    // search has to wrap round the sheet.
    column(1, {"a1", "", "b"});
    column(2, {"A2"});
    // Rows beyond: every other cell empty. "a" ignoring case: (4,3), then (5,3), then wrap to (4,3).
    const shell::FindOptions a{"a", false, false};
    using Cell = std::pair<int, int>;
    EXPECT_EQ(shell::findCell(doc, a, false), (Cell{4, 3}));
    EXPECT_EQ(doc.findstartcol(), 4);
    // After a match in row 3 the next search starts in row 4; otherwise it would find the same
    // cell again. The match also becomes the selection.
    EXPECT_EQ(doc.findstartrow(), 4);
    EXPECT_EQ(doc.selection.left(), 4);
    EXPECT_EQ(doc.selection.top(), 3);
    EXPECT_EQ(shell::findCell(doc, a, false), (Cell{5, 3}));
    EXPECT_EQ(shell::findCell(doc, a, false), (Cell{4, 3}));
    // Backward from (4,4): (4,3) is the previous match, then wrap to (5,3).
    EXPECT_EQ(shell::findCell(doc, a, true), (Cell{4, 3}));
    EXPECT_EQ(shell::findCell(doc, a, true), (Cell{5, 3}));

    // Case sensitive: "A" only in A2; not found keeps the search position.
    const shell::FindOptions none{"zz", true, false};
    // The position is remembered because a search that finds nothing has passed over the whole
    // sheet and must still leave the next one starting where this one did.
    const int c = doc.findstartcol(), r = doc.findstartrow();
    EXPECT_FALSE(shell::findCell(doc, none, false));
    EXPECT_EQ(sink.texts(), std::vector<std::string>{"Not found"});
    EXPECT_EQ(doc.findstartcol(), c);
    EXPECT_EQ(doc.findstartrow(), r);

    // "empty" stops at the first empty searched cell, and at a cell containing "empty".
    doc.setFindStart(4, 3);
    // Cell (4, 3) holds "a1", so the first empty cell going down is (4, 4).
    EXPECT_EQ(shell::findCell(doc, {"empty", false, false}, false), (Cell{4, 4}));
    s.setText(4, 5, "Empty box");
    EXPECT_EQ(shell::findCell(doc, {"EMPTY", false, false}, false), (Cell{4, 5}));

    // Whole word: "1" matches "1" only.
    column(3, {"10", "1"});
    doc.setFindStart(4, 3);
    // Without the whole word option "1" would already match "a1" at (4, 3); with it "a1" and "10"
    // are passed over and (6, 4) is found.
    EXPECT_EQ(shell::findCell(doc, {"1", false, true}, false), (Cell{6, 4}));

    // A position left outside a shrunk sheet is brought back to the first searched cell.
    doc.setFindStart(500, 9000);
    EXPECT_EQ(shell::findCell(doc, a, false), (Cell{4, 3}));
}

TEST_F(Fixture, FindWithTheAttributesShownSearchesThemToo)
{
    doc.setRowAttributesShown(true);
    doc.setColAttributesShown(true);
    // With the attributes shown the search starts in grid column 1, so the first colour cell is
    // found at (1, 3). The next search goes on from there and reaches the type row of the first
    // data column.
    EXPECT_EQ(shell::findCell(doc, {"Black", true, true}, false), (std::pair<int, int>{1, 3}));
    EXPECT_EQ(shell::findCell(doc, {"-", true, true}, false), (std::pair<int, int>{4, 1}));
}

TEST_F(Fixture, ReplaceInTheSelection)
{
    // The four cells cover the cases apart: the whole text, a part at the start, an empty cell,
    // and a part at the end.
    column(1, {"1", "10", "", "x1"});
    selectData(1, 1, 1, 4);
    ASSERT_TRUE(shell::replaceInSelection(doc, {"1", false, true}, "one"));
    EXPECT_EQ(texts(1, 4), (Texts{"one", "10", "", "x1"}));
    ASSERT_TRUE(shell::replaceInSelection(doc, {"1", false, false}, "Z"));
    // Only the matching part is replaced: "10" becomes "Z0" and "x1" becomes "xZ".
    EXPECT_EQ(texts(1, 4), (Texts{"one", "Z0", "", "xZ"}));
    EXPECT_FALSE(shell::replaceInSelection(doc, {"z", true, false}, "?"));
    EXPECT_EQ(sink.texts(), std::vector<std::string>{"Not found"}); // case sensitive: nothing changed
    sink.messages.clear();
    ASSERT_TRUE(shell::replaceInSelection(doc, {"z", false, false}, "ab"));
    EXPECT_EQ(texts(1, 4), (Texts{"one", "ab0", "", "xab"}));

    // EMPTY to 0: the empty cells of the selection, one snapshot.
    const int pt = doc.undopt();
    // The word "empty" stands for empty cells here as it does in Find, so the third cell becomes
    // "0".
    ASSERT_TRUE(shell::replaceInSelection(doc, {"empty", false, false}, "0"));
    EXPECT_EQ(texts(1, 4), (Texts{"one", "ab0", "0", "xab"}));
    EXPECT_EQ(doc.undopt(), pt + 1);
    EXPECT_FALSE(shell::replaceInSelection(doc, {"nothing", false, false}, "0"));
    // A replacement that matches nothing takes no snapshot, so the undo position stays where the
    // last real change left it.
    EXPECT_EQ(doc.undopt(), pt + 1);

    // Row 0 and column 0 are never written, even when selected.
    doc.selection.selectCells(0, 0, 5, 5);
    // The selection now includes the header row and the header column; their texts are kept to
    // show that the replacement passes them by.
    const std::string rowHeader(s.text(0, 3)), colHeader(s.text(5, 0));
    ASSERT_TRUE(shell::replaceInSelection(doc, {"EMPTY", false, false}, "e"));
    EXPECT_EQ(s.text(0, 3), rowHeader);
    EXPECT_EQ(s.text(5, 0), colHeader);
    EXPECT_EQ(s.text(5, 5), "e");
}

// --- Rearranging -----------------------------------------------------------------------------

TEST_F(Fixture, GroupedColumnsAndRowsToMultivar)
{
    column(1, {"a1", "b1"});
    column(2, {"a2", "b2"});
    column(3, {"a3", "b3"});
    column(4, {"a4", "b4"});
    column(5, {"a5", "b5"});
    column(6, {"a6", "b6"});
    recordBase();
    // A refused group size, here 7 with six columns and also 0, leaves the cells alone and the
    // undo position at the recorded base.
    EXPECT_FALSE(shell::groupColumnsToMultivar(doc, 7)); // larger than the columns: no change
    EXPECT_FALSE(shell::groupColumnsToMultivar(doc, 0));
    EXPECT_EQ(row(1, 2), (Texts{"a1", "a2"}));
    EXPECT_EQ(doc.undopt(), 1);
    ASSERT_TRUE(shell::groupColumnsToMultivar(doc, 3));
    // Each new row holds one group of three columns, with the old rows side by side: row 1 is a1
    // a2 a3 then b1 b2 b3, and row 2 does the same for columns 4 to 6. The seventh column must be
    // empty.
    EXPECT_EQ(row(1, 7), (Texts{"a1", "a2", "a3", "b1", "b2", "b3", ""}));
    EXPECT_EQ(row(2, 7), (Texts{"a4", "a5", "a6", "b4", "b5", "b6", ""}));
    EXPECT_EQ(row(3, 1), Texts{""});
    EXPECT_EQ(doc.undopt(), 2);
    doc.undo();
    EXPECT_EQ(row(2, 6), (Texts{"b1", "b2", "b3", "b4", "b5", "b6"}));

    Document d2;
    Sheet& t = d2.sheet;
    for (int i = 1; i <= 7; ++i) {
        t.setText(4, i + 2, "x" + std::to_string(i));
        t.setText(5, i + 2, "y" + std::to_string(i));
    }
    // There are seven rows, so a group of eight cannot be formed. Groups of three give two full
    // rows, each holding its three x, y pairs in order.
    EXPECT_FALSE(shell::groupRowsToMultivar(d2, 8));
    ASSERT_TRUE(shell::groupRowsToMultivar(d2, 3));
    const Texts r1 = {"x1", "y1", "x2", "y2", "x3", "y3"};
    const Texts r2 = {"x4", "y4", "x5", "y5", "x6", "y6"};
    for (int k = 1; k <= 6; ++k) {
        EXPECT_EQ(t.text(k + 3, 3), r1[static_cast<std::size_t>(k - 1)]);
        EXPECT_EQ(t.text(k + 3, 4), r2[static_cast<std::size_t>(k - 1)]);
    }
    EXPECT_EQ(t.text(4, 5), ""); // the seventh row is dropped
    EXPECT_TRUE(d2.dirtyflag);
}

TEST_F(Fixture, GroupedColumnsWidenTheSheetWithNumberedColumns)
{
    // 40 rows of 2 columns in groups of 1: 40 columns wide, named by grid index.
    Texts v;
    // The same 40 values go into both columns, so each new row must read 1, 2, 3 and so on from
    // its first data column.
    for (int i = 1; i <= 40; ++i)
        v.push_back(std::to_string(i));
    column(1, v);
    column(2, v);
    ASSERT_TRUE(shell::groupColumnsToMultivar(doc, 1));
    // Four columns before the data plus 40 data columns make 44, so the last grid column is 43.
    EXPECT_EQ(s.colCount(), 44);
    EXPECT_EQ(s.text(40, shell::kNameRow), "40");
    EXPECT_EQ(s.text(43, shell::kTypeRow), "-");
    EXPECT_EQ(row(2, 3), (Texts{"1", "2", "3"}));
}

TEST_F(Fixture, StackGroupedRowsIntoColumns)
{
    // The type "Group" marks data column 1 as the grouping column; the values in column 2 are
    // split by its labels.
    s.setText(4, shell::kTypeRow, "Group");
    column(1, {"A", "B", "A", "B", "A", ""}, 1, "grp");
    column(2, {"1", "2", "", "4", "5,5", "6"}, 1, "val");
    selectData(1, 1, 2, 6);
    ASSERT_TRUE(shell::stackGroups(doc));
    EXPECT_EQ(s.text(4, shell::kNameRow), "val");
    EXPECT_EQ(s.text(5, shell::kNameRow), "val");
    EXPECT_EQ(s.text(4, shell::kTypeRow), "-");
    // Group A has rows 1, 3 and 5. Its empty value is written as "?" to keep its place, and "5,5"
    // is rewritten with the current separator. The sixth row has no group label, so its 6 appears
    // in neither column.
    EXPECT_EQ(texts(1, 4), (Texts{"1", "?", "5.5", ""}));
    EXPECT_EQ(texts(2, 3), (Texts{"2", "4", ""}));
    EXPECT_EQ(doc.undopt(), 1);
    EXPECT_TRUE(doc.dirtyflag);
}

TEST_F(Fixture, ObservationsAndValuePairsToTables)
{
    // Read as triples of row label, column label and value: (x, p, 5), (y, q, 7) and (x, q, 1).
    // Labels take their places as rows x, y and columns p, q.
    column(1, {"x", "y", "x"});
    column(2, {"p", "q", "q"});
    column(3, {"5", "7", "1"});
    shell::observationsToContingency(doc);
    EXPECT_EQ(s.rowCount(), 5);
    EXPECT_EQ(s.colCount(), 6);
    EXPECT_EQ(s.text(shell::kNameCol, 3), "x");
    EXPECT_EQ(s.text(shell::kNameCol, 4), "y");
    EXPECT_EQ(s.text(4, shell::kNameRow), "p");
    EXPECT_EQ(s.text(5, shell::kNameRow), "q");
    EXPECT_EQ(row(1, 2), (Texts{"5", "1"}));
    // No triple gives a value for y and p, so that cell is marked missing and not filled with 0.
    EXPECT_EQ(row(2, 2), (Texts{"?", "7"}));
    EXPECT_TRUE(doc.dirtyflag);
    EXPECT_EQ(doc.undopt(), 1);

    Document d2;
    Sheet& t = d2.sheet;
    const Texts a = {"x", "x", "y"}, b = {"p", "p", "q"};
    for (int i = 0; i < 3; ++i) {
        t.setText(4, 3 + i, a[static_cast<std::size_t>(i)]);
        t.setText(5, 3 + i, b[static_cast<std::size_t>(i)]);
    }
    shell::valuePairsToMatrix(d2);
    // Here the cells count pairs: (x, p) occurs twice and (y, q) once. A pair that does not occur
    // is a true count of 0, unlike the "?" in the table above.
    EXPECT_EQ(t.text(4, 3), "2");
    EXPECT_EQ(t.text(5, 3), "0");
    EXPECT_EQ(t.text(4, 4), "0");
    EXPECT_EQ(t.text(5, 4), "1");
    EXPECT_EQ(t.text(shell::kColorCol, 4), "Black");
    EXPECT_EQ(d2.undopt(), 1);
}

// --- Transforms ------------------------------------------------------------------------------

TEST_F(Fixture, ColumnTransforms)
{
    struct Case {
        const char* name;
        std::function<bool(Document&)> run;
        Texts in, out;
    };
    // The mean of 1, 2 and 6 is 3, with "?" left out of the count. The two 20s share places 3 and
    // 4 and so both get 3.5. The single column 1, 3, 5, 7 rises evenly down the rows, so nothing
    // is left once its trend is removed.
    const std::vector<Case> cases = {
        {"log", shell::logTransform, {"1", "10", "?", "100"}, {"0", "1", "?", "2"}},
        {"mean", shell::subtractMean, {"1", "2", "?", "6"}, {"-2", "-1", "?", "3"}},
        {"trend", shell::removeTrend, {"1", "3", "5", "7"}, {"0", "0", "0", "0"}},
        {"ranks", shell::convertToRanks, {"10", "20", "20", "?", "5"}, {"2", "3.5", "3.5", "?", "1"}},
    };
    for (const Case& c : cases) {
        // Each case has its own document, so one command must bring the undo position from 0 to 1.
        Document d;
        for (std::size_t i = 0; i < c.in.size(); ++i)
            d.sheet.setText(4, 3 + static_cast<int>(i), c.in[i]);
        d.selection.selectCells(4, 3, 4, 3 + static_cast<int>(c.in.size()) - 1);
        ASSERT_TRUE(c.run(d)) << c.name;
        for (std::size_t i = 0; i < c.out.size(); ++i) {
            const std::string got(d.sheet.text(4, 3 + static_cast<int>(i)));
            // Residuals can come out as tiny rounding remains in place of an exact zero, so an
            // expected "0" is compared as a number within 1e-12.
            if (c.out[i] == "0" && got != "0")
                EXPECT_LT(std::abs(std::stod(got)), 1e-12) << c.name << " row " << i;
            else
                EXPECT_EQ(got, c.out[i]) << c.name << " row " << i;
        }
        EXPECT_TRUE(d.dirtyflag) << c.name;
        EXPECT_EQ(d.undopt(), 1) << c.name;
    }
}

TEST_F(Fixture, TransformFailuresChangeNothing)
{
    const char* const kTooLarge = "Invalid floating point operation: the values are too large or too small for this "
                                  "computation (rescale the data, or leave out the extreme values)";
    struct Case {
        std::function<bool(Document&)> run;
        Texts a, b;
        const char* message;
    };
    // The zero stands after a valid 10, so a log transform that wrote cells as it went would be
    // caught. The large values are finite but their results are not: 1e308 + 1e308, 1e307 times
    // 100 and the square of 1e200 all exceed the range of a double.
    const std::vector<Case> cases = {
        {shell::logTransform, {"10", "0", "100"}, {}, "Can not log-transform zero or negative values"},
        {shell::removeTrend, {"2", "2", "2"}, {}, "Zero variance on Y"},
        {shell::removeTrend, {"1", "2"}, {}, "More than two values must be given"},
        {shell::removeTrend, {"4", "4", "4"}, {"1", "2", "3"}, "Zero variation on X"},
        {shell::subtractMean, {"1e308", "1e308"}, {}, kTooLarge},
        {shell::rowPercentage, {"1e307"}, {"1e307"}, kTooLarge},
        {shell::rowNormalize, {"1e200"}, {"1e200"}, kTooLarge},
    };
    for (const Case& c : cases) {
        Document d;
        // Each case records into its own sink, so the fixture's sink is still empty for the check
        // after the loop.
        base::RecordingSink rec;
        base::ScopedMessageSink sc(rec);
        for (std::size_t i = 0; i < c.a.size(); ++i)
            d.sheet.setText(4, 3 + static_cast<int>(i), c.a[i]);
        for (std::size_t i = 0; i < c.b.size(); ++i)
            d.sheet.setText(5, 3 + static_cast<int>(i), c.b[i]);
        // A case with values in b selects two columns, which removeTrend takes as X and Y;
        // otherwise only the first column is selected.
        d.selection.selectCells(4, 3, c.b.empty() ? 4 : 5, 3 + static_cast<int>(c.a.size()) - 1);
        EXPECT_FALSE(c.run(d)) << c.message;
        EXPECT_EQ(rec.texts(), std::vector<std::string>{c.message});
        for (std::size_t i = 0; i < c.a.size(); ++i)
            EXPECT_EQ(d.sheet.text(4, 3 + static_cast<int>(i)), c.a[i]) << c.message;
        EXPECT_FALSE(d.dirtyflag) << c.message;
        EXPECT_EQ(d.undopt(), 0) << c.message;
    }
    Document d;
    for (int k = 0; k < 3; ++k)
        d.sheet.setText(4 + k, 3, "1");
    // Three columns fit neither form of removeTrend, the single column nor the X and Y pair.
    d.selection.selectCells(4, 3, 6, 3);
    EXPECT_FALSE(shell::removeTrend(d));
    EXPECT_EQ(sink.texts(), std::vector<std::string>{"Must select one or two columns"});
}

TEST_F(Fixture, RowTransforms)
{
    column(1, {"1", "3", "0", "?"});
    column(2, {"3", "4", "0", "2"});
    selectData(1, 1, 2, 1);
    ASSERT_TRUE(shell::rowPercentage(doc));
    // The row total is 4, so 1 becomes 25 and 3 becomes 75. Only row 1 is selected, which leaves
    // the other rows for the next step.
    EXPECT_EQ(row(1, 2), (Texts{"25", "75"}));
    selectData(1, 2, 2, 4);
    ASSERT_TRUE(shell::rowNormalize(doc));
    // The length of (3, 4) is 5, which gives 0.6 and 0.8. The row of zeros has length 0 and must
    // not be divided by it.
    EXPECT_EQ(row(2, 2), (Texts{"0.6", "0.8"}));
    EXPECT_EQ(row(3, 2), (Texts{"0", "0"})); // a row of zeros stays
    EXPECT_EQ(row(4, 2), (Texts{"?", "1"})); // missing values stay
    EXPECT_TRUE(doc.dirtyflag);
    EXPECT_EQ(doc.undopt(), 2);
}

TEST_F(Fixture, RemoveTrendWithTwoColumnsMarksMissingPairs)
{
    column(1, {"1", "?", "3", "4"});
    column(2, {"2", "5", "6", "8"});
    selectData(1, 1, 2, 4);
    ASSERT_TRUE(shell::removeTrend(doc));
    // Row 2 has a Y of 5 but no X, so no residual can be computed and the cell becomes "?". The X
    // column is only read.
    EXPECT_EQ(texts(2, 4)[1], "?");
    EXPECT_EQ(texts(1, 4), (Texts{"1", "?", "3", "4"}));
}

TEST_F(Fixture, RanksAndResidualsMatchR)
{
    const auto ranks = testutil::readRefTable(testutil::dataPath("shell/ranks_warpbreaks.csv"));
    Texts in;
    // The first reference column is the input and the second the expected rank; 15 digits are
    // written so that the cells keep the values closely.
    for (const auto& r : ranks.rows)
        in.push_back(base::formatGeneral(r[0], 15));
    column(1, in);
    selectData(1, 1, 1, static_cast<int>(in.size()));
    ASSERT_TRUE(shell::convertToRanks(doc));
    const Texts got = texts(1, static_cast<int>(in.size()));
    // Ranks are whole or half numbers, which a double holds exactly, so they are compared without
    // a tolerance.
    for (std::size_t i = 0; i < ranks.rows.size(); ++i)
        EXPECT_EQ(std::stod(got[i]), ranks.rows[i][1]) << "row " << i;

    const auto cars = testutil::readRefTable(testutil::dataPath("shell/detrend_cars.csv"));
    Document d;
    for (std::size_t i = 0; i < cars.rows.size(); ++i) {
        // The reference columns are X, Y and the residual. Residuals replace Y in grid column 5,
        // so that is the column read back below.
        d.sheet.setText(4, 3 + static_cast<int>(i), base::formatGeneral(cars.rows[i][0], 15));
        d.sheet.setText(5, 3 + static_cast<int>(i), base::formatGeneral(cars.rows[i][1], 15));
    }
    d.selection.selectCells(4, 3, 5, 3 + static_cast<int>(cars.rows.size()) - 1);
    ASSERT_TRUE(shell::removeTrend(d));
    for (std::size_t i = 0; i < cars.rows.size(); ++i) {
        const double r = std::stod(std::string(d.sheet.text(5, 3 + static_cast<int>(i))));
        EXPECT_TRUE(testutil::nearAbs(r, cars.rows[i][2], 1e-9)) << "row " << i;
    }
}

// On a sheet beyond the old 1000-row bound every command that changes cells
// marks the document changed, so quitting asks.
TEST_F(Fixture, EveryChangingCommandMarksALargeSheetChanged)
{
    struct Case {
        const char* name;
        std::function<void(Document&)> run;
    };
    // The one data set has to suit every command: the values are positive for the logarithm, vary
    // for the trend, and ascend so that the descending sort really moves rows. The results
    // returned are ignored, as only the flag matters here.
    const std::vector<Case> cases = {
        {"fill", [](Document& d) { shell::fillSelection(d, "1"); }},
        {"insert rows", [](Document& d) { shell::insertRows(d, 1); }},
        {"insert columns", [](Document& d) { shell::insertColumns(d, 1); }},
        {"remove", [](Document& d) { shell::removeSelected(d); }},
        {"transpose", [](Document& d) { shell::transposeSheet(d); }},
        {"sort", [](Document& d) { shell::sortRows(d, true); }},
        {"replace",
         [](Document& d) {
             shell::replaceInSelection(d, {"1", false, false}, "2");
         }},
        {"group columns", [](Document& d) { shell::groupColumnsToMultivar(d, 1); }},
        {"group rows", [](Document& d) { shell::groupRowsToMultivar(d, 2); }},
        {"stack", [](Document& d) { shell::stackGroups(d); }},
        {"contingency", [](Document& d) { shell::observationsToContingency(d); }},
        {"pairs", [](Document& d) { shell::valuePairsToMatrix(d); }},
        {"log", [](Document& d) { shell::logTransform(d); }},
        {"mean", [](Document& d) { shell::subtractMean(d); }},
        {"trend", [](Document& d) { shell::removeTrend(d); }},
        {"ranks", [](Document& d) { shell::convertToRanks(d); }},
        {"row percentage", [](Document& d) { shell::rowPercentage(d); }},
        {"row normalize", [](Document& d) { shell::rowNormalize(d); }},
        {"expression", [](Document& d) { expression::evaluateExpression(d, "x+1"); }},
    };
    for (const Case& c : cases) {
        Document d;
        // Three rows above the data plus 1200 data rows make 1203, so the last selected grid row
        // is 1202.
        d.sheet.setRowCount(1203);
        std::vector<std::string> v;
        for (int i = 1; i <= 1200; ++i)
            v.push_back(std::to_string(i));
        for (int col : {4, 5}) {
            // The views only point into the strings of v, so v must stay alive and unchanged while
            // the column is written.
            std::vector<std::string_view> views(v.begin(), v.end());
            d.sheet.setColumnTexts(col, 3, views);
        }
        d.selection.selectCells(4, 3, 5, 1202);
        c.run(d);
        EXPECT_TRUE(d.dirtyflag) << c.name;
    }
}
