#include "base/format.h"
#include "base/messages.h"
#include "common/tempfiles.h"
#include "common/tolerance.h"
#include "shell/document/document.h"
#include "shell/formats/filereaders.h"
#include "shell/formats/sheetexport.h"
#include "shell/document/sheetlayout.h"
#include "shell/formats/workbook.h"
#include "shell/formats/xlsread.h"
#include "shell/formats/xlswrite.h"
#include "shell/document/selection.h"

#include <freexl.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

using namespace shell;
namespace fs = std::filesystem;

namespace {

OpenResult openWorkbook(Document& doc, const std::string& path, std::optional<ImportLayout> answer)
{
    ReadContext context;
    context.path = path;
    context.askImportLayout = [&](ImportLayout& layout) {
        if (answer)
            layout = *answer;
        return answer.has_value();
    };
    return openDataFile(doc, path, testutil::readFile(path), context);
}

// The document whose export is committed as workbook_export.xls.
void buildExportDocument(Document& doc)
{
    Sheet& s = doc.sheet;
    s.setText(4, kTypeRow, "Group");
    s.setText(4, kNameRow, "grp");
    s.setText(5, kNameRow, "value");
    s.setText(6, kNameRow, "note");
    const std::vector<std::vector<std::string_view>> rows = {
        {"Red", "Square", "r1", "1", "0.25", "x y"},
        {"Black", "Dot", "r2", "2", "-1.5E-7", "1,5"},
        {"Black", "Dot", "\xc3\xa9t\xc3\xa9", "2", "1E100", "12a"},
    };
    for (std::size_t k = 0; k < rows.size(); ++k)
        s.setRowTexts(1, static_cast<int>(k) + 3, rows[k]);
}

using CellMap = std::map<std::pair<int, int>, std::string>;

// The first worksheet as FreeXL reads it, in the texts the import makes.
CellMap freexlCells(const std::string& path, unsigned& rows, unsigned short& cols)
{
    CellMap cells;
    const void* handle = nullptr;
    if (freexl_open(path.c_str(), &handle) != FREEXL_OK)
        return cells;
    freexl_select_active_worksheet(handle, 0);
    freexl_worksheet_dimensions(handle, &rows, &cols);
    for (unsigned r = 0; r < rows; ++r)
        for (unsigned short c = 0; c < cols; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK)
                continue;
            if (v.type == FREEXL_CELL_INT)
                cells[{r, c}] = std::to_string(v.value.int_value);
            else if (v.type == FREEXL_CELL_DOUBLE)
                cells[{r, c}] = base::formatDefault(v.value.double_value);
            else if (v.type != FREEXL_CELL_NULL)
                cells[{r, c}] = v.value.text_value ? v.value.text_value : "";
        }
    freexl_close(handle);
    return cells;
}

// What xlrd read from a workbook (tests/reference): each cell's row and
// column from 0, its type ("number" or "text") and value, as `sep`-separated lines.
struct XlrdCell {
    int row = 0, col = 0;
    std::string type, value, line;
};
std::vector<XlrdCell> xlrdCells(const std::string& name, char sep)
{
    std::vector<XlrdCell> out;
    std::ifstream ref(testutil::dataPath(name));
    std::string line;
    while (std::getline(ref, line)) {
        if (line.empty() || line[0] == '#' || line.rfind("row", 0) == 0)
            continue;
        std::stringstream fields(line);
        std::string r, c;
        XlrdCell cell;
        std::getline(fields, r, sep);
        std::getline(fields, c, sep);
        std::getline(fields, cell.type, sep);
        std::getline(fields, cell.value);
        cell.row = std::stoi(r);
        cell.col = std::stoi(c);
        cell.line = line;
        out.push_back(std::move(cell));
    }
    return out;
}

// The lines of a peer's reading (tests/reference), without its comments.
std::vector<std::string> peerLines(const std::string& name)
{
    std::vector<std::string> out;
    std::ifstream in(testutil::dataPath(name));
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#')
            out.push_back(line);
    return out;
}

} // namespace

