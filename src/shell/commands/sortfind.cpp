/*
 * Orders the data rows by one key column, and finds or replaces texts cell by cell. Sorting reads
 * each key once, sorts row numbers instead of rows, and moves the rows in a single permutation.
 * Finding walks the searched cells as a ring from a position kept in the document, so repeated
 * calls go from match to match. Replacing gathers the edits of each selected column and writes
 * them back as one run. Find and replace share the same text comparison, which folds the case of
 * ASCII letters only.
 */
#include "shell/commands/sortfind.h"

#include "base/format.h"
#include "base/messages.h"
#include "shell/document/commandutil.h"
#include "shell/document/document.h"
#include "shell/document/selection.h"
#include "shell/document/sheetlayout.h"

#include <algorithm>
#include <vector>

namespace shell {

std::optional<int> sortKeyColumn(const Document& doc)
{
    // The row names win over any selected data column, but only while the row attributes are
    // shown.
    if (doc.rowAttributesShown() && doc.selection.columnTakesPart(kNameCol))
        return kNameCol;
    int toprow, botrow, leftcol, rightcol;
    // The bounds are read only after a non-zero result; with 0 there is no key column.
    if (doc.boundselected(toprow, botrow, leftcol, rightcol) == 0)
        return std::nullopt;
    return leftcol;
}

namespace {

// A sort key read once: its class (number, text, empty) and its value or text.
struct SortKey {
    // Starts as empty, so rows that the text walk in sortRows does not visit need no further
    // handling.
    int kind = 2; // 0 number, 1 text, 2 empty
    double value = 0;
    std::string_view text;
};

} // namespace

bool sortRows(Document& doc, bool descending)
{
    const auto key = sortKeyColumn(doc);
    if (!key) {
        base::showError(kNoSortColumns);
        return false;
    }
    Sheet& sheet = doc.sheet;
    const int first = kFirstDataRow;
    const int n = std::max(sheet.rowCount() - first, 0);
    std::vector<SortKey> keys(static_cast<std::size_t>(n));
    std::string buf;
    sheet.forEachText(*key, first, sheet.rowCount() - 1, [&](int row, std::string_view t) {
        SortKey& k = keys[static_cast<std::size_t>(row - first)];
        // The number is parsed from a scratch copy because changecommas edits its argument, while
        // texts are compared as they stand in the sheet.
        buf.assign(t);
        changecommas(buf);
        if (const auto v = base::tryParseReal(buf)) {
            k.kind = 0;
            k.value = *v;
        } else {
            k.kind = 1;
        }
        k.text = t;
    });
    // Numbers, texts, empties ascending; texts, numbers, empties descending.
    auto rank = [descending](int kind) { return kind == 2 ? 2 : (descending ? 1 - kind : kind); };
    std::vector<int> order(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        order[static_cast<std::size_t>(i)] = i;
    // Descending swaps the operands instead of negating the result, so equal keys still compare as
    // not less and keep their present order in both directions.
    std::stable_sort(order.begin(), order.end(), [&](int i, int j) {
        const SortKey& a = keys[static_cast<std::size_t>(i)];
        const SortKey& b = keys[static_cast<std::size_t>(j)];
        const int ra = rank(a.kind), rb = rank(b.kind);
        if (ra != rb)
            return ra < rb;
        if (a.kind == 0)
            return descending ? b.value < a.value : a.value < b.value;
        if (a.kind == 1)
            return descending ? b.text < a.text : a.text < b.text;
        return false;
    });
    // Turns indexes into sheet rows. With first = 3 and keys 3, 1, 2 the order becomes 4, 5, 3:
    // the old row that belongs in each place.
    for (int& i : order)
        i += first;
    // The keys hold views of the sheet's texts, so they are dropped before the rows move.
    keys.clear();
    {
        SheetUpdate update(sheet);
        sheet.permuteRows(first, order);
    }
    doc.dirtyflag = true;
    doc.undosave(false);
    return true;
}

namespace {

// Maps one byte to one byte and leaves anything outside a to z alone, so lengths never change and
// equalText can compare sizes first.
char upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool equalText(std::string_view a, std::string_view b, bool caseSensitive)
{
    if (a.size() != b.size())
        return false;
    if (caseSensitive)
        return a == b;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i]))
            return false;
    return true;
}

// Position of the first occurrence of what in text from pos on, or npos.
std::size_t findText(std::string_view text, std::string_view what, std::size_t pos, bool caseSensitive)
{
    if (caseSensitive)
        return text.find(what, pos);
    // Guards the iterator arithmetic below, which must not start beyond the end of the text.
    if (pos > text.size())
        return std::string_view::npos;
    const auto it = std::search(text.begin() + static_cast<std::ptrdiff_t>(pos), text.end(), what.begin(), what.end(),
                                [](char x, char y) { return upper(x) == upper(y); });
    return it == text.end() ? std::string_view::npos : static_cast<std::size_t>(it - text.begin());
}

bool isEmptyToken(std::string_view text)
{
    return equalText(text, "EMPTY", false);
}

} // namespace

bool cellMatches(std::string_view cell, const FindOptions& options)
{
    if (options.text.empty())
        return false;
    // An empty cell can match only through the EMPTY token, whatever the case and whole-word
    // options say. A cell that holds the word itself is compared like any other text.
    if (cell.empty())
        return isEmptyToken(options.text);
    if (options.wholeWord)
        return equalText(cell, options.text, options.caseSensitive);
    return findText(cell, options.text, 0, options.caseSensitive) != std::string_view::npos;
}

