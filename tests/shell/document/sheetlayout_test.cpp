/*
 * Checks the layout of an empty sheet and the free functions that repair, measure, colour and name
 * its parts. Cells are addressed as (column, row). Columns 0 to 3 and rows 0 to 2 hold headings
 * and attributes, so data starts at column 4, row 3, and this offset lies behind nearly every
 * number below. The layout functions work on a bare Sheet, while the first and last tests go
 * through a Document, which adds selection, caption, undo state and column widths.
 */
#include "shell/document/document.h"
#include "shell/document/sheetlayout.h"
#include "shell/document/sheetnames.h"

#include <gtest/gtest.h>

#include <string>

using shell::Document;
using shell::Sheet;

TEST(SheetLayout, InitializeGridLaysOutTheEmptySheet)
{
    // The constructor alone must produce the laid-out sheet, so the first block of checks runs
    // without a call to initializeGrid.
    Document doc;
    const Sheet& s = doc.sheet;
    // 102 rows are 3 heading rows and 99 data rows, and 30 columns are 4 attribute columns and 26
    // lettered ones.
    ASSERT_EQ(s.rowCount(), 102);
    ASSERT_EQ(s.colCount(), 30);
    for (int c = 4; c < 30; ++c) {
        const std::string letter(1, static_cast<char>('A' + c - 4));
        EXPECT_EQ(s.text(c, 0), letter);
        EXPECT_EQ(s.text(c, 1), "-");
        EXPECT_EQ(s.text(c, 2), letter);
    }
    // Row 3 is numbered "1" and row 101 "99", both in the index column and as the default row
    // name.
    for (int r = 3; r < 102; ++r) {
        const std::string number = std::to_string(r - 2);
        EXPECT_EQ(s.text(0, r), number);
        EXPECT_EQ(s.text(1, r), "Black");
        EXPECT_EQ(s.text(2, r), "Dot");
        EXPECT_EQ(s.text(3, r), number);
        for (int c = 4; c < 30; ++c)
            ASSERT_TRUE(s.isEmpty(c, r));
    }
    EXPECT_EQ(s.text(1, 0), "Color");
    EXPECT_EQ(s.text(2, 0), "Symbol");
    EXPECT_EQ(s.text(3, 0), "Name");
    EXPECT_EQ(s.text(0, 1), "Type");
    EXPECT_EQ(s.text(0, 2), "Name");
    for (int c = 1; c < 4; ++c)
        for (int r = 1; r < 3; ++r)
            EXPECT_TRUE(s.isEmpty(c, r));
    EXPECT_FALSE(doc.rowAttributesShown());
    EXPECT_FALSE(doc.colAttributesShown());
    EXPECT_EQ(doc.findstartcol(), 4);
    EXPECT_EQ(doc.findstartrow(), 3);
    EXPECT_EQ(doc.selection.mode(), shell::smCellRange);
    // The focus cell stays at (1, 1) although the selected range is the first data cell, so the
    // two must be read separately.
    EXPECT_EQ(doc.selection.focusCol(), 1);
    EXPECT_EQ(doc.selection.focusRow(), 1);
    EXPECT_EQ(doc.selection.left(), 4);
    EXPECT_EQ(doc.selection.right(), 4);
    EXPECT_EQ(doc.selection.top(), 3);
    EXPECT_EQ(doc.selection.bottom(), 3);
    EXPECT_EQ(doc.caption(), "Untitled");
    EXPECT_FALSE(doc.dirtyflag);
    EXPECT_FALSE(doc.first);
    EXPECT_TRUE(doc.doundo);
    EXPECT_EQ(doc.undopt(), 0);

    // A second layout over a grown, filled sheet gives the same sheet.
    doc.sheet.resize(500, 60);
    doc.sheet.setText(40, 400, "x");
    doc.sheet.setText(2, 1, "y");
    doc.setRowAttributesShown(true);
    // Shrinking the sheet drops the text at (40, 400) by itself, but (2, 1) lies within the new
    // size and is empty only if the layout clears old cells too.
    doc.initializeGrid();
    EXPECT_EQ(doc.sheet.rowCount(), 102);
    EXPECT_EQ(doc.sheet.colCount(), 30);
    EXPECT_TRUE(doc.sheet.isEmpty(2, 1));
    EXPECT_FALSE(doc.rowAttributesShown());
}