TEST(Workbook, ReaderAgreesWithAnIndependentReaderCellForCell)
{
    // Workbooks made by xlwt (dates in both date systems, times, custom
    // formats, whole and decimal numbers, long strings, a second sheet) and by our writer.
    for (const char* name :
         {"workbook_xlwt.xls", "workbook_dates.xls", "workbook_dates1904.xls", "workbook_export.xls"}) {
        const std::string path = testutil::dataPath(std::string("shell/") + name);
        unsigned rows = 0;
        unsigned short cols = 0;
        const CellMap expected = freexlCells(path, rows, cols);
        ASSERT_FALSE(expected.empty()) << name;
        const xls::Worksheet sheet = xls::readWorksheet(testutil::readFile(path), 0);
        CellMap cells;
        for (const xls::Cell& cell : sheet.cells)
            cells[{cell.row, cell.col}] = sheet.text(cell);
        if (std::string(name) == "workbook_dates1904.xls") {
            // 1900-03-01 has no day in the 1904 system (a negative count): it
            // stays a number, where FreeXL shows a day of 1904.
            EXPECT_EQ(cells[std::make_pair(2, 1)], "-1401");
            cells.erase({2, 1});
            EXPECT_EQ(expected.at({2, 1}), "1904-01-02");
            cells[{2, 1}] = expected.at({2, 1});
        }
        EXPECT_EQ(cells, expected) << name;
        EXPECT_EQ(sheet.rows, rows) << name;
        EXPECT_EQ(sheet.cols, cols) << name;
    }
    const std::string dates = testutil::readFile(testutil::dataPath("shell/workbook_dates.xls"));
    const xls::Worksheet first = xls::readWorksheet(dates, 0);
    CellMap cells;
    for (const xls::Cell& cell : first.cells)
        cells[{cell.row, cell.col}] = first.text(cell);
    EXPECT_EQ(cells[std::make_pair(1, 1)], "1999-12-31");
    EXPECT_EQ(cells[std::make_pair(2, 1)], "1900-03-01");
    EXPECT_EQ(cells[std::make_pair(1, 2)], "13:05:09");
    EXPECT_EQ(cells[std::make_pair(1, 3)], "2024-02-29 23:59:59");
    EXPECT_EQ(cells[std::make_pair(3, 4)], "123456789");
}

TEST(Workbook, SeveralSheetsAndMalformedWorkbooks)
{
    const std::string dates = testutil::readFile(testutil::dataPath("shell/workbook_dates.xls"));
    EXPECT_EQ(xls::worksheetNames(dates), (std::vector<std::string>{"Dates", "Second"}));
    const xls::Worksheet second = xls::readWorksheet(dates, 1);
    ASSERT_EQ(second.cells.size(), 2u);
    EXPECT_EQ(second.text(second.cells[0]), "second sheet");
    EXPECT_EQ(second.text(second.cells[1]), "2.5");
    EXPECT_EQ(second.rows, 2u);

    auto failure = [](const std::string& bytes) {
        try {
            xls::readWorksheet(bytes, 0);
        } catch (const xls::Error& e) {
            return std::string(e.what());
        }
        return std::string("read");
    };
    auto put32 = [](std::string& b, std::size_t at, std::uint32_t v) {
        for (int k = 0; k < 4; ++k)
            b[at + static_cast<std::size_t>(k)] = static_cast<char>(v >> (8 * k));
    };
    EXPECT_EQ(failure(""), xls::kNotAWorkbook);
    EXPECT_EQ(failure("1\t2\n"), xls::kNotAWorkbook);
    EXPECT_EQ(failure(dates.substr(0, 600)), xls::kCorrupted);
    std::string loop = dates;
    const std::uint32_t fat0 = static_cast<std::uint8_t>(dates[0x4C]) | static_cast<std::uint8_t>(dates[0x4D]) << 8;
    const std::size_t fatAt = (fat0 + 1) * 512;
    put32(loop, fatAt, 0); // sector 0 follows itself
    put32(loop, 0x30, 0);  // and holds the directory
    EXPECT_EQ(failure(loop), xls::kCorrupted);
    std::string far = dates;
    put32(far, 0x30, 0x7FFFFFF0); // the directory far beyond the file
    EXPECT_EQ(failure(far), xls::kCorrupted);
    std::string many = dates;
    put32(many, 0x2C, 0xFFFFFFF0); // more table sectors than the file has
    EXPECT_EQ(failure(many), xls::kCorrupted);
    // Every cut of the file fails cleanly or reads.
    for (std::size_t n = 0; n < dates.size(); n += 97)
        failure(dates.substr(0, n));
}

TEST(Workbook, ImportOfAnIndependentlyWrittenWorkbookAtTheChosenStartCell)
{
    const std::string path = testutil::dataPath("shell/workbook_xlwt.xls");
    struct Case {
        ImportLayout layout;
        int col, row; // where the workbook's first cell lands
    } cases[] = {{{3, 2}, 3, 2}, {{4, 3}, 4, 3}, {{1, 1}, 1, 1}};
    for (const Case& c : cases) {
        Document doc;
        const OpenResult r = openWorkbook(doc, path, c.layout);
        ASSERT_EQ(r.outcome, OpenOutcome::Opened) << r.message;
        EXPECT_FALSE(doc.nativefile);
        const char* expected[5][3] = {
            {"name", "length", "species"}, {"a", "1.5", "x y"}, {"b", "-2E-5", "\xc3\xa9t\xc3\xa9"}, {"c", "42", "12"},
            {"d", "1E100", "3,5"},
        };
        for (int rr = 0; rr < 5; ++rr)
            for (int cc = 0; cc < 3; ++cc) {
                const int col = c.col + cc, row = c.row + rr;
                // Cells the attribute repair rewrites are not compared there.
                if ((row >= kFirstDataRow && (col == kColorCol || col == kSymbolCol)) || (row == kTypeRow && col >= 4))
                    continue;
                EXPECT_EQ(doc.sheet.text(col, row), expected[rr][cc]) << col << ", " << row;
            }
    }
}

