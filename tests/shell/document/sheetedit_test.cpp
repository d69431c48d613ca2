// The sheet's shown text, binary view, clipboard, moves and sort comparison,
// on the document without any window.

#include "base/format.h"
#include "base/messages.h"
#include "shell/document/document.h"
#include "shell/document/sheetdisplay.h"
#include "shell/document/sheetedit.h"
#include "shell/document/sheetlayout.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace sheetedittest {

using shell::Document;
using shell::Sheet;

namespace {

// Sets the shared decimal separator for one scope.
class SeparatorScope {
public:
    // The member initialiser runs before the body, so the old separator is read before the new one
    // replaces it.
    explicit SeparatorScope(char sep) : m_old(base::decimalSeparator()) { base::setDecimalSeparator(sep); }
    // Restoring in the destructor also covers a test that returns early from a failed ASSERT.
    // Nested scopes unwind in reverse order, so the outermost puts back the first value.
    ~SeparatorScope() { base::setDecimalSeparator(m_old); }

private:
    char m_old;
};

// Writes a block of texts from (col, row), one string per row, cells split at '|'.
void fill(Sheet& s, int col, int row, const std::vector<std::string>& lines)
{
    for (std::size_t i = 0; i < lines.size(); ++i) {
        int c = col;
        std::size_t p = 0;
        for (;;) {
            const std::size_t bar = lines[i].find('|', p);
            // On the last field bar is npos, and substr cuts the huge length down to the end of
            // the line. The write comes before the break, so the last field is stored too, and an
            // empty line writes one empty text.
            s.setText(c++, row + static_cast<int>(i), lines[i].substr(p, bar - p));
            if (bar == std::string::npos)
                break;
            p = bar + 1;
        }
    }
}

// The member order matters: sink must exist before the scope that refers to it, and s binds to
// doc. Destruction runs backwards, so doc goes while its messages are still recorded and the
// separator is still set.
struct DocFixture : ::testing::Test {
    base::RecordingSink sink;
    base::ScopedMessageSink scope{sink};
    SeparatorScope sep{'.'};
    Document doc;
    Sheet& s = doc.sheet;
};

} // namespace

TEST(SheetDisplay, ShownText)
{
    struct Case {
        const char* text;
        const char* type;
        // Not a digit count: 0 leaves the text as typed, and a larger value shows one digit fewer
        // than it says, so 3 turns 3.14159 into 3.14.
        int decimals;
        char sep;
        const char* shown;
    };
    // Group and String columns keep their texts, and so does what is not a number. -2.5 with no
    // digits rounds away from zero to -3. 123456789012.3456 is rounded to 15 significant digits,
    // 123456789012.346, and then padded to four decimals.
    const Case cases[] = {
        {"3.14159", "-", 3, '.', "3.14"},
        {"1,5", "-", 3, '.', "1.50"},
        {"1.5", "-", 3, ',', "1,50"},
        {"-2.5", "Binary", 1, '.', "-3"},
        {"0.125", "Ordinal", 5, '.', "0.1250"},
        {" 7 ", "Nominal", 2, '.', "7.0"},
        {"?", "-", 3, '.', "?"},
        {"", "-", 3, '.', ""},
        {"abc", "-", 3, '.', "abc"},
        {"12 kg", "-", 3, '.', "12 kg"},
        {"3.14159", "Group", 3, '.', "3.14159"},
        {"3.14159", "String", 3, '.', "3.14159"},
        {"3.14159", "-", 0, '.', "3.14159"},
        {"1,5", "-", 0, '.', "1,5"},
        {"1e20", "-", 3, '.', "1E20"},
        {"123456789012.3456", "-", 5, '.', "123456789012.3460"},
    };
    for (const Case& c : cases) {
        // Set anew for each case, because shownText uses the shared separator: "1.5" shows as 1.50
        // or 1,50.
        SeparatorScope scope(c.sep);
        Sheet s(5, 6);
        // The type is read from row 1 of the cell's own column, so it must be set there for the
        // case to apply.
        s.setText(5, 1, c.type);
        s.setText(5, 4, c.text);
        EXPECT_EQ(shell::shownText(s, 5, 4, c.decimals), c.shown)
            << "'" << c.text << "' type " << c.type << " decimals item " << c.decimals;
        // Formatting is for display; the stored text must stay as it was typed.
        EXPECT_EQ(s.text(5, 4), c.text);
    }
}

