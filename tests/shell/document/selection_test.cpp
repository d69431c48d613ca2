/*
 * Pins down how selected sheet cells become numeric records: getarray gives one rectangular block,
 * getcolumns a list of columns that keep their own row spans. Tests write cell text into a
 * SheetFixture, whose sheet and selection feed both fetches, then compare the filled record and
 * the messages caught by the sink. The sink gathers messages across calls, so their order is the
 * order of the fetches. The decimal separator is shared state, which SeparatorScope changes and
 * puts back. Numeric vectors in the records start at index 1 with slot 0 as filler, while name
 * lists and columnlist start at 0.
 */
#include "shell/document/selection.h"
#include "shell/document/sheetlayout.h"

#include "base/format.h"
#include "base/messages.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using numlib::TcolumnsP;
using numlib::TmyarrayP;
using shell::SelectionState;
using shell::Sheet;

namespace {

// The empty sheet with a recording message sink; rows are named by their
// data row number (sheet row 5 is "3"), columns by letter (sheet column 4 is "A").
struct SheetFixture {
    Sheet sheet;
    SelectionState sel;
    base::RecordingSink sink;
    // Declared after sink, so it is destroyed first and the sink is still alive when the
    // redirection ends.
    base::ScopedMessageSink scope{sink};

    // Starts with columns A to Z (sheet columns 4 to 29) and sheet rows 3 to 101 selected, so a
    // test that just writes cells has them inside the selection.
    SheetFixture()
    {
        shell::layOutEmptySheet(sheet);
        sel.selectCells(4, 3, 29, 101);
    }
    // Writes cells down column col from row firstRow, and the column's type.
    void column(int col, std::string_view type, int firstRow, const std::vector<std::string>& cells)
    {
        // The type goes to its own header row; cells above firstRow are left as they were, which
        // lets a column start lower than its neighbours.
        sheet.setText(col, shell::kTypeRow, type);
        for (std::size_t k = 0; k < cells.size(); ++k)
            sheet.setText(col, firstRow + static_cast<int>(k), cells[k]);
    }
    // With acceptempty a selection without valid numbers is a success instead of an error.
    bool getarray(TmyarrayP& arr, bool acceptempty = false) { return shell::getarray(sheet, sel, arr, acceptempty); }
    // With silent an unreadable cell becomes missing and no message is shown.
    bool getcolumns(TcolumnsP& cols, bool silent = false) { return shell::getcolumns(sheet, sel, cols, silent); }
};

struct SeparatorScope {
    // Set by its initialiser, which runs before the constructor body, so it holds the separator
    // from before the change.
    char previous = base::decimalSeparator();
    explicit SeparatorScope(char sep) { base::setDecimalSeparator(sep); }
    ~SeparatorScope() { base::setDecimalSeparator(previous); }
};

} // namespace