namespace {

// The significant digits a number text states, without sign, point,
// exponent and the zeros around them ("1234567890123456.0" gives
// "1234567890123456", "1e+16" gives "1").
std::string significantDigits(std::string_view text)
{
    std::string digits;
    for (const char ch : text.substr(0, text.find_first_of("eE")))
        if (ch >= '0' && ch <= '9' && !(digits.empty() && ch == '0'))
            digits += ch;
    while (!digits.empty() && digits.back() == '0')
        digits.pop_back();
    return digits;
}

} // namespace

TEST(Workbook, NumbersKeepEveryDigitAndDurationsTheirElapsedHoursBothWays)
{
    // Once read with 15 digits, so that saving again changed 1234567890123456
    // for good, and "[h]:mm:ss" durations lost their days (30:00:00 read as 06:00:00).
    const std::string path = testutil::dataPath("shell/workbook_digits.xls");
    const auto textsOf = [](const std::string& bytes) {
        const xls::Worksheet sheet = xls::readWorksheet(bytes, 0);
        CellMap cells;
        for (const xls::Cell& cell : sheet.cells)
            cells[{cell.row, cell.col}] = sheet.text(cell);
        return cells;
    };
    const CellMap cells = textsOf(testutil::readFile(path));
    // Opened and saved again, every number cell holds the same double.
    Document doc;
    const ImportLayout data{kFirstDataCol, kFirstDataRow};
    ASSERT_EQ(openWorkbook(doc, path, data).outcome, OpenOutcome::Opened);
    const ImportLayout saved = workbookLayout();
    workbookLayout() = data;
    testutil::TempDir dir("orvo_workbook");
    ASSERT_EQ(writeExcel(doc, dir.file("again.xls")), 0);
    workbookLayout() = saved;
    const CellMap again = textsOf(testutil::readFile(dir.file("again.xls")));

    // xlrd's number (the shortest text of the cell's double), its format and
    // the text gnumeric shows (tests/reference/workbook_digits.py).
    int numbers = 0, elapsed = 0;
    for (const std::string& line : peerLines("shell/workbook_digits_peers.tsv")) {
        std::stringstream fields(line);
        std::string r, c, xlrd, format, shown;
        std::getline(fields, r, '\t');
        std::getline(fields, c, '\t');
        std::getline(fields, xlrd, '\t');
        std::getline(fields, format, '\t');
        std::getline(fields, shown);
        if (r == "row")
            continue;
        const std::pair<int, int> at{std::stoi(r), std::stoi(c)};
        ASSERT_TRUE(cells.count(at)) << line;
        const std::string& text = cells.at(at);
        if (format == "General") {
            EXPECT_EQ(base::tryParseReal(text, '.'), std::stod(xlrd)) << line << ": " << text;
            EXPECT_EQ(significantDigits(text), significantDigits(xlrd)) << line << ": " << text;
            EXPECT_EQ(again.at(at), text) << line;
            ++numbers;
        } else if (format == "[h]:mm:ss") {
            EXPECT_EQ(text, shown) << line;
            ++elapsed;
        } else {
            // A clock time shows the time of day: gnumeric's text after its date.
            EXPECT_EQ(text, shown.substr(shown.size() - 8)) << line;
        }
    }
    EXPECT_EQ(numbers, 13);
    EXPECT_EQ(elapsed, 5);
}

TEST(Workbook, CancelledSettingsHandTheFileToTheTextImport)
{
    Document doc;
    const OpenResult r = openWorkbook(doc, testutil::dataPath("shell/workbook_xlwt.xls"), std::nullopt);
    EXPECT_EQ(r.outcome, OpenOutcome::TextImport);
    EXPECT_EQ(doc.caption(), "Untitled");
}