// A text longer than any cell shows its beginning, whole characters only,
// in data cells and in the row and column headers; so long a text is never
// read as a number. The cell keeps the whole text.
TEST(SheetDisplay, ALongTextShowsItsBeginning)
{
    SeparatorScope scope('.');
    const std::size_t most = shell::kMostShownBytes;
    // 'é' is two bytes: the boundary falls inside one when the text starts with "x".
    const std::string accents = "x" + [] {
        std::string t;
        for (int i = 0; i < 5000; ++i)
            t += "é";
        return t;
    }();
    // One byte over the limit, so it is cut as text. Read as a number it would have gained two
    // decimals.
    const std::string digits(most + 1, '7');
    Sheet s(6, 6);
    s.setText(5, 4, accents);
    s.setText(4, 4, digits);
    // Row 2 feeds the column header at (5, 0) and column 3 feeds the row header at (0, 5), so the
    // long text reaches the headers through these two cells.
    s.setText(5, 2, accents);
    s.setText(3, 5, accents);
    for (const auto& [col, row] : {std::pair{5, 4}, std::pair{5, 0}, std::pair{0, 5}})
        EXPECT_EQ(shell::shownText(s, col, row, 3), accents.substr(0, most - 1)) << col << ", " << row;
    EXPECT_EQ(shell::shownText(s, 4, 4, 3), digits.substr(0, most));
    EXPECT_EQ(s.text(5, 4), accents);
    // At the limit a number is still shown as one.
    std::string number(most - 3, '0');
    // The text is now exactly as long as the limit, and its leading zeros do not change the value,
    // 1.5.
    number += "1.5";
    s.setText(4, 4, number);
    EXPECT_EQ(shell::shownText(s, 4, 4, 3), "1.50");
}

TEST(SheetDisplay, NumbersTooWideForTheirCellAreRoundedNeverCut)
{
    // A cell `width` characters wide.
    struct Case {
        std::string shown;
        std::size_t width;
        std::string expected;
    } cases[] = {
        {"4.4426512564903167", 18, "4.4426512564903167"},
        {"4.4426512564903167", 12, "4.4426512565"},
        {"-87.462005615234375", 10, "-87.462006"},
        {"-87.462005615234375", 3, "-87"},
        {"-87.462005615234375", 2, "###"},
        {"2.9999", 4, "3"}, // rounding up drops the zeros it leaves
        {"-0.0004", 2, "0"},
        {"123456789", 5, "###"},
        {"6.12345E-17", 7, "6.1E-17"},
        {"6.12345E-17", 4, "###"},
        {"1,25", 3, "1,3"},          // the decimal comma stays
        {"abcdefgh", 3, "abcdefgh"}, // not a number: unchanged
    };
    for (const Case& c : cases) {
        // Whether a text fits is decided by the callback alone, so fitNumber needs no unit of
        // width; here it is one byte per character.
        const std::size_t width = c.width;
        // Decimals go first: -87.462005615234375 becomes -87.462006 in 10 characters and -87 in 3.
        // If the whole number does not fit, the result is "###", even where that is itself wider
        // than the cell. An exponent is kept while its mantissa is rounded: 6.1E-17 takes 7, and 4
        // is too few for 6E-17.
        EXPECT_EQ(shell::fitNumber(c.shown, [width](std::string_view t) { return t.size() <= width; }), c.expected)
            << c.shown << " in " << c.width;
    }
}

