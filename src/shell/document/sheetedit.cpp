/*
 * Carries out the sheet's clipboard, sorting and dragging operations on a Document. Copy and cut
 * work on the selection clipped to the sheet, while paste takes an explicit origin, which
 * pasteOrigin can supply. Paste splits the text into lines and tab-separated fields, grows the
 * sheet, writes the fields and then fills in missing attributes. The functions that change the
 * document return false when they did nothing; after a change they set dirtyflag and then call
 * undosave, once any SheetUpdate scope has closed.
 */
#include "shell/document/sheetedit.h"

#include "base/colors.h"
#include "base/format.h"
#include "base/messages.h"
#include "shell/document/document.h"
#include "shell/document/selection.h"
#include "shell/document/sheetdisplay.h"
#include "shell/document/sheetlayout.h"
#include "shell/document/sheetnames.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <vector>

namespace shell {

namespace {

// The selection's range clipped to the sheet.
struct Range {
    // All four bounds are inclusive, so a single cell has left == right and top == bottom.
    int left, top, right, bottom;
    bool empty() const { return left > right || top > bottom; }
};

Range clippedRange(const Document& doc)
{
    const SelectionState& s = doc.selection;
    return Range{std::max(s.left(), 0), std::max(s.top(), 0), std::min(s.right(), doc.sheet.colCount() - 1),
                 std::min(s.bottom(), doc.sheet.rowCount() - 1)};
}

// Follows the same rule as cellEditable: row 0 is excluded, and the attribute rows count only
// while they are shown. The two must stay in step, or cut and paste would reach cells that cannot
// be edited by hand.
int firstEditableRow(const Document& doc)
{
    return doc.colAttributesShown() ? 1 : kFirstDataRow;
}

int firstEditableCol(const Document& doc)
{
    return doc.rowAttributesShown() ? 1 : kFirstDataCol;
}

struct LineSpan {
    std::size_t begin, end;
};

// The lines of a text: CR LF, LF and CR end a line; a line end after the
// last line adds no empty line.
std::vector<LineSpan> splitLines(std::string_view text)
{
    // For "a\r\nb\n" this yields the spans 0-1 and 3-4. Consecutive line ends do give empty lines,
    // and an empty text gives no lines at all. Spans are offsets that leave out the line end.
    std::vector<LineSpan> lines;
    std::size_t p = 0;
    const std::size_t n = text.size();
    while (p < n) {
        std::size_t e = p;
        while (e < n && text[e] != '\r' && text[e] != '\n')
            ++e;
        lines.push_back({p, e});
        if (e < n && text[e] == '\r' && e + 1 < n && text[e + 1] == '\n')
            ++e;
        p = e + 1;
    }
    return lines;
}

} // namespace

std::string copyText(const Document& doc)
{
    const Range r = clippedRange(doc);
    std::string out;
    if (r.empty())
        return out;
    const SelectionState& s = doc.selection;
    for (int row = r.top; row <= r.bottom; ++row) {
        // Separators go before every row but the first, so the result has no trailing line end.
        if (row > r.top)
            out += "\r\n";
        for (int col = r.left; col <= r.right; ++col) {
            if (col > r.left)
                out += '\t';
            // A cell inside the range but not selected still gets its tab, which keeps the columns
            // aligned; when pasted back it is an empty field.
            if (s.isSelected(col, row))
                out += doc.sheet.text(col, row);
        }
    }
    return out;
}

// Only clears cells, so a caller that wants their texts on the clipboard must take copyText first.
// Headers and hidden attribute cells inside the selection are left alone.
bool cutCells(Document& doc)
{
    const Range r = clippedRange(doc);
    if (r.empty())
        return false;
    Sheet& sheet = doc.sheet;
    const SelectionState& s = doc.selection;
    // Compared again after the update scope has closed: an unchanged revision means there was
    // nothing to clear, and then neither the dirty flag nor an undo step is wanted.
    const std::uint64_t before = sheet.revision();
    const int top = std::max(r.top, firstEditableRow(doc));
    const int left = std::max(r.left, firstEditableCol(doc));
    {
        SheetUpdate update(sheet);
        std::vector<std::string_view> empties;
        for (int col = left; col <= r.right; ++col) {
            if (!s.columnTakesPart(col))
                continue;
            // Separately selected rows can have unselected ones between them, so the range cannot
            // be cleared as one block.
            if (s.mode() == smDisjunctRow) {
                for (int row : s.selectedRows())
                    if (row >= top && row <= r.bottom)
                        sheet.setText(col, row, {});
                continue;
            }
            // When the selection covers only rows above the first editable one, top lies below
            // r.bottom and the length computed next would be zero or negative. Columns with no
            // text from top down are skipped as well.
            if (top > r.bottom || sheet.lastUsedRow(col) < top)
                continue;
            // Default string views are empty texts, so writing them clears the cells. The buffer
            // is reused from column to column.
            empties.resize(static_cast<std::size_t>(r.bottom - top + 1));
            sheet.setColumnTexts(col, top, empties);
        }
    }
    if (sheet.revision() == before)
        return false;
    doc.dirtyflag = true;
    doc.undosave(false);
    return true;
}

std::pair<int, int> pasteOrigin(const Document& doc)
{
    const SelectionState& s = doc.selection;
    int col = s.left(), row = s.top();
    // Without a selection the focus cell is the origin. Either way it is then moved out of the
    // headers and hidden attributes: with both attribute kinds hidden, (0, 0) becomes column 4,
    // row 3.
    if (s.isEmpty()) {
        col = s.focusCol();
        row = s.focusRow();
    }
    return {std::max(col, firstEditableCol(doc)), std::max(row, firstEditableRow(doc))};
}

bool pasteText(Document& doc, std::string_view text, int col, int row)
{
    const std::vector<LineSpan> lines = splitLines(text);
    if (lines.empty() || col < 0 || row < 0)
        return false;
    // Fields per line and the widest line.
    std::vector<int> fields(lines.size());
    int width = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = text.substr(lines[i].begin, lines[i].end - lines[i].begin);
        // One more field than tabs, so even an empty line has one field, and pasting it clears a
        // cell.
        fields[i] = static_cast<int>(std::count(line.begin(), line.end(), '\t')) + 1;
        width = std::max(width, fields[i]);
    }
    Sheet& sheet = doc.sheet;
    const auto n = static_cast<std::int64_t>(lines.size());
    // 64-bit sums keep a huge paste from overflowing before the limit check. Five lines pasted at
    // row 8 of a 10-row sheet need max(10, 13) = 13 rows. The check precedes every write, so a
    // refused paste leaves the sheet as it was.
    const std::int64_t rows = std::max<std::int64_t>(sheet.rowCount(), row + n);
    const std::int64_t cols = std::max<std::int64_t>(sheet.colCount(), std::int64_t{col} + width);
    if (!sizeWithinLimits(rows, cols)) {
        base::showError(kPasteTooLarge);
        return false;
    }
    // Stays set through undosave below and is cleared only after it.
    doc.pasting = true;
    {
        SheetUpdate update(sheet);
        // Never shrinks the sheet, since both sizes are at least the current ones.
        sheet.resize(static_cast<int>(rows), static_cast<int>(cols));

        // The texts, a stretch of rows at a time, aligned to the store's
        // blocks, written down each column. Fields a short line lacks keep
        // the cell's text.
        const int lastRow = row + static_cast<int>(n) - 1;
        std::vector<std::string_view> table;
        for (int r0 = row; r0 <= lastRow;) {
            // Ends the stretch at the last row of r0's block: with blocks of 100 rows, r0 = 250
            // would give 299.
            const int r1 = std::min(lastRow, (r0 / Sheet::kBlockRows + 1) * Sheet::kBlockRows - 1);
            const auto len = static_cast<std::size_t>(r1 - r0 + 1);
            // Laid out column by column: field k of the stretch's row at is at k * len + at, so
            // each column is one contiguous span for setColumnTexts. With len = 3, field 2 of the
            // second row is at 7.
            table.assign(len * static_cast<std::size_t>(width), {});
            for (int r = r0; r <= r1; ++r) {
                const std::size_t i = static_cast<std::size_t>(r - row);
                const std::size_t at = static_cast<std::size_t>(r - r0);
                std::string_view line = text.substr(lines[i].begin, lines[i].end - lines[i].begin);
                int k = 0;
                for (;;) {
                    const std::size_t tab = line.find('\t');
                    table[static_cast<std::size_t>(k) * len + at] = line.substr(0, tab);
                    ++k;
                    // Without a further tab, substr has already taken the rest of the line. A
                    // trailing tab therefore gives one last empty field, matching the count in
                    // fields.
                    if (tab == std::string_view::npos)
                        break;
                    line.remove_prefix(tab + 1);
                }
                for (; k < width; ++k)
                    table[static_cast<std::size_t>(k) * len + at] = sheet.text(col + k, r);
            }
            for (int k = 0; k < width; ++k)
                sheet.setColumnTexts(
                    col + k, r0,
                    std::span<const std::string_view>(table.data() + static_cast<std::size_t>(k) * len, len));
            r0 = r1 + 1;
        }

        // Empty attribute cells of every row that received a cell, and
        // pasted colour cells of data rows that name no colour.
        std::vector<std::string> names(lines.size());
        // attr holds only views, so generated row names need an owner that lives until the column
        // is written. names is sized in advance and never grows, which keeps those views valid.
        std::vector<std::string_view> attr(lines.size());
        // Must run after the texts are written, so that pasted attributes are kept and only cells
        // still empty get defaults.
        for (int a = kColorCol; a <= kNameCol; ++a) {
            bool any = false;
            for (std::size_t i = 0; i < lines.size(); ++i) {
                const int r = row + static_cast<int>(i);
                std::string_view t = sheet.text(a, r);
                if (t.empty()) {
                    any = true;
                    if (a == kColorCol)
                        t = kDefaultColor;
                    else if (a == kSymbolCol)
                        t = kDefaultSymbol;
                    else
                        t = names[i] = dataRowName(r);
                } else if (a == kColorCol && r >= kFirstDataRow && col <= kColorCol && col + fields[i] > kColorCol &&
                           !base::tryParseColor(t)) {
                    // Applies only if this line had a field for the colour column. An unreadable
                    // colour that was already in the sheet is not touched by a paste elsewhere.
                    any = true;
                    t = kDefaultColor;
                }
                attr[i] = t;
            }
            // The whole stretch is written in one call; cells that needed no default get their own
            // text back.
            if (any)
                sheet.setColumnTexts(a, row, attr);
        }
        // Empty type and name cells of every column that received a cell.
        for (int c = col; c < col + width; ++c) {
            // Runs up to the widest line, so a column reached by a single line also gets its type
            // and name.
            if (sheet.text(c, kTypeRow).empty())
                sheet.setText(c, kTypeRow, kTypeDefault);
            if (sheet.text(c, kNameRow).empty())
                sheet.setText(c, kNameRow, gridIndexName(c));
        }
    }
    doc.dirtyflag = true;
    doc.undosave(false);
    doc.pasting = false;
    return true;
}

