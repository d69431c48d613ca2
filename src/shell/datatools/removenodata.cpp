/*
 * Deletes the columns and then the rows of a sheet that tell nothing under the ticked criteria.
 * The texts of a line go one by one into a LineStats, whose remove() gives the verdict, and the
 * resulting flags go to removeRuns, which deletes neighbouring lines together. Rows are measured
 * after the columns are gone, so a deleted column can change what a row looks like. The two passes
 * share nothing but the sheet itself.
 */
#include "shell/datatools/removenodata.h"

#include "base/format.h"
#include "shell/document/document.h"
#include "shell/document/sheetlayout.h"

#include <vector>

namespace removenodata {

namespace {

// The nucleotide letters as numbers, in a column only.
double nucleotide(std::string_view t)
{
    if (t.size() != 1)
        return -1.0;
    switch (t[0]) {
    case 'C':
    case 'c':
        return 1.0;
    case 'A':
    case 'a':
        return 2.0;
    case 'G':
    case 'g':
        return 3.0;
    case 'T':
    case 't':
        return 4.0;
    default:
        return -1.0;
    }
}

bool judged(const shell::Sheet& sheet, int col)
{
    const std::string_view type = sheet.text(col, shell::kTypeRow);
    return type != shell::kTypeGroup && type != shell::kTypeString;
}

// Calls remove(at, count) for each run of flagged indices, last run first,
// so that earlier indices stay valid.
template <typename Remove>
int removeRuns(const std::vector<bool>& flagged, int offset, Remove remove)
{
    // With offset 3 and flags 0,1,1,0,1 the calls are remove(7, 1) and then remove(4, 2), and the
    // result is 3.
    int removed = 0;
    int k = static_cast<int>(flagged.size()) - 1;
    while (k >= 0) {
        if (!flagged[static_cast<std::size_t>(k)]) {
            --k;
            continue;
        }
        int start = k;
        while (start > 0 && flagged[static_cast<std::size_t>(start - 1)])
            --start;
        remove(offset + start, k - start + 1);
        removed += k - start + 1;
        k = start - 1;
    }
    return removed;
}

} // namespace

void LineStats::add(std::string_view text, bool inColumn)
{
    filled = true;
    if (text == "?")
        return;
    present = true;
    double v = 0.0;
    if (const auto number = base::tryParseReal(text))
        v = *number;
    else if (inColumn && nucleotide(text) > 0.0)
        v = nucleotide(text);
    else {
        // The count stops at 2 because remove() asks just for none or exactly one, and stopping
        // keeps the small counter from wrapping on long lines.
        if (nonzero < 2)
            ++nonzero; // text counts as non-zero
        // Returning here leaves `constant` alone, so a line of 5, abc, 5 still counts as constant.
        return;
    }
    if (v != 0.0 && nonzero < 2)
        ++nonzero;
    if (!hasNumber) {
        hasNumber = true;
        first = v;
    } else if (v != first) {
        constant = false;
    }
}

bool LineStats::remove(const Criteria& c) const
{
    // An empty line has nonzero 0, present false and constant true, which would meet three
    // criteria; `filled` is what keeps it. A line of "?" cells alone also passes as all-zero.
    return filled && ((c.allzero && nonzero == 0) || (c.allmissing && !present) || (c.singleton && nonzero == 1) ||
                      (c.constant && constant));
}

Removed removeUninformative(shell::Document& doc, const Options& options)
{
    shell::Sheet& sheet = doc.sheet;
    const shell::SheetUpdate update(sheet);
    Removed removed;
    const int firstCol = shell::kFirstDataCol;
    const int firstRow = shell::kFirstDataRow;

    // Columns, each judged on its own.
    if (sheet.colCount() > firstCol) {
        std::vector<bool> flagged(static_cast<std::size_t>(sheet.colCount() - firstCol), false);
        for (int c = firstCol; c < sheet.colCount(); ++c) {
            if (!judged(sheet, c))
                continue;
            LineStats line;
            sheet.forEachText(c, firstRow, sheet.rowCount() - 1,
                              [&line](int, std::string_view t) { line.add(t, true); });
            flagged[static_cast<std::size_t>(c - firstCol)] = line.remove(options.columns);
        }
        removed.columns = removeRuns(flagged, firstCol, [&doc](int at, int count) { doc.deleteColumns(at, count); });
    }

    // Rows, over the columns that remain, gathered column by column.
    int lastRow = firstRow - 1;
    for (int c = firstCol; c < sheet.colCount(); ++c)
        if (judged(sheet, c))
            lastRow = std::max(lastRow, sheet.lastUsedRow(c));
    if (lastRow >= firstRow) {
        // One record per row stays open while the columns are walked, so each row collects its
        // cells across columns. A row whose judged cells are all empty stays unfilled and is kept,
        // even if it has a group label.
        std::vector<LineStats> rows(static_cast<std::size_t>(lastRow - firstRow + 1));
        for (int c = firstCol; c < sheet.colCount(); ++c)
            if (judged(sheet, c))
                sheet.forEachText(c, firstRow, lastRow, [&rows](int r, std::string_view t) {
                    rows[static_cast<std::size_t>(r - firstRow)].add(t, false);
                });
        std::vector<bool> flagged(rows.size(), false);
        for (std::size_t k = 0; k < rows.size(); ++k)
            flagged[k] = rows[k].remove(options.rows);
        removed.rows = removeRuns(flagged, firstRow, [&sheet](int at, int count) { sheet.deleteRows(at, count); });
    }
    return removed;
}

} // namespace removenodata