TEST(Workbook, ExportMatchesTheCheckedFileAndReadsBackWithItsTypes)
{
    Document doc;
    buildExportDocument(doc);
    const ImportLayout saved = workbookLayout();
    workbookLayout() = {1, 1};
    testutil::TempDir dir("orvo_workbook");
    const std::string path = dir.file("out.xls");
    ASSERT_EQ(writeExcel(doc, path), 0);
    workbookLayout() = saved;
    // ORVO_UPDATE_GOLDEN=1 rewrites the committed file; tests/reference/workbook.py then checks it.
    if (std::getenv("ORVO_UPDATE_GOLDEN"))
        fs::copy_file(path, testutil::dataPath("shell/workbook_export.xls"), fs::copy_options::overwrite_existing);
    EXPECT_EQ(testutil::readFile(path), testutil::readFile(testutil::dataPath("shell/workbook_export.xls")));

    // What xlrd read from the committed file: row, column, type, value.
    int checked = 0;
    const void* handle = nullptr;
    ASSERT_EQ(freexl_open(path.c_str(), &handle), FREEXL_OK);
    ASSERT_EQ(freexl_select_active_worksheet(handle, 0), FREEXL_OK);
    for (const auto& [row, col, type, value, line] : xlrdCells("shell/workbook_export_xlrd.csv", ',')) {
        FreeXL_CellValue v;
        ASSERT_EQ(freexl_get_cell_value(handle, static_cast<unsigned>(row), static_cast<unsigned short>(col), &v),
                  FREEXL_OK);
        if (type == "number") {
            ASSERT_TRUE(v.type == FREEXL_CELL_DOUBLE || v.type == FREEXL_CELL_INT) << line;
            const double x = v.type == FREEXL_CELL_INT ? v.value.int_value : v.value.double_value;
            EXPECT_EQ(x, std::stod(value)) << line;
        } else {
            ASSERT_TRUE(v.type == FREEXL_CELL_SST_TEXT || v.type == FREEXL_CELL_TEXT) << line;
            std::string text = v.value.text_value;
            std::replace(text.begin(), text.end(), ',', ';');
            EXPECT_EQ(text, value) << line;
        }
        const std::string_view sheetText = doc.sheet.text(col + 1, row + 1);
        if (type == "text") {
            std::string t(sheetText);
            std::replace(t.begin(), t.end(), ',', ';');
            EXPECT_EQ(t, value);
        }
        ++checked;
    }
    freexl_close(handle);
    EXPECT_GT(checked, 20);
}

TEST(Workbook, AnOverstatedDimensionsRecordDoesNotSizeTheSheet)
{
    XlsSheetWriter writer;
    writer.text(0, 0, "name");
    writer.number(1, 1, 2.5);
    std::string bytes = writer.bytes();
    // DIMENSIONS (0x0200, 14 bytes): first row, last row + 1, first column, last column + 1.
    const std::size_t at = bytes.find(std::string("\x00\x02\x0e\x00", 4));
    ASSERT_NE(at, std::string::npos);
    const std::string claim("\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00\x00\x01", 12);
    bytes.replace(at + 4, claim.size(), claim);
    ASSERT_EQ(xls::readWorksheet(bytes, 0).rows, 65536u);
    testutil::TempDir dir("orvo_workbook");
    const std::string path = dir.file("claims.xls");
    std::ofstream(path, std::ios::binary) << bytes;
    Document doc;
    ASSERT_EQ(openWorkbook(doc, path, ImportLayout{1, 1}).outcome, OpenOutcome::Opened);
    EXPECT_LT(doc.sheet.rowCount(), 1000); // not 65,536 rows and 256 columns
    EXPECT_LT(doc.sheet.colCount(), 100);
    EXPECT_EQ(doc.sheet.text(1, 1), "name");
    EXPECT_EQ(doc.sheet.text(2, 2), "2.5");
}