TEST(SheetDisplay, HeadersShowNamesAndAttributesShowTheirTexts)
{
    Document doc;
    // A row's name lies in column 3 and a column's name in row 2; the headers in column 0 and row
    // 0 show these instead of their own texts.
    doc.sheet.setText(3, 5, "specimen 3");
    doc.sheet.setText(6, 2, "Length");
    doc.sheet.setText(6, 1, "Binary");
    EXPECT_EQ(shell::shownText(doc.sheet, 0, 5, 3), "specimen 3");
    EXPECT_EQ(shell::shownText(doc.sheet, 6, 0, 3), "Length");
    EXPECT_EQ(shell::shownText(doc.sheet, 1, 0, 3), "Color");
    EXPECT_EQ(shell::shownText(doc.sheet, 0, 2, 3), "Name");
    EXPECT_EQ(shell::shownText(doc.sheet, 6, 1, 3), "Binary");
    // Attribute cells are not data: numbers there stay as typed.
    doc.sheet.setText(3, 6, "2.71828");
    // Column 3 lies before the first data column, 4, so the decimals setting of 3 has no effect on
    // it.
    EXPECT_EQ(shell::shownText(doc.sheet, 3, 6, 3), "2.71828");
}

TEST(SheetDisplay, BinaryViewAndIcons)
{
    SeparatorScope sep('.');
    Sheet s(5, 6);
    // Zero in its various spellings gives one fill and other numbers the second. The test for zero
    // is exact, as 1e-300 counts as non-zero. "1,5" has no fill here, although shownText reads it
    // as a number under the same separator.
    const std::pair<const char*, std::optional<std::uint32_t>> cases[] = {
        {"0", 0xFFFFFFFFu},      {"0.0", 0xFFFFFFFFu},        {"-0", 0xFFFFFFFFu}, {"-2", 0xFF000000u},
        {"1e-300", 0xFF000000u}, {"", std::nullopt},          {"?", std::nullopt}, {"word", std::nullopt},
        {"1,5", std::nullopt},   {"2147483647", std::nullopt}};
    for (const auto& [text, fill] : cases) {
        s.setText(4, 3, text);
        EXPECT_EQ(shell::binaryFill(s, 4, 3), fill) << "'" << text << "'";
    }
    s.setText(3, 3, "0");
    EXPECT_EQ(shell::binaryFill(s, 3, 3), std::nullopt) << "attribute cells have no binary view";

    EXPECT_EQ(shell::typeIconName("Group"), "g_blue");
    EXPECT_EQ(shell::typeIconName("Ordinal"), "o_blue");
    EXPECT_EQ(shell::typeIconName("Nominal"), "n_blue");
    EXPECT_EQ(shell::typeIconName("Binary"), "b_blue");
    EXPECT_EQ(shell::typeIconName("String"), "s_blue");
    EXPECT_EQ(shell::typeIconName("-"), "");
    // Type names are matched by case, as are the symbol names below.
    EXPECT_EQ(shell::typeIconName("binary"), "");
    EXPECT_EQ(shell::symbolIndex("Fill square"), 3);
    EXPECT_EQ(shell::symbolIndex("fill square"), -1);
    EXPECT_EQ(shell::imageSymbolNumber("Image 3"), 3);
    // An unknown image name gives 0, whereas symbolIndex reports an unknown name as -1.
    EXPECT_EQ(shell::imageSymbolNumber("Image 9"), 0);
}

TEST_F(DocFixture, EditableCellsFollowTheAttributeSwitches)
{
    EXPECT_FALSE(shell::cellEditable(doc, 0, 5));
    EXPECT_FALSE(shell::cellEditable(doc, 5, 0));
    EXPECT_TRUE(shell::cellEditable(doc, 4, 3));
    EXPECT_FALSE(shell::cellEditable(doc, 1, 5));
    EXPECT_FALSE(shell::cellEditable(doc, 5, 1));
    doc.setRowAttributesShown(true);
    EXPECT_TRUE(shell::cellEditable(doc, 1, 5));
    // Cell (1, 1) lies in an attribute row and an attribute column, so it needs both switches; one
    // is not enough.
    EXPECT_FALSE(shell::cellEditable(doc, 1, 1));
    doc.setColAttributesShown(true);
    EXPECT_TRUE(shell::cellEditable(doc, 5, 1));
    EXPECT_TRUE(shell::cellEditable(doc, 1, 1));
    // Column 0 holds the row headers and stays locked with both switches on.
    EXPECT_FALSE(shell::cellEditable(doc, 0, 1));
}