TEST(SheetLayout, FixgridRepairsAttributeCells)
{
    Sheet s;
    shell::layOutEmptySheet(s);
    s.setText(1, 3, "Blak");      // misspelt colour
    s.setText(1, 4, "");          // empty colour
    s.setText(1, 5, "#FF00FF00"); // readable colour text
    s.setText(1, 6, "red");       // a colour name in any case reads
    s.setText(2, 3, "dot");
    s.setText(2, 4, "Fill triang");
    s.setText(3, 10, "");
    s.setText(3, 11, "keep");
    s.setText(4, 1, "group");
    s.setText(5, 1, "Group");
    s.setText(6, 1, "");
    s.setText(6, 2, ""); // column names are not repaired
    fixgrid(s);
    EXPECT_EQ(s.text(1, 3), "Black");
    EXPECT_EQ(s.text(1, 4), "Black");
    EXPECT_EQ(s.text(1, 5), "#FF00FF00");
    EXPECT_EQ(s.text(1, 6), "red");
    // "dot" is no exact symbol name, so it is replaced by the default, which happens to be "Dot".
    EXPECT_EQ(s.text(2, 3), "Dot");
    EXPECT_EQ(s.text(2, 4), "Fill triang");
    // An empty row name gets the default for its position: row 10 less 2 gives "8".
    EXPECT_EQ(s.text(3, 10), "8");
    EXPECT_EQ(s.text(3, 11), "keep");
    // Column types are compared with case: "group" falls back to "-", while "Group" stays.
    EXPECT_EQ(s.text(4, 1), "-");
    EXPECT_EQ(s.text(5, 1), "Group");
    EXPECT_EQ(s.text(6, 1), "-");
    EXPECT_EQ(s.text(6, 2), "");
}

TEST(SheetLayout, BoundgridTakesRowAndColumnSeparately)
{
    Sheet s;
    shell::layOutEmptySheet(s);
    int maxrow = -1, maxcol = -1;
    shell::boundgrid(s, maxrow, maxcol);
    // Without data both results are set to 0, which overwrites the -1 passed in.
    EXPECT_EQ(maxrow, 0);
    EXPECT_EQ(maxcol, 0);
    s.setText(6, 3, "1");
    s.setText(4, 20, "2");
    s.setText(3, 90, "name only"); // attribute cells do not count
    s.setText(9, 2, "column name");
    shell::boundgrid(s, maxrow, maxcol);
    // The two maxima come from different cells: row 20 from (4, 20) and column 6 from (6, 3). The
    // cell (6, 20) itself is empty.
    EXPECT_EQ(maxrow, 20);
    EXPECT_EQ(maxcol, 6);
}

TEST(SheetLayout, BoundselectedCountsColumnsWithSelectedText)
{
    Sheet s;
    shell::layOutEmptySheet(s);
    shell::SelectionState sel;
    sel.selectCells(4, 3, 8, 12);
    int top, bot, left, right;
    EXPECT_EQ(shell::boundselected(s, sel, top, bot, left, right), 0);
    // With no text in the selection the bounds stay inverted, top above bot and left above right,
    // so a caller must look at the returned 0 before using them.
    EXPECT_EQ(top, 2147483647);
    EXPECT_EQ(left, 2147483647);
    EXPECT_EQ(bot, -2147483647);
    EXPECT_EQ(right, -2147483647);
    s.setText(5, 4, "a");
    s.setText(7, 9, "b");
    s.setText(9, 3, "outside");
    // Columns 5 and 7 hold text inside the selection, while (9, 3) lies to the right of its last
    // column, 8.
    EXPECT_EQ(shell::boundselected(s, sel, top, bot, left, right), 2);
    EXPECT_EQ(left, 5);
    EXPECT_EQ(right, 7);
    EXPECT_EQ(top, 4);
    EXPECT_EQ(bot, 9);
    // Whole columns 5 and 9: only the flagged columns count.
    sel.selectColumns({5, 9}, 0, s.rowCount() - 1);
    EXPECT_EQ(shell::boundselected(s, sel, top, bot, left, right), 2);
    EXPECT_EQ(left, 5);
    EXPECT_EQ(right, 9);
    EXPECT_EQ(top, 3);
    // Column 7 lies between the two flagged columns and has text in row 9, yet bot is 4, so
    // unflagged columns do not widen the row range.
    EXPECT_EQ(bot, 4);
}