TEST(Workbook, LargeStringTablesAndStreamsStayReadable)
{
    // Many and long strings need CONTINUE records (a long one starts in a
    // fresh record); a stream of over 7 MB needs DIFAT sectors in the
    // compound document.
    XlsSheetWriter writer;
    const std::string longText = std::string(7999, 'x') + "\xe2\x82\xac";
    EXPECT_TRUE(writer.text(0, 0, longText));
    writer.text(0, 1, std::string(5000, 'y'));
    writer.text(0, 2, std::string(7000, 'z'));
    for (int r = 1; r < 60000; ++r) {
        writer.text(r, 0, "s" + std::to_string(r));
        for (int c = 1; c <= 8; ++c)
            writer.number(r, c, r * 0.5 * c);
    }
    testutil::TempDir dir("orvo_workbook");
    const std::string path = dir.file("big.xls");
    const std::string bytes = writer.bytes();
    ASSERT_GT(bytes.size(), 109u * 128 * 512);
    std::ofstream(path, std::ios::binary) << bytes;
    const void* handle = nullptr;
    ASSERT_EQ(freexl_open(path.c_str(), &handle), FREEXL_OK);
    ASSERT_EQ(freexl_select_active_worksheet(handle, 0), FREEXL_OK);
    FreeXL_CellValue v;
    ASSERT_EQ(freexl_get_cell_value(handle, 0, 0, &v), FREEXL_OK);
    EXPECT_EQ(std::string(v.value.text_value), longText);
    ASSERT_EQ(freexl_get_cell_value(handle, 0, 2, &v), FREEXL_OK);
    EXPECT_EQ(std::string(v.value.text_value), std::string(7000, 'z'));
    for (unsigned r : {1u, 4097u, 59999u}) {
        ASSERT_EQ(freexl_get_cell_value(handle, r, 0, &v), FREEXL_OK);
        EXPECT_EQ(std::string(v.value.text_value), "s" + std::to_string(r));
        ASSERT_EQ(freexl_get_cell_value(handle, r, 8, &v), FREEXL_OK);
        EXPECT_EQ(v.value.double_value, r * 4.0);
    }
    freexl_close(handle);

    // A text longer than a cell holds is cut at the limit, never inside a
    // surrogate pair. (FreeXL misreads strings over more than two records:
    // this program's reader checks it here, xlrd and gnumeric in the test of
    // long texts.)
    XlsSheetWriter longest;
    const std::string full(kXlsMaxStringUnits - 1, 'x');
    EXPECT_FALSE(longest.text(0, 0, full + "\xf0\x9f\x90\x9f" + "cut"));
    const xls::Worksheet back = xls::readWorksheet(longest.bytes(), 0);
    ASSERT_EQ(back.cells.size(), 1u);
    EXPECT_TRUE(back.text(back.cells[0]) == full) << back.text(back.cells[0]).size();
}

TEST(SheetExport, TextMatchesTheCommittedFileAndRichTextReplacesAFile)
{
    Document doc;
    buildExportDocument(doc);
    if (std::getenv("ORVO_UPDATE_GOLDEN"))
        std::ofstream(testutil::dataPath("shell/export_text.txt"), std::ios::binary) << sheetText(doc);
    EXPECT_EQ(sheetText(doc), testutil::readFile(testutil::dataPath("shell/export_text.txt")));

    testutil::TempDir dir("orvo_workbook");
    const std::string rtf = dir.file("table.rtf");
    std::ofstream(rtf) << "old contents";
    ASSERT_EQ(writeRTF(doc, rtf), 0);
    const std::string written = testutil::readFile(rtf);
    EXPECT_EQ(written, sheetRtf(doc));
    EXPECT_EQ(written.rfind("{\\rtf1", 0), 0u);
    EXPECT_NE(written.find("\\u233?t\\u233?"), std::string::npos);
    EXPECT_NE(written.find("\\pard\\intbl grp\\cell"), std::string::npos);

    doc.sheet.setText(4, 3, "a{b}\\c");
    EXPECT_NE(sheetRtf(doc).find("a\\{b\\}\\\\c\\cell"), std::string::npos);
}

TEST(Workbook, ExportBeyondTheFormatsLimitsIsRefused)
{
    Document doc;
    doc.sheet.setColCount(300);
    doc.sheet.setText(299, 3, "1");
    base::RecordingSink sink;
    base::ScopedMessageSink scope{sink};
    testutil::TempDir dir("orvo_workbook");
    EXPECT_EQ(writeExcel(doc, dir.file("wide.xls")), 1);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_NE(sink.messages[0].second.find("256 columns"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir.file("wide.xls")));
}

