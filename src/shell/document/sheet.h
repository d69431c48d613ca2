#pragma once
// The sheet store: the cell texts of the data sheet, addressed as grid cells
// (column, row), both from 0. Row 0 and column 0 are the headers; the layout of
// the attribute rows and columns is in sheetlayout.h.
//
// Storage is column-major in blocks of kBlockRows rows. A block is one byte
// buffer with a 32-bit end offset per cell, and only as long as its last
// non-empty cell; a block or a column without text is not allocated at all.
// Blocks, columns and the column table are shared by reference count between
// the live sheet and its snapshots and copied on the first write, so a
// snapshot costs one pointer copy and the first write after it copies one
// column's block table and one block.
//
// The store is used from one thread (the user-interface thread); snapshots
// may be kept anywhere but are only read.

#include "base/largepages.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

class Sheet;
class SheetSnapshot;

// Size limits of the document, checked by every growth of the sheet (readers,
// paste, insert commands). Counts stay within 32 bits.
inline constexpr int kMaxDataRows = 10'000'000;
inline constexpr int kMaxDataColumns = 1'000'000;
inline constexpr std::int64_t kMaxCells = 200'000'000; // data rows x data columns
// The same limits as grid counts: the header row and the two column-attribute
// rows, the header column and the three row-attribute columns included.
inline constexpr int kMaxRowCount = kMaxDataRows + 3;
inline constexpr int kMaxColCount = kMaxDataColumns + 4;

// True when a sheet of rowCount x colCount grid cells is within the limits:
// at most kMaxDataRows data rows, kMaxDataColumns data columns and kMaxCells
// data cells.
bool sizeWithinLimits(std::int64_t rowCount, std::int64_t colCount);

namespace detail {

inline constexpr int kBlockShift = 12;

// Up to kBlockRows consecutive cells of one column. ends[i] is the end of cell
// i's bytes (its start is ends[i - 1], or 0); ends holds cells up to the last
// non-empty one, so a block is never longer than its text.
// A bulk load takes a block's buffers from the sheet's arena (see
// Sheet::reserveText); a block copied or grown later takes the heap.
struct TextBlock {
    TextBlock() = default;
    explicit TextBlock(const base::ArenaAllocator<char>& a) : ends(a), bytes(a) {}

    std::vector<std::uint32_t, base::ArenaAllocator<std::uint32_t>> ends;
    std::basic_string<char, std::char_traits<char>, base::ArenaAllocator<char>> bytes;

    std::string_view cell(std::size_t i) const
    {
        if (i >= ends.size())
            return {};
        const std::uint32_t start = i == 0 ? 0 : ends[i - 1];
        return std::string_view(bytes.data() + start, ends[i] - start);
    }
    std::size_t memory() const;
};

// One column: its blocks up to the last one holding text; null blocks are empty.
struct TextColumn {
    std::vector<std::shared_ptr<TextBlock>> blocks;
};

// One entry per grid column; null for a column without text.
using ColumnTable = std::vector<std::shared_ptr<TextColumn>>;

// The text of a cell of a column (null: empty column).
inline std::string_view columnCell(const TextColumn* c, std::size_t row)
{
    if (!c)
        return {};
    const std::size_t b = row >> kBlockShift;
    if (b >= c->blocks.size() || !c->blocks[b])
        return {};
    return c->blocks[b]->cell(row & ((std::size_t{1} << kBlockShift) - 1));
}

// Calls f(row, text) for the non-empty cells of rows first..last of a column.
template <typename F>
void forEachInColumn(const TextColumn& c, std::size_t first, std::size_t last, F&& f)
{
    for (std::size_t b = first >> kBlockShift; b < c.blocks.size(); ++b) {
        const std::size_t base = b << kBlockShift;
        if (base > last)
            break;
        const TextBlock* blk = c.blocks[b].get();
        if (!blk)
            continue;
        const std::size_t i0 = first > base ? first - base : 0;
        const std::size_t i1 = std::min(last - base + 1, blk->ends.size());
        if (i0 >= i1)
            continue; // the block's text ends before `first`
        std::uint32_t start = i0 == 0 ? 0 : blk->ends[i0 - 1];
        for (std::size_t i = i0; i < i1; ++i) {
            const std::uint32_t end = blk->ends[i];
            if (end > start)
                f(static_cast<int>(base + i), std::string_view(blk->bytes.data() + start, end - start));
            start = end;
        }
    }
}

} // namespace detail

