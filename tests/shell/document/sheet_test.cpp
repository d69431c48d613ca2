/*
 * Checks the block-based cell store with fixed cases at block edges and with random edits mirrored
 * in a plain map. In the random test an edit goes to the Sheet and to a Model, and sameAs then
 * compares counts, stored texts and last used rows. Snapshots are saved together with a copy of
 * the model, so a later restore can be checked the same way. The remaining tests cover the
 * revision counter, storage sharing and shrinking, size limits, batched listener calls and the
 * column walk over hand-built blocks.
 */
#include "shell/document/sheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <vector>

using shell::Sheet;
using shell::SheetChange;
using shell::SheetSnapshot;

namespace {

// Sheet sizes and rows below are written in terms of the block size, so the tests keep hitting
// block edges if the constant changes.
constexpr int B = Sheet::kBlockRows;

// A plain model of a sheet: counts and a map of the non-empty cells.
struct Model {
    int rows = 0;
    int cols = 0;
    // Empty texts are not kept here, so cells.size() is the number of non-empty cells, which
    // sameAs relies on.
    std::map<std::pair<int, int>, std::string> cells; // (col, row)

    // Writes outside the counts are dropped, as the sheet itself does, so bulk writes that run
    // past the edge need no special case.
    void set(int c, int r, const std::string& s)
    {
        if (c < 0 || c >= cols || r < 0 || r >= rows)
            return;
        if (s.empty())
            cells.erase({c, r});
        else
            cells[{c, r}] = s;
    }
    template <typename F>
    void remap(F f) // f(c, r) -> new (c, r) or c < 0 to drop
    {
        // The moved cells go into a new map because shifting keys in place could overwrite a cell
        // not yet moved: with a row inserted at 5, row 5 becomes 6 while the old row 6 is still
        // there.
        std::map<std::pair<int, int>, std::string> next;
        for (auto& [k, v] : cells) {
            auto [c, r] = f(k.first, k.second);
            // Just the column is tested, so a callback drops a cell by returning {-1, 0}.
            if (c >= 0)
                next[{c, r}] = v;
        }
        cells.swap(next);
    }
};

::testing::AssertionResult sameAs(const Sheet& s, const Model& m)
{
    if (s.rowCount() != m.rows || s.colCount() != m.cols)
        return ::testing::AssertionFailure()
               << "counts " << s.rowCount() << "x" << s.colCount() << " expected " << m.rows << "x" << m.cols;
    // Counts the texts visited. The walk shows that what the sheet holds is in the model;
    // comparing this total with the model's size shows that nothing is missing.
    std::size_t seen = 0;
    for (int c = 0; c < s.colCount(); ++c) {
        // Stays -1 for a column without texts, which is also what lastUsedRow must return for it.
        int last = -1;
        std::string failure;
        s.forEachText(c, 0, s.rowCount() - 1, [&](int r, std::string_view t) {
            ++seen;
            last = r;
            const auto it = m.cells.find({c, r});
            // The callback cannot return from sameAs, so the first mismatch is kept here and
            // reported after the walk.
            if (failure.empty() && (it == m.cells.end() || it->second != t))
                failure = "cell (" + std::to_string(c) + ", " + std::to_string(r) + ") holds '" + std::string(t) + "'";
        });
        if (!failure.empty())
            return ::testing::AssertionFailure() << failure;
        if (s.lastUsedRow(c) != last)
            return ::testing::AssertionFailure() << "lastUsedRow(" << c << ") " << s.lastUsedRow(c) << " vs " << last;
    }
    if (seen != m.cells.size())
        return ::testing::AssertionFailure() << seen << " cells stored, expected " << m.cells.size();
    // Reads the cells again through text(), since a correct walk does not prove that single
    // lookups find the same texts.
    for (auto& [k, v] : m.cells)
        if (s.text(k.first, k.second) != v)
            return ::testing::AssertionFailure() << "text(" << k.first << ", " << k.second << ") differs";
    return ::testing::AssertionSuccess();
}

class CountingListener : public shell::SheetListener {
public:
    // Stores a copy of the change, so a test can inspect it after the call or batch has ended.
    void sheetChanged(const SheetChange& change) override { changes.push_back(change); }
    std::vector<SheetChange> changes;
};

} // namespace