TEST_F(DocFixture, CopyGivesTheRangeRowByRow)
{
    fill(s, 4, 3, {"a|b|c", "d|e|f", "g|h|i"});
    // The arguments are left, top, right and bottom, both ends included: three columns and two
    // rows here, so the third line is left out.
    doc.selection.selectCells(4, 3, 6, 4);
    EXPECT_EQ(shell::copyText(doc), "a\tb\tc\r\nd\te\tf");
    // Disjunct columns: the unselected column between gives empty fields.
    doc.selection.selectColumns({4, 6}, 3, 5);
    EXPECT_EQ(shell::copyText(doc), "a\t\tc\r\nd\t\tf\r\ng\t\ti");
    doc.selection.selectRows({3, 5}, 4, 5);
    // Row 4 lies between the selected rows and gives a line of empty fields, so the copied block
    // keeps its shape when pasted.
    EXPECT_EQ(shell::copyText(doc), "a\tb\r\n\t\r\ng\th");
    // Copying is not an edit, so it neither marks the document as changed nor adds an undo step.
    EXPECT_FALSE(doc.dirtyflag);
    EXPECT_EQ(doc.undopt(), 0);
}

TEST_F(DocFixture, CutEmptiesWhatMayBeEditedAndIsOneUndoStep)
{
    fill(s, 4, 3, {"a|b|c", "d|e|f"});
    s.setText(8, 3, "kept");
    // Records the filled cells, so that the undo after the cut comes back to this state and not to
    // the one before fill.
    doc.undosave(false);
    const auto before = s.snapshot();
    const int entries = doc.history().count();
    // A whole column 4 and 6 (rows 0..last): headers and hidden attribute rows stay.
    doc.selection.selectColumns({4, 6}, 0, s.rowCount() - 1);
    // Twelve characters cover the lines of rows 0 and 1, six each with the line end. Copying
    // includes the header and the hidden attribute rows, which cutting leaves alone.
    EXPECT_EQ(shell::copyText(doc).substr(0, 12), "A\t\tC\r\n-\t\t-\r\n");
    ASSERT_TRUE(shell::cutCells(doc));
    EXPECT_EQ(s.text(4, 3), "");
    EXPECT_EQ(s.text(6, 4), "");
    EXPECT_EQ(s.text(5, 3), "b") << "an unselected column inside the range keeps its cells";
    EXPECT_EQ(s.text(4, 0), "A");
    EXPECT_EQ(s.text(4, 1), "-");
    EXPECT_EQ(s.text(6, 2), "C");
    EXPECT_EQ(s.text(8, 3), "kept");
    EXPECT_TRUE(doc.dirtyflag);
    EXPECT_EQ(doc.history().count(), entries + 1);
    doc.undo();
    // Compares the whole sheet with the snapshot, so a cell outside the selection that the cut or
    // the undo disturbed would show up too.
    for (int c = 0; c < s.colCount(); ++c)
        for (int r = 0; r < s.rowCount(); ++r)
            ASSERT_EQ(s.text(c, r), before.text(c, r)) << c << ", " << r;

    // With the column attributes shown their cells are cut too; a cut of
    // nothing but empty cells changes and records nothing.
    doc.setColAttributesShown(true);
    doc.selection.selectCells(4, 1, 4, 3);
    ASSERT_TRUE(shell::cutCells(doc));
    EXPECT_EQ(s.text(4, 1), "");
    EXPECT_EQ(s.text(4, 2), "");
    const int count = doc.history().count();
    doc.selection.selectCells(20, 20, 22, 30);
    // Returning false means nothing was changed, so no history entry may appear either.
    EXPECT_FALSE(shell::cutCells(doc));
    EXPECT_EQ(doc.history().count(), count);
}