// Every failure of either fetch: exactly one error message, the caller's
// record released, false.
TEST(SelectionContract, FailuresShowOneMessageAndLeaveNoRecord)
{
    // One row drives both fetches on the same sheet, because they can disagree: each has its own
    // expected message.
    struct Case {
        const char* what;
        std::function<void(SheetFixture&)> setup;
        std::string arrayMessage;   // empty: getarray succeeds
        std::string columnsMessage; // empty: getcolumns succeeds
    };
    // Messages quote the cell text trimmed and in capitals, so "12 kg" is shown as "12 KG". Row
    // and column are given by their names, which in the laid-out sheet are the data row number and
    // the letter: the cell in sheet row 6, column 5 is row 4, column B.
    const std::vector<Case> cases = {
        {"nothing selected holds text",
         [](SheetFixture& f) {
             // Column 9, row 50 lies outside the selected block of columns 4 to 8 and rows 3 to
             // 20, so this text must not count.
             f.sheet.setText(9, 50, "1");
             f.sel.selectCells(4, 3, 8, 20);
         },
         "No data selected", "No data columns selected"},
        {"a unit after a number",
         [](SheetFixture& f) {
             f.column(4, "-", 3, {"1", "2", "12 kg"});
         },
         "Invalid value \"12 KG\" in row 3 column A", "Invalid value \"12 KG\" in row 3 column A"},
        {"overflow", [](SheetFixture& f) { f.column(5, "-", 6, {"1E400"}); },
         "Invalid value \"1E400\" in row 4 column B", "Invalid value \"1E400\" in row 4 column B"},
        {"not a number",
         [](SheetFixture& f) {
             f.column(4, "-", 3, {"1", "nan"});
         },
         "Invalid value \"NAN\" in row 2 column A", "Invalid value \"NAN\" in row 2 column A"},
        {"infinity", [](SheetFixture& f) { f.column(4, "-", 3, {"-Inf"}); }, "Invalid value \"-INF\" in row 1 column A",
         "Invalid value \"-INF\" in row 1 column A"},
        {"two nucleotides", [](SheetFixture& f) { f.column(4, "-", 3, {"AT"}); },
         "Invalid value \"AT\" in row 1 column A", "Invalid value \"AT\" in row 1 column A"},
        {"only missing values",
         [](SheetFixture& f) {
             // The text 2147483647 reads as missing just as ? does, so no valid number is left.
             // The block fetch reports the array as a whole, the column fetch names the column.
             f.column(4, "-", 3, {"?", "2147483647", "?"});
         },
         "No valid data in array", "No valid data in column A"},
        {"a lone String column",
         [](SheetFixture& f) {
             // The block fetch skips String columns and so finds nothing to read, while the column
             // fetch keeps their texts and succeeds.
             f.column(4, "String", 3, {"x", "", "y"});
         },
         "No valid data in array", ""},
        {"seven group columns",
         [](SheetFixture& f) {
             // Columns 5 to 11 are seven groups, one over the limit of getarray and five over that
             // of getcolumns. The numeric column rules out a failure for want of data.
             f.column(4, "-", 3, {"1"});
             for (int c = 5; c <= 11; ++c)
                 f.column(c, "Group", 3, {"g"});
         },
         "Maximum six group columns allowed", "Maximum two group columns allowed"},
        {"three group columns",
         [](SheetFixture& f) {
             // Three groups are within the six of getarray but above the two of getcolumns, so
             // just one of the fetches fails.
             f.column(4, "-", 3, {"1"});
             for (int c = 5; c <= 7; ++c)
                 f.column(c, "Group", 3, {"g"});
         },
         "", "Maximum two group columns allowed"},
        {"an invalid cell comes before too many groups",
         [](SheetFixture& f) {
             // Columns 4 to 10 are already seven groups, too many for either fetch, yet the
             // message is about the cell in column H: cells are read before groups are counted.
             for (int c = 4; c <= 10; ++c)
                 f.column(c, "Group", 3, {"g"});
             f.column(11, "-", 3, {"x1"});
         },
         "Invalid value \"X1\" in row 1 column H", "Invalid value \"X1\" in row 1 column H"},
        // A column or row without a name is named by its number.
        {"an unnamed column and row",
         [](SheetFixture& f) {
             // Sheet column 5 is the second data column and sheet row 4 the second data row, hence
             // "row 2 column 2". The row name is a single blank, which counts as no name.
             f.column(5, "-", 3, {"1", "nan"});
             f.sheet.setText(5, shell::kNameRow, "");
             f.sheet.setText(shell::kNameCol, 4, " ");
         },
         "Invalid value \"NAN\" in row 2 column 2", "Invalid value \"NAN\" in row 2 column 2"},
        {"only missing values in an unnamed column",
         [](SheetFixture& f) {
             f.column(6, "-", 3, {"?"});
             f.sheet.setText(6, shell::kNameRow, "");
         },
         "No valid data in array", "No valid data in column 3"},
        {"columns are checked left to right",
         [](SheetFixture& f) {
             // The column fetch finishes column A, finds nothing valid there and stops before B.
             // The block fetch judges emptiness over the whole array, so it goes on and meets the
             // bad cell in B first.
             f.column(4, "-", 3, {"?"});
             f.column(5, "-", 3, {"bad"});
         },
         "Invalid value \"BAD\" in row 1 column B", "No valid data in column A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SheetFixture f;
        c.setup(f);
        // The record is filled beforehand, so a null pointer after a failure proves that the fetch
        // released it. An empty pointer would pass the check without that.
        TmyarrayP arr = std::make_unique<numlib::Tmyarray>();
        EXPECT_EQ(f.getarray(arr), c.arrayMessage.empty());
        EXPECT_EQ(arr == nullptr, !c.arrayMessage.empty());
        TcolumnsP cols = std::make_unique<numlib::Tcolumns>();
        EXPECT_EQ(f.getcolumns(cols), c.columnsMessage.empty());
        EXPECT_EQ(cols == nullptr, !c.columnsMessage.empty());
        // Comparing the whole list, the array message first, also catches a second message from
        // one failure or a message from a fetch that succeeded.
        std::vector<std::string> expected;
        if (!c.arrayMessage.empty())
            expected.push_back(c.arrayMessage);
        if (!c.columnsMessage.empty())
            expected.push_back(c.columnsMessage);
        EXPECT_EQ(f.sink.texts(), expected);
        for (const auto& [kind, text] : f.sink.messages)
            EXPECT_EQ(kind, base::MessageKind::Error) << text;
    }
}

TEST(SelectionContract, GroupLabels)
{
    SheetFixture f;
    f.sheet.setText(4, shell::kNameRow, "Site");
    // Labels are compared trimmed and without regard to case, and the first spelling is kept. So
    // a, " a" and A are group 1, B and "b " are group 2, and the empty cell is a label of its own,
    // group 3. The ? belongs to no group and gets MISSING_LABEL.
    f.column(4, "Group", 3, {"a", "B", " a", "?", "A", "", "b "});
    f.column(5, "-", 3, {"1", "2", "3", "4", "5", "6", "7"});
    TmyarrayP arr;
    ASSERT_TRUE(f.getarray(arr));
    EXPECT_EQ(arr->numgroups, 1);
    EXPECT_EQ(arr->group1name, "Site");
    EXPECT_EQ(arr->group1names, (StringList{"a", "B", ""}));
    EXPECT_EQ(arr->numgroups1, 3);
    EXPECT_EQ(arr->group1nums, (TarrayI{0, 1, 2, 1, MISSING_LABEL, 1, 3, 2}));
    // With one group column the second grouping is a single group "All" holding each row, so code
    // that loops over groups one and two needs no special case. The third grouping gets no such
    // stand-by and stays empty.
    EXPECT_EQ(arr->group2names, StringList{"All"});
    EXPECT_EQ(arr->numgroups2, 1);
    EXPECT_EQ(arr->group2nums, (TarrayI{0, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(arr->numgroups3, 0);
    EXPECT_TRUE(arr->group3names.empty());
    // The group column is not counted among the data columns.
    EXPECT_EQ(arr->numcolumns, 1);

    TcolumnsP cols;
    ASSERT_TRUE(f.getcolumns(cols));
    EXPECT_EQ(cols->numgroups, 1);
    EXPECT_EQ(cols->group1names, (StringList{"a", "B", ""}));
    EXPECT_EQ(cols->group1nums, (TarrayI{0, 1, 2, 1, MISSING_LABEL, 1, 3, 2}));
    EXPECT_EQ(cols->group2names, StringList{"All"});
    EXPECT_EQ(cols->numcolumns, 1);

    // Labels that differ only in letter case beyond ASCII are one label too.
    SheetFixture g;
    // The first three labels fold to one, but Etage without the accent stays a separate label.
    g.column(4, "Group", 3, {"Étage", "étage", "ÉTAGE", "Etage"});
    g.column(5, "-", 3, {"1", "2", "3", "4"});
    // The record from the first sheet is still in arr; the fetch replaces it.
    ASSERT_TRUE(g.getarray(arr));
    EXPECT_EQ(arr->group1names, (StringList{"Étage", "Etage"}));
    EXPECT_EQ(arr->group1nums, (TarrayI{0, 1, 1, 1, 2}));
}

TEST(SelectionContract, WithoutGroupColumnsGroupsOneAndTwoAreAll)
{
    SheetFixture f;
    // The types "-", Ordinal and Binary are all read as numeric data.
    f.column(4, "-", 3, {"1", "2"});
    f.column(5, "Ordinal", 3, {"3", "4"});
    f.column(6, "Binary", 3, {"0", "1"});
    TmyarrayP arr;
    ASSERT_TRUE(f.getarray(arr));
    EXPECT_EQ(arr->numgroups, 0);
    EXPECT_EQ(arr->numcolumns, 3);
    EXPECT_EQ(arr->datatypes, (StringList{"-", "Ordinal", "Binary"}));
    EXPECT_EQ(arr->colnames, (StringList{"A", "B", "C"}));
    // These are sheet columns, not data column numbers, so the first is 4.
    EXPECT_EQ(arr->datacolnums, (TarrayI{0, 4, 5, 6}));
    for (auto* names : {&arr->group1names, &arr->group2names})
        EXPECT_EQ(*names, StringList{"All"});
    EXPECT_EQ(arr->group1nums, (TarrayI{0, 1, 1}));
    EXPECT_EQ(arr->group2nums, (TarrayI{0, 1, 1}));
    EXPECT_EQ(arr->numgroups1, 1);
    EXPECT_EQ(arr->numgroups2, 1);
}

TEST(SelectionContract, CellTextsAsNumbers)
{
    struct Case {
        char sep;
        const char* text;
        double value;
    };
    // Letters read as numbers in either case: A is 1, T and U are 2, C is 3, G is 4. Point and
    // comma both serve as decimal mark under either separator, with "1,234" tried just under the
    // comma, where it is plainly 1.234. Too small a number, 1e-400, becomes 0, whereas 1E400 in
    // the failure table is refused.
    const Case cases[] = {{',', "1.5", 1.5},     {',', "1,5", 1.5},     {',', "a", 1},
                          {',', "t", 2},         {'.', "C", 3},         {'.', "g", 4},
                          {'.', "u", 2},         {'.', " 12 ", 12},     {'.', "2,25", 2.25},
                          {'.', "0,125", 0.125}, {',', "1,234", 1.234}, {'.', "-2.5e3", -2500},
                          {'.', "?", MISSING},   {'.', "  ", MISSING},  {'.', "2147483647", MISSING},
                          {'.', "1e-400", 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SeparatorScope sep(c.sep);
        SheetFixture f;
        // The 7 in the second row keeps a valid number in the column; without it the missing cells
        // would make both fetches fail.
        f.column(4, "-", 3, {c.text, "7"});
        TmyarrayP arr;
        ASSERT_TRUE(f.getarray(arr));
        EXPECT_EQ(arr->arr[1][1], c.value);
        TcolumnsP cols;
        ASSERT_TRUE(f.getcolumns(cols));
        EXPECT_EQ(cols->columnlist[0]->vec[1], c.value);
        // n counts valid cells: the 7 alone when the first cell is missing, otherwise both.
        EXPECT_EQ(cols->columnlist[0]->n, c.value == MISSING ? 1 : 2);
    }
    std::string s = " 1.5 kg ";
    {
        SeparatorScope sep(',');
        // Besides turning the point into the current separator, the call trims the text and puts
        // it in capitals.
        shell::changecommas(s);
    }
    EXPECT_EQ(s, "1,5 KG");
}

TEST(SelectionContract, RowAttributesAndEmptyCells)
{
    SheetFixture f;
    // Sheet row 3 is left without colour and symbol to show the defaults. Row 4 has usable values,
    // and row 5 has values that are not recognised and must fall back to the same defaults.
    f.sheet.setText(shell::kColorCol, 4, "#FF00FF00");
    f.sheet.setText(shell::kColorCol, 5, "no colour");
    f.sheet.setText(shell::kSymbolCol, 4, "Star");
    f.sheet.setText(shell::kSymbolCol, 5, "star");
    f.sheet.setText(shell::kNameCol, 5, "third");
    f.column(4, "-", 3, {"1", "", "3"});
    TmyarrayP arr;
    ASSERT_TRUE(f.getarray(arr));
    EXPECT_EQ(arr->firstrow, 3);
    EXPECT_EQ(arr->firstcol, 4);
    EXPECT_EQ(arr->numrows, 3);
    EXPECT_EQ(arr->rownames, (StringList{"1", "2", "third"}));
    // Symbol names are matched by case: Star is taken, while star falls back to Dot.
    EXPECT_EQ(arr->rowsymbols, (StringList{"Dot", "Star", "Dot"}));
    EXPECT_EQ(arr->rowcolors, (TarrayCol{0, 0xFF000000u, 0xFF00FF00u, 0xFF000000u}));
    // The blank in the middle keeps its row: the block spans sheet rows 3 to 5 and the cell reads
    // as missing.
    EXPECT_EQ(arr->arr[2][1], MISSING);
}

TEST(SelectionContract, StringColumns)
{
    SheetFixture f;
    f.column(4, "String", 3, {"x y", "", " z "});
    TcolumnsP cols;
    ASSERT_TRUE(f.getcolumns(cols));
    ASSERT_EQ(cols->numcolumns, 1);
    const auto& col = *cols->columnlist[0];
    ASSERT_NE(col.strings, nullptr);
    // Texts are kept as typed, with outer blanks and letter case, and from index 0, unlike the
    // numbers in vec.
    EXPECT_EQ(*col.strings, (StringList{"x y", "", " z "}));
    EXPECT_EQ(col.nall, 3);
    // An empty text counts as a valid entry here, so n equals nall.
    EXPECT_EQ(col.n, 3);
    EXPECT_TRUE(col.vec.empty());
    EXPECT_EQ(col.datatype, "String");

    // Beside numeric columns, getarray skips it.
    f.column(5, "-", 3, {"1"});
    TmyarrayP arr;
    ASSERT_TRUE(f.getarray(arr));
    EXPECT_EQ(arr->numcolumns, 1);
    EXPECT_EQ(arr->datacolnums[1], 5);
    // The numeric column has one cell, but the skipped String column still reaches down to sheet
    // row 5 and so sets the number of rows.
    EXPECT_EQ(arr->numrows, 3);
}

// A window that reads only values refuses a "String" column by its name.
TEST(SelectionContract, StringColumnRefusedByValueReaders)
{
    // The record is built by hand, with no sheet or selection. The first check has a numeric
    // column alone and must give an empty message, so the second shows that the String column
    // causes the refusal.
    numlib::Tcolumns cols;
    auto angles = std::make_unique<numlib::Tcolumn>();
    angles->name = "angles";
    angles->nall = 1;
    angles->vec = {0, 1};
    cols.columnlist.push_back(std::move(angles));
    EXPECT_EQ(shell::stringcolumnerror(cols), "");
    auto s = std::make_unique<numlib::Tcolumn>();
    s->name = "site";
    s->datatype = "String";
    s->strings = std::make_unique<StringList>(StringList{"x"});
    cols.columnlist.push_back(std::move(s));
    EXPECT_EQ(shell::stringcolumnerror(cols), "No valid data in column site");
}

TEST(SelectionContract, ColumnsKeepTheirOwnRows)
{
    SheetFixture f;
    // A fills sheet rows 3 to 7 and B rows 5 to 10, so together they span rows 3 to 10, which is 8
    // rows.
    f.column(4, "-", 3, {"1", "2", "3", "4", "5"});
    f.column(5, "-", 5, {"10", "?", "30", "40", "50", "60"});
    TcolumnsP cols;
    ASSERT_TRUE(f.getcolumns(cols));
    EXPECT_EQ(cols->firstrow, 3);
    EXPECT_EQ(cols->firstcol, 4);
    EXPECT_EQ(cols->numrows, 8);
    EXPECT_EQ(cols->rownames.size(), 8u);
    ASSERT_EQ(cols->numcolumns, 2);
    const auto& a = *cols->columnlist[0];
    const auto& b = *cols->columnlist[1];
    EXPECT_EQ(a.firstrow, 3);
    EXPECT_EQ(a.nall, 5);
    EXPECT_EQ(a.n, 5);
    EXPECT_EQ(a.colnum, 4);
    EXPECT_EQ(b.firstrow, 5);
    EXPECT_EQ(b.nall, 6);
    // nall counts the cells from a column's first to its last filled row, n the valid ones; the ?
    // in B makes the difference of one.
    EXPECT_EQ(b.n, 5);
    EXPECT_EQ(b.vec, (TarrayE{0, 10, MISSING, 30, 40, 50, 60}));
    EXPECT_EQ(b.name, "B");

    // getarray reads the same selection as one block with missing corners.
    TmyarrayP arr;
    ASSERT_TRUE(f.getarray(arr));
    EXPECT_EQ(arr->numrows, 8);
    // Block row 1 is sheet row 3, above the start of B; block row 8 is sheet row 10, below the end
    // of A.
    EXPECT_EQ(arr->arr[1][2], MISSING);
    EXPECT_EQ(arr->arr[8][1], MISSING);
    EXPECT_EQ(arr->arr[8][2], 60);
}

TEST(SelectionContract, GroupsAsColumnsPairValuesWithTheirOwnRows)
{
    SheetFixture f;
    f.column(4, "Group", 3, {"x", "y", "x", "y", "?", "X"});
    f.column(5, "-", 5, {"10", "20", "30", "?"}); // starts two rows below the group column
    TcolumnsP src;
    ASSERT_TRUE(f.getcolumns(src));
    ASSERT_EQ(src->numgroups1, 2);
    TcolumnsP dest = std::make_unique<numlib::Tcolumns>();
    // Values and labels start on different rows, so they must be matched by sheet row and not by
    // index: 10 in row 5 goes with the third label, x. The 30 stands beside ? and is dropped, and
    // the ? value in row 8 goes to x, because X is the same label.
    shell::getgroups_ascolumns(src, dest);
    ASSERT_NE(dest, nullptr);
    EXPECT_EQ(dest->numcolumns, 2);
    EXPECT_EQ(dest->firstrow, 3);
    EXPECT_EQ(dest->numgroups1, 0);
    ASSERT_EQ(dest->columnlist.size(), 2u);
    // Sheet rows 5..8 carry the labels x, y, ?, X.
    const auto& x = *dest->columnlist[0];
    const auto& y = *dest->columnlist[1];
    EXPECT_EQ(x.name, "x");
    EXPECT_EQ(x.vec, (TarrayE{0, 10, MISSING}));
    EXPECT_EQ(x.nall, 2);
    EXPECT_EQ(x.n, 1);
    // The new columns are numbered from 1 in group order instead of keeping the sheet column of
    // their source.
    EXPECT_EQ(x.colnum, 1);
    EXPECT_EQ(x.datatype, "-");
    EXPECT_EQ(y.name, "y");
    EXPECT_EQ(y.vec, (TarrayE{0, 20}));
    EXPECT_EQ(y.nall, 1);
    EXPECT_EQ(y.colnum, 2);
    EXPECT_EQ(src->numcolumns, 1); // the source stays the caller's

    // Without a group column every value goes to the one column "All".
    SheetFixture g;
    g.column(4, "-", 3, {"1", "2"});
    ASSERT_TRUE(g.getcolumns(src));
    shell::getgroups_ascolumns(src, dest);
    ASSERT_EQ(dest->columnlist.size(), 1u);
    EXPECT_EQ(dest->columnlist[0]->name, "All");
    EXPECT_EQ(dest->columnlist[0]->vec, (TarrayE{0, 1, 2}));

    // An empty source releases the record dest still holds from the call before.
    TcolumnsP none;
    shell::getgroups_ascolumns(none, dest);
    EXPECT_EQ(dest, nullptr);
}

TEST(SelectionContract, DisjunctColumnsTakePartByTheirFlagsOnly)
{
    SheetFixture f;
    f.column(5, "-", 3, {"1", "2", "3"});
    f.column(6, "-", 3, {"9", "9", "9", "9", "9", "9", "bad"}); // not selected
    f.column(8, "-", 4, {"4", "5"});
    // The columns are picked in the order 8, 5 but come out in sheet order. The row range covers
    // the whole sheet, header rows included.
    f.sel.selectColumns({8, 5}, 0, f.sheet.rowCount() - 1);
    TmyarrayP arr;
    ASSERT_TRUE(f.getarray(arr));
    EXPECT_EQ(arr->numcolumns, 2);
    EXPECT_EQ(arr->datacolnums, (TarrayI{0, 5, 8}));
    EXPECT_EQ(arr->firstcol, 5);
    EXPECT_EQ(arr->firstrow, 3);
    // Column 5 fills rows 3 to 5 and column 8 rows 4 and 5, so the block has 3 rows. Had column 6
    // been counted, it would have reached row 9 and its last cell would have been refused.
    EXPECT_EQ(arr->numrows, 3);
    EXPECT_EQ(arr->arr[1][2], MISSING);
    EXPECT_EQ(arr->arr[3][2], 5);
    TcolumnsP cols;
    ASSERT_TRUE(f.getcolumns(cols));
    ASSERT_EQ(cols->numcolumns, 2);
    EXPECT_EQ(cols->columnlist[0]->colnum, 5);
    EXPECT_EQ(cols->columnlist[1]->colnum, 8);
    EXPECT_EQ(cols->firstrow, arr->firstrow);
    EXPECT_EQ(cols->numrows, arr->numrows);
    EXPECT_TRUE(f.sink.messages.empty());

    // Switching to whole-column mode without picking a column selects nothing.
    f.sel.setMode(shell::smDisjunctColumn);
    f.sel.setMode(shell::smCellRange);
    f.sel.setMode(shell::smDisjunctColumn);
    EXPECT_FALSE(f.getarray(arr));
    EXPECT_EQ(f.sink.texts(), std::vector<std::string>{"No data selected"});
}

TEST(SelectionContract, OptionsAndEdgeSelections)
{
    // Group columns only: getcolumns succeeds with no data column.
    SheetFixture f;
    f.column(4, "Group", 3, {"a", "b"});
    TcolumnsP cols;
    ASSERT_TRUE(f.getcolumns(cols));
    EXPECT_EQ(cols->numcolumns, 0);
    EXPECT_EQ(cols->numgroups, 1);
    EXPECT_EQ(cols->numgroups1, 2);
    // acceptempty takes a selection without valid values.
    TmyarrayP arr;
    ASSERT_TRUE(f.getarray(arr, true));
    EXPECT_EQ(arr->numcolumns, 0);
    // The two rows come from the group column, as there is no data column.
    EXPECT_EQ(arr->numrows, 2);
    // silent getcolumns reads invalid cells as missing.
    SheetFixture g;
    g.column(4, "-", 3, {"1", "x", "3"});
    ASSERT_TRUE(g.getcolumns(cols, true));
    EXPECT_EQ(cols->columnlist[0]->vec, (TarrayE{0, 1, MISSING, 3}));
    // The cell x became missing, so it is in vec but not in n.
    EXPECT_EQ(cols->columnlist[0]->n, 2);
    EXPECT_TRUE(g.sink.messages.empty());
    // Cells outside the data area never take part, even when selected.
    SheetFixture h;
    // The block starts at the sheet's corner and so takes in header rows and name columns. Their
    // texts must neither be read as data nor stretch the result, which is the one cell in column
    // 5, row 4.
    h.sel.selectCells(0, 0, 6, 6);
    h.column(5, "-", 4, {"2"});
    ASSERT_TRUE(h.getarray(arr));
    EXPECT_EQ(arr->numcolumns, 1);
    EXPECT_EQ(arr->numrows, 1);
    EXPECT_EQ(arr->firstrow, 4);
    // The partners accept an empty record.
    TmyarrayP noArr;
    TcolumnsP noCols;
    shell::freearray(noArr);
    shell::freecolumns(noCols);
    // A filled record is released and the caller's pointer cleared, so it can be passed on or
    // fetched into again.
    shell::freearray(arr);
    EXPECT_EQ(arr, nullptr);
}

TEST(SelectionContract, ACommaBeforeThreeDigitsMayGroupThousandsAndIsRefused)
{
    // With the decimal point shared, "12,000" may be twelve thousand: it is
    // refused as "1,234.5" is, never read as 12. A decimal comma before one,
    // two or four digits, or after a whole part of 0, still reads.
    struct Case {
        const char* text;
        const char* shown; // in the refusal; empty: reads as value
        double value;
    };
    // In the refused rows value is a filler. "1,2345" reads because a thousands group has three
    // digits, not four, and "0,125" because no grouped number starts with a lone 0. " -1,250 "
    // shows that the sign and outer blanks do not hide the pattern.
    const Case cases[] = {
        {"12,000", "12,000", 0},   {" -1,250 ", "-1,250", 0}, {"1,234E3", "1,234E3", 0},
        {"1,234.5", "1,234.5", 0}, {"1,5", "", 1.5},          {"2,25", "", 2.25},
        {"0,125", "", 0.125},      {"1,2345", "", 1.2345},    {"12.000", "", 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SeparatorScope sep('.');
        SheetFixture f;
        f.column(4, "-", 3, {c.text});
        TmyarrayP arr;
        // Tests whether shown has a first character, that is, whether a refusal is expected.
        if (*c.shown) {
            EXPECT_FALSE(f.getarray(arr));
            ASSERT_EQ(f.sink.messages.size(), 1u);
            EXPECT_EQ(f.sink.messages[0].second, std::string("Invalid value \"") + c.shown + "\" in row 1 column A");
        } else {
            ASSERT_TRUE(f.getarray(arr));
            EXPECT_EQ(arr->arr[1][1], c.value);
        }
    }
    // The shared decimal comma keeps its own reading.
    SeparatorScope sep(',');
    std::string normalised;
    // The text that is refused under the decimal point reads as 12 here, since the comma is now
    // the decimal mark.
    EXPECT_EQ(shell::cellValue("12,000", normalised), 12.0);
}
