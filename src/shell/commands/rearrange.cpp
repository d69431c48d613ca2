/*
 * Rebuilds the data area in place by first reading what it needs into memory and then writing the
 * new layout back. Regrouping copies the used area, stacking works from the selection's array, and
 * the two-way tables reduce the first two data columns to category numbers. Each command tests the
 * resulting size against the sheet's limits before its first write, so a refusal leaves the sheet
 * as it was. The writes sit in one SheetUpdate scope, and the change flag and undo snapshot follow
 * once that scope has closed.
 */
#include "shell/commands/rearrange.h"

#include "base/arrays.h"
#include "base/format.h"
#include "base/messages.h"
#include "shell/document/commandutil.h"
#include "shell/document/document.h"
#include "shell/commands/editcommands.h"
#include "shell/document/sheetlayout.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace shell {

// Shows no message and checks no range: a size of 0 is returned like any other number and is
// turned down later by regroup.
std::optional<int> readGroupSize(std::string_view text)
{
    if (const auto v = base::tryParseInteger(text))
        return *v;
    return std::nullopt;
}

bool hasData(const Document& doc)
{
    int R = 0, C = 0;
    boundgrid(doc.sheet, R, C);
    return R >= kFirstDataRow && C >= kFirstDataCol;
}

namespace {

// The used area's data cells as texts, one vector per data column (data rows 1..n).
std::vector<std::vector<std::string>> copyUsedArea(const Sheet& sheet, int n, int m)
{
    std::vector<std::vector<std::string>> cols(static_cast<std::size_t>(m));
    for (int l = 1; l <= m; ++l) {
        auto& col = cols[static_cast<std::size_t>(l - 1)];
        // Sized up front, so a cell the walk below does not visit stays an empty string and every
        // column has exactly n entries.
        col.resize(static_cast<std::size_t>(n));
        sheet.forEachText(dataColToSheet(l), kFirstDataRow, dataRowToSheet(n), [&](int row, std::string_view t) {
            col[static_cast<std::size_t>(sheetRowToData(row) - 1)] = t;
        });
    }
    return cols;
}

// Tests the larger of the present and the needed size, since these commands keep the rows and
// columns the sheet already has. When both counts are too high the message names the columns; the
// rows are named only when they alone exceed their maximum.
bool fitsOrSays(const Sheet& sheet, std::int64_t rows, std::int64_t cols)
{
    if (sizeWithinLimits(std::max<std::int64_t>(sheet.rowCount(), rows),
                         std::max<std::int64_t>(sheet.colCount(), cols)))
        return true;
    base::showError(cols > kMaxColCount || rows <= kMaxRowCount ? kTooManyColumns : kTooManyRows);
    return false;
}

// Cuts the used area into groups of k columns (rowGroups: of k rows) and writes
// each group as one data row, its block of cells read row after row.
bool regroup(Document& doc, int k, bool rowGroups)
{
    Sheet& sheet = doc.sheet;
    int R = 0, C = 0;
    boundgrid(sheet, R, C);
    const int n = sheetRowToData(R);
    const int m = sheetColToData(C);
    // Keeping k within 1 to the number of columns (or rows) being grouped also ensures at least
    // one whole group below.
    if (n < 1 || m < 1 || k < 1 || k > (rowGroups ? n : m))
        return false;
    // Integer division drops the incomplete last group: 5 columns with k = 2 give G = 2, and
    // column 5 is not written back.
    const int G = (rowGroups ? n : m) / k;
    // Output column (a - 1) * B + b for a = 1..A, b = 1..B.
    const int A = rowGroups ? k : n;
    const int B = rowGroups ? m : k;
    // Row groups need no new rows, as G is at most n. Column groups may need more rows than the
    // sheet has: G data rows below the 3 header rows.
    const int addRows = rowGroups ? 0 : G + 3;
    // Multiplied in 64 bits, because A * B can exceed an int. The casts to int further down rely
    // on the limit check having passed.
    const std::int64_t width = std::int64_t{A} * B + 4;
    if (!fitsOrSays(sheet, addRows, width))
        return false;
    // The copy must be taken before clearArea, which empties the cells that the groups are read
    // from.
    const auto old = copyUsedArea(sheet, n, m);
    const auto at = [&old](int col, int row) -> const std::string& {
        return old[static_cast<std::size_t>(col - 1)][static_cast<std::size_t>(row - 1)];
    };
    {
        SheetUpdate update(sheet);
        growSheet(sheet, addRows, static_cast<int>(width));
        clearArea(sheet, kFirstDataCol, kFirstDataRow);
        // Reused for each output column without clearing, as the g loop overwrites all G entries.
        std::vector<std::string> texts(static_cast<std::size_t>(G));
        for (int a = 1; a <= A; ++a)
            for (int b = 1; b <= B; ++b) {
                for (int g = 1; g <= G; ++g) {
                    // The number of old columns or rows before group g. With k = 2, group 2 has
                    // first = 2: column groups read old columns 3 and 4 of row a, while row groups
                    // read old rows 3 and 4, one for each a.
                    const int first = (g - 1) * k;
                    texts[static_cast<std::size_t>(g - 1)] = rowGroups ? at(b, first + a) : at(first + b, a);
                }
                writeColumn(sheet, dataColToSheet((a - 1) * B + b), kFirstDataRow, texts);
            }
    }
    doc.dirtyflag = true;
    doc.undosave(false);
    return true;
}

} // namespace

