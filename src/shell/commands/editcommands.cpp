#include "shell/commands/editcommands.h"

#include "base/format.h"
#include "base/messages.h"
#include "shell/document/commandutil.h"
#include "shell/document/document.h"
#include "shell/document/sheetlayout.h"
#include "shell/document/sheetnames.h"
#include "shell/document/strictnumbers.h"

#include <algorithm>
#include <vector>

namespace shell {

std::optional<int> readCount(std::string_view text, std::string& message)
{
    try {
        return parseIntStrict(text);
    } catch (const ConversionError& e) {
        message = e.what();
        return std::nullopt;
    }
}

bool fillSelection(Document& doc, std::string_view value)
{
    Sheet& sheet = doc.sheet;
    const SelectionState& s = doc.selection;
    // A column or row chosen by its header is filled in its data cells only.
    const int top = s.top() <= 0 ? kFirstDataRow : s.top();
    const int bottom = std::min(s.bottom(), sheet.rowCount() - 1);
    const std::vector<int> cols = s.columnsTakingPart(s.left() <= 0 ? kFirstDataCol : 1, sheet.colCount() - 1);
    if (top > bottom || cols.empty())
        return false;
    {
        SheetUpdate update(sheet);
        for (int c : cols)
            fillColumn(sheet, c, top, bottom - top + 1, value);
    }
    doc.dirtyflag = true;
    doc.undosave(false);
    return true;
}

namespace {

// What both inserts share: tooMany, and nothing changed, when the sheet
// cannot hold the n new rows or columns (fits false, or insert() false);
// else insert() makes and fills them in one update of the sheet, and the
// document is marked changed with an undo snapshot.
template <typename Insert>
bool insertLines(Document& doc, int n, bool fits, std::string_view tooMany, Insert insert)
{
    if (!fits) {
        base::showError(tooMany);
        return false;
    }
    if (n > 0) {
        SheetUpdate update(doc.sheet);
        if (!insert()) {
            base::showError(tooMany);
            return false;
        }
    }
    doc.dirtyflag = true;
    doc.undosave(false);
    return true;
}

} // namespace

bool insertRows(Document& doc, int count)
{
    Sheet& sheet = doc.sheet;
    const int n = std::max(count, 0);
    const int p = std::clamp(doc.selection.top(), kFirstDataRow, std::max(sheet.rowCount(), kFirstDataRow));
    const bool fits = sizeWithinLimits(std::int64_t{sheet.rowCount()} + n, sheet.colCount());
    return insertLines(doc, n, fits, kTooManyRows, [&] {
        if (!sheet.insertRows(p, n))
            return false;
        const std::string color(p == kFirstDataRow ? kDefaultColor : sheet.text(kColorCol, p - 1));
        const std::string symbol(p == kFirstDataRow ? kDefaultSymbol : sheet.text(kSymbolCol, p - 1));
        fillColumn(sheet, kColorCol, p, n, color);
        fillColumn(sheet, kSymbolCol, p, n, symbol);
        // The names a stretch at a time: a large count needs no list of all of them.
        constexpr int kStretch = 1 << 16;
        std::vector<std::string> names;
        for (int done = 0; done < n; done += kStretch) {
            names.clear();
            for (int q = p + done; q < p + std::min(n, done + kStretch); ++q)
                names.push_back(insertedRowName(q));
            writeColumn(sheet, kNameCol, p + done, names);
        }
        return true;
    });
}

bool insertColumns(Document& doc, int count)
{
    Sheet& sheet = doc.sheet;
    const int n = std::max(count, 0);
    const int p = std::clamp(doc.selection.left(), kFirstDataCol, std::max(sheet.colCount(), kFirstDataCol));
    const bool fits = sizeWithinLimits(sheet.rowCount(), std::int64_t{sheet.colCount()} + n);
    return insertLines(doc, n, fits, kTooManyColumns, [&] {
        if (!doc.insertColumns(p, n))
            return false;
        for (int q = p; q < p + n; ++q) {
            sheet.setText(q, kTypeRow, kTypeDefault);
            sheet.setText(q, kNameRow, insertedColumnName(q));
        }
        return true;
    });
}

namespace {

// Deletes the given indices (ascending) as runs of consecutive ones, from the last run up.
template <typename Delete>
void deleteRuns(const std::vector<int>& sorted, Delete del)
{
    std::size_t end = sorted.size();
    while (end > 0) {
        std::size_t begin = end - 1;
        while (begin > 0 && sorted[begin - 1] == sorted[begin] - 1)
            --begin;
        del(sorted[begin], static_cast<int>(end - begin));
        end = begin;
    }
}

} // namespace

void removeSelected(Document& doc)
{
    Sheet& sheet = doc.sheet;
    const SelectionState& s = doc.selection;
    {
        SheetUpdate update(sheet);
        if (s.mode() == smDisjunctRow) {
            std::vector<int> rows;
            for (int r : s.selectedRows())
                if (r >= kFirstDataRow && r < sheet.rowCount())
                    rows.push_back(r);
            deleteRuns(rows, [&](int at, int n) { sheet.deleteRows(at, n); });
        } else if (s.mode() == smDisjunctColumn) {
            std::vector<int> cols;
            for (int c : s.selectedColumns())
                if (c >= kFirstDataCol && c < sheet.colCount())
                    cols.push_back(c);
            deleteRuns(cols, [&](int at, int n) { doc.deleteColumns(at, n); });
        }
    }
    doc.dirtyflag = true;
    doc.undosave(false);
}

bool transposeSheet(Document& doc)
{
    Sheet& sheet = doc.sheet;
    int R = 0, C = 0;
    boundgrid(sheet, R, C);
    if (R < kFirstDataRow || C < kFirstDataCol)
        return false;
    const int rows = C + 1;
    const int cols = R + 3;
    if (!sizeWithinLimits(rows, cols)) {
        base::showError(cols > kMaxColCount ? kTooManyColumns : kTooManyRows);
        return false;
    }
    // The block of rows 2..R and columns 3..C, column by column; it becomes
    // rows 2..C-1 of columns 3..R+1.
    std::vector<std::vector<std::string>> block(static_cast<std::size_t>(R - 1));
    for (int k = kNameRow; k <= R; ++k) {
        auto& out = block[static_cast<std::size_t>(k - kNameRow)];
        out.reserve(static_cast<std::size_t>(C - 2));
        for (int a = kNameCol; a <= C; ++a)
            out.emplace_back(sheet.text(a, k));
    }
    {
        SheetUpdate update(sheet);
        sheet.resize(rows, cols);
        const int lastRow = rows - 1;
        const int lastCol = cols - 1;
        // Old row k goes to column k + 1, old column a to row a - 1.
        for (int k = kNameRow; k <= R; ++k)
            writeColumn(sheet, k + 1, kNameRow, block[static_cast<std::size_t>(k - kNameRow)]);
        block.clear();
        for (int c = kFirstDataCol; c <= lastCol; ++c) {
            sheet.setText(c, kTypeRow, kTypeDefault);
            sheet.setText(c, lastRow, {});
        }
        const int n = std::max(lastRow - kFirstDataRow + 1, 0);
        fillColumn(sheet, kColorCol, kFirstDataRow, n, kDefaultColor);
        fillColumn(sheet, kSymbolCol, kFirstDataRow, n, kDefaultSymbol);
        fillColumn(sheet, lastCol, kFirstDataRow, n, {});
        sheet.setText(kNameCol, lastRow, std::to_string(rows - 3));
    }
    doc.dirtyflag = true;
    doc.undosave(false);
    return true;
}

} // namespace shell