// The limits named are those of the sheet's data: a worksheet written from
// the first cell also holds the type and names rows and the colour, symbol
// and name columns; from a later start cell fewer of them.
TEST(Workbook, ExportNamesTheDataLimitsOfItsStartCell)
{
    struct Case {
        int startRow, startCol;
        int dataRows, dataCols;
        const char* message; // empty: written
    };
    const Case cases[] = {
        {1, 1, 65534, 253, ""},
        {1, 1, 65535, 1,
         "the sheet has 65535 data rows, and a workbook holds at most 65534 below the type and names rows (65536 rows "
         "in all)"},
        {1, 1, 1, 254,
         "the sheet has 254 data columns, and a workbook holds at most 253 beside the colour, symbol and name columns "
         "(256 columns in all)"},
        {1, 1, 65535, 254,
         "the sheet has 65535 data rows, and a workbook holds at most 65534 below the type and names rows (65536 rows "
         "in all); the sheet has 254 data columns, and a workbook holds at most 253 beside the colour, symbol and name "
         "columns (256 columns in all)"},
        {2, 3, 65536, 256,
         "the sheet has 65536 data rows, and a workbook holds at most 65535 below the names row (65536 rows in all); "
         "the sheet has 256 data columns, and a workbook holds at most 255 beside the name column (256 columns in "
         "all)"},
        {3, 4, 65536, 256, ""},
        {3, 4, 65537, 257,
         "the sheet has 65537 data rows, and a workbook holds at most 65536; the sheet has 257 data columns, and a "
         "workbook holds at most 256"},
    };
    const ImportLayout saved = workbookLayout();
    testutil::TempDir dir("orvo_workbook");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dataRows) + " x " + std::to_string(c.dataCols));
        workbookLayout() = ImportLayout{c.startCol, c.startRow};
        Document doc;
        doc.sheet.setRowCount(kFirstDataRow + c.dataRows);
        doc.sheet.setColCount(kFirstDataCol + c.dataCols);
        doc.sheet.setText(kFirstDataCol + c.dataCols - 1, kFirstDataRow + c.dataRows - 1, "1");
        base::RecordingSink sink;
        base::ScopedMessageSink scope{sink};
        const std::string path = dir.file("limits.xls");
        const bool fits = std::string(c.message).empty();
        EXPECT_EQ(writeExcel(doc, path), fits ? 0 : 1);
        if (fits) {
            EXPECT_TRUE(sink.messages.empty());
            const auto sheet = xls::readWorksheet(testutil::readFile(path), 0);
            EXPECT_EQ(sheet.rows, static_cast<std::uint32_t>(c.dataRows + 3 - c.startRow));
        } else {
            ASSERT_EQ(sink.messages.size(), 1u);
            EXPECT_EQ(sink.messages[0].second, "Could not write " + path + ": " + c.message);
        }
        fs::remove(path);
    }
    workbookLayout() = saved;
}

namespace {

// Text in, cell kind out: a data cell is a number cell wherever the analyses
// read it as a number, unless it is a whole number whose digits the number
// would not keep.
struct CellCase {
    const char* text;
    bool number;
};
const CellCase kCellCases[] = {
    // What R's write.csv and pandas write by default, and numbers as typed.
    {"1.0", true},
    {"-0.0", true},
    {"3.0", true},
    {"1e-05", true},
    {"1.5e+20", true},
    {"0.5381643514719432", true},
    {"1e+15", true},
    {"1e-10", true},
    {"1.50", true},
    {"0.10", true},
    {".5", true},
    {"+5", true},
    {"1e3", true},
    {"1,5", true},
    {"2,25", true},
    {"-2", true},
    {"1E100", true},
    {" 7 ", true},
    // More digits than a double holds after the point: numpy's savetxt
    // ("%.18e"), R's format(x, digits = 17), a long fraction; a whole number
    // that a double holds exactly.
    {"6.250954666046669717e-01", true},
    {"0.60626829764805734", true},
    {"0.1000000000000000000001", true},
    {"1234567890123456", true},
    // Codes with leading zeros, texts the analyses refuse or read otherwise,
    // and digits no number cell holds.
    {"007", false},
    {"00123", false},
    {"-007", false},
    {"12,000", false},
    {"A", false},
    {"?", false},
    {"x1", false},
    {"12345678901234567890", false},
    {"9007199254740993", false},
    {"1e400", false},
};

// The sheet of the committed workbook_cells.xls: one case a row in the data
// column "value"; row names and a column name that read as numbers (the
// column without data is written for its name).
void buildCellsDocument(Document& doc)
{
    Sheet& s = doc.sheet;
    s.setText(kFirstDataCol, kNameRow, "value");
    s.setText(kFirstDataCol + 1, kNameRow, "1.0");
    const char* numericNames[] = {"007", "12", "1.5"};
    for (std::size_t k = 0; k < std::size(kCellCases); ++k) {
        const int row = kFirstDataRow + static_cast<int>(k);
        s.setText(kNameCol, row, k < 3 ? std::string(numericNames[k]) : "r" + std::to_string(k + 1));
        s.setText(kFirstDataCol, row, kCellCases[k].text);
    }
}

} // namespace