bool groupColumnsToMultivar(Document& doc, int k)
{
    return regroup(doc, k, false);
}

bool groupRowsToMultivar(Document& doc, int k)
{
    return regroup(doc, k, true);
}

bool stackGroups(Document& doc)
{
    numlib::TmyarrayP arr;
    if (!doc.getarray(arr, false))
        return false;
    Sheet& sheet = doc.sheet;
    const int r = arr->numrows;
    const int p = arr->numcolumns;
    // An array without groups is treated as one group, which packs the selection into a single
    // block of p columns.
    const int g = std::max(arr->numgroups1, 1);
    const std::int64_t width = std::int64_t{g} * p + 4;
    // Only the width is tested, since no block can be longer than the r selected rows. The array
    // must be released on this path as well as after the writing.
    if (!fitsOrSays(sheet, 0, width)) {
        Document::freearray(arr);
        return false;
    }
    // Each group's rows in selection order, packed from data row 1.
    std::vector<std::vector<std::string>> out(static_cast<std::size_t>(g) * static_cast<std::size_t>(p));
    for (int i = 1; i <= r; ++i) {
        // Labels are read from index 1, in step with the rows of arr. A row beyond the end of the
        // label list goes to block 1.
        const int b = i < static_cast<int>(arr->group1nums.size()) ? arr->group1nums[static_cast<std::size_t>(i)] : 1;
        if (b < 1 || b > g)
            continue; // no group label
        for (int c = 1; c <= p; ++c) {
            const double x = arr->arr[i][c];
            // Blocks lie one after another: with p = 3, block 2 starts at index 3, which becomes
            // data column 4. Appending packs each block, so blocks may differ in length.
            out[static_cast<std::size_t>((b - 1) * p + c - 1)].push_back(x == MISSING ? std::string("?") : realText(x));
        }
    }
    {
        SheetUpdate update(sheet);
        if (sheet.colCount() < width)
            sheet.setColCount(static_cast<int>(width));
        for (int c = kFirstDataCol; c < sheet.colCount(); ++c)
            sheet.setText(c, kTypeRow, kTypeDefault);
        for (int b = 1; b <= g; ++b)
            for (int c = 1; c <= p; ++c)
                sheet.setText(dataColToSheet((b - 1) * p + c), kNameRow,
                              arr->colnames[static_cast<std::size_t>(c - 1)]);
        // Clearing starts at the first data row, so the types and names just written above it
        // survive. It also leaves blanks below the shorter blocks.
        clearArea(sheet, kFirstDataCol, kFirstDataRow);
        for (std::size_t t = 0; t < out.size(); ++t)
            writeColumn(sheet, dataColToSheet(static_cast<int>(t) + 1), kFirstDataRow, out[t]);
    }
    Document::freearray(arr);
    doc.dirtyflag = true;
    doc.undosave(false);
    return true;
}