TEST(Sheet, KeepsTextsExactlyAcrossBlockEdges)
{
    // Three full blocks and a fourth with 10 rows. The texts below sit on the first and last rows
    // of blocks and on the last row of the sheet.
    Sheet s(3 * B + 10, 3);
    const std::vector<std::pair<int, std::string>> cells = {
        {0, "a"},       {B - 1, "äöü €"}, {B, " lead and trail "}, {2 * B - 1, std::string(300, 'x')},
        {2 * B, "1,5"}, {3 * B + 9, "\t"}};
    for (const auto& [r, t] : cells)
        EXPECT_TRUE(s.setText(1, r, t));
    for (const auto& [r, t] : cells)
        EXPECT_EQ(s.text(1, r), t) << "row " << r;
    EXPECT_EQ(s.text(1, 5), "");
    EXPECT_EQ(s.text(0, B), "");
    EXPECT_EQ(s.lastUsedRow(1), 3 * B + 9);
    // Overwrite in the middle of a block, shorter and longer, then empty the last cell.
    s.setText(1, B - 1, "x");
    // Row 0 grows while row B - 1 of the same block holds text behind it, so the later text has to
    // keep its value when the block's bytes shift.
    s.setText(1, 0, "a much longer text than before");
    EXPECT_EQ(s.text(1, B - 1), "x");
    EXPECT_EQ(s.text(1, 0), "a much longer text than before");
    s.setText(1, 3 * B + 9, "");
    // With row 3 * B + 9 emptied, the search has to pass the whole last block and the rest of the
    // third to reach "1,5" at row 2 * B.
    EXPECT_EQ(s.lastUsedRow(1), 2 * B);
    // Outside the sheet: nothing is written and reads are empty.
    EXPECT_FALSE(s.setText(3, 0, "x"));
    EXPECT_FALSE(s.setText(0, -1, "x"));
    EXPECT_EQ(s.text(-1, 0), "");
    // Row 3 * B + 10 equals the row count, so it is the first row outside.
    EXPECT_EQ(s.text(0, 3 * B + 10), "");
}

TEST(Sheet, RevisionCountsChangesOnly)
{
    Sheet s(10, 10);
    const auto r0 = s.revision();
    s.setText(4, 3, "5");
    EXPECT_EQ(s.revision(), r0 + 1);
    s.setText(4, 3, "5"); // same text: no change
    s.setText(5, 5, "");  // empty stays empty
    EXPECT_EQ(s.revision(), r0 + 1);
    s.insertRows(2, 1);
    // A structural change must raise the revision, but by how much is left open, unlike the exact
    // step of one for a cell write.
    EXPECT_GT(s.revision(), r0 + 1);
    const auto r1 = s.revision();
    // Restoring raises the revision even though the snapshot was taken just before and the
    // contents are equal.
    s.restore(s.snapshot());
    EXPECT_GT(s.revision(), r1);
}

TEST(Sheet, ChangedOnlyCellSinceFollowsTheLatestRun)
{
    Sheet s(10, 10);
    const auto mark = s.revision();
    // With nothing changed since the mark the answer is true for the cell asked about.
    EXPECT_TRUE(s.changedOnlyCellSince(mark, 4, 3));
    s.setText(4, 3, "1");
    s.setText(4, 3, "12");
    EXPECT_TRUE(s.changedOnlyCellSince(mark, 4, 3));
    EXPECT_FALSE(s.changedOnlyCellSince(mark, 4, 4));
    s.setText(5, 3, "x");
    EXPECT_FALSE(s.changedOnlyCellSince(mark, 5, 3)); // (4, 3) changed too
    const auto mark2 = s.revision();
    s.deleteRows(8, 1);
    s.setText(5, 3, "y");
    // The cell write after the deletion does touch (5, 3) alone, but the structural change between
    // mark and write makes the answer false.
    EXPECT_FALSE(s.changedOnlyCellSince(mark2, 5, 3)); // a row was deleted first
}