TEST_F(DocFixture, PasteBelowTheLastRowFillsAttributesAndIsOneUndoStep)
{
    const int entries = doc.history().count();
    // Three lines from the last named row on: two new rows.
    const int col = 28, row = 101;
    ASSERT_TRUE(shell::pasteText(doc, "1\t2\t3\r\n4\t5\t6\r\n7\t8\t9\r\n", col, row));
    // The three lines fill rows 101 to 103, and the line end after the last one does not start a
    // fourth. Columns 28 to 30 need one more column than the 30 present.
    EXPECT_EQ(s.rowCount(), 104);
    EXPECT_EQ(s.colCount(), 31);
    EXPECT_EQ(s.text(30, 103), "9");
    for (int r = 101; r <= 103; ++r) {
        EXPECT_EQ(s.text(1, r), "Black");
        EXPECT_EQ(s.text(2, r), "Dot");
        // Rows are named from 1 starting at row 3, so the name is the row index less 2: row 103 is
        // "101".
        EXPECT_EQ(s.text(3, r), std::to_string(r - 2));
    }
    EXPECT_EQ(s.text(30, 1), "-");
    EXPECT_EQ(s.text(30, 2), "30") << "a new column is named by its grid index";
    EXPECT_EQ(s.text(29, 2), "Z") << "an existing name stays";
    EXPECT_EQ(shell::shownText(s, 30, 0, 0), "30");
    EXPECT_EQ(shell::shownText(s, 0, 103, 0), "101");
    EXPECT_TRUE(doc.dirtyflag);
    EXPECT_FALSE(doc.pasting);
    EXPECT_EQ(doc.history().count(), entries + 1);
    doc.undo();
    // The undo takes back the added rows and column together with the texts.
    EXPECT_EQ(s.rowCount(), 102);
    EXPECT_EQ(s.colCount(), 30);
    EXPECT_EQ(s.text(28, 101), "");
}

TEST_F(DocFixture, PasteOverwritesKeepsWhatShortLinesLackAndRepairsColours)
{
    // Needed because the paste starts in column 1, which is not editable while the row attributes
    // are hidden.
    doc.setRowAttributesShown(true);
    fill(s, 4, 3, {"x|x|x", "x|x|x", "x|x|x"});
    // Ragged lines, LF and CR line ends, an empty field that empties its cell.
    ASSERT_TRUE(shell::pasteText(doc, "Teal\ta\t\tb\nnot a colour\tc\rRed", 1, 3));
    EXPECT_EQ(s.text(1, 3), "Teal");
    EXPECT_EQ(s.text(2, 3), "a");
    // The two tabs in a row make an empty third field, which falls on the name column. An empty
    // name is replaced by the default instead of staying empty.
    EXPECT_EQ(s.text(3, 3), "1") << "an empty pasted name gets the row number";
    EXPECT_EQ(s.text(4, 3), "b");
    EXPECT_EQ(s.text(5, 3), "x");
    EXPECT_EQ(s.text(1, 4), "Black") << "a pasted colour cell that names no colour";
    EXPECT_EQ(s.text(2, 4), "c");
    EXPECT_EQ(s.text(4, 4), "x") << "fields a short line lacks keep their text";
    EXPECT_EQ(s.text(1, 5), "Red");
    // The third line has one field, so column 2 is not touched and keeps its default.
    EXPECT_EQ(s.text(2, 5), "Dot");
    // A paste of one empty line still counts as a cell.
    const int count = doc.history().count();
    // A lone line end is one line with one empty field, so it empties its cell and makes an undo
    // step. An empty string, tested last, holds no line and is refused.
    ASSERT_TRUE(shell::pasteText(doc, "\n", 5, 3));
    EXPECT_EQ(s.text(5, 3), "");
    EXPECT_EQ(doc.history().count(), count + 1);
    EXPECT_FALSE(shell::pasteText(doc, "", 5, 3));
}

