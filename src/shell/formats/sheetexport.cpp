/*
 * Turns the names and data of a sheet into the bytes of a text file or a rich-text table, and
 * saves them. Both exports take their bounds from area and walk the sheet row by row. sheetText
 * first measures every column and then writes it padded, sending each cell through exportedCell
 * both times so that the widths fit what is written. sheetRtf repeats one row definition before
 * each row and escapes the cells character by character.
 */
#include "shell/formats/sheetexport.h"

#include "base/messages.h"
#include "base/textcodec.h"
#include "shell/document/document.h"
#include "shell/formats/filereaders.h"
#include "shell/formats/nativefile.h"
#include "shell/document/sheetlayout.h"

#include <algorithm>

namespace shell {

namespace {

// The exported area: column 3 and row 2 (the names) to the used area's end.
void area(const Document& doc, int& lastRow, int& lastCol)
{
    int maxrow = 0, maxcol = 0;
    boundwritten(doc.sheet, maxrow, maxcol);
    // Even an empty sheet yields the corner cell, so the loops of both exports run at least once.
    lastRow = std::max(maxrow, kNameRow);
    lastCol = std::max(maxcol, kNameCol);
}

// Counts code points by skipping UTF-8 continuation bytes (binary 10xxxxxx): "é" takes two bytes
// and counts as one.
std::size_t characters(std::string_view utf8)
{
    std::size_t n = 0;
    for (unsigned char c : utf8)
        n += (c & 0xC0) != 0x80;
    return n;
}

void putUtf16(std::string& out, std::string_view utf8)
{
    std::size_t pos = 0;
    auto unit = [&](unsigned u) {
        // Low byte first, as the byte-order mark FF FE written by sheetText announces.
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    };
    while (pos < utf8.size()) {
        const char32_t c = base::decodeUtf8At(utf8, pos);
        if (c >= 0x10000) {
            // Characters past U+FFFF take two units: U+1F600 less 0x10000 is 0xF600, which gives
            // D83D and DE00.
            unit(0xD800 + ((c - 0x10000) >> 10));
            unit(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            unit(c);
        }
    }
}

} // namespace

namespace {

bool isBreak(char ch)
{
    return ch == '\r' || ch == '\n' || ch == '\t';
}

// A cell as the Text export writes it, so that the import reads it back
// whole with the Whitespace separator: TABs and line breaks as blanks (broken
// set), and in double quotes (an inner quote doubled) when it holds a blank,
// begins with a quote or is empty. An empty corner cell stays empty: the
// names line is then one field short, names over row names.
std::string exportedCell(std::string_view text, bool corner, bool* broken = nullptr)
{
    std::string cell(text);
    const bool breaks = std::any_of(cell.begin(), cell.end(), isBreak);
    if (broken)
        *broken = breaks;
    // Has to come before the test for blanks: a TAB in "a\tb" becomes a blank, and only then is
    // the cell seen to need quotes.
    if (breaks)
        std::replace_if(cell.begin(), cell.end(), isBreak, ' ');
    if (corner && cell.empty())
        return cell;
    // A quote further in needs no quoting: 5" is written as it is, while "x becomes """x".
    if (!cell.empty() && cell.front() != '"' && cell.find(' ') == std::string::npos)
        return cell;
    std::string quoted = "\"";
    for (const char ch : cell) {
        quoted += ch;
        if (ch == '"')
            quoted += '"';
    }
    quoted += '"';
    return quoted;
}

} // namespace

std::string sheetText(const Document& doc, int* changedCells)
{
    int changed = 0;
    const Sheet& s = doc.sheet;
    int lastRow = 0, lastCol = 0;
    area(doc, lastRow, lastCol);
    std::vector<std::size_t> width(static_cast<std::size_t>(lastCol) + 1, 0);
    for (int c = kNameCol; c <= lastCol; ++c) {
        std::size_t& w = width[static_cast<std::size_t>(c)];
        int texts = 0;
        s.forEachText(c, kNameRow, lastRow, [&](int r, std::string_view t) {
            // Counts the cells with text, so that the comparison below can tell whether the column
            // has an empty one.
            texts += !t.empty();
            w = std::max(w, characters(exportedCell(t, c == kNameCol && r == kNameRow)));
        });
        // Empty cells are written as "" (the corner as nothing).
        const int cells = lastRow - kNameRow + 1 - (c == kNameCol && s.text(c, kNameRow).empty() ? 1 : 0);
        // An empty cell takes two characters as a pair of quotes, so a column whose longest text
        // has one character still needs a width of 2.
        if (texts < cells)
            w = std::max<std::size_t>(w, 2);
    }
    std::string text;
    for (int r = kNameRow; r <= lastRow; ++r) {
        for (int c = kNameCol; c <= lastCol; ++c) {
            bool broken = false;
            const std::string cell = exportedCell(s.text(c, r), c == kNameCol && r == kNameRow, &broken);
            // Counts cells, not characters: a cell with three line breaks adds one. The measuring
            // pass does not count, so no cell is counted twice.
            changed += broken;
            text += cell;
            // The width is never below the cell's own length, because it was measured on the same
            // converted text; otherwise this unsigned subtraction would wrap round. In a column 5
            // wide, "ab" is followed by 4 blanks.
            text.append(width[static_cast<std::size_t>(c)] + 1 - characters(cell), ' ');
        }
        text += "\r\n";
    }
    // The mark is added as raw bytes, before and outside the conversion, since out holds UTF-16
    // bytes and not UTF-8 text.
    std::string out = "\xff\xfe";
    putUtf16(out, text);
    if (changedCells)
        *changedCells = changed;
    return out;
}

int writeText(const Document& doc, const std::string& path)
{
    int changed = 0;
    const std::string bytes = sheetText(doc, &changed);
    if (writeFileReplacing(path, bytes) != 0)
        return 1;
    if (changed > 0)
        base::showWarning(breaksSavedText(changed));
    return 0;
}

std::string sheetRtf(const Document& doc)
{
    const Sheet& s = doc.sheet;
    int lastRow = 0, lastCol = 0;
    area(doc, lastRow, lastCol);
    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\uc1\\f0\\fs20\r\n";
    // The definition is the same for every row, so it is built once. Each \cellx gives a cell's
    // right edge from the table's left, which is why x adds up the widths.
    std::string row = "\\trowd\\trgaph70";
    int x = 0;
    for (int c = kNameCol; c <= lastCol; ++c) {
        const double px = c == kNameCol ? kAttributeColumnWidth : doc.columnWidth(c);
        // 1440 twips to the inch over 96 pixels makes 15, so 80 pixels become 1200 twips. At least
        // 1 keeps the edges rising for a column of width 0.
        x += std::max(1, static_cast<int>(px * 15)); // pixels at 96 dots per inch to twips
        row += "\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx" + std::to_string(x);
    }
    row += "\r\n";
    for (int r = kNameRow; r <= lastRow; ++r) {
        out += row;
        for (int c = kNameCol; c <= lastCol; ++c) {
            out += "\\pard\\intbl ";
            const std::string_view t = s.text(c, r);
            std::size_t pos = 0;
            while (pos < t.size()) {
                const char32_t ch = base::decodeUtf8At(t, pos);
                if (ch == '\\' || ch == '{' || ch == '}') {
                    out += '\\';
                    out += static_cast<char>(ch);
                } else if (ch == '\t') {
                    // The blank ends the control word and is not shown; without it the letters
                    // that follow would be read as part of the word.
                    out += "\\tab ";
                } else if (ch == '\n') {
                    // A CR writes nothing in the branch below, so CR LF makes one line break, not
                    // two.
                    out += "\\line ";
                } else if (ch == '\r') {
                } else if (ch < 0x20) {
                    out += ' ';
                } else if (ch < 0x80) {
                    out += static_cast<char>(ch);
                } else {
                    auto escape = [&](unsigned u) {
                        out += "\\u" + std::to_string(static_cast<int>(static_cast<std::int16_t>(u))) + "?";
                    };
                    if (ch >= 0x10000) {
                        escape(0xD800 + ((ch - 0x10000) >> 10));
                        escape(0xDC00 + ((ch - 0x10000) & 0x3FF));
                    } else {
                        escape(ch);
                    }
                }
            }
            // Each row must close as many cells as its definition has \cellx entries; both loops
            // run over the same columns, empty cells included.
            out += "\\cell\r\n";
        }
        out += "\\row\r\n";
    }
    out += "\\pard\r\n}\r\n";
    return out;
}

int writeRTF(const Document& doc, const std::string& path)
{
    return writeFileReplacing(path, sheetRtf(doc));
}

} // namespace shell