// Random edits and structural changes against a plain model, on a sheet that
// spans several blocks so that shifts cross block edges.
TEST(Sheet, StructuralChangesMatchAPlainModel)
{
    // The fixed seed repeats the same steps on a given standard library. Adding or removing a
    // pick() call shifts the steps after it.
    std::mt19937 rng(12345);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    Sheet s(2 * B + 50, 6);
    Model m{2 * B + 50, 6, {}};
    std::vector<std::pair<SheetSnapshot, Model>> saved;
    // Bulk writes take their blocks from a reserved arena; later edits grow
    // and copy them.
    s.reserveText(std::size_t{6} << 20);
    for (int step = 0; step < 400; ++step) {
        // 0 to 3 write single cells, 4 and 5 insert and delete rows, 6 and 7 do so for columns, 8
        // permutes rows, 9 saves or restores a snapshot and 10 writes in bulk. Operations 5 and 7
        // also end in the snapshot branch when the sheet is too small for them.
        const int op = pick(0, 10);
        if (op == 10) {
            if (pick(0, 3) == 0) {
                s.shrinkStorage();
                s.reserveText(std::size_t{6} << 20);
            }
            // Bulk writes down one column or several (some past the last
            // column), texts of every length, some viewing cells of the
            // columns written.
            const int c = pick(0, m.cols - 1), r0 = pick(0, m.rows - 1), n = pick(1, 2 * B + 5);
            const int width = pick(1, 3);
            const auto size = static_cast<std::size_t>(n * width);
            // Owns the bytes behind the views in texts. It gets its full size up front, because
            // growing it later could move short strings and leave views dangling.
            std::vector<std::string> owned(size);
            std::vector<std::string_view> texts(size);
            std::vector<std::string> expected(size);
            for (std::size_t i = 0; i < size; ++i) {
                // Kinds 3 and 4 leave the view empty, so about two fifths of the texts empty their
                // cells.
                const int kind = pick(0, 4);
                if (kind == 0) {
                    texts[i] = s.text(c + pick(0, width - 1), pick(0, m.rows - 1));
                } else if (kind == 1) {
                    owned[i] = "w" + std::to_string(pick(0, 100000));
                    texts[i] = owned[i];
                } else if (kind == 2) {
                    owned[i] = std::string(static_cast<std::size_t>(pick(8, 40)), static_cast<char>('a' + pick(0, 25)));
                    owned[i].back() = 'z';
                    texts[i] = owned[i];
                }
                // Copied before the write, because views of kind 0 point into the sheet's own
                // storage, which the write may replace.
                expected[i] = std::string(texts[i]);
            }
            if (width == 1)
                s.setColumnTexts(c, r0, texts);
            else
                s.setColumnsTexts(c, r0, static_cast<std::size_t>(n), texts);
            for (int j = 0; j < width && c + j < m.cols; ++j)
                for (int k = 0; k < n && r0 + k < m.rows; ++k)
                    m.set(c + j, r0 + k, expected[static_cast<std::size_t>(j * n + k)]);
        } else if (op <= 3) {
            for (int k = 0; k < 20; ++k) {
                const int c = pick(0, m.cols - 1), r = pick(0, m.rows - 1);
                const std::string t = pick(0, 4) == 0 ? "" : "v" + std::to_string(pick(0, 100000));
                s.setText(c, r, t);
                m.set(c, r, t);
            }
        } else if (op == 4) {
            // Inserting at m.rows appends, and n can exceed a block, so rows may shift by more
            // than one block.
            const int at = pick(0, m.rows), n = pick(1, B + 7);
            ASSERT_TRUE(s.insertRows(at, n));
            m.rows += n;
            m.remap([&](int c, int r) { return std::pair{c, r >= at ? r + n : r}; });
        } else if (op == 5 && m.rows > 10) {
            const int at = pick(0, m.rows - 1), n = pick(1, std::min(B + 7, m.rows - at));
            s.deleteRows(at, n);
            m.rows -= n;
            m.remap([&](int c, int r) {
                // With at = 5 and n = 3, row 7 is dropped and row 8 becomes row 5.
                return r < at ? std::pair{c, r} : r < at + n ? std::pair{-1, 0} : std::pair{c, r - n};
            });
        } else if (op == 6) {
            const int at = pick(0, m.cols), n = pick(1, 3);
            ASSERT_TRUE(s.insertColumns(at, n));
            m.cols += n;
            m.remap([&](int c, int r) { return std::pair{c >= at ? c + n : c, r}; });
        } else if (op == 7 && m.cols > 3) {
            // At least four columns exist here and at most two go, so two or more remain for later
            // steps.
            const int at = pick(0, m.cols - 1), n = pick(1, std::min(2, m.cols - at));
            s.deleteColumns(at, n);
            m.cols -= n;
            m.remap([&](int c, int r) {
                return c < at ? std::pair{c, r} : c < at + n ? std::pair{-1, 0} : std::pair{c - n, r};
            });
        } else if (op == 8) {
            const int first = pick(0, m.rows - 1), n = pick(1, std::min(3 * B, m.rows - first));
            std::vector<int> src(static_cast<std::size_t>(n));
            std::iota(src.begin(), src.end(), first);
            std::shuffle(src.begin(), src.end(), rng);
            ASSERT_TRUE(s.permuteRows(first, src));
            // src names the old row for each new place; dest is its inverse, old row to new. With
            // first = 10 and src = {12, 10, 11}, old row 12 goes to 10, 10 to 11 and 11 to 12.
            std::vector<int> dest(static_cast<std::size_t>(n));
            for (int k = 0; k < n; ++k)
                dest[static_cast<std::size_t>(src[static_cast<std::size_t>(k)] - first)] = first + k;
            m.remap([&](int c, int r) {
                if (r < first || r >= first + n)
                    return std::pair{c, r};
                return std::pair{c, dest[static_cast<std::size_t>(r - first)]};
            });
        } else {
            if (pick(0, 1) == 0 || saved.empty()) {
                saved.emplace_back(s.snapshot(), m);
            } else {
                const auto k = static_cast<std::size_t>(pick(0, static_cast<int>(saved.size()) - 1));
                // The entry stays in the list, so the same snapshot may be restored again after
                // further edits.
                const auto& [snap, model] = saved[k];
                s.restore(snap);
                m = model;
            }
        }
        ASSERT_TRUE(sameAs(s, m)) << "after step " << step << " (operation " << op << ")";
    }
    // Every snapshot still holds exactly what it held when taken.
    for (const auto& [snap, model] : saved) {
        // A default-constructed sheet must take its counts from the snapshot as well as its texts.
        Sheet copy;
        copy.restore(snap);
        ASSERT_TRUE(sameAs(copy, model));
    }
}

