/*
 * Turns a cell's stored text and position into what the sheet paints and which editor it offers.
 * shownText picks the text, sending the headers to the name cells and readable numbers through
 * fixedShown; fitNumber can then shorten a shown number to a cell's width. The other functions
 * derive a fill, an icon, a symbol, an editor or editability from a text or a position. No state
 * is kept here, so the same input gives the same result as long as the shared decimal separator
 * stays the same.
 */
#include "shell/document/sheetdisplay.h"

#include "base/arrays.h"
#include "base/format.h"
#include "shell/document/document.h"
#include "shell/document/sheetlayout.h"

#include <algorithm>
#include <cmath>

namespace shell {

std::string fixedShown(double value, int decimals, char separator)
{
    const double a = std::fabs(value);
    if (a >= 1e15)
        return base::formatGeneral(value, 15, 0, separator);
    // Counts the digits before the point: 1234.5 gives floor(3.09) + 1 = 4. Values below 1 count
    // as one digit, which also keeps 0 away from log10.
    const int intDigits = a < 1 ? 1 : static_cast<int>(std::floor(std::log10(a))) + 1;
    // For 123456789012.3456 with 4 decimals, 12 + 4 exceeds 15, so the value is first rounded to
    // 123456789012.346 and then shown as 123456789012.3460.
    if (intDigits + decimals > 15) {
        // Only 15 significant digits are shown; the digits after them are zeros.
        if (const auto r = base::tryParseReal(base::formatGeneral(value, 15, 0, '.'), '.'))
            value = *r;
    }
    return base::formatFixed(value, decimals, separator);
}

std::string fitNumber(const std::string& shown, const std::function<bool(std::string_view)>& fits)
{
    if (fits(shown))
        return shown;
    const char separator = shown.find(',') != std::string::npos ? ',' : '.';
    std::string plain = shown;
    std::replace(plain.begin(), plain.end(), ',', '.');
    const auto value = base::tryParseReal(plain, '.');
    if (!value)
        return shown;
    // In exponent form the mantissa digits are counted and dropped one by one: 1.234e+20 has four,
    // so precisions 3, 2 and 1 are tried. The exponent's own digits must not count.
    const std::size_t e = plain.find_first_of("eE");
    if (e != std::string::npos) {
        const auto digits =
            static_cast<int>(std::count_if(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(e),
                                           [](char c) { return c >= '0' && c <= '9'; }));
        for (int p = digits - 1; p >= 1; --p)
            if (std::string t = base::formatGeneral(*value, p, 0, separator); fits(t))
                return t;
        return "###";
    }
    const std::size_t point = plain.find('.');
    const int decimals = point == std::string::npos ? 0 : static_cast<int>(plain.size() - point - 1);
    // Each pass rounds the same parsed value again instead of the previous result, so rounding
    // errors do not add up. A text without decimals skips the loop and ends as "###".
    for (int d = decimals - 1; d >= 0; --d) {
        std::string t = base::formatFixed(*value, d, separator);
        // Zeros are stripped only behind a separator; otherwise 100 would turn into 1. With one,
        // 2.0004 at three decimals goes from 2.000 to 2.
        if (t.find(separator) != std::string::npos) {
            while (t.back() == '0')
                t.pop_back();
            if (t.back() == separator)
                t.pop_back();
        }
        // A small negative such as -0.04 rounds to -0.0 and is stripped to -0, so the sign is
        // dropped here.
        if (t == "-0")
            t = "0";
        if (fits(t))
            return t;
    }
    return "###";
}

namespace {

// A stored text as shown: its beginning when it is too long for any cell.
std::string storedShown(std::string_view text)
{
    if (text.size() <= kMostShownBytes)
        return std::string(text);
    std::size_t end = kMostShownBytes;
    // text[end] is the first byte left out. While it is a UTF-8 continuation byte the cut would
    // split a character, so the end moves back to that character's lead byte, which is then left
    // out too.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return std::string(text.substr(0, end));
}

} // namespace

std::string shownText(const Sheet& sheet, int col, int row, int decimals)
{
    if (col == kHeaderCol && row >= kFirstDataRow)
        return storedShown(sheet.text(kNameCol, row));
    if (row == kHeaderRow && col >= kFirstDataCol)
        return storedShown(sheet.text(col, kNameRow));
    const std::string_view text = sheet.text(col, row);
    if (decimals < 1 || col < kFirstDataCol || row < kFirstDataRow || text.empty() || text == "?" ||
        text.size() > kMostShownBytes)
        return storedShown(text);
    const std::string_view type = sheet.text(col, kTypeRow);
    if (type == kTypeGroup || type == kTypeString)
        return std::string(text);
    const char sep = base::decimalSeparator();
    const char other = sep == ',' ? '.' : ',';
    std::string copy(text);
    // Both separators are accepted in stored data, so 1.5 and 1,5 read as the same number
    // whichever one is shared. The work is done on a copy because an unreadable text must come
    // back as stored.
    std::replace(copy.begin(), copy.end(), other, sep);
    const auto value = base::tryParseReal(copy, sep);
    if (!value)
        return std::string(text);
    return fixedShown(*value, decimals - 1, sep);
}

std::optional<std::uint32_t> binaryFill(const Sheet& sheet, int col, int row)
{
    if (col < kFirstDataCol || row < kFirstDataRow)
        return std::nullopt;
    const std::string_view text = sheet.text(col, row);
    if (text.empty())
        return std::nullopt;
    // An unreadable text is folded into MISSING, so one test covers both words and the missing
    // value.
    const double value = base::tryParseReal(text).value_or(MISSING);
    if (value == MISSING)
        return std::nullopt;
    return value == 0 ? 0xFFFFFFFFu : 0xFF000000u;
}

std::string_view typeIconName(std::string_view type)
{
    if (type == "Group")
        return "g_blue";
    if (type == "Ordinal")
        return "o_blue";
    if (type == "Nominal")
        return "n_blue";
    if (type == "Binary")
        return "b_blue";
    if (type == "String")
        return "s_blue";
    return {};
}

int symbolIndex(std::string_view symbol)
{
    const auto it = std::find(kSymbolNames.begin(), kSymbolNames.end(), symbol);
    return it == kSymbolNames.end() ? -1 : static_cast<int>(it - kSymbolNames.begin());
}

int imageSymbolNumber(std::string_view symbol)
{
    // The length test comes first, so symbol[6] is in range, and it also turns away longer texts
    // such as "Image 10".
    if (symbol.size() == 7 && symbol.substr(0, 6) == "Image " && symbol[6] >= '1' && symbol[6] <= '8')
        return symbol[6] - '0';
    return 0;
}

CellEditor cellEditor(int col, int row)
{
    // Decides by position alone; whether the cell may be edited at all is cellEditable's answer.
    if (row >= kFirstDataRow && col == kColorCol)
        return CellEditor::Color;
    if (row >= kFirstDataRow && col == kSymbolCol)
        return CellEditor::Symbol;
    if (row == kTypeRow && col >= kFirstDataCol)
        return CellEditor::Type;
    return CellEditor::Text;
}

bool cellEditable(const Document& doc, int col, int row)
{
    if (col <= kHeaderCol || row <= kHeaderRow || col >= doc.sheet.colCount() || row >= doc.sheet.rowCount())
        return false;
    // The two attribute tests are independent: a cell lying in both an attribute row and an
    // attribute column needs both to be shown.
    if (row < kFirstDataRow && !doc.colAttributesShown())
        return false;
    if (col < kFirstDataCol && !doc.rowAttributesShown())
        return false;
    return true;
}

} // namespace shell