TEST_F(DocFixture, PasteOverALargeFilledBlockMatchesCellWrites)
{
    // Two pastes over the same rows across the store's blocks: the second
    // overwrites texts of other lengths.
    const int rows = Sheet::kBlockRows + 300;
    auto block = [&](int seed, int width) {
        std::string t;
        for (int r = 0; r < rows; ++r) {
            for (int k = 0; k < width; ++k) {
                if (k)
                    t += '\t';
                // Every seventh field is left empty, so the second paste also has to empty cells
                // that the first one filled.
                if ((r + k + seed) % 7)
                    t += std::to_string((r * 31 + k * 7 + seed) % (seed + 1000));
            }
            t += "\r\n";
        }
        return t;
    };
    ASSERT_TRUE(shell::pasteText(doc, block(5, 4), 4, 50));
    // Shifted by one column and ten rows: column 4 and rows 50 to 59 keep the first paste, and the
    // rest of the checked area holds the second. The seeds give values below 1005 and below
    // 124456, so the lengths differ.
    ASSERT_TRUE(shell::pasteText(doc, block(123456, 3), 5, 60));
    for (int r = 0; r < rows; ++r) {
        // Recomputes a field with the formula used by block(), from the seed, the field index k
        // and the line rr within that paste.
        auto expect = [&](int seed, int k, int rr) {
            return (rr + k + seed) % 7 ? std::to_string((rr * 31 + k * 7 + seed) % (seed + 1000)) : std::string();
        };
        const int row = 50 + r;
        ASSERT_EQ(s.text(4, row), expect(5, 0, r)) << row;
        if (row >= 60 && row < 60 + rows) {
            ASSERT_EQ(s.text(5, row), expect(123456, 0, row - 60)) << row;
            ASSERT_EQ(s.text(7, row), expect(123456, 2, row - 60)) << row;
        } else {
            // Column 5 is the second field of the first paste, hence k = 1 here and k = 0 for the
            // second paste.
            ASSERT_EQ(s.text(5, row), expect(5, 1, r)) << row;
        }
    }
}

TEST_F(DocFixture, PasteBeyondTheLimitsChangesNothing)
{
    const int count = doc.history().count();
    const auto rev = s.revision();
    // Pasting into this row needs exactly the largest row count, which is allowed by itself. With
    // 30 columns the number of data cells is what exceeds the limit.
    EXPECT_FALSE(shell::pasteText(doc, "1\t2", 4, shell::kMaxRowCount - 1));
    // The user is told once, through the message sink that the fixture installs.
    EXPECT_EQ(sink.texts(), std::vector<std::string>{std::string(shell::kPasteTooLarge)});
    EXPECT_EQ(s.revision(), rev);
    EXPECT_EQ(doc.history().count(), count);
    // The flag has to be cleared on the refused path as well as after a paste.
    EXPECT_FALSE(doc.pasting);
    EXPECT_FALSE(doc.dirtyflag);
}

TEST_F(DocFixture, PasteStartsAtTheFirstEditableCellOfTheSelection)
{
    doc.selection.selectColumn(6, s.rowCount() - 1);
    // The selection starts at row 0, but rows 0 to 2 are not editable with the attributes hidden,
    // so the origin moves down to row 3.
    EXPECT_EQ(shell::pasteOrigin(doc), std::make_pair(6, 3));
    doc.selection.selectRow(7, s.colCount() - 1);
    EXPECT_EQ(shell::pasteOrigin(doc), std::make_pair(4, 7));
    doc.setRowAttributesShown(true);
    doc.setColAttributesShown(true);
    doc.selection.selectCells(0, 0, 5, 5);
    // With both attribute groups shown, row 0 and column 0 are still headers, so (1, 1) is the
    // first cell that may be written.
    EXPECT_EQ(shell::pasteOrigin(doc), std::make_pair(1, 1));
    doc.selection.setMode(shell::smDisjunctColumn);
    doc.selection.setFocus(8, 9);
    // In this mode the focused cell is the origin, not the corner of the earlier rectangle.
    EXPECT_EQ(shell::pasteOrigin(doc), std::make_pair(8, 9));
}