namespace {

// Distinct texts in order of first appearance, and each row's category (0-based).
struct Categories {
    std::vector<std::string> names;
    std::vector<int> of; // per data row
};

Categories categorize(const Sheet& sheet, int col, int n)
{
    Categories cat;
    cat.of.resize(static_cast<std::size_t>(n));
    // The keys are views of the sheet's own texts, so the sheet must not change while this map is
    // in use. The names are stored as copies and outlive it.
    std::unordered_map<std::string_view, int> seen;
    for (int i = 0; i < n; ++i) {
        const std::string_view t = sheet.text(col, kFirstDataRow + i);
        // The next free number is offered with each text and ignored if the text is already known.
        // Texts b, a, b give names b, a and categories 0, 1, 0.
        const auto [it, added] = seen.emplace(t, static_cast<int>(cat.names.size()));
        if (added)
            cat.names.emplace_back(t);
        cat.of[static_cast<std::size_t>(i)] = it->second;
    }
    return cat;
}

// Cuts the sheet to the table's size and writes its row and column attributes;
// cells(column category) gives the texts of that table column, one per row category.
template <typename Cells>
bool writeTable(Document& doc, const Categories& rows, const Categories& cols, Cells cells)
{
    Sheet& sheet = doc.sheet;
    const std::int64_t rowCount = static_cast<std::int64_t>(rows.names.size()) + 3;
    const std::int64_t colCount = static_cast<std::int64_t>(cols.names.size()) + 4;
    if (!sizeWithinLimits(rowCount, colCount)) {
        base::showError(colCount > kMaxColCount ? kTooManyColumns : kTooManyRows);
        return false;
    }
    {
        SheetUpdate update(sheet);
        // The old cells may be cut off here, before cells() is first called, so the callbacks must
        // work from copies and not read the sheet.
        sheet.resize(static_cast<int>(rowCount), static_cast<int>(colCount));
        for (std::size_t j = 0; j < cols.names.size(); ++j) {
            const int c = kFirstDataCol + static_cast<int>(j);
            sheet.setText(c, kTypeRow, kTypeDefault);
            sheet.setText(c, kNameRow, cols.names[j]);
            writeColumn(sheet, c, kFirstDataRow, cells(static_cast<int>(j)));
        }
        const std::size_t nr = rows.names.size();
        writeColumn(sheet, kColorCol, kFirstDataRow, std::vector<std::string>(nr, std::string(kDefaultColor)));
        writeColumn(sheet, kSymbolCol, kFirstDataRow, std::vector<std::string>(nr, std::string(kDefaultSymbol)));
        writeColumn(sheet, kNameCol, kFirstDataRow, rows.names);
    }
    doc.dirtyflag = true;
    doc.undosave(false);
    return true;
}

int usedDataRows(const Sheet& sheet)
{
    int R = 0, C = 0;
    boundgrid(sheet, R, C);
    // Clamped because the count is later converted to an unsigned size, where a negative number
    // would become huge.
    return std::max(sheetRowToData(R), 0);
}

// The categories of the first two data columns as table rows and columns, and
// for each table column its observations (0-based data rows) in row order.
struct CrossedCategories {
    int n = 0;
    Categories rows, cols;
    std::vector<std::vector<int>> byCol;
};

CrossedCategories crossCategories(const Sheet& sheet)
{
    CrossedCategories t;
    t.n = usedDataRows(sheet);
    t.rows = categorize(sheet, kFirstDataCol, t.n);
    t.cols = categorize(sheet, kFirstDataCol + 1, t.n);
    t.byCol.resize(t.cols.names.size());
    // Sorting the rows by table column once lets each column visit only its own observations.
    // Ascending i keeps them in row order, which decides which value wins in
    // observationsToContingency.
    for (int i = 0; i < t.n; ++i)
        t.byCol[static_cast<std::size_t>(t.cols.of[static_cast<std::size_t>(i)])].push_back(i);
    return t;
}

} // namespace

void observationsToContingency(Document& doc)
{
    const Sheet& sheet = doc.sheet;
    const CrossedCategories t = crossCategories(sheet);
    // The values are copied now because writeTable resizes the sheet before it asks for the first
    // column.
    std::vector<std::string> values(static_cast<std::size_t>(t.n));
    for (int i = 0; i < t.n; ++i)
        values[static_cast<std::size_t>(i)] = sheet.text(kFirstDataCol + 2, kFirstDataRow + i);
    // A later observation of the same cell overwrites an earlier one.
    writeTable(doc, t.rows, t.cols, [&](int j) {
        std::vector<std::string> texts(t.rows.names.size(), std::string("?"));
        for (int i : t.byCol[static_cast<std::size_t>(j)]) {
            const auto obs = static_cast<std::size_t>(i);
            texts[static_cast<std::size_t>(t.rows.of[obs])] = values[obs];
        }
        return texts;
    });
}

void valuePairsToMatrix(Document& doc)
{
    const CrossedCategories t = crossCategories(doc.sheet);
    writeTable(doc, t.rows, t.cols, [&](int j) {
        // Counts start at 0, so a pair of categories that never occurs together is written as "0",
        // not as "?".
        std::vector<std::int64_t> counts(t.rows.names.size(), 0);
        for (int i : t.byCol[static_cast<std::size_t>(j)])
            ++counts[static_cast<std::size_t>(t.rows.of[static_cast<std::size_t>(i)])];
        std::vector<std::string> texts;
        texts.reserve(counts.size());
        for (std::int64_t c : counts)
            texts.push_back(std::to_string(c));
        return texts;
    });
}

} // namespace shell
