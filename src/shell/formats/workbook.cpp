#include "shell/formats/workbook.h"

#include "base/format.h"
#include "base/messages.h"
#include "shell/document/document.h"
#include "shell/document/selection.h"
#include "shell/document/sheetlayout.h"
#include "shell/formats/exchangetext.h"
#include "shell/formats/xlsread.h"
#include "shell/formats/xlswrite.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace shell {

bool isZipArchive(std::string_view bytes)
{
    return bytes.substr(0, 4) == std::string_view("PK\x03\x04", 4);
}

bool isCompoundDocument(std::string_view bytes)
{
    return bytes.substr(0, 8) == std::string_view("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
}

ReadResult refuseZipArchive(std::string_view bytes, DocumentDraft&, const ReadContext&)
{
    // The member names and the OpenDocument type stand in the local headers
    // near the start and in the directory at the end.
    const auto holds = [&](std::string_view word) {
        const std::size_t span = 1 << 16;
        return bytes.substr(0, span).find(word) != std::string_view::npos ||
               bytes.substr(bytes.size() > span ? bytes.size() - span : 0).find(word) != std::string_view::npos;
    };
    std::string kind = "a ZIP archive";
    if (holds("opendocument.spreadsheet"))
        kind = "an OpenDocument spreadsheet (.ods)";
    else if (holds("xl/workbook.xml"))
        kind = "an Office Open XML workbook (.xlsx)";
    return ReadResult::failure(0, "The file is " + kind +
                                      ", which this program does not read: it opens workbooks in the .xls format "
                                      "and text files; save the data in one of these and open that");
}

namespace {

// The significant digits of a decimal number without leading and trailing
// zeros, and the power of ten that makes them 0.d1d2... times 10^exponent.
struct Digits {
    std::string digits;
    long exponent = 0;
    bool integer = false; // written without a point or an exponent
};

// The digits the text states: an optional sign, digits with at most one
// point or comma, an optional exponent; none for anything else (letters
// the analyses read as nucleotides) and for whole parts that begin with a
// zero (codes such as "007", which a number cell would lose).
std::optional<Digits> statedDigits(std::string_view text)
{
    const std::string_view t = exchange::trimControls(text);
    std::size_t k = 0;
    if (k < t.size() && (t[k] == '+' || t[k] == '-'))
        ++k;
    Digits d;
    long whole = 0;
    bool point = false;
    const std::size_t first = k;
    for (; k < t.size(); ++k) {
        const char c = t[k];
        if (c >= '0' && c <= '9') {
            d.digits += c;
            whole += point ? 0 : 1;
        } else if ((c == '.' || c == ',') && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (whole > 1 && t[first] == '0')
        return std::nullopt;
    long exponent = 0;
    d.integer = !point && k == t.size();
    if (k < t.size()) {
        if (t[k] != 'e' && t[k] != 'E')
            return std::nullopt;
        ++k;
        bool negative = false;
        if (k < t.size() && (t[k] == '+' || t[k] == '-'))
            negative = t[k++] == '-';
        for (; k < t.size(); ++k) {
            if (t[k] < '0' || t[k] > '9')
                return std::nullopt;
            exponent = std::min(exponent * 10 + (t[k] - '0'), 100000L);
        }
        exponent = negative ? -exponent : exponent;
    }
    d.exponent = whole + exponent;
    const std::size_t lead = std::min(d.digits.find_first_not_of('0'), d.digits.size());
    d.digits.erase(0, lead);
    d.exponent -= static_cast<long>(lead);
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    return d;
}

// The digits of the shortest text that reads back as v.
Digits shortestDigits(double v)
{
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific);
    const std::string_view s(buf, static_cast<std::size_t>(res.ptr - buf));
    const std::size_t e = s.find('e');
    Digits d;
    for (const char c : s.substr(0, e))
        if (c != '.')
            d.digits += c;
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    long exponent = 0;
    std::from_chars(s.data() + e + (s[e + 1] == '+' ? 2 : 1), s.data() + s.size(), exponent);
    d.exponent = exponent + 1;
    return d;
}

} // namespace

std::optional<double> numberCell(std::string_view text, std::string& normalised)
{
    const auto v = cellValue(text, normalised);
    if (!v || *v == MISSING || !std::isfinite(*v))
        return std::nullopt;
    // A number cell holds a double. A whole number must keep its digits in
    // it, so that no digit of a long code is lost; a fraction or an exponent
    // (numpy's "%.18e", R's 17 digits) is the number the analyses read.
    const auto stated = statedDigits(text);
    if (!stated)
        return std::nullopt;
    if (!stated->integer)
        return v;
    if (*v == 0)
        return stated->digits.empty() ? v : std::nullopt;
    const Digits held = shortestDigits(*v);
    if (held.digits != stated->digits || held.exponent != stated->exponent)
        return std::nullopt;
    return v;
}

namespace {

// A worksheet cell as a spreadsheet names it ("B3"), row and column from 0.
std::string workbookCellName(int row, int col)
{
    std::string letters;
    for (int c = col + 1; c > 0; c = (c - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
    return letters + std::to_string(row + 1);
}

std::string errorCellsText(const std::vector<xls::ErrorCell>& errors)
{
    const std::size_t n = errors.size();
    std::vector<std::string> cells;
    for (const xls::ErrorCell& e : errors)
        cells.push_back(workbookCellName(e.row, e.col) + " (" + xls::errorText(e.code) + ")");
    return std::to_string(n) +
           (n == 1 ? " cell of the worksheet holds an error value" : " cells of the worksheet hold error values") +
           " and " + (n == 1 ? "was" : "were") + " read as empty: " + exchange::listedItems(cells, ", ");
}

} // namespace

ReadResult readexcel(std::string_view bytes, DocumentDraft& draft, const ReadContext& context)
{
    ImportLayout layout;
    if (!context.askImportLayout || !context.askImportLayout(layout))
        return ReadResult::notApplicable();
    xls::Worksheet sheet;
    try {
        sheet = xls::readWorksheet(bytes, 0);
    } catch (const xls::Error& e) {
        return ReadResult::failure(0, e.what());
    }
    if (sheet.cells.empty())
        return ReadResult::failure(0, "The first worksheet of the workbook holds no cells: the import reads the "
                                      "first worksheet only; move the data there or save it as a workbook of its own");
    const int c0 = std::clamp(layout.startCol, 1, kFirstDataCol);
    const int r0 = std::clamp(layout.startRow, 1, kFirstDataRow);
    // Sized from the cells read: a DIMENSIONS record may claim far more.
    std::int64_t rows = 0, cols = 0;
    for (const xls::Cell& cell : sheet.cells) {
        rows = std::max<std::int64_t>(rows, std::int64_t{cell.row} + 1);
        cols = std::max<std::int64_t>(cols, std::int64_t{cell.col} + 1);
    }
    Sheet& s = draft.sheet;
    growSheet(s, r0 + rows, c0 + cols, 0);
    SheetUpdate update(s);
    for (const xls::Cell& cell : sheet.cells)
        s.setText(c0 + cell.col, r0 + cell.row, sheet.text(cell));
    if (sheet.hidden)
        base::showWarning("The first worksheet of the workbook, \"" + sheet.name +
                          "\", is hidden in the workbook: it was read, as the import reads the first worksheet");
    if (!sheet.errors.empty())
        base::showWarning(errorCellsText(sheet.errors));
    return ReadResult::success();
}

namespace {

// A cell as a message names it: a data cell by its row and column names,
// a name by the column or row it names.
std::string sheetCellName(const Sheet& s, int c, int r)
{
    if (r >= kFirstDataRow && c >= kFirstDataCol)
        return "row " + std::string(s.text(kNameCol, r)) + " column " + std::string(s.text(c, kNameRow));
    if (r == kNameRow && c >= kFirstDataCol)
        return "the name of column " + std::to_string(c - kNameCol);
    if (c == kNameCol && r >= kFirstDataRow)
        return "the name of row " + std::to_string(r - kNameRow);
    return "sheet row " + std::to_string(r) + " column " + std::to_string(c);
}

std::string longTextsCutText(const std::vector<std::string>& cells)
{
    const std::size_t n = cells.size();
    return std::to_string(n) + (n == 1 ? " cell holds" : " cells hold") + " more than " +
           std::to_string(kXlsMaxStringUnits) + " characters, the most a workbook cell holds, and " +
           (n == 1 ? "was" : "were") + " written with the first " + std::to_string(kXlsMaxStringUnits) + ": " +
           exchange::listedItems(cells, "; ");
}

// Why the sheet does not fit a worksheet: its data rows and columns against
// what the worksheet holds besides the rows and columns written before them
// (from the start cell r0, c0: types and names, colours, symbols and names).
std::string beyondLimitsText(int dataRows, int dataCols, int r0, int c0)
{
    // What is written before the data, by the number of rows (columns) it takes.
    static constexpr const char* kLeadingRows[] = {"below the names row", "below the type and names rows"};
    static constexpr const char* kLeadingCols[] = {"beside the name column", "beside the symbol and name columns",
                                                   "beside the colour, symbol and name columns"};
    std::vector<std::string> parts;
    // `count` data rows (columns) against a worksheet of `total`, of which
    // `leading` go to what is written before the data.
    const auto check = [&parts](int count, int total, int leading, const char* const* before, const char* what) {
        const int most = total - leading;
        if (count <= most)
            return;
        parts.push_back("the sheet has " + std::to_string(count) + " data " + what + ", and a workbook holds at most " +
                        std::to_string(most) +
                        (leading > 0 ? std::string(" ") + before[leading - 1] + " (" + std::to_string(total) + " " +
                                           what + " in all)"
                                     : std::string()));
    };
    check(dataRows, kXlsMaxRows, kFirstDataRow - r0, kLeadingRows, "rows");
    check(dataCols, kXlsMaxColumns, kFirstDataCol - c0, kLeadingCols, "columns");
    return exchange::listedItems(parts, "; ");
}

} // namespace

int writeExcel(const Document& doc, const std::string& path)
{
    const ImportLayout layout = workbookLayout();
    const Sheet& s = doc.sheet;
    int maxrow = 0, maxcol = 0;
    boundwritten(s, maxrow, maxcol);
    const int lastRow = std::max(maxrow, kNameRow);
    const int lastCol = std::max(maxcol, kNameCol);
    const int r0 = std::clamp(layout.startRow, 1, kFirstDataRow);
    const int c0 = std::clamp(layout.startCol, 1, kFirstDataCol);
    if (lastRow - r0 + 1 > kXlsMaxRows || lastCol - c0 + 1 > kXlsMaxColumns) {
        base::showError("Could not write " + path + ": " +
                        beyondLimitsText(lastRow - kFirstDataRow + 1, lastCol - kFirstDataCol + 1, r0, c0));
        return 1;
    }
    XlsSheetWriter writer;
    std::string normalised;
    std::vector<std::string> cut; // the cells written shorter
    for (int c = c0; c <= lastCol; ++c)
        s.forEachText(c, r0, lastRow, [&](int r, std::string_view t) {
            const bool data = c >= kFirstDataCol && r >= kFirstDataRow;
            if (const auto v = data ? numberCell(t, normalised) : std::nullopt)
                writer.number(r - r0, c - c0, *v);
            else if (!writer.text(r - r0, c - c0, t))
                cut.push_back(sheetCellName(s, c, r));
        });
    if (writeFileReplacing(path, writer.bytes()) != 0)
        return 1;
    if (!cut.empty())
        base::showWarning(longTextsCutText(cut));
    return 0;
}

} // namespace shell