TEST(Sheet, SnapshotSharesStorageUntilWritten)
{
    Sheet s(3 * B, 20);
    for (int r = 0; r < 3 * B; ++r) {
        const std::string v = std::to_string(r);
        std::vector<std::string_view> row(20, v);
        s.setRowTexts(0, r, row);
    }
    const SheetSnapshot snap = s.snapshot();
    const SheetSnapshot* list[] = {&snap};
    EXPECT_EQ(shell::historyOnlyBytes(s, list), 0u);
    // The sheet has 20 columns of 3 blocks, so this write should detach one block of 60; the limit
    // of a twentieth leaves room for the table entries.
    s.setText(7, B + 3, "changed");
    // The history holds one copied block and the old column and table entries, not the sheet.
    const std::size_t only = shell::historyOnlyBytes(s, list);
    EXPECT_GT(only, 0u);
    EXPECT_LT(only, s.storageBytes() / 20);
    EXPECT_EQ(snap.text(7, B + 3), std::to_string(B + 3));
    EXPECT_EQ(s.text(7, B + 3), "changed");
    s.restore(snap);
    EXPECT_EQ(s.text(7, B + 3), std::to_string(B + 3));
    // After the restore the sheet uses the snapshot's storage again, so the history alone holds
    // nothing.
    EXPECT_EQ(shell::historyOnlyBytes(s, list), 0u);
}