TEST(Workbook, ExportWritesEveryNumberTheAnalysesReadAsANumberCell)
{
    Document doc;
    buildCellsDocument(doc);
    const Sheet& s = doc.sheet;
    const ImportLayout saved = workbookLayout();
    workbookLayout() = {1, 1};
    testutil::TempDir dir("orvo_workbook");
    std::map<char, xls::Worksheet> read;
    std::string written;
    for (const char sep : {'.', ','}) {
        const char previous = base::decimalSeparator();
        base::setDecimalSeparator(sep);
        const std::string path = dir.file(std::string("cells") + (sep == '.' ? "p" : "c") + ".xls");
        ASSERT_EQ(writeExcel(doc, path), 0);
        base::setDecimalSeparator('.');
        read[sep] = xls::readWorksheet(testutil::readFile(path), 0);
        base::setDecimalSeparator(previous);
        if (sep == '.')
            written = testutil::readFile(path);
    }
    workbookLayout() = saved;
    // ORVO_UPDATE_GOLDEN=1 rewrites the committed file; tests/reference/workbook_export_peers.py reads it.
    if (std::getenv("ORVO_UPDATE_GOLDEN"))
        std::ofstream(testutil::dataPath("shell/workbook_cells.xls"), std::ios::binary) << written;
    EXPECT_EQ(written, testutil::readFile(testutil::dataPath("shell/workbook_cells.xls")));

    // The other decimal separator writes the same cells, but for "12,000":
    // with the comma as separator the analyses read it as 12.
    CellMap point, comma;
    for (const auto& [sep, cells] : {std::pair{'.', &point}, std::pair{',', &comma}})
        for (const xls::Cell& cell : read[sep].cells)
            (*cells)[{cell.row, cell.col}] = read[sep].text(cell);
    const int twelve =
        static_cast<int>(std::find_if(std::begin(kCellCases), std::end(kCellCases),
                                      [](const CellCase& c) { return std::string_view(c.text) == "12,000"; }) -
                         std::begin(kCellCases));
    const std::pair<int, int> twelveCell{kFirstDataRow + twelve - 1, kFirstDataCol - 1};
    EXPECT_EQ(point[twelveCell], "12,000");
    EXPECT_EQ(comma[twelveCell], "12");
    comma[twelveCell] = "12,000";
    EXPECT_EQ(comma, point);

    // What xlrd and gnumeric read from the committed file: the cell kinds of
    // the table, the analyses' numbers, and every other cell as its text.
    std::string normalised;
    for (const char* peer : {"shell/workbook_cells_xlrd.csv", "shell/workbook_cells_gnumeric.csv"}) {
        SCOPED_TRACE(peer);
        int checked = 0;
        for (const XlrdCell& cell : xlrdCells(peer, '\t')) {
            const int col = cell.col + 1, row = cell.row + 1;
            const std::string_view text = s.text(col, row);
            const bool inTable = col == kFirstDataCol && row >= kFirstDataRow;
            const bool number = inTable && kCellCases[row - kFirstDataRow].number;
            EXPECT_EQ(cell.type, number ? "number" : "text") << cell.line;
            if (number)
                EXPECT_EQ(std::stod(cell.value), *cellValue(text, normalised)) << cell.line;
            else
                EXPECT_EQ(cell.value, text) << cell.line;
            checked += inTable ? 1 : 0;
        }
        EXPECT_EQ(checked, static_cast<int>(std::size(kCellCases)));
    }
}

TEST(Workbook, LongTextsAreWrittenUpToTheCellLimitAndTheLongerOnesNamed)
{
    Document doc;
    Sheet& s = doc.sheet;
    s.setText(kFirstDataCol, kNameRow, "note");
    s.setText(kNameCol, kFirstDataRow, "short");
    s.setText(kNameCol, kFirstDataRow + 1, "long");
    const std::string twenty = std::string(20000, 'a') + "end";
    s.setText(kFirstDataCol, kFirstDataRow, twenty);
    s.setText(kFirstDataCol, kFirstDataRow + 1, std::string(40000, 'b') + "cut");
    const ImportLayout saved = workbookLayout();
    workbookLayout() = {kNameCol, kNameRow};
    testutil::TempDir dir("orvo_workbook");
    const std::string path = dir.file("long.xls");
    base::RecordingSink sink;
    {
        base::ScopedMessageSink scope{sink};
        ASSERT_EQ(writeExcel(doc, path), 0);
    }
    workbookLayout() = saved;
    EXPECT_EQ(sink.texts(), std::vector<std::string>{"1 cell holds more than 32767 characters, the most a workbook "
                                                     "cell holds, and was written with the first 32767: row long "
                                                     "column note"});
    // ORVO_UPDATE_GOLDEN=1 rewrites the committed file; tests/reference/workbook_export_peers.py reads it.
    if (std::getenv("ORVO_UPDATE_GOLDEN"))
        fs::copy_file(path, testutil::dataPath("shell/workbook_long.xls"), fs::copy_options::overwrite_existing);
    EXPECT_EQ(testutil::readFile(path), testutil::readFile(testutil::dataPath("shell/workbook_long.xls")));

    // xlrd and ssconvert read the whole 20,003 characters and the first 32,767.
    const std::vector<std::string> peers = peerLines("shell/workbook_long_peers.csv");
    EXPECT_EQ(peers, (std::vector<std::string>{
                         "xlrd,1,1,20003,aaaaaaaaaa,aaaaaaaend", "xlrd,2,1,32767,bbbbbbbbbb,bbbbbbbbbb",
                         "ssconvert,1,1,20003,aaaaaaaaaa,aaaaaaaend", "ssconvert,2,1,32767,bbbbbbbbbb,bbbbbbbbbb"}));
    // And so does this program's reader.
    const xls::Worksheet back = xls::readWorksheet(testutil::readFile(path), 0);
    CellMap cells;
    for (const xls::Cell& cell : back.cells)
        cells[{cell.row, cell.col}] = back.text(cell);
    EXPECT_EQ(cells.size(), 5u);
    EXPECT_TRUE(cells[std::make_pair(1, 1)] == twenty);
    EXPECT_TRUE(cells[std::make_pair(2, 1)] == std::string(32767, 'b'));
}