TEST(SheetEdit, SortComparison)
{
    SeparatorScope sep('.');
    struct Case {
        const char* a;
        const char* b;
        int res;
    };
    // Numbers compare by value, with either separator and surrounding spaces ignored, so 9 comes
    // before 10. Some single letters have results of their own: "A" equals "1", "u" equals "2" and
    // "t" comes before "C", although "a" comes after "B". Plain byte order would not give these
    // results.
    const Case cases[] = {
        {"9", "10", -1}, {"10", "9", 1},   {"1.5", "1,5", 0}, {" 2 ", "2", 0},   {"-3", "2", -1}, {"B", "a", -1},
        {"a", "B", 1},   {"abc", "10", 1}, {"10", "abc", -1}, {"abc", "abc", 0}, {"A", "1", 0},   {"t", "C", -1},
        {"u", "2", 0},   {"G", "3.5", 1},  {"AT", "1", 1},    {"", "1", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shell::customcompare(c.a, c.b), c.res) << "'" << c.a << "' vs '" << c.b << "'";
    // The first three rows and first four columns are fixed; rows from 3 and columns from 4 hold
    // data and may be changed or dragged.
    EXPECT_FALSE(shell::canDeleteRow(2));
    EXPECT_TRUE(shell::canInsertRow(3));
    EXPECT_FALSE(shell::canDragColumn(3));
    EXPECT_TRUE(shell::canDragColumn(4));
}

TEST_F(DocFixture, ColumnMoveCarriesTextsAndTypeButNotWidth)
{
    for (int c = 4; c <= 8; ++c)
        s.setText(c, 3, "v" + std::to_string(c));
    s.setText(7, 1, "Binary");
    s.setText(7, 2, "seven");
    doc.setColumnWidth(7, 150);
    const int count = doc.history().count();
    ASSERT_TRUE(shell::moveColumn(doc, 7, 5));
    // Column 7 lands at 5, and the old columns 5 and 6 each move one to the right.
    const char* expected[] = {"v4", "v7", "v5", "v6", "v8"};
    for (int c = 4; c <= 8; ++c)
        EXPECT_EQ(s.text(c, 3), expected[c - 4]) << c;
    EXPECT_EQ(s.text(5, 1), "Binary");
    EXPECT_EQ(s.text(5, 2), "seven");
    // Columns are lettered from column 4, so "D" is the header text that column 7 had before the
    // move.
    EXPECT_EQ(s.text(5, 0), "D") << "row 0 travels with the column";
    EXPECT_EQ(s.colCount(), 30);
    // The width of 150 belonged to column 7 and is not carried along, so the moved column has the
    // default width.
    EXPECT_EQ(doc.columnWidth(5), shell::kDefaultColumnWidth);
    EXPECT_EQ(doc.history().count(), count + 1);
    EXPECT_TRUE(doc.dirtyflag);
    // Rightward: the insertion lies after the source, which lands just before it.
    ASSERT_TRUE(shell::moveColumn(doc, 4, 7));
    // The target names the column to insert before. Once column 4 is taken out, the old column 7
    // stands at 7 again with the moved one before it at 6.
    EXPECT_EQ(s.text(6, 3), "v4");
    EXPECT_EQ(s.text(4, 3), "v7");
    // Refused: onto or from the attribute columns, onto itself.
    const auto rev = s.revision();
    EXPECT_FALSE(shell::moveColumn(doc, 6, 2));
    EXPECT_FALSE(shell::moveColumn(doc, 3, 6));
    EXPECT_FALSE(shell::moveColumn(doc, 6, 6));
    EXPECT_EQ(s.revision(), rev);
    // Just the two successful moves added an entry; the three refused ones added none.
    EXPECT_EQ(doc.history().count(), count + 2);
}

TEST_F(DocFixture, RowMoveCarriesEveryCell)
{
    for (int r = 3; r <= 7; ++r)
        s.setText(4, r, "v" + std::to_string(r));
    s.setText(1, 7, "Red");
    const int count = doc.history().count();
    ASSERT_TRUE(shell::moveRow(doc, 7, 4));
    const char* expected[] = {"v3", "v7", "v4", "v5", "v6"};
    for (int r = 3; r <= 7; ++r)
        EXPECT_EQ(s.text(4, r), expected[r - 3]) << r;
    EXPECT_EQ(s.text(1, 4), "Red");
    // Row 7 was named 7 - 2 = 5 and takes that name along instead of being renumbered for its new
    // place.
    EXPECT_EQ(s.text(3, 4), "5") << "the row keeps its name";
    ASSERT_TRUE(shell::moveRow(doc, 4, 7));
    // For rows the target is the final index: moving 4 to 7 lands at 7, whereas the same numbers
    // given to moveColumn land at 6.
    EXPECT_EQ(s.text(4, 7), "v7");
    EXPECT_EQ(s.text(4, 4), "v4");
    EXPECT_TRUE(doc.dirtyflag);
    EXPECT_EQ(doc.history().count(), count + 2);
    // Rows 0 to 2 can be neither the source of a move, as here, nor its target, as in the next
    // line.
    EXPECT_FALSE(shell::moveRow(doc, 2, 5));
    EXPECT_FALSE(shell::moveRow(doc, 5, 1));
}

} // namespace sheetedittest