TEST(Sheet, ShrinkingStorageKeepsTextsAndSharedBlocks)
{
    Sheet s(2 * B + 5, 6);
    for (int r = 0; r < s.rowCount(); ++r) {
        const std::string v = std::to_string(r * 7) + (r % 3 == 0 ? "" : ".5");
        std::vector<std::string_view> row(6, v);
        row[2] = {};
        s.setRowTexts(0, r, row);
    }
    // Takes a Sheet or a SheetSnapshot and lists it column by column, so cell (c, r) is at c *
    // rowCount + r. The last check of this test uses that index.
    const auto texts = [](const auto& sheet) {
        std::vector<std::string> out;
        for (int c = 0; c < sheet.colCount(); ++c)
            for (int r = 0; r < sheet.rowCount(); ++r)
                out.emplace_back(sheet.text(c, r));
        return out;
    };
    const std::vector<std::string> before = texts(s);
    const std::size_t bytes = s.storageBytes();
    // While a snapshot shares the storage nothing moves.
    {
        // The snapshot must be gone before the second shrinkStorage call, because shared storage
        // stays as it is.
        const SheetSnapshot snap = s.snapshot();
        s.shrinkStorage();
        EXPECT_EQ(s.storageBytes(), bytes);
        EXPECT_EQ(texts(snap), before);
    }
    s.shrinkStorage();
    EXPECT_LT(s.storageBytes(), bytes);
    EXPECT_EQ(texts(s), before);
    // Writing after the shrink still works across the block edge.
    s.setText(1, B - 1, "edge");
    s.setText(1, B, "");
    EXPECT_EQ(s.text(1, B - 1), "edge");
    EXPECT_EQ(s.text(1, B), "");
    EXPECT_EQ(s.text(1, B + 1), before[static_cast<std::size_t>(s.rowCount() + B + 1)]);
}

