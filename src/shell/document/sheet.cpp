/*
 * Stores cell texts in shared blocks that are copied on write. Single-cell writes pass through
 * tableForWrite, columnForWrite and blockForWrite in that order, each copying its level if a
 * snapshot still holds it; bulk column loads and row moves build new blocks and put them in place
 * of the old ones. Storage is trimmed after writes so that a column's last block and a block's
 * last cell hold text, which lastUsedRow and clear rely on. A change then reaches the listeners
 * through changedCells or changedLayout, at once or at the outermost endUpdate.
 */
#include "shell/document/sheet.h"

#include <cstring>
#include <limits>
#include <unordered_set>

namespace shell {

using detail::ColumnTable;
using detail::TextBlock;
using detail::TextColumn;

bool sizeWithinLimits(std::int64_t rowCount, std::int64_t colCount)
{
    if (rowCount < 0 || colCount < 0 || rowCount > kMaxRowCount || colCount > kMaxColCount)
        return false;
    // Headers do not count towards the cell limit: 3 rows and 4 columns come off, and a sheet
    // smaller than its headers counts as 0. A grid of 2,003 x 100,004 has 2,000 x 100,000 =
    // 200,000,000 data cells, which just fits.
    const std::int64_t dataRows = std::max<std::int64_t>(rowCount - (kMaxRowCount - kMaxDataRows), 0);
    const std::int64_t dataCols = std::max<std::int64_t>(colCount - (kMaxColCount - kMaxDataColumns), 0);
    return dataRows * dataCols <= kMaxCells;
}

namespace {

constexpr std::size_t kRowMask = (std::size_t{1} << detail::kBlockShift) - 1;

// Drops trailing empty cells so that a block ends at its last text.
void trimBlock(TextBlock& b)
{
    // A cell is empty when its end equals the end before it. Ends 3, 5, 5, 5 shrink to 3, 5; an
    // empty cell between texts stays, since the next cell takes its start from it.
    while (!b.ends.empty()) {
        const std::size_t n = b.ends.size();
        const std::uint32_t start = n == 1 ? 0 : b.ends[n - 2];
        if (b.ends[n - 1] != start)
            break;
        b.ends.pop_back();
    }
    if (b.ends.empty())
        b.bytes.clear();
}

// Appends a non-empty text at cell i of a block whose cells from i on are empty.
bool appendCell(TextBlock& b, std::size_t i, std::string_view s)
{
    // Ends are 32-bit offsets, so the size is tested before either buffer changes and a refused
    // text leaves the block as it was.
    if (b.bytes.size() + s.size() > std::numeric_limits<std::uint32_t>::max())
        return false;
    const auto end = static_cast<std::uint32_t>(b.bytes.size());
    // Skipped cells get the current byte count as their end and so have no length. With ends 3, 5,
    // a text of 4 bytes at cell 4 gives 3, 5, 5, 5, 9.
    if (b.ends.size() < i)
        b.ends.resize(i, end);
    b.bytes.append(s);
    b.ends.push_back(static_cast<std::uint32_t>(b.bytes.size()));
    return true;
}

// Replaces the text of cell i (i < ends.size()).
bool replaceCell(TextBlock& b, std::size_t i, std::string_view s)
{
    const std::uint32_t start = i == 0 ? 0 : b.ends[i - 1];
    const std::uint32_t end = b.ends[i];
    const std::size_t oldLen = end - start;
    if (s.size() > oldLen && b.bytes.size() + (s.size() - oldLen) > std::numeric_limits<std::uint32_t>::max())
        return false;
    b.bytes.replace(start, oldLen, s);
    if (s.size() != oldLen) {
        const auto delta = static_cast<std::uint32_t>(s.size() - oldLen); // modular: works both ways
        // The end of cell i moves as well, so the loop starts at i. Ends 3, 8, 10 become 3, 6, 8
        // when cell 1 goes from 5 bytes to 3.
        for (std::size_t j = i; j < b.ends.size(); ++j)
            b.ends[j] += delta;
    }
    // Only emptying the last cell can leave empty cells at the end of the block, including ones
    // that were emptied earlier and lay before it.
    if (i + 1 == b.ends.size() && s.empty())
        trimBlock(b);
    return true;
}

void trimColumnBlocks(TextColumn& c)
{
    // Null blocks go too: a gap in the middle of the column becomes its end once the blocks after
    // it are dropped.
    while (!c.blocks.empty() && (!c.blocks.back() || c.blocks.back()->ends.empty()))
        c.blocks.pop_back();
}

// Appends cells in increasing row order to a column being built; blocks the
// builder creates are its own, so they are written in place.
// Rows start at or after the column's last block.
class ColumnBuilder {
public:
    explicit ColumnBuilder(TextColumn& c) : m_c(c) {}
    void operator()(int row, std::string_view s)
    {
        const auto r = static_cast<std::size_t>(row);
        const std::size_t b = r >> detail::kBlockShift;
        if (m_c.blocks.size() <= b)
            m_c.blocks.resize(b + 1);
        auto& p = m_c.blocks[b];
        if (!p)
            p = std::make_shared<TextBlock>();
        // Rows arrive in increasing order, so the cell index is never below ends.size(), as
        // appendCell requires.
        appendCell(*p, r & kRowMask, s);
    }

private:
    TextColumn& m_c;
};

} // namespace

std::size_t detail::TextBlock::memory() const
{
    // The object with its shared-pointer control block, and both buffers.
    return sizeof(TextBlock) + 16 + ends.capacity() * sizeof(std::uint32_t) + bytes.capacity();
}

std::string_view SheetSnapshot::text(int col, int row) const
{
    // A default-made snapshot has no table. The bounds are the snapshot's own counts, which may
    // differ from the live sheet's by now.
    if (!m_table || col < 0 || col >= m_cols || row < 0 || row >= m_rows)
        return {};
    return detail::columnCell((*m_table)[static_cast<std::size_t>(col)].get(), static_cast<std::size_t>(row));
}

Sheet::Sheet(int rowCount, int colCount)
{
    if (sizeWithinLimits(rowCount, colCount)) {
        m_rows = rowCount;
        m_cols = colCount;
    }
    // Made even for a sheet without columns, because the other methods use m_table without a null
    // test.
    m_table = std::make_shared<ColumnTable>(static_cast<std::size_t>(m_cols));
}

int Sheet::lastUsedRow(int col) const
{
    if (col < 0 || col >= m_cols)
        return -1;
    const TextColumn* c = (*m_table)[static_cast<std::size_t>(col)].get();
    if (!c || c->blocks.empty())
        return -1;
    const std::size_t b = c->blocks.size() - 1;
    // Needs no search, since the last block is never null or empty after trimming. If block 1 is
    // the last and has 5 cells, the result is 4096 + 5 - 1 = 4100.
    return static_cast<int>((b << detail::kBlockShift) + c->blocks[b]->ends.size() - 1);
}

ColumnTable& Sheet::tableForWrite()
{
    // The copy duplicates only the column pointers. That raises the use count of each column,
    // which is how columnForWrite then learns that the column is shared.
    if (m_table.use_count() > 1)
        m_table = std::make_shared<ColumnTable>(*m_table);
    return *m_table;
}

TextColumn& Sheet::columnForWrite(int col)
{
    // The table has to be unshared first: while a snapshot shares the whole table, a column in it
    // can still have a use count of 1 and would be changed under the snapshot. Copying the column
    // does the same for its blocks.
    auto& p = tableForWrite()[static_cast<std::size_t>(col)];
    if (!p)
        p = std::make_shared<TextColumn>();
    else if (p.use_count() > 1)
        p = std::make_shared<TextColumn>(*p);
    return *p;
}

TextBlock& Sheet::blockForWrite(TextColumn& column, std::size_t b)
{
    // Blocks added on the way to b stay null, which reads as empty.
    if (column.blocks.size() <= b)
        column.blocks.resize(b + 1);
    auto& p = column.blocks[b];
    if (!p)
        p = std::make_shared<TextBlock>();
    else if (p.use_count() > 1)
        p = std::make_shared<TextBlock>(*p);
    return *p;
}

// Writes a text that differs from the cell's; the cell lies in the sheet.
void Sheet::writeCell(int col, int row, std::string_view s)
{
    TextColumn& c = columnForWrite(col);
    const auto r = static_cast<std::size_t>(row);
    const std::size_t b = r >> detail::kBlockShift;
    const std::size_t i = r & kRowMask;
    TextBlock& blk = blockForWrite(c, b);
    // An index past the stored ends means the cell is empty. The new text differs from it and so
    // is not empty, as appendCell expects.
    if (i >= blk.ends.size())
        appendCell(blk, i, s);
    else
        replaceCell(blk, i, s);
    // The block lost its last text. It is released, and trimColumn may then drop the column as
    // well, so neither blk nor c may be used afterwards.
    if (blk.ends.empty()) {
        c.blocks[b].reset();
        trimColumn(col);
    }
}

void Sheet::trimColumn(int col)
{
    // Writes the table without unsharing it, so callers must have gone through columnForWrite
    // first.
    auto& p = (*m_table)[static_cast<std::size_t>(col)];
    if (!p)
        return;
    trimColumnBlocks(*p);
    if (p->blocks.empty())
        p.reset();
}

bool Sheet::setText(int col, int row, std::string_view s)
{
    if (col < 0 || col >= m_cols || row < 0 || row >= m_rows)
        return false;
    // Writing the same text copies no shared storage, and leaves the revision and the listeners
    // alone.
    if (text(col, row) == s)
        return true;
    writeCell(col, row, s);
    // The run goes on only if it covers the latest revision and the same cell. From revision 5,
    // two writes to one cell give m_runSince 5 and m_runUpTo 7; a write to another cell then
    // starts a run at 7.
    if (!(m_runCol == col && m_runRow == row && m_runUpTo == m_revision)) {
        m_runCol = col;
        m_runRow = row;
        m_runSince = m_revision;
    }
    ++m_revision;
    m_runUpTo = m_revision;
    changedCells(col, row, col, row);
    return true;
}

void Sheet::setRowTexts(int col, int row, std::span<const std::string_view> texts)
{
    if (row < 0 || row >= m_rows || col >= m_cols)
        return;
    bool changed = false;
    int left = m_cols, right = -1;
    for (std::size_t k = 0; k < texts.size(); ++k) {
        // Computed in 64 bits so that a large col cannot overflow. A negative col skips the first
        // texts: with col -2, texts[2] goes to column 0.
        const std::int64_t c = std::int64_t{col} + static_cast<std::int64_t>(k);
        if (c < 0)
            continue;
        if (c >= m_cols)
            break;
        const int ci = static_cast<int>(c);
        if (text(ci, row) == texts[k])
            continue;
        writeCell(ci, row, texts[k]);
        changed = true;
        left = std::min(left, ci);
        right = ci;
    }
    if (changed) {
        // The run fields are left alone on purpose of changedOnlyCellSince: m_runUpTo now lags
        // behind m_revision, which ends the run.
        ++m_revision;
        changedCells(left, row, right, row);
    }
}

void Sheet::setRowTexts(int col, int row, std::span<const std::string> texts)
{
    std::vector<std::string_view> views(texts.begin(), texts.end());
    setRowTexts(col, row, std::span<const std::string_view>(views));
}

void Sheet::setColumnTexts(int col, int row, std::span<const std::string_view> texts)
{
    setColumnsTexts(col, row, texts.size(), texts);
}

namespace {

// Copies n bytes, sizeof(W) <= n <= 2 sizeof(W), as two words that overlap
// when n is less than two words.
template <typename W>
inline void copyTwoWords(char* to, const char* from, std::size_t n)
{
    // Both words are read before either is written. For n = 11 and 8-byte words they cover bytes
    // 0..7 and 3..10, and bytes 3..7 are written twice with the same values.
    W head = 0, tail = 0;
    std::memcpy(&head, from, sizeof(W));
    std::memcpy(&tail, from + n - sizeof(W), sizeof(W));
    std::memcpy(to, &head, sizeof(W));
    std::memcpy(to + n - sizeof(W), &tail, sizeof(W));
}

// Copies a text of a cell; the short ones, most cells, without a library call.
inline void copyText(char* to, const char* from, std::size_t n)
{
    // Lengths 8 to 16 take two 8-byte words and 4 to 7 two 4-byte words, which meets the bounds of
    // copyTwoWords. Shorter texts go byte by byte, and an empty one never touches its pointer.
    if (n > 16)
        std::memcpy(to, from, n);
    else if (n >= 8)
        copyTwoWords<std::uint64_t>(to, from, n);
    else if (n >= 4)
        copyTwoWords<std::uint32_t>(to, from, n);
    else
        for (std::size_t k = 0; k < n; ++k)
            to[k] = from[k];
}

// Rows of a block written for all the columns before the next rows: the
// records they come from stay in cache meanwhile.
constexpr std::size_t kTileRows = 64;

} // namespace

void Sheet::setColumnsTexts(int col, int row, std::size_t rowCount, std::span<const std::string_view> texts)
{
    if (col < 0 || col >= m_cols || row < 0 || row >= m_rows || rowCount == 0)
        return;
    // An incomplete last run is ignored: 7 texts with rowCount 3 fill 2 columns. Rows below the
    // sheet are cut by n, but the runs still lie rowCount texts apart.
    const std::size_t columns = std::min(texts.size() / rowCount, static_cast<std::size_t>(m_cols - col));
    const auto first = static_cast<std::size_t>(row);
    const std::size_t n = std::min(rowCount, static_cast<std::size_t>(m_rows - row));
    const std::size_t last = first + n - 1;
    // A column whose texts differ from its cells somewhere; its old storage
    // stays alive until every block is rebuilt, since texts may view it.
    struct Target {
        int col;
        const std::string_view* run;
        std::shared_ptr<TextColumn> old;
        TextColumn* column = nullptr;
        // The block being rebuilt.
        const TextBlock* oldBlock = nullptr;
        std::shared_ptr<TextBlock> fresh{};
        // Cells up to the last non-empty one; 0 means that the block becomes null.
        std::size_t cells = 0;
        // Bytes written to fresh so far, which is also the end of the latest cell.
        std::uint32_t at = 0;
    };
    std::vector<Target> targets;
    for (std::size_t k = 0; k < columns; ++k) {
        const int c = col + static_cast<int>(k);
        const std::string_view* run = texts.data() + k * rowCount;
        std::size_t i = 0;
        // Looks for the first difference, so a column that already holds these texts is not copied
        // and stays shared with its snapshots.
        while (i < n && text(c, row + static_cast<int>(i)) == run[i])
            ++i;
        if (i < n)
            targets.push_back(Target{c, run, (*m_table)[static_cast<std::size_t>(c)]});
    }
    if (targets.empty())
        return;
    const std::size_t lastBlock = last >> detail::kBlockShift;
    for (Target& t : targets) {
        // The reference in t.old raises the use count, so an existing column is always copied here
        // and t.old keeps the previous blocks while new ones replace them in the copy.
        t.column = &columnForWrite(t.col);
        if (t.column->blocks.size() <= lastBlock)
            t.column->blocks.resize(lastBlock + 1);
    }
    for (std::size_t b = first >> detail::kBlockShift; b <= lastBlock; ++b) {
        // For rows 5000 to 9000, block 1 starts at 4096 and takes cells 904..4095, and block 2
        // starts at 8192 and takes cells 0..808.
        const std::size_t base = b << detail::kBlockShift;
        // The block's cells lo..hi take texts, the others keep theirs.
        const std::size_t lo = std::max(first, base) - base;
        const std::size_t hi = std::min(last - base, std::size_t{kBlockRows} - 1);
        const auto cellText = [&](const Target& t, std::size_t i) {
            return i >= lo && i <= hi ? t.run[base + i - first]
                                      : (t.oldBlock ? t.oldBlock->cell(i) : std::string_view{});
        };
        // Each block sized first and written once at its final size.
        std::size_t rows = 0;
        for (Target& t : targets) {
            t.oldBlock = t.old && b < t.old->blocks.size() ? t.old->blocks[b].get() : nullptr;
            // The old block may reach below the last written cell, and those texts have to be
            // carried over too.
            const std::size_t end = std::max(t.oldBlock ? t.oldBlock->ends.size() : 0, hi + 1);
            std::size_t bytes = 0;
            t.cells = 0;
            for (std::size_t i = 0; i < end; ++i)
                if (const std::size_t size = cellText(t, i).size(); size != 0) {
                    if (bytes + size > std::numeric_limits<std::uint32_t>::max())
                        break; // a block cannot hold more than 4 GB of text
                    bytes += size;
                    t.cells = i + 1;
                }
            t.fresh.reset();
            t.at = 0;
            if (t.cells != 0) {
                t.fresh = std::make_shared<TextBlock>(base::ArenaAllocator<char>(m_arena));
                t.fresh->bytes.resize(bytes);
                t.fresh->ends.resize(t.cells);
            }
            rows = std::max(rows, t.cells);
        }
        for (std::size_t i0 = 0; i0 < rows; i0 += kTileRows)
            for (Target& t : targets) {
                // A column shorter than the longest one gets i1 at or below i0 in the later tiles,
                // and its loop does not run.
                const std::size_t i1 = std::min(i0 + kTileRows, t.cells);
                for (std::size_t i = i0; i < i1; ++i) {
                    const std::string_view s = cellText(t, i);
                    copyText(t.fresh->bytes.data() + t.at, s.data(), s.size());
                    t.at += static_cast<std::uint32_t>(s.size());
                    t.fresh->ends[i] = t.at;
                }
            }
        for (Target& t : targets)
            t.column->blocks[b] = std::move(t.fresh);
    }
    // Blocks may have ended up null, among them those added by the resize above, so the end of
    // each column is trimmed again.
    for (const Target& t : targets)
        trimColumn(t.col);
    ++m_revision;
    // Targets were gathered from left to right, so the first and last give the outer columns. The
    // rows reported are all those covered, changed or not.
    changedCells(targets.front().col, row, targets.back().col, static_cast<int>(last));
}

void Sheet::clear()
{
    bool any = false;
    // A column without text is null, so one non-null entry proves that there is something to
    // clear.
    for (const auto& c : *m_table)
        if (c) {
            any = true;
            break;
        }
    if (!any)
        return;
    m_table = std::make_shared<ColumnTable>(static_cast<std::size_t>(m_cols));
    ++m_revision;
    changedCells(0, 0, m_cols - 1, m_rows - 1);
}

// Builds a new column from the rows above fromRow and whatever source passes to the builder, in
// increasing rows from fromRow on. The old column is only read, so snapshots that share it keep
// their texts.
template <typename Source>
void Sheet::rewriteColumn(int col, int fromRow, Source&& source)
{
    auto& slot = tableForWrite()[static_cast<std::size_t>(col)];
    const std::shared_ptr<TextColumn> old = slot; // keeps the old texts alive while copying
    auto fresh = std::make_shared<TextColumn>();
    const auto from = static_cast<std::size_t>(fromRow);
    const std::size_t fb = from >> detail::kBlockShift;
    if (old) {
        // Blocks wholly above fromRow are shared, not copied. With fromRow 5000, block 0 is taken
        // over as it is, rows 4096..4999 are copied cell by cell, and source supplies the rest.
        const std::size_t keep = std::min(fb, old->blocks.size());
        fresh->blocks.assign(old->blocks.begin(), old->blocks.begin() + static_cast<std::ptrdiff_t>(keep));
    }
    ColumnBuilder builder(*fresh);
    if (old && fb < old->blocks.size() && old->blocks[fb] && from > (fb << detail::kBlockShift))
        detail::forEachInColumn(*old, fb << detail::kBlockShift, from - 1, builder);
    source(static_cast<const TextColumn*>(old.get()), builder);
    trimColumnBlocks(*fresh);
    if (fresh->blocks.empty())
        slot.reset();
    else
        slot = std::move(fresh);
}

bool Sheet::resize(int rowCount, int colCount)
{
    if (!sizeWithinLimits(rowCount, colCount))
        return false;
    if (rowCount == m_rows && colCount == m_cols)
        return true;
    if (colCount != m_cols) {
        // Columns go first, so the row pass below does not rewrite columns that are about to
        // disappear.
        tableForWrite().resize(static_cast<std::size_t>(colCount));
        m_cols = colCount;
    }
    if (rowCount < m_rows) {
        // A column that ends above the cut is left shared. For the others the empty source adds
        // nothing, so just the rows above rowCount remain.
        for (int c = 0; c < m_cols; ++c)
            if (lastUsedRow(c) >= rowCount)
                rewriteColumn(c, rowCount, [](const TextColumn*, ColumnBuilder&) {});
    }
    m_rows = rowCount;
    changedLayout();
    return true;
}

void Sheet::moveRows(int at, int from, int by)
{
    for (int c = 0; c < m_cols; ++c) {
        // Such a column has nothing to move. The test also ensures that old is not null in the
        // callback below.
        if (lastUsedRow(c) < at)
            continue;
        rewriteColumn(c, at, [&](const TextColumn* old, ColumnBuilder& out) {
            // Half the maximum serves as "to the end", since forEachInColumn adds 1 to the last
            // row and the full maximum would wrap to 0. Deleting rows 10..12 calls this with from
            // 13 and by -3, so row 13 lands on row 10.
            detail::forEachInColumn(*old, static_cast<std::size_t>(from), std::numeric_limits<std::size_t>::max() >> 1,
                                    [&](int r, std::string_view s) { out(r + by, s); });
        });
    }
}

bool Sheet::insertRows(int at, int count)
{
    if (at < 0 || at > m_rows || count < 0)
        return false;
    if (count == 0)
        return true;
    if (!sizeWithinLimits(std::int64_t{m_rows} + count, m_cols))
        return false;
    // Texts may lie below m_rows until the count is raised on the next line; moveRows goes by the
    // stored blocks and not by the count.
    moveRows(at, at, count);
    m_rows += count;
    changedLayout();
    return true;
}

void Sheet::deleteRows(int at, int count)
{
    if (at < 0 || at >= m_rows || count <= 0)
        return;
    // Limiting count first also keeps at + count from overflowing.
    count = std::min(count, m_rows - at);
    moveRows(at, at + count, -count);
    m_rows -= count;
    changedLayout();
}

bool Sheet::insertColumns(int at, int count)
{
    if (at < 0 || at > m_cols || count < 0)
        return false;
    if (count == 0)
        return true;
    if (!sizeWithinLimits(m_rows, std::int64_t{m_cols} + count))
        return false;
    auto& table = tableForWrite();
    // Only pointers shift; the new entries are null, so empty columns take no text storage.
    table.insert(table.begin() + at, static_cast<std::size_t>(count), nullptr);
    m_cols += count;
    changedLayout();
    return true;
}

void Sheet::deleteColumns(int at, int count)
{
    if (at < 0 || at >= m_cols || count <= 0)
        return;
    count = std::min(count, m_cols - at);
    auto& table = tableForWrite();
    table.erase(table.begin() + at, table.begin() + at + count);
    m_cols -= count;
    changedLayout();
}

bool Sheet::permuteRows(int first, std::span<const int> sourceRows)
{
    const auto n = static_cast<std::int64_t>(sourceRows.size());
    if (first < 0 || first + n > m_rows)
        return false;
    std::vector<bool> seen(sourceRows.size(), false);
    bool identity = true;
    for (std::size_t k = 0; k < sourceRows.size(); ++k) {
        const std::int64_t rel = std::int64_t{sourceRows[k]} - first;
        // n values that all lie in the range without a repeat must be a permutation, and this is
        // settled before any column is touched. With first 10, the rows 12, 10, 11 give 2, 0, 1,
        // and row 10 will take the text of row 12.
        if (rel < 0 || rel >= n || seen[static_cast<std::size_t>(rel)])
            return false;
        seen[static_cast<std::size_t>(rel)] = true;
        identity = identity && rel == static_cast<std::int64_t>(k);
    }
    // An empty list ends here as well, so n is at least 1 below.
    if (identity)
        return true;
    const int last = first + static_cast<int>(n) - 1;
    for (int c = 0; c < m_cols; ++c) {
        if (lastUsedRow(c) < first)
            continue;
        rewriteColumn(c, first, [&](const TextColumn* old, ColumnBuilder& out) {
            for (std::size_t k = 0; k < sourceRows.size(); ++k) {
                // Reads the old column, which stays whole while the new one is built, so no text
                // is overwritten before it is used.
                const std::string_view s = detail::columnCell(old, static_cast<std::size_t>(sourceRows[k]));
                if (!s.empty())
                    out(first + static_cast<int>(k), s);
            }
            // Rows below the permuted ones follow unchanged, and come last to keep the builder's
            // row order.
            detail::forEachInColumn(*old, static_cast<std::size_t>(last) + 1,
                                    std::numeric_limits<std::size_t>::max() >> 1, out);
        });
    }
    changedLayout();
    return true;
}

SheetSnapshot Sheet::snapshot() const
{
    SheetSnapshot s;
    s.m_rows = m_rows;
    s.m_cols = m_cols;
    s.m_table = m_table;
    return s;
}

void Sheet::restore(const SheetSnapshot& snapshot)
{
    if (snapshot.isNull())
        return;
    m_rows = snapshot.m_rows;
    m_cols = snapshot.m_cols;
    // Shared with the snapshot: the first write copies it (use count above 1).
    m_table = std::const_pointer_cast<ColumnTable>(snapshot.m_table);
    // The revision moves on rather than back to its value at the time of the snapshot, so a
    // restore counts as a new change.
    changedLayout();
}

bool Sheet::changedOnlyCellSince(std::uint64_t rev, int col, int row) const
{
    if (rev == m_revision)
        return true;
    // The run has to reach the present and begin no later than rev. With a run from 5 to 7,
    // revisions 5 and 6 give true and revision 4 gives false, since the change after 4 lies
    // outside the run.
    return rev < m_revision && m_runCol == col && m_runRow == row && m_runUpTo == m_revision && m_runSince <= rev;
}

void Sheet::changedCells(int left, int top, int right, int bottom)
{
    if (m_pending) {
        m_pendingChange.left = std::min(m_pendingChange.left, left);
        m_pendingChange.top = std::min(m_pendingChange.top, top);
        m_pendingChange.right = std::max(m_pendingChange.right, right);
        m_pendingChange.bottom = std::max(m_pendingChange.bottom, bottom);
    } else {
        m_pending = true;
        m_pendingChange = SheetChange{false, left, top, right, bottom};
    }
    if (m_updateDepth == 0) {
        // Copied and marked as done before the call, so a listener that writes to the sheet starts
        // a new change instead of widening this one.
        const SheetChange change = m_pendingChange;
        m_pending = false;
        notify(change);
    }
}

void Sheet::changedLayout()
{
    ++m_revision;
    m_pending = true;
    // Replaces any cell range gathered so far. Later cell changes in the same bracket only widen
    // the range and leave the layout flag set.
    m_pendingChange = SheetChange{true, 0, 0, -1, -1};
    if (m_updateDepth == 0) {
        m_pending = false;
        notify(SheetChange{true, 0, 0, -1, -1});
    }
}

void Sheet::endUpdate()
{
    // An end without a matching begin is ignored, so the depth never goes below 0.
    if (m_updateDepth == 0)
        return;
    if (--m_updateDepth == 0 && m_pending) {
        const SheetChange change = m_pendingChange;
        m_pending = false;
        notify(change);
    }
}

void Sheet::notify(const SheetChange& change)
{
    const auto listeners = m_listeners; // a listener may remove itself
    for (SheetListener* l : listeners)
        l->sheetChanged(change);
}

void Sheet::addListener(SheetListener* listener)
{
    if (listener && std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

void Sheet::removeListener(SheetListener* listener)
{
    std::erase(m_listeners, listener);
}

std::size_t Sheet::storageBytes() const
{
    // Counts capacities rather than sizes, because spare room is held as well.
    std::size_t total = sizeof(ColumnTable) + m_table->capacity() * sizeof(std::shared_ptr<TextColumn>);
    for (const auto& c : *m_table) {
        if (!c)
            continue;
        total += sizeof(TextColumn) + c->blocks.capacity() * sizeof(std::shared_ptr<TextBlock>);
        for (const auto& b : c->blocks)
            if (b)
                total += b->memory();
    }
    return total;
}

void Sheet::reserveText(std::size_t bytes)
{
    if (m_arena)
        m_arena->close();
    m_arena = std::make_shared<base::PageArena>(bytes);
}

void Sheet::shrinkStorage()
{
    // Comes before the test for sharing, so the reserved room ends even when a snapshot stops the
    // shrinking.
    if (m_arena) {
        m_arena->close();
        m_arena.reset();
    }
    // A shared table has to be ruled out first: its columns and blocks can show a use count of 1
    // although a snapshot reads them, and shrinking would move their buffers.
    if (m_table.use_count() > 1)
        return;
    for (const auto& c : *m_table) {
        if (!c || c.use_count() > 1)
            continue;
        for (const auto& b : c->blocks) {
            if (!b || b.use_count() > 1)
                continue;
            // Spare room of up to a sixteenth is left, which saves a reallocation for little gain:
            // 1600 bytes of text may keep a capacity of 1700.
            if (b->bytes.capacity() > b->bytes.size() + b->bytes.size() / 16)
                b->bytes.shrink_to_fit();
            if (b->ends.capacity() > b->ends.size() + b->ends.size() / 16)
                b->ends.shrink_to_fit();
        }
    }
}

std::size_t historyOnlyBytes(const Sheet& live, std::span<const SheetSnapshot* const> snapshots)
{
    std::unordered_set<const void*> liveParts;
    for (const auto& c : *live.m_table) {
        if (!c)
            continue;
        liveParts.insert(c.get());
        for (const auto& b : c->blocks)
            if (b)
                liveParts.insert(b.get());
    }
    std::unordered_set<const void*> counted;
    std::size_t total = 0;
    for (const SheetSnapshot* s : snapshots) {
        // Snapshots that share one table count it once, and a table shared with the live sheet
        // adds nothing.
        if (!s || !s->m_table || s->m_table == live.m_table || !counted.insert(s->m_table.get()).second)
            continue;
        total += s->m_table->capacity() * sizeof(std::shared_ptr<TextColumn>);
        for (const auto& c : *s->m_table) {
            // Skipping a column skips its blocks too, which is right because they are already in
            // liveParts or were counted with it.
            if (!c || liveParts.count(c.get()) || !counted.insert(c.get()).second)
                continue;
            total += sizeof(TextColumn) + c->blocks.capacity() * sizeof(std::shared_ptr<TextBlock>);
            // A column the live sheet has copied may still share most of its blocks, so each block
            // is tested by itself.
            for (const auto& b : c->blocks)
                if (b && !liveParts.count(b.get()) && counted.insert(b.get()).second)
                    total += b->memory();
        }
    }
    return total;
}

} // namespace shell
