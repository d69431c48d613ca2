#include "base/textcodec.h"
#include "shell/document/document.h"
#include "shell/document/selection.h"
#include "shell/document/sheetlayout.h"
#include "shell/formats/sheetexport.h"
#include "shell/formats/textimport.h"
#include "common/tempfiles.h"
#include "common/tolerance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>

using namespace shell;

namespace {

std::vector<std::string> fieldsOf(std::string_view line, FieldSeparator sep)
{
    std::vector<std::string_view> f;
    splitFields(line, sep, f);
    return {f.begin(), f.end()};
}

using Fields = std::vector<std::string>;

void import(Document& doc, std::string_view text, int rowsChoice = 1, int columnsChoice = 1,
            FieldSeparator sep = FieldSeparator::Tab)
{
    std::string message;
    ASSERT_TRUE(importText(doc, base::splitLines(base::decodeText(text)), importLayout(rowsChoice, columnsChoice), sep,
                           message));
}

} // namespace

TEST(TextImport, Splitter)
{
    struct Case {
        const char* line;
        FieldSeparator sep;
        Fields fields;
    } cases[] = {
        {"a,,b", FieldSeparator::Comma, {"a", "", "b"}},
        {"a,b,", FieldSeparator::Comma, {"a", "b"}},
        {",a", FieldSeparator::Comma, {"", "a"}},
        {"a \t\tb  \t", FieldSeparator::Tab, {"a", "", "b"}},
        {"", FieldSeparator::Tab, {}},
        {"\t", FieldSeparator::Tab, {""}},
        {"   a  \t b   ", FieldSeparator::Whitespace, {"a", "b"}},
        {" \t ", FieldSeparator::Whitespace, {}},
        {"'q' \"r s\"", FieldSeparator::Whitespace, {"'q'", "\"r", "s\""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fieldsOf(c.line, c.sep), c.fields) << c.line;
}

TEST(TextImport, DefaultsPutTheFirstLineIntoNamesAndFirstFieldsIntoRowNames)
{
    Document doc;
    doc.doundo = false;
    import(doc, "id\tlength\twidth\nr1\t1.5\t\"2\"\nr2\t3\n");
    const Sheet& s = doc.sheet;
    EXPECT_EQ(s.rowCount(), 5); // 3 lines + start row 2
    EXPECT_EQ(s.text(kNameCol, kNameRow), "id");
    EXPECT_EQ(s.text(4, kNameRow), "length");
    EXPECT_EQ(s.text(5, kNameRow), "width");
    EXPECT_EQ(s.text(6, kNameRow), "3"); // reset names are data column numbers
    EXPECT_EQ(s.text(kNameCol, 3), "r1");
    EXPECT_EQ(s.text(4, 3), "1.5");
    EXPECT_EQ(s.text(5, 3), "2"); // a quoted field
    EXPECT_EQ(s.text(5, 4), "");
    EXPECT_EQ(s.text(kColorCol, 4), "Black");
    EXPECT_EQ(s.text(kSymbolCol, 4), "Dot");
    EXPECT_EQ(s.text(4, kTypeRow), "-");
    EXPECT_EQ(s.text(0, 0), "");
    EXPECT_TRUE(doc.doundo);
    EXPECT_FALSE(doc.dirtyflag);
    EXPECT_FALSE(doc.nativefile);
}

TEST(TextImport, OnlyDataCellsNamesEveryRowWithoutAGap)
{
    Document doc;
    std::string text;
    for (int k = 1; k <= 150; ++k)
        text += std::to_string(k * 10) + "\t" + std::to_string(k) + "\n";
    import(doc, text, 0, 0);
    const Sheet& s = doc.sheet;
    EXPECT_EQ(s.rowCount(), 153);
    for (int k = 1; k <= 150; ++k) {
        ASSERT_EQ(s.text(kNameCol, k + 2), std::to_string(k));
        ASSERT_EQ(s.text(4, k + 2), std::to_string(k * 10));
    }
    EXPECT_EQ(s.text(4, kNameRow), "1");
}

TEST(TextImport, TypesRowAndAttributeColumns)
{
    Document doc;
    import(doc, "\tGroup\tweird\tString\nname\tg\tv\tw\nn1\t1\t2\tz\n", 1, 2);
    const Sheet& s = doc.sheet;
    EXPECT_EQ(s.text(4, kTypeRow), "Group");
    EXPECT_EQ(s.text(5, kTypeRow), "-"); // unknown types become "-"
    EXPECT_EQ(s.text(6, kTypeRow), "String");
    EXPECT_EQ(s.text(5, kNameRow), "v");
    EXPECT_EQ(s.text(kNameCol, 3), "n1");
    EXPECT_EQ(s.rowCount(), 4);

    import(doc, "Red\tSquare\tr1\t1\nnocolour\tnosymbol\t\t2\n", 3, 0);
    EXPECT_EQ(s.text(kColorCol, 3), "Red");
    EXPECT_EQ(s.text(kSymbolCol, 3), "Square");
    EXPECT_EQ(s.text(kColorCol, 4), "Black");
    EXPECT_EQ(s.text(kSymbolCol, 4), "Dot");
    EXPECT_EQ(s.text(kNameCol, 4), "2"); // an empty name becomes the row number
    EXPECT_EQ(s.text(4, 4), "2");
    EXPECT_EQ(s.text(4, kNameRow), "1");
}

TEST(TextImport, GrowsAndShrinksAsTheFileSays)
{
    Document doc;
    import(doc, "a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p,q,r,s,t,u,v,w,x,y,z,aa,ab,ac,ad\n1\n", 1, 1, FieldSeparator::Comma);
    const Sheet& s = doc.sheet;
    EXPECT_EQ(s.colCount(), 33);
    EXPECT_EQ(s.text(32, kNameRow), "ad");
    EXPECT_EQ(s.text(32, kTypeRow), "-");
    EXPECT_EQ(s.rowCount(), 4);
}

TEST(TextImport, EncodingsReadAlike)
{
    const std::string utf8 = "n\xc3\xa9\tx\n";
    const std::string cp1252 = "n\xe9\tx\n";
    const std::string utf16 = std::string("\xff\xfen\0\xe9\0\t\0x\0\n\0", 12);
    // Without a byte-order mark, UTF-16 is told by its zero bytes.
    const std::string utf16le = utf16.substr(2);
    const std::string utf16be = std::string("\0n\0\xe9\0\t\0x\0\n", 10);
    for (const std::string& bytes : {utf8, cp1252, utf16, utf16le, utf16be}) {
        Document doc;
        import(doc, bytes, 1, 1);
        EXPECT_EQ(doc.sheet.text(kNameCol, kNameRow), "n\xc3\xa9");
        EXPECT_EQ(doc.sheet.text(4, kNameRow), "x");
    }
}

TEST(TextImport, CommaRecordsFollowTheQuoteRule)
{
    struct Case {
        std::vector<std::string> lines;
        std::vector<Fields> records;
    } cases[] = {
        {{"\"x, y\",2"}, {{"x, y", "2"}}},
        {{"\"\",\"mpg\""}, {{"", "mpg"}}},
        {{"\"say \"\"hi\"\"\",NA,"}, {{"say \"hi\"", "NA"}}},
        {{" \"a\"b ,c"}, {{"ab", "c"}}},
        {{"\"two", "lines\",3", "4"}, {{"two\nlines", "3"}, {"4"}}},
        {{"\"\"\"\"", "x"}, {{"\""}, {"x"}}},
        {{"1,\"open"}, {{"1", "\"open"}}},
        {{"a\"b,c"}, {{"a\"b", "c"}}},
    };
    for (const Case& c : cases) {
        RecordReader reader(c.lines, FieldSeparator::Comma);
        std::vector<std::string_view> f;
        std::vector<Fields> got;
        while (reader.next(f))
            got.emplace_back(f.begin(), f.end());
        EXPECT_EQ(got, c.records) << c.lines.front();
    }
}

TEST(TextImport, TabAndBlankRecordsReadQuotedFields)
{
    using enum FieldSeparator;
    struct Case {
        FieldSeparator sep;
        std::vector<std::string> lines;
        std::vector<Fields> records;
    } cases[] = {
        // write.table and to_csv(sep="\t"): quoted names and texts, doubled quotes.
        {Tab,
         {"\"\"\t\"a b\"\t\"x\"", "\"r 1\"\t1\t\"say \"\"hi\"\"\""},
         {{"", "a b", "x"}, {"r 1", "1", "say \"hi\""}}},
        {Tab, {"\"a\tb\"\t2", "c"}, {{"a\tb", "2"}, {"c"}}},
        {Tab, {"1\t\"two", "lines\"\t3"}, {{"1", "two\nlines", "3"}}},
        {Tab, {" \"q\"r \tx"}, {{"qr", "x"}}},
        {Tab, {"a\"b\t\"\"\t"}, {{"a\"b", ""}}},
        {Whitespace, {"\"x\" \"y z\"", "\"r 1\"  1.5 \"a  b\""}, {{"x", "y z"}, {"r 1", "1.5", "a  b"}}},
        {Whitespace, {"\"\" \"\"\"\" 'q'"}, {{"", "\"", "'q'"}}},
        {Whitespace, {"\"one", "two\" 3"}, {{"one\ntwo", "3"}}},
        // A quote never closed leaves its line as it was; later lines read alike.
        {Tab, {"1\t\"open\tx", "\"\"\"\"\t2"}, {{"1", "\"open", "x"}, {"\"", "2"}}},
        {Whitespace, {"\"a b", "c \"\""}, {{"\"a", "b"}, {"c", ""}}},
        {Tab, {"\"a\"\"", "b"}, {{"\"a\"\""}, {"b"}}},
    };
    for (const Case& c : cases) {
        RecordReader reader(c.lines, c.sep);
        std::vector<std::string_view> f;
        std::vector<Fields> got;
        while (reader.next(f))
            got.emplace_back(f.begin(), f.end());
        EXPECT_EQ(got, c.records) << c.lines.front();
    }
    // The import puts quoted names and cells where the fields say.
    Document doc;
    import(doc, "\"len\"\t\"note\"\n\"r 1\"\t1.5\t\"x\ty\"\n\"r 2\"\t2\t\"two\nlines\"\n");
    const Sheet& s = doc.sheet;
    EXPECT_EQ(s.rowCount(), kFirstDataRow + 2);
    EXPECT_EQ(s.text(kFirstDataCol, kNameRow), "len");
    EXPECT_EQ(s.text(kNameCol, kFirstDataRow), "r 1");
    EXPECT_EQ(s.text(kFirstDataCol + 1, kFirstDataRow), "x\ty");
    EXPECT_EQ(s.text(kFirstDataCol + 1, kFirstDataRow + 1), "two\nlines");
}

TEST(TextImport, RecordsPastTheSheetLimitsAreRefusedBeforeTheyAreSplitWhole)
{
    // The reader stops a record at the field limit.
    for (FieldSeparator sep : {FieldSeparator::Tab, FieldSeparator::Whitespace, FieldSeparator::Comma}) {
        const char s = sep == FieldSeparator::Tab ? '\t' : sep == FieldSeparator::Comma ? ',' : ' ';
        std::vector<std::string> lines = {"", "\"q\""};
        for (int k = 0; k < 10; ++k)
            for (std::string& l : lines)
                l += std::string(1, s) + "1";
        for (const std::string& l : lines) {
            const std::vector<std::string> one = {l};
            RecordReader reader(one, sep);
            reader.limitFields(3);
            std::vector<std::string_view> f;
            ASSERT_TRUE(reader.next(f));
            EXPECT_EQ(f.size(), 4U) << l;
        }
    }
    // A line of more fields than the sheet has columns: refused, naming the
    // line, with the sheet as it was.
    Document doc;
    import(doc, "a\tb\n1\t2\n");
    doc.dirtyflag = true;
    const int rows = doc.sheet.rowCount();
    const int cols = doc.sheet.colCount();
    for (FieldSeparator sep : {FieldSeparator::Tab, FieldSeparator::Whitespace}) {
        std::string line;
        for (int k = 0; k < kMaxColCount; ++k)
            line += sep == FieldSeparator::Tab ? "\t" : "x ";
        const std::vector<std::string> lines = {"a\tb", "1\t2", line, "3"};
        std::string message;
        EXPECT_FALSE(importText(doc, lines, importLayout(1, 1), sep, message));
        EXPECT_NE(message.find("line 3 has more than"), std::string::npos) << message;
        EXPECT_EQ(doc.sheet.rowCount(), rows);
        EXPECT_EQ(doc.sheet.colCount(), cols);
        EXPECT_EQ(doc.sheet.text(kFirstDataCol, kFirstDataRow), "2");
        EXPECT_EQ(doc.sheet.text(kFirstDataCol, kNameRow), "b");
        EXPECT_TRUE(doc.dirtyflag);
    }
}

namespace {

// A file written by R's write.csv, its first line (the source) dropped.
std::vector<std::string> writecsvLines(const std::string& name)
{
    auto lines = base::splitLines(base::decodeText(testutil::readFile(testutil::dataPath("shell/" + name))));
    lines.erase(lines.begin());
    return lines;
}

} // namespace

TEST(TextImport, WriteCsvFilesGiveCleanNamesNumbersAndMissingCells)
{
    Document doc;
    std::string message;
    ASSERT_TRUE(
        importText(doc, writecsvLines("mtcars_writecsv.csv"), importLayout(1, 1), FieldSeparator::Comma, message));
    const Sheet& s = doc.sheet;
    EXPECT_EQ(s.rowCount(), 32 + 3);
    EXPECT_EQ(s.text(4, kNameRow), "mpg");
    EXPECT_EQ(s.text(14, kNameRow), "carb");
    EXPECT_EQ(s.text(kNameCol, 3), "Mazda RX4");
    EXPECT_EQ(s.text(4, 3), "21");
    EXPECT_EQ(s.text(9, 4), "2.875");
    EXPECT_EQ(s.text(kNameCol, 34), "Volvo 142E");

    ASSERT_TRUE(
        importText(doc, writecsvLines("airquality_writecsv.csv"), importLayout(1, 1), FieldSeparator::Comma, message));
    EXPECT_EQ(s.rowCount(), 153 + 3);
    EXPECT_EQ(s.text(4, kNameRow), "Ozone");
    EXPECT_EQ(s.text(5, kNameRow), "Solar.R");
    EXPECT_EQ(s.text(4, 3 + 4), "?"); // row 5: Ozone and Solar.R are NA
    EXPECT_EQ(s.text(5, 3 + 4), "?");
    EXPECT_EQ(s.text(6, 3 + 4), "14.3");
    int missing = 0;
    for (int r = kFirstDataRow; r < s.rowCount(); ++r)
        missing += s.text(4, r) == "?";
    EXPECT_EQ(missing, 37); // sum(is.na(airquality$Ozone))

    // A text column keeps "NA" as a word; line breaks and doubled quotes inside quotes.
    ASSERT_TRUE(
        importText(doc, writecsvLines("quoted_writecsv.csv"), importLayout(1, 1), FieldSeparator::Comma, message));
    EXPECT_EQ(s.rowCount(), 4 + 3);
    EXPECT_EQ(s.text(4, 3), "a, b");
    EXPECT_EQ(s.text(4, 4), "say \"hi\"");
    EXPECT_EQ(s.text(4, 5), "two\nlines");
    EXPECT_EQ(s.text(4, 6), "NA");
    EXPECT_EQ(s.text(5, 4), "?");
    EXPECT_EQ(s.text(5, 5), "3");
}

TEST(TextImport, NAIsMissingOnlyInDataCellsOfNumericColumns)
{
    Document doc;
    // The names row and the row-name column keep "NA"; "?" and empty count as missing.
    import(doc, "NA\tNA\tNA\tb\nNA\t1\tNA\tNA\nr2\t?\tx\t\n", 1, 1);
    const Sheet& s = doc.sheet;
    EXPECT_EQ(s.text(kNameCol, kNameRow), "NA");
    EXPECT_EQ(s.text(4, kNameRow), "NA");
    EXPECT_EQ(s.text(kNameCol, 3), "NA");
    EXPECT_EQ(s.text(4, 3), "1");
    EXPECT_EQ(s.text(5, 3), "NA"); // its column holds the word x
    EXPECT_EQ(s.text(6, 3), "?");
}

TEST(TextImport, RowsAcrossStorageBlocksKeepEveryFieldOfTheirRecord)
{
    // Three storage blocks of rows, quoted fields with commas, doubled quotes and
    // line breaks (records longer than one line) scattered over the block edges.
    std::vector<std::string> lines;
    std::vector<Fields> records;
    for (int r = 0; r < 3 * Sheet::kBlockRows + 17; ++r) {
        const std::string n = std::to_string(r);
        if (r % 997 == 3 || r % Sheet::kBlockRows == Sheet::kBlockRows - 3) {
            lines.push_back(n + ",\"a, \"\"" + n + "\"\"");
            lines.push_back("b" + n + "\",NA");
            records.push_back({n, "a, \"" + n + "\"\nb" + n, "?"}); // NA in a column of no texts
        } else {
            lines.push_back(n + "," + n + ".5,");
            records.push_back({n, n + ".5", ""});
        }
    }
    Document doc;
    std::string message;
    ASSERT_TRUE(importText(doc, lines, importLayout(0, 0), FieldSeparator::Comma, message)) << message;
    ASSERT_EQ(doc.sheet.rowCount(), kFirstDataRow + static_cast<int>(records.size()));
    for (std::size_t k = 0; k < records.size(); ++k) {
        const int row = kFirstDataRow + static_cast<int>(k);
        for (std::size_t f = 0; f < 3; ++f)
            ASSERT_EQ(doc.sheet.text(kFirstDataCol + static_cast<int>(f), row), records[k][f]) << "record " << k;
        ASSERT_EQ(doc.sheet.text(kFirstDataCol - 1, row), std::to_string(row - kFirstDataRow + 1)) << "record " << k;
    }
}

TEST(TextImport, AnUnclosedQuoteInACommaFileIsRefusedAtItsLine)
{
    // One stray quote used to take every later line into one cell.
    std::vector<std::string> lines = {"name,x", "a,1", "b,\"2", "c,3"};
    for (int k = 0; k < 198; ++k)
        lines.push_back("r" + std::to_string(k) + "," + std::to_string(k));
    RecordReader reader(lines, FieldSeparator::Comma);
    std::vector<std::string_view> f;
    while (reader.next(f) && reader.unclosedQuoteLine() == 0) {
    }
    EXPECT_EQ(reader.unclosedQuoteLine(), 3U);
    EXPECT_EQ(reader.recordLine(), 3U);

    Document doc;
    import(doc, "a\tb\n1\t2\n");
    doc.dirtyflag = true;
    std::string message;
    EXPECT_FALSE(importText(doc, lines, importLayout(1, 1), FieldSeparator::Comma, message));
    EXPECT_EQ(message, "Line 3 opens a quoted field that no later line closes: the double quote makes the rest of "
                       "the file one cell; nothing was imported");
    EXPECT_EQ(doc.sheet.text(kFirstDataCol, kFirstDataRow), "2");
    EXPECT_TRUE(doc.dirtyflag);
    // A quoted field over two lines still reads, and a TAB file still falls
    // back to its unquoted line.
    lines[3] = "c,3\"";
    ASSERT_TRUE(importText(doc, lines, importLayout(1, 1), FieldSeparator::Comma, message)) << message;
    EXPECT_EQ(doc.sheet.text(kFirstDataCol, kFirstDataRow + 1), "2\nc,3");
    std::vector<std::string> tabs = {"name\tx", "b\t\"2", "c\t3"};
    ASSERT_TRUE(importText(doc, tabs, importLayout(1, 1), FieldSeparator::Tab, message)) << message;
    EXPECT_EQ(doc.sheet.text(kFirstDataCol, kFirstDataRow), "\"2");
}

TEST(TextImport, TheCellsTheFileBringsCountNotTheSheetsEmptyColumns)
{
    // A document of 1000 data columns and a file of one column whose rows
    // times those columns pass the cell limit, though the file's cells do not.
    Document doc;
    doc.sheet.setColCount(kFirstDataCol + 1000);
    const int rows = static_cast<int>(kMaxCells / 1000) + 10;
    std::vector<std::string> lines(static_cast<std::size_t>(rows), "7");
    lines[0] = "x";
    std::string message;
    ASSERT_TRUE(importText(doc, lines, importLayout(0, 1), FieldSeparator::Tab, message)) << message;
    EXPECT_EQ(doc.sheet.rowCount(), rows + kFirstDataRow - 1);
    EXPECT_EQ(doc.sheet.colCount(), kFirstDataCol + 1);
    EXPECT_EQ(doc.sheet.text(kFirstDataCol, kNameRow), "x");
    EXPECT_EQ(doc.sheet.text(kFirstDataCol, rows + 1), "7");
    // A small file keeps the sheet's columns, emptied, as before.
    Document wide;
    wide.sheet.setColCount(kFirstDataCol + 50);
    ASSERT_TRUE(importText(wide, std::vector<std::string>{"x", "1"}, importLayout(0, 1), FieldSeparator::Tab, message));
    EXPECT_EQ(wide.sheet.colCount(), kFirstDataCol + 50);
}

TEST(TextImport, LinesAreRefusedOnceTheyPassWhatASheetHolds)
{
    struct Case {
        const char* what;
        std::string text;
        bool ok;
        std::size_t lines; // read, or the line named
    } cases[] = {
        {"up to the limit", "1\n2\r\n3\r4\n5", true, 5},
        {"a final line end adds no line", "1\n2\n3\n4\n5\n", true, 5},
        {"one line more", "1\n2\n3\n4\n5\n6", false, 6},
        {"a quote lets twice as many through", "\"1\n2\"\n3\n4\n5\n6\n7\n8\n9\n10", true, 10},
        {"but no more", "\"1\n2\"\n3\n4\n5\n6\n7\n8\n9\n10\n11\n", false, 11},
    };
    for (const Case& c : cases) {
        std::vector<std::string_view> lines;
        std::string message;
        EXPECT_EQ(importLines(c.text, lines, message, 5), c.ok) << c.what;
        // The lines are held once at their size, and a refused file holds
        // none (they once grew by doubling, so that a file of many short
        // lines took about 2.4 times its size before its refusal).
        if (c.ok) {
            EXPECT_EQ(lines.size(), c.lines) << c.what;
            EXPECT_EQ(lines.capacity(), c.lines) << c.what;
            EXPECT_EQ(lines, base::lineViews(c.text)) << c.what;
        } else {
            EXPECT_EQ(lines.capacity(), 0u) << c.what;
            EXPECT_EQ(message, "The file has too many lines for the sheet: line " + std::to_string(c.lines) +
                                   " passes " + std::to_string(c.lines - 1) +
                                   " lines (the sheet holds at most 10000000 data rows); nothing was imported")
                << c.what;
        }
    }
}

// The separator the import window preselects is the one the lines agree on;
// for each separator the survey says whether every line stays one field.
TEST(TextImport, TheSurveyFindsTheSeparatorTheLinesAgreeOn)
{
    using enum FieldSeparator;
    const struct {
        const char* what;
        const char* text;
        FieldSeparator likely;
        std::array<bool, 3> single; // Tab, Whitespace, Comma
    } cases[] = {
        {"comma-separated", "x,y,z\n1,4,2\n3,5,7\n", Comma, {true, true, false}},
        {"tab-separated names with blanks", "first name\tage\nJo Ann\t3\nAl\t4\n", Tab, {false, false, true}},
        {"blank-separated", "a b\n1   2\n 3 4 \n", Whitespace, {true, false, true}},
        {"a names record one field short", "a,b\nr1,1,2\nr2,3,4\n", Comma, {true, true, false}},
        {"blank lines do not count", "a,b\n\n1,2\n\n", Comma, {true, true, false}},
        {"a quoted comma stays in its field", "name,n\n\"Smith, J\",3\nLee,4\n", Comma, {true, true, false}},
        {"one record", "1;2 3\n", Whitespace, {true, false, true}},
        {"no agreement: the one that splits most", "a,b\nc,d,e\nf g\n", Comma, {true, false, false}},
        {"one column", "1\n2\n3\n", Tab, {true, true, true}},
        {"nothing to import", "\n\n", Tab, {false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> lines = base::splitLines(c.text);
        const std::vector<std::string_view> views(lines.begin(), lines.end());
        const SeparatorSurvey survey = surveySeparators(views);
        EXPECT_EQ(survey.likely, c.likely);
        EXPECT_EQ(survey.singleField, c.single);
    }
}

namespace {

// A peer's reading of a file (tests/reference): its shape and its rows.
struct PeerTable {
    std::size_t rows = 0, cols = 0;
    std::vector<std::vector<std::string>> cells; // the names, then the rows
};
std::map<std::string, PeerTable> peerTables(const std::string& name)
{
    std::map<std::string, PeerTable> out;
    PeerTable* table = nullptr;
    for (const std::string& line : base::splitLines(testutil::readFile(testutil::dataPath(name)))) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> fields;
        std::size_t p = 0;
        for (std::size_t tab; (tab = line.find('\t', p)) != std::string::npos; p = tab + 1)
            fields.push_back(line.substr(p, tab - p));
        fields.push_back(line.substr(p));
        if (!table || table->cells.size() > table->rows) {
            table = &out[fields[0]];
            table->rows = std::stoul(fields[1]);
            table->cols = std::stoul(fields[2]);
        } else {
            table->cells.push_back(std::move(fields));
        }
    }
    return out;
}

// A semicolon table with tabs in place of its semicolons, as the import's
// question advises: no question, and the import with names in the first line.
void importWithTabs(std::string_view text, int rowsChoice, Document& doc)
{
    std::string tabbed(text);
    std::replace(tabbed.begin(), tabbed.end(), ';', '\t');
    const std::vector<std::string_view> lines = base::lineViews(tabbed);
    EXPECT_EQ(unequalFieldsText(countFields(lines, FieldSeparator::Tab), FieldSeparator::Tab,
                                surveySeparators(lines).semicolonFields),
              "");
    std::string message;
    ASSERT_TRUE(importText(doc, lines, importLayout(rowsChoice, 1), FieldSeparator::Tab, message)) << message;
}

} // namespace

// A semicolon-separated table with decimal commas, as spreadsheets save CSV
// where the comma is the decimal separator, once opened with Comma chosen and
// without a word as one column of names and cells such as "r1;1" and "5;5".
TEST(TextImport, LinesThatDisagreeOnTheirFieldsAndSemicolonTablesAreSaidBeforeTheImport)
{
    const std::string text = base::decodeText(testutil::readFile(testutil::dataPath("shell/semicolon_excel.csv")));
    const std::vector<std::string_view> lines = base::lineViews(text);
    const SeparatorSurvey survey = surveySeparators(lines);
    // pandas (sep=';', decimal=',') and R's read.csv2 read 4 rows of 4 columns.
    const auto peers = peerTables("shell/semicolon_excel_peers.tsv");
    ASSERT_EQ(peers.size(), 2u);
    for (const auto& [reader, table] : peers) {
        SCOPED_TRACE(reader);
        EXPECT_EQ(survey.semicolonFields, table.cols);
        EXPECT_EQ(table.rows, 4u);
        EXPECT_EQ(table.cells.size(), table.rows + 1);
    }
    // Every separator of the import has something to say: Comma and
    // Whitespace split the lines unevenly or into fewer fields.
    EXPECT_EQ(survey.likely, FieldSeparator::Comma);
    EXPECT_EQ(
        unequalFieldsText(countFields(lines, FieldSeparator::Comma), FieldSeparator::Comma, survey.semicolonFields),
        "Semicolons split every line into 4 fields, more than the separator Comma does, but the import does "
        "not take the semicolon as a separator: replace the semicolons by tabs, or save the table with tabs "
        "between its fields, and open the file again.");
    EXPECT_EQ(unequalFieldsText(countFields(lines, FieldSeparator::Whitespace), FieldSeparator::Whitespace,
                                survey.semicolonFields),
              "Line 3 has 2 fields with the separator Whitespace, where line 2 has 1: the lines do not agree on "
              "their number of fields, so their cells would not stand in columns.\nSemicolons split every line into "
              "4 fields, more than the separator Whitespace does, but the import does not take the semicolon as a "
              "separator: replace the semicolons by tabs, or save the table with tabs between its fields, and open "
              "the file again.");
    EXPECT_TRUE(survey.singleField[static_cast<std::size_t>(FieldSeparator::Tab)]);

    // As the message advises, with tabs in place of the semicolons the table
    // imports as the peers read it.
    Document doc;
    importWithTabs(text, 0, doc);
    std::string normalised;
    for (const auto& [reader, table] : peers)
        for (std::size_t r = 0; r < table.cells.size(); ++r)
            for (std::size_t c = 0; c < table.cols; ++c) {
                const std::string& peer = table.cells[r][c];
                const std::string_view cell =
                    doc.sheet.text(kFirstDataCol + static_cast<int>(c), kNameRow + static_cast<int>(r));
                if (r > 0 && (c == 1 || c == 2))
                    EXPECT_EQ(cellValue(cell, normalised), std::stod(peer)) << reader << " " << r << " " << c;
                else
                    EXPECT_EQ(cell, peer) << reader << " " << r << " " << c;
            }
}

// Lines whose fields agree say nothing; a final separator is an empty field.
TEST(TextImport, FieldCountsAgreeAsTheImportLinesThemUp)
{
    using enum FieldSeparator;
    const struct {
        const char* what;
        const char* text;
        FieldSeparator separator;
        std::size_t line, fields, otherLine, otherFields; // the disagreement, line 0 for none
    } cases[] = {
        {"equal", "x,y\n1,2\n3,4\n", Comma, 0, 0, 0, 0},
        {"a names record one field short", "a\tb\nr1\t1\t2\nr2\t3\t4\n", Tab, 0, 0, 0, 0},
        {"an empty last field", "x,y,z\n1,2,\n3,,\n", Comma, 0, 0, 0, 0},
        {"blank lines hold no record", "x y\n\n1 2\n  \n3 4\n", Whitespace, 0, 0, 0, 0},
        {"a quoted separator", "x,y\n\"a,b\",2\n\"c\nd\",3\n", Comma, 0, 0, 0, 0},
        {"a names record two fields short", "a\nr1,1,2\n", Comma, 1, 1, 2, 3},
        {"a later record", "x,y\n1,2\n3,4\n5\n", Comma, 4, 1, 2, 2},
        {"after a record over two lines", "x,y\n\"c\nd\",3\n1,2,3\n", Comma, 4, 3, 2, 2},
        {"a blank inside a cell of an aligned table", "x   y\n1   a b\n", Whitespace, 0, 0, 0, 0},
        {"... and a further row", "x   y\n1   a b\n2   c\n", Whitespace, 3, 2, 2, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string_view> lines = base::lineViews(c.text);
        const FieldCounts counts = countFields(lines, c.separator);
        EXPECT_EQ(counts.line, c.line);
        EXPECT_EQ(counts.fields, c.fields);
        EXPECT_EQ(counts.otherLine, c.otherLine);
        EXPECT_EQ(counts.otherFields, c.otherFields);
        EXPECT_EQ(unequalFieldsText(counts, c.separator, 0).empty(), c.line == 0 && counts.shortNamesLine == 0);
    }
}

namespace {

// Reads the program's Text export back as the import window would: the
// Whitespace separator preselected, no question, then the import.
void readTextExport(std::string_view bytes, Document& doc)
{
    const std::string text = base::decodeText(bytes);
    const std::vector<std::string_view> lines = base::lineViews(text);
    const SeparatorSurvey survey = surveySeparators(lines);
    EXPECT_EQ(survey.likely, FieldSeparator::Whitespace);
    EXPECT_EQ(unequalFieldsText(countFields(lines, FieldSeparator::Whitespace), FieldSeparator::Whitespace,
                                survey.semicolonFields),
              "");
    std::string message;
    ASSERT_TRUE(importText(doc, lines, importLayout(1, 1), FieldSeparator::Whitespace, message)) << message;
}

} // namespace

// The program's own Text export, aligned with blanks and with a cell holding
// a blank in quotes, reads back whole with the Whitespace separator
// preselected and no question.
TEST(TextImport, TheCommittedTextExportReadsBackWhole)
{
    Document doc;
    readTextExport(testutil::readFile(testutil::dataPath("shell/export_text.txt")), doc);
    const Sheet& s = doc.sheet;
    EXPECT_EQ(s.text(kNameCol, kNameRow), "");
    EXPECT_EQ(s.text(kFirstDataCol + 2, kNameRow), "note");
    EXPECT_EQ(s.text(kNameCol, kFirstDataRow), "r1");
    EXPECT_EQ(s.text(kFirstDataCol + 2, kFirstDataRow), "x y");
    EXPECT_EQ(s.text(kFirstDataCol + 1, kFirstDataRow + 1), "-1.5E-7");
    EXPECT_EQ(s.text(kNameCol, kFirstDataRow + 2), "\xc3\xa9t\xc3\xa9");
    EXPECT_EQ(s.text(kFirstDataCol + 3, kFirstDataRow), "");
}

namespace {

// A peer's table as the import should give it: its names in row 2 from
// column 4 (row names, when it has them, in column 3 from row 3), its cells
// from row 3; numbers compared as numbers.
void expectPeerCells(const Document& doc, const PeerTable& table, bool rowNames, const std::string& reader)
{
    std::string normalised;
    const int first = rowNames ? kNameCol : kFirstDataCol;
    for (std::size_t r = 0; r < table.cells.size(); ++r) {
        const int row = kNameRow + static_cast<int>(r);
        const int col0 = r == 0 ? kFirstDataCol : first;
        for (std::size_t c = 0; c < table.cells[r].size(); ++c) {
            const std::string& peer = table.cells[r][c];
            const std::string_view cell = doc.sheet.text(col0 + static_cast<int>(c), row);
            char* end = nullptr;
            const double number = std::strtod(peer.c_str(), &end);
            if (r > 0 && !peer.empty() && *end == '\0')
                EXPECT_EQ(cellValue(cell, normalised), number) << reader << " line " << r << " field " << c;
            else
                EXPECT_EQ(cell, peer) << reader << " line " << r << " field " << c;
        }
    }
    EXPECT_EQ(doc.sheet.rowCount(), kFirstDataRow + static_cast<int>(table.rows));
}

} // namespace

// A two-column table with semicolons and decimal commas splits at its commas
// into as many fields as the semicolons make, the first line one short: it
// would pass as names over row names, cutting each number in two. Import asks
// and names the number the comma splits.
TEST(TextImport, TwoColumnSemicolonTablesAreAskedAboutWhereTheCommaSplitsANumber)
{
    const struct {
        const char* file; // tests/data/shell, written by R's write.csv2; "" for the text below
        const char* text;
        bool rowNames;
    } cases[] = {
        {"semicolon_two_names", "", false},
        {"semicolon_two_rownames", "", true},
        {"", "name;x\r\na;1,5\r\nb;2,25\r\nc;3,75\r\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string name = c.file;
        const std::string text =
            name.empty() ? c.text : base::decodeText(testutil::readFile(testutil::dataPath("shell/" + name + ".csv")));
        const std::vector<std::string_view> lines = base::lineViews(text);
        const SeparatorSurvey survey = surveySeparators(lines);
        EXPECT_EQ(survey.likely, FieldSeparator::Comma);
        EXPECT_EQ(survey.semicolonFields, 2u);
        const FieldCounts counts = countFields(lines, FieldSeparator::Comma);
        EXPECT_EQ(counts.line, 0u);
        EXPECT_EQ(unequalFieldsText(counts, FieldSeparator::Comma, survey.semicolonFields),
                  "Semicolons split every line into 2 fields, and the separator Comma splits the number \"1,5\" of "
                  "line 2 at its decimal comma, but the import does not take the semicolon as a separator: replace "
                  "the semicolons by tabs, or save the table with tabs between its fields, and open the file again.");
        if (name.empty())
            continue;
        // With tabs in place of the semicolons, as the question advises, the
        // table reads as pandas and R's read.csv2 read it.
        Document doc;
        importWithTabs(text, c.rowNames ? 1 : 0, doc);
        const auto peers = peerTables("shell/" + name + "_peers.tsv");
        ASSERT_EQ(peers.size(), 2u);
        for (const auto& [reader, table] : peers)
            expectPeerCells(doc, table, c.rowNames, reader);
    }
    // A comma table holds numbers around its commas, but no semicolons: nothing to ask.
    const std::vector<std::string_view> plain = base::lineViews("x,y\n1,5\n2,25\n");
    EXPECT_EQ(unequalFieldsText(countFields(plain, FieldSeparator::Comma), FieldSeparator::Comma,
                                surveySeparators(plain).semicolonFields),
              "");
}

// R's write.table(sep = "\t") quotes its texts, leaves the row names' column
// unnamed and writes a missing last value as a final TAB. Tab is
// preselected and the file reads as pandas' read_csv(sep = "\t") and R's
// read.delim read it; under Whitespace a quoted field before a TAB is one
// field, not the start of endless empty ones.
TEST(TextImport, QuotedTabSeparatedFilesReadAsPandasReadsThem)
{
    using enum FieldSeparator;
    for (const FieldSeparator sep : {Whitespace, Tab}) {
        const std::vector<std::string> lines = {"\"g\"\t\"ok\"", "\"a b\" \t \"c\"\t"};
        RecordReader reader(lines, sep);
        std::vector<std::string_view> f;
        std::vector<Fields> got;
        while (reader.next(f))
            got.emplace_back(f.begin(), f.end());
        EXPECT_EQ(got, (std::vector<Fields>{{"g", "ok"}, {"a b", "c"}})) << static_cast<int>(sep);
    }

    const std::string text = base::decodeText(testutil::readFile(testutil::dataPath("shell/quoted_writetable.tsv")));
    const std::vector<std::string_view> lines = base::lineViews(text);
    const SeparatorSurvey survey = surveySeparators(lines);
    EXPECT_EQ(survey.likely, Tab);
    EXPECT_EQ(unequalFieldsText(countFields(lines, Tab), Tab, survey.semicolonFields), "");
    Document doc;
    std::string message;
    ASSERT_TRUE(importText(doc, lines, importLayout(1, 1), Tab, message));
    const auto peers = peerTables("shell/quoted_writetable_peers.tsv");
    ASSERT_EQ(peers.size(), 2u);
    for (const auto& [reader, table] : peers)
        expectPeerCells(doc, table, true, reader);
    EXPECT_EQ(doc.sheet.text(kFirstDataCol + 3, kFirstDataRow), "");

    // Whitespace splits the quoted fields as they stand and asks (the lines
    // with empty fields have fewer); nothing is refused.
    const FieldCounts counts = countFields(lines, Whitespace);
    EXPECT_EQ(counts.line, 3u);
    EXPECT_EQ(counts.fields, 3u);
    EXPECT_TRUE(importText(doc, lines, importLayout(1, 1), Whitespace, message)) << message;
    EXPECT_EQ(doc.sheet.text(kFirstDataCol, kFirstDataRow), "Homo sapiens");
}

// Under Whitespace a first line one field short names the columns after the
// row names only where that can be told from a blank inside a name or cell
// of every later line: the lines stand aligned under the names, or hold only
// quoted fields and numbers. Otherwise Import asks.
TEST(TextImport, AShortFirstLineUnderWhitespaceIsAskedAboutUnlessItCanBeTold)
{
    const struct {
        const char* what;
        const char* text;
        bool asked;
    } cases[] = {
        {"an earlier Text export: a species with a blank under a named corner",
         "name   species      length \r\nspec1  Homo sapiens 1.5    \r\nspec2  Pan paniscus 2.25   \r\n", true},
        {"an earlier Text export: a row name with a blank", "name     x   y   \r\nspec one 1.5 2.5 \r\n", true},
        {"blank-separated, not aligned", "x y\nr1 a b\nr2 c d\n", true},
        {"letters that would read as nucleotides are texts", "x y\n1 a c\n2 g t\n", true},
        {"a quoted line over unquoted texts", "\"x\" \"y\"\nr1 a b\n", true},
        {"aligned, an empty corner", "      x    y\nr1    1.5  a\nr2    2.5  b\n", false},
        {"aligned to the right, as R prints a table", "  species length\n1  setosa    1.5\n2 versicolor  10\n", false},
        {"R's write.table: quoted texts and numbers", "\"species\" \"n\"\n\"1\" \"Homo sapiens\" 3\n\"2\" \"g\" NA\n",
         false},
        {"numbers only", "x y\n1 2 3\n2 4.5 ?\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string_view> lines = base::lineViews(c.text);
        const FieldCounts counts = countFields(lines, FieldSeparator::Whitespace);
        EXPECT_EQ(counts.line, 0u);
        EXPECT_EQ(counts.shortNamesLine, c.asked ? 1u : 0u);
        const std::string question = unequalFieldsText(counts, FieldSeparator::Whitespace, 0);
        EXPECT_EQ(question.empty(), !c.asked);
        // Tab and Comma keep names over row names as pandas and R take them.
        EXPECT_EQ(countFields(lines, FieldSeparator::Tab).shortNamesLine, 0u);
    }
    EXPECT_EQ(unequalFieldsText(countFields(base::lineViews(cases[0].text), FieldSeparator::Whitespace),
                                FieldSeparator::Whitespace, 0),
              "Line 1 has 3 fields with the separator Whitespace, one fewer than every line after it: it may name "
              "the columns after the row names, or a name or cell holding a blank may have been split in two, "
              "which would put the cells after it under the wrong names.");
}

// The Text export of names and cells with blanks, empty cells and quotes
// reads back whole: the same names, row names and cells, with the Whitespace
// separator preselected and no question.
TEST(TextImport, TheTextExportOfNamesWithBlanksReadsBackWhole)
{
    for (const char* corner : {"", "name"}) {
        SCOPED_TRACE(corner);
        Document doc;
        Sheet& s = doc.sheet;
        const std::vector<std::vector<std::string_view>> rows = {
            {corner, "species", "length", "note"},
            {"spec one", "Homo sapiens", "1.5", "\"quoted\" text"},
            {"spec2", "Pan paniscus", "2.25", ""},
            {"\xc3\xa9t\xc3\xa9 3", " lead", "?", "5\" long"},
        };
        for (std::size_t r = 0; r < rows.size(); ++r)
            s.setRowTexts(kNameCol, kNameRow + static_cast<int>(r), rows[r]);
        Document back;
        readTextExport(sheetText(doc), back);
        for (int r = kNameRow; r < kNameRow + static_cast<int>(rows.size()); ++r)
            for (int c = kNameCol; c < kNameCol + 4; ++c)
                EXPECT_EQ(back.sheet.text(c, r), s.text(c, r)) << "row " << r << " column " << c;
        EXPECT_EQ(back.sheet.text(kFirstDataCol + 3, kFirstDataRow), "");
    }
}