TEST(SheetLayout, Vocabularies)
{
    struct Case {
        std::string_view in, symbol;
    };
    // Matching is exact: a different case, a leading space, a number past the last image or an
    // empty text all give "Dot".
    for (const Case& c : {Case{"Dot", "Dot"}, Case{"Fill inv. tri", "Fill inv. tri"}, Case{"Image 8", "Image 8"},
                          Case{"Label text", "Label text"}, Case{"dot", "Dot"}, Case{"Image 9", "Dot"},
                          Case{" Star", "Dot"}, Case{"", "Dot"}})
        EXPECT_EQ(shell::validsymbol(c.in), c.symbol) << c.in;
    EXPECT_EQ(shell::kSymbolNames.size(), 25u);
    EXPECT_EQ(shell::kSymbolNames[16], "Image 1");
    for (auto t : shell::kColumnTypes)
        EXPECT_TRUE(shell::isColumnType(t));
    EXPECT_FALSE(shell::isColumnType("group"));
    EXPECT_FALSE(shell::isColumnType(""));

    EXPECT_EQ(shell::rowColor("Black"), 0xFF000000u);
    // The eight digits are read with alpha first, so 80 is the opacity and FF the red part.
    EXPECT_EQ(shell::rowColor("#80FF0000"), 0x80FF0000u);
    EXPECT_EQ(shell::rowColor(""), 0xFF000000u);
    EXPECT_EQ(shell::rowColor("Blak"), 0xFF000000u);

    Sheet s;
    shell::layOutEmptySheet(s);
    s.setText(1, 5, "Red");
    // A colour cell is painted in the colour it names, the other attribute cells in the common
    // tint. Data cells, the corner and the index column give nullopt.
    EXPECT_EQ(shell::cellBackground(s, 1, 5), 0xFFFF0000u);
    EXPECT_EQ(shell::cellBackground(s, 2, 5), shell::kAttributeTint);
    EXPECT_EQ(shell::cellBackground(s, 3, 5), shell::kAttributeTint);
    EXPECT_EQ(shell::cellBackground(s, 7, 1), shell::kAttributeTint);
    EXPECT_EQ(shell::cellBackground(s, 7, 2), shell::kAttributeTint);
    EXPECT_EQ(shell::cellBackground(s, 7, 5), std::nullopt);
    EXPECT_EQ(shell::cellBackground(s, 1, 1), std::nullopt);
    EXPECT_EQ(shell::cellBackground(s, 0, 5), std::nullopt);
}

TEST(SheetLayout, DefaultNames)
{
    EXPECT_EQ(shell::dataRowName(10), "8");
    EXPECT_EQ(shell::columnLetter(4), "A");
    EXPECT_EQ(shell::columnLetter(29), "Z");
    EXPECT_EQ(shell::gridIndexName(30), "30");
    // Default and inserted names count differently: row 7 less 2 gives "r5", but column 4 less 3
    // gives "c1".
    EXPECT_EQ(shell::insertedRowName(7), "r5");
    EXPECT_EQ(shell::insertedColumnName(4), "c1");
    EXPECT_EQ(shell::dataColumnName(4), "1");
}

TEST(SheetLayout, ColumnWidthsMoveWithTheirColumns)
{
    Document doc;
    doc.setColumnWidth(5, 120);
    doc.setColumnWidth(8, 40);
    // 80 is the width of a column for which none was set.
    EXPECT_EQ(doc.columnWidth(4), 80);
    ASSERT_TRUE(doc.insertColumns(6, 2));
    EXPECT_EQ(doc.columnWidth(5), 120);
    EXPECT_EQ(doc.columnWidth(8), 80);
    // Two columns inserted at 6 push the width of column 8 to column 10. Column 5 lies before them
    // and keeps its 120.
    EXPECT_EQ(doc.columnWidth(10), 40);
    doc.deleteColumns(4, 2);
    // Deleting columns 4 and 5 takes the width 120 with them and moves 40 from column 10 back to
    // 8.
    EXPECT_EQ(doc.columnWidth(8), 40);
    EXPECT_EQ(doc.columnWidth(5), 80);
}