// The whole sheet at one moment: counts and shared storage. Cheap to copy;
// never changes once taken.
class SheetSnapshot {
public:
    int rowCount() const { return m_rows; }
    int colCount() const { return m_cols; }
    bool isNull() const { return !m_table; }
    // The text of a cell, empty outside the sheet.
    std::string_view text(int col, int row) const;

private:
    friend class Sheet;
    friend std::size_t historyOnlyBytes(const Sheet& live, std::span<const SheetSnapshot* const> snapshots);
    int m_rows = 0;
    int m_cols = 0;
    std::shared_ptr<const detail::ColumnTable> m_table;
};

// What changed, reported to listeners once per outermost update bracket (or
// once per mutation outside a bracket).
struct SheetChange {
    // Counts, inserted, deleted or moved rows and columns, or a restore:
    // anything may have changed; the cell range below is then not set.
    bool layout = false;
    // The bounding range of cells whose text changed (inclusive).
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;
};

class SheetListener {
public:
    virtual ~SheetListener() = default;
    virtual void sheetChanged(const SheetChange& change) = 0;
};

class Sheet {
public:
    static constexpr int kBlockRows = 1 << detail::kBlockShift;

    // An empty sheet with the given counts (clamped to the limits).
    explicit Sheet(int rowCount = 0, int colCount = 0);
    Sheet(const Sheet&) = delete;
    Sheet& operator=(const Sheet&) = delete;

    int rowCount() const { return m_rows; }
    int colCount() const { return m_cols; }

    // --- Reading: constant time per cell -------------------------------------------------

    // The text of a cell, exactly as written; empty outside the sheet. The view
    // stays valid until the next change of the sheet.
    std::string_view text(int col, int row) const
    {
        if (col < 0 || col >= m_cols || row < 0 || row >= m_rows)
            return {};
        return detail::columnCell((*m_table)[static_cast<std::size_t>(col)].get(), static_cast<std::size_t>(row));
    }
    bool isEmpty(int col, int row) const { return text(col, row).empty(); }

    // Calls f(row, text) for every non-empty cell of column col in rows
    // firstRow..lastRow, top to bottom; empty stretches cost nothing.
    template <typename F>
    void forEachText(int col, int firstRow, int lastRow, F&& f) const;

    // The last row of column col holding text, or -1.
    int lastUsedRow(int col) const;

    // --- Writing: each call is one change (revision + 1) unless it changes nothing ----------

    // Writes a cell; a cell outside the sheet is not written (false).
    bool setText(int col, int row, std::string_view text);
    // Bulk load: writes texts[k] into (col + k, row), the cells that lie in the
    // sheet; the fastest way to fill a sheet row after row.
    void setRowTexts(int col, int row, std::span<const std::string_view> texts);
    void setRowTexts(int col, int row, std::span<const std::string> texts);
    // Bulk load down a column: writes texts[k] into (col, row + k), the cells
    // that lie in the sheet, rebuilding each touched block once; the fast way
    // to overwrite cells that already hold text (setText and setRowTexts move
    // the rest of a block on every write). The texts may view cells of this
    // column.
    void setColumnTexts(int col, int row, std::span<const std::string_view> texts);
    // Bulk load of several columns: texts holds a run of rowCount texts per
    // column, column after column, and run k is written down column col + k
    // from row `row` as setColumnTexts writes it. The columns of a block are
    // rebuilt together, a few rows at a time, so that texts lying side by side
    // in memory (the fields of a record) are read together. The texts may
    // view cells of these columns.
    void setColumnsTexts(int col, int row, std::size_t rowCount, std::span<const std::string_view> texts);
    // Empties every cell; the counts stay.
    void clear();

    // Counts. Growth beyond the limits is refused (false) and changes nothing;
    // shrinking drops the cells outside.
    bool resize(int rowCount, int colCount);
    bool setRowCount(int rowCount) { return resize(rowCount, m_cols); }
    bool setColCount(int colCount) { return resize(m_rows, colCount); }
    // Inserts count empty rows (columns) before row (column) at, 0 <= at <= count.
    bool insertRows(int at, int count);
    bool insertColumns(int at, int count);
    // Deletes the rows (columns) at .. at + count - 1 that exist.
    void deleteRows(int at, int count);
    void deleteColumns(int at, int count);
    // Rows first .. first + n - 1 take the texts that rows sourceRows[0..n-1]
    // held before; sourceRows is a permutation of those rows (else nothing is done).
    bool permuteRows(int first, std::span<const int> sourceRows);