int customcompare(std::string_view value1, std::string_view value2)
{
    // Copies are converted because the text comparison further down needs the original values.
    // Numbers compare by value, so "9" comes before "10"; if either side is not a number, both
    // compare as plain text.
    std::string a(value1), b(value2);
    changecommas(a);
    changecommas(b);
    const auto x = base::tryParseReal(a);
    const auto y = base::tryParseReal(b);
    if (x && y)
        return *x < *y ? -1 : (*x == *y ? 0 : 1);
    const int c = value1.compare(value2);
    return c < 0 ? -1 : (c == 0 ? 0 : 1);
}

bool moveColumn(Document& doc, int fromColumn, int toColumn)
{
    Sheet& sheet = doc.sheet;
    if (!canDragColumn(fromColumn) || !canDragColumn(toColumn) || fromColumn == toColumn ||
        fromColumn >= sheet.colCount() || toColumn > sheet.colCount())
        return false;
    {
        SheetUpdate update(sheet);
        if (!doc.insertColumns(toColumn, 1))
            return false;
        // toColumn names the gap to insert before, in the old numbering. Moving 8 to 5 pushes the
        // source to 9, while moving 5 to 8 leaves it at 5, and deleting it afterwards puts the
        // moved column at 7.
        const int source = toColumn < fromColumn ? fromColumn + 1 : fromColumn;
        // The texts are copied out first, so no cell is written while forEachText is still walking
        // the sheet.
        std::vector<std::pair<int, std::string>> cells;
        sheet.forEachText(source, 0, sheet.rowCount() - 1,
                          [&](int r, std::string_view t) { cells.emplace_back(r, std::string(t)); });
        for (const auto& [r, t] : cells)
            sheet.setText(toColumn, r, t);
        // Deleted last, because source is counted with the inserted column in place.
        doc.deleteColumns(source, 1);
    }
    doc.dirtyflag = true;
    doc.undosave(true);
    return true;
}

bool moveRow(Document& doc, int fromRow, int toRow)
{
    Sheet& sheet = doc.sheet;
    if (!canDragRow(fromRow) || !canDragRow(toRow) || fromRow == toRow || fromRow >= sheet.rowCount() ||
        toRow >= sheet.rowCount())
        return false;
    // Unlike in moveColumn, toRow is the row's final position, so it must be an existing row. Only
    // the rows between the two positions change places.
    const int first = std::min(fromRow, toRow);
    const int last = std::max(fromRow, toRow);
    // Entry i names the row that ends up at first + i. Moving 4 to 7 gives 5, 6, 7, 4; moving 7 to
    // 4 gives 7, 4, 5, 6.
    std::vector<int> sources(static_cast<std::size_t>(last - first + 1));
    if (fromRow < toRow) {
        std::iota(sources.begin(), sources.end() - 1, fromRow + 1);
        sources.back() = fromRow;
    } else {
        sources.front() = fromRow;
        std::iota(sources.begin() + 1, sources.end(), toRow);
    }
    if (!sheet.permuteRows(first, sources))
        return false;
    doc.dirtyflag = true;
    doc.undosave(false);
    return true;
}

} // namespace shell