TEST(Workbook, AHiddenFirstWorksheetAndErrorCellsAreReadWithAWarning)
{
    // What xlrd reads: xlwt's workbook with its first worksheet hidden, and
    // the error cells of ssconvert's workbook (rows and columns from 0).
    const std::vector<std::string> peers = peerLines("shell/workbook_import_peers.csv");
    EXPECT_EQ(peers, (std::vector<std::string>{"hidden,Hidden data,1", "hidden,Shown,0", "error,1,1,#DIV/0!",
                                               "error,2,1,#N/A", "error,3,2,#N/A"}));
    struct Case {
        const char* file;
        const char* warning;
    };
    const Case cases[] = {
        {"shell/workbook_hidden.xls", "The first worksheet of the workbook, \"Hidden data\", is hidden in the "
                                      "workbook: it was read, as the import reads the first worksheet"},
        {"shell/workbook_errors.xls",
         "3 cells of the worksheet hold error values and were read as empty: B2 (#DIV/0!), B3 (#N/A), C4 (#N/A)"},
    };
    for (const Case& c : cases) {
        Document doc;
        base::RecordingSink sink;
        base::ScopedMessageSink scope{sink};
        const OpenResult r = openWorkbook(doc, testutil::dataPath(c.file), ImportLayout{1, 1});
        ASSERT_EQ(r.outcome, OpenOutcome::Opened) << r.message;
        EXPECT_EQ(sink.texts(), std::vector<std::string>{c.warning});
    }
    // The hidden sheet's cells, and the error cells empty beside their neighbours.
    Document doc;
    ASSERT_EQ(openWorkbook(doc, testutil::dataPath("shell/workbook_hidden.xls"), ImportLayout{3, 2}).outcome,
              OpenOutcome::Opened);
    EXPECT_EQ(doc.sheet.text(4, 3), "1.5");
    ASSERT_EQ(openWorkbook(doc, testutil::dataPath("shell/workbook_errors.xls"), ImportLayout{3, 2}).outcome,
              OpenOutcome::Opened);
    EXPECT_EQ(doc.sheet.text(4, 3), "");
    EXPECT_EQ(doc.sheet.text(5, 3), "ok");
    EXPECT_EQ(doc.sheet.text(4, 5), "6");
}

TEST(Workbook, AnEmptyFirstWorksheetAndZippedWorkbooksAreRefusedWithTheirReason)
{
    Document doc;
    doc.sheet.setText(4, 3, "kept");
    const OpenResult empty = openWorkbook(doc, testutil::dataPath("shell/workbook_emptyfirst.xls"), ImportLayout{3, 2});
    EXPECT_EQ(empty.outcome, OpenOutcome::Failed);
    EXPECT_NE(empty.message.find("The first worksheet of the workbook holds no cells"), std::string::npos)
        << empty.message;
    EXPECT_EQ(doc.sheet.text(4, 3), "kept");
    const struct {
        const char* file;
        const char* kind;
    } zipped[] = {{"shell/workbook_zip.xlsx", "an Office Open XML workbook (.xlsx)"},
                  {"shell/workbook_zip.ods", "an OpenDocument spreadsheet (.ods)"}};
    for (const auto& z : zipped) {
        // By content: the name may say anything.
        const std::string bytes = testutil::readFile(testutil::dataPath(z.file));
        for (const std::string& path : {std::string("/d/") + z.file, std::string("/d/table.txt")}) {
            ReadContext context;
            context.path = path;
            const OpenResult r = openDataFile(doc, path, bytes, context);
            EXPECT_EQ(r.outcome, OpenOutcome::Failed) << path;
            EXPECT_NE(r.message.find(std::string("The file is ") + z.kind +
                                     ", which this program does not read: it opens workbooks in the .xls format and "
                                     "text files"),
                      std::string::npos)
                << r.message;
        }
    }
    EXPECT_EQ(doc.sheet.text(4, 3), "kept");
}