    // --- Snapshots -----------------------------------------------------------------------

    SheetSnapshot snapshot() const;
    // Makes the sheet exactly the snapshot (counts and texts); one change.
    void restore(const SheetSnapshot& snapshot);

    // --- Change tracking -----------------------------------------------------------------

    // Incremented by every change; never decreases.
    std::uint64_t revision() const { return m_revision; }
    // True when every change after revision rev wrote cell (col, row) and
    // nothing else (also true when nothing changed since rev).
    bool changedOnlyCellSince(std::uint64_t rev, int col, int row) const;

    // Batch bracket: listeners hear of the changes made inside once, at the
    // outermost endUpdate. Brackets nest.
    void beginUpdate() { ++m_updateDepth; }
    void endUpdate();
    bool updating() const { return m_updateDepth > 0; }

    void addListener(SheetListener* listener);
    void removeListener(SheetListener* listener);

    // Bytes held by the sheet's storage (shared blocks counted in full).
    std::size_t storageBytes() const;
    // Room for about `bytes` of text and cell ends written by the bulk loads
    // that follow (setColumnsTexts), in one block of memory on large pages
    // where the system has them, instead of a piece of the heap per block.
    void reserveText(std::size_t bytes);
    // Ends the room of reserveText, and gives back the spare room of the text
    // blocks only this sheet holds; the texts stay as they are.
    void shrinkStorage();

private:
    friend std::size_t historyOnlyBytes(const Sheet& live, std::span<const SheetSnapshot* const> snapshots);

    detail::ColumnTable& tableForWrite();
    detail::TextColumn& columnForWrite(int col);
    detail::TextBlock& blockForWrite(detail::TextColumn& column, std::size_t b);
    void writeCell(int col, int row, std::string_view text);
    void trimColumn(int col);
    template <typename Source>
    void rewriteColumn(int col, int fromRow, Source&& source);
    // Every column from row `at` rewritten: its cells from row `from` on moved
    // `by` rows (down when positive), the rows between left empty.
    void moveRows(int at, int from, int by);
    void changedCells(int left, int top, int right, int bottom);
    // A new revision whose rows or columns changed, told to the listeners.
    void changedLayout();
    void notify(const SheetChange& change);

    int m_rows = 0;
    int m_cols = 0;
    std::shared_ptr<detail::ColumnTable> m_table;
    std::shared_ptr<base::PageArena> m_arena; // from reserveText
    std::uint64_t m_revision = 0;
    // The latest run of changes that wrote one cell only: (col, row) written by
    // every change after revision m_runSince up to m_runUpTo.
    int m_runCol = -1;
    int m_runRow = -1;
    std::uint64_t m_runSince = 0;
    std::uint64_t m_runUpTo = 0;
    int m_updateDepth = 0;
    bool m_pending = false;
    SheetChange m_pendingChange;
    std::vector<SheetListener*> m_listeners;
};

// Bytes of cell storage that the snapshots hold and the live sheet does not
// share (each block counted once).
std::size_t historyOnlyBytes(const Sheet& live, std::span<const SheetSnapshot* const> snapshots);

// Brackets a batch of changes: beginUpdate now, endUpdate on every way out.
class SheetUpdate {
public:
    explicit SheetUpdate(Sheet& sheet) : m_sheet(sheet) { m_sheet.beginUpdate(); }
    ~SheetUpdate() { m_sheet.endUpdate(); }
    SheetUpdate(const SheetUpdate&) = delete;
    SheetUpdate& operator=(const SheetUpdate&) = delete;

private:
    Sheet& m_sheet;
};

template <typename F>
void Sheet::forEachText(int col, int firstRow, int lastRow, F&& f) const
{
    if (col < 0 || col >= m_cols)
        return;
    firstRow = std::max(firstRow, 0);
    lastRow = std::min(lastRow, m_rows - 1);
    if (firstRow > lastRow)
        return;
    if (const detail::TextColumn* c = (*m_table)[static_cast<std::size_t>(col)].get())
        detail::forEachInColumn(*c, static_cast<std::size_t>(firstRow), static_cast<std::size_t>(lastRow), f);
}

} // namespace shell