std::optional<std::pair<int, int>> findCell(Document& doc, const FindOptions& options, bool backward)
{
    const Sheet& sheet = doc.sheet;
    const int fc = doc.firstsearchcol();
    const int fr = doc.firstsearchrow();
    const int lc = sheet.colCount() - 1;
    const int lr = sheet.rowCount() - 1;
    // With no cell to search, the message is shown only if there was a text to look for; an empty
    // find text ends silently.
    if (fc > lc || fr > lr || options.text.empty()) {
        if (!options.text.empty())
            base::showError(kNotFound);
        return std::nullopt;
    }
    int c = doc.findstartcol();
    int r = doc.findstartrow();
    // The start must lie inside the searched area, because the loop below ends only on coming back
    // to it.
    if (c < fc || c > lc || r < fr || r > lr) {
        c = fc;
        r = fr;
        doc.setFindStart(c, r);
    }
    // Moves one cell along the ring and wraps at both ends: forward from the last row of the last
    // column leads to the first searched cell, and backward the other way round.
    auto step = [&](int& col, int& row) {
        if (backward) {
            if (--row < fr) {
                row = lr;
                if (--col < fc)
                    col = lc;
            }
        } else if (++row > lr) {
            row = fr;
            if (++col > lc)
                col = fc;
        }
    };
    const int startCol = c, startRow = r;
    for (;;) {
        // The current cell is tested before stepping, so the start cell is included and a full
        // round tests each cell once.
        if (cellMatches(sheet.text(c, r), options)) {
            doc.selection.setMode(smCellRange);
            doc.selection.selectCells(c, r, c, r);
            doc.selection.setFocus(c, r);
            // The next search starts one step further in the current direction, otherwise it would
            // find this same cell again.
            int nc = c, nr = r;
            step(nc, nr);
            doc.setFindStart(nc, nr);
            return std::make_pair(c, r);
        }
        step(c, r);
        if (c == startCol && r == startRow) {
            base::showError(kNotFound);
            return std::nullopt;
        }
    }
}

namespace {

// The cell text with every occurrence of what replaced by with.
std::string replaceAll(std::string_view text, std::string_view what, std::string_view with, bool caseSensitive)
{
    // Expects a non-empty what, which replaceInSelection checks; with an empty one pos would not
    // advance. The scan goes on in the source after each match, so replacement text is not
    // searched again: "aaa" with "aa" replaced by "a" gives "aa".
    std::string out;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t at = findText(text, what, pos, caseSensitive);
        if (at == std::string_view::npos)
            break;
        out.append(text.substr(pos, at - pos));
        out.append(with);
        pos = at + what.size();
    }
    out.append(text.substr(pos));
    return out;
}

} // namespace

bool replaceInSelection(Document& doc, const FindOptions& options, std::string_view replacement)
{
    Sheet& sheet = doc.sheet;
    const SelectionState& s = doc.selection;
    const int top = std::max(s.top(), 1);
    const int bottom = std::min(s.bottom(), sheet.rowCount() - 1);
    bool changed = false;
    if (!options.text.empty() && top <= bottom) {
        const bool empties = isEmptyToken(options.text);
        SheetUpdate update(sheet);
        // Edits are collected first and written after the walk, so the column does not change
        // while its texts are being visited.
        std::vector<std::pair<int, std::string>> edits;
        std::vector<std::string> texts;
        for (int c : s.columnsTakingPart(1, sheet.colCount() - 1)) {
            edits.clear();
            int next = top; // empty cells from here up to the next text
            // Fills the gaps between visited texts. With rows 1 to 5 selected and texts in 2 and
            // 4, the calls add rows 1, 3 and 5. An empty replacement would change nothing, so it
            // adds no edits.
            auto emptyUpTo = [&](int end) {
                if (empties && !replacement.empty())
                    for (; next < end; ++next)
                        edits.emplace_back(next, std::string(replacement));
            };
            sheet.forEachText(c, top, bottom, [&](int row, std::string_view t) {
                emptyUpTo(row);
                next = row + 1;
                if (options.wholeWord) {
                    // A replacement equal to the present text is no edit, so a run that would
                    // alter nothing ends with kNotFound and no snapshot.
                    if (equalText(t, options.text, options.caseSensitive) && t != replacement)
                        edits.emplace_back(row, std::string(replacement));
                } else if (findText(t, options.text, 0, options.caseSensitive) != std::string_view::npos) {
                    std::string out = replaceAll(t, options.text, replacement, options.caseSensitive);
                    if (out != t)
                        edits.emplace_back(row, std::move(out));
                }
            });
            // Takes in the empty cells after the last text, or the whole range if the column has
            // none.
            emptyUpTo(bottom + 1);
            if (edits.empty())
                continue;
            changed = true;
            // Edits were added in ascending row order, so the first and last give the span to
            // write.
            const int r0 = edits.front().first;
            const int r1 = edits.back().first;
            // One unbroken run is written, so rows between edits are filled with their present
            // text: edits in rows 2 and 5 make 4 entries, with rows 3 and 4 unchanged.
            texts.assign(static_cast<std::size_t>(r1 - r0 + 1), std::string());
            for (int r = r0; r <= r1; ++r)
                texts[static_cast<std::size_t>(r - r0)] = sheet.text(c, r);
            for (auto& [r, t] : edits)
                texts[static_cast<std::size_t>(r - r0)] = std::move(t);
            writeColumn(sheet, c, r0, texts);
        }
    }
    if (!changed) {
        base::showError(kNotFound);
        return false;
    }
    doc.dirtyflag = true;
    doc.undosave(true);
    return true;
}

} // namespace shell