TEST(Sheet, GrowthBeyondTheLimitsChangesNothing)
{
    EXPECT_TRUE(shell::sizeWithinLimits(shell::kMaxRowCount, 24)); // 10^7 x 20 data cells
    // Four columns do not count as data: 24 columns leave 20 data columns, which pass, and the
    // 21st is too many.
    EXPECT_FALSE(shell::sizeWithinLimits(shell::kMaxRowCount, 25));
    EXPECT_FALSE(shell::sizeWithinLimits(shell::kMaxRowCount + 1, 5));
    EXPECT_TRUE(shell::sizeWithinLimits(100, shell::kMaxColCount));
    EXPECT_FALSE(shell::sizeWithinLimits(100, shell::kMaxColCount + 1));
    EXPECT_FALSE(shell::sizeWithinLimits(1'000'000, 1'000)); // 10^9 cells
    EXPECT_FALSE(shell::sizeWithinLimits(-1, 5));

    Sheet s(102, 30);
    s.setText(4, 3, "x");
    // The refused calls below must leave counts, texts and revision as they were.
    const auto rev = s.revision();
    EXPECT_FALSE(s.resize(shell::kMaxRowCount + 1, 30));
    EXPECT_FALSE(s.insertRows(50, shell::kMaxRowCount));
    EXPECT_FALSE(s.insertColumns(5, shell::kMaxColCount));
    EXPECT_FALSE(s.insertRows(50, 8'000'000)); // 8 million rows x 26 data columns: too many cells
    EXPECT_EQ(s.rowCount(), 102);
    EXPECT_EQ(s.colCount(), 30);
    EXPECT_EQ(s.text(4, 3), "x");
    EXPECT_EQ(s.revision(), rev);
    // Many mostly empty columns cost little.
    ASSERT_TRUE(s.resize(10, 100'000));
    s.setText(99'999, 9, "last");
    // That is less than 40 bytes a column on average over 100,000 columns.
    EXPECT_LT(s.storageBytes(), 4'000'000u);
}

TEST(Sheet, ListenersHearOncePerBatch)
{
    Sheet s(20, 10);
    CountingListener l;
    s.addListener(&l);
    s.setText(4, 3, "a");
    // ASSERT rather than EXPECT, because the next lines index changes[0].
    ASSERT_EQ(l.changes.size(), 1u);
    EXPECT_FALSE(l.changes[0].layout);
    EXPECT_EQ(l.changes[0].left, 4);
    EXPECT_EQ(l.changes[0].top, 3);
    l.changes.clear();
    {
        shell::SheetUpdate outer(s);
        s.setText(5, 7, "b");
        {
            shell::SheetUpdate inner(s);
            s.setText(2, 4, "c");
        }
        // The end of the inner update reports nothing; the listener is called when the outer one
        // ends.
        EXPECT_TRUE(l.changes.empty());
    }
    ASSERT_EQ(l.changes.size(), 1u);
    EXPECT_FALSE(l.changes[0].layout);
    // The reported area is the box around both edits, (5, 7) and (2, 4): columns 2 to 5 and rows 4
    // to 7.
    EXPECT_EQ(l.changes[0].left, 2);
    EXPECT_EQ(l.changes[0].right, 5);
    EXPECT_EQ(l.changes[0].top, 4);
    EXPECT_EQ(l.changes[0].bottom, 7);
    l.changes.clear();
    {
        shell::SheetUpdate batch(s);
        s.setText(1, 1, "d");
        s.insertRows(5, 2);
    }
    ASSERT_EQ(l.changes.size(), 1u);
    // One structural change is enough to mark the whole batch as a layout change, although a cell
    // was written too.
    EXPECT_TRUE(l.changes[0].layout);
    l.changes.clear();
    {
        shell::SheetUpdate batch(s); // nothing changed: nothing heard
    }
    EXPECT_TRUE(l.changes.empty());
    s.removeListener(&l);
    s.setText(0, 0, "e");
    EXPECT_TRUE(l.changes.empty());
}

TEST(Sheet, PermuteRefusesWhatIsNotAPermutation)
{
    Sheet s(10, 2);
    s.setText(0, 3, "a");
    s.setText(0, 4, "b");
    const std::vector<int> dup = {3, 3};
    // Row 9 exists, but a list of two starting at row 3 may name just rows 3 and 4.
    const std::vector<int> outside = {3, 9};
    const std::vector<int> swap = {4, 3};
    EXPECT_FALSE(s.permuteRows(3, dup));
    EXPECT_FALSE(s.permuteRows(3, outside));
    EXPECT_FALSE(s.permuteRows(9, swap));
    EXPECT_EQ(s.text(0, 3), "a");
    EXPECT_TRUE(s.permuteRows(3, swap));
    EXPECT_EQ(s.text(0, 3), "b");
    EXPECT_EQ(s.text(0, 4), "a");
}

TEST(Sheet, ColumnWalkStartingPastABlocksLastTextReadsNothingOfIt)
{
    // Sorting a few rows walks each column from the row below the sorted
    // range; a block whose texts end above that row was read out of bounds.
    using shell::detail::TextBlock;
    shell::detail::TextColumn c;
    c.blocks.push_back(std::make_shared<TextBlock>()); // no cells stored
    auto second = std::make_shared<TextBlock>();
    // ends holds the running end offset of each row's text in bytes: row 0 is "x", row 1 is empty
    // and row 2 is bytes 1 to 3, "yz".
    second->ends = {1, 1, 3};
    second->bytes = "xyz";
    c.blocks.push_back(second);
    std::vector<std::pair<int, std::string>> seen;
    const auto collect = [&](int row, std::string_view s) { seen.emplace_back(row, std::string(s)); };
    shell::detail::forEachInColumn(c, 5, 3 * B, collect);
    // The extra parentheses keep the preprocessor from splitting the macro argument at the commas
    // inside the braces.
    EXPECT_EQ(seen, (std::vector<std::pair<int, std::string>>{{B, "x"}, {B + 2, "yz"}}));
    seen.clear();
    // Row B + 3 is index 3 of the second block, one past its three stored ends.
    shell::detail::forEachInColumn(c, B + 3, 3 * B, collect);
    EXPECT_TRUE(seen.empty());
}
