/*
 * Drives a document's undo history through single-cell entries and whole-sheet snapshots, and
 * compares the sheet after undo and redo with states kept by the test. Recording follows the
 * change: the sheet is altered first, then undosavecell or undosave adds an entry for its new
 * state. Entry 0 is the state the document starts with, undopt is the index of the current entry,
 * and undo and redo move it by one. Messages such as "Cannot undo" are collected in the fixture's
 * sink, where they add up until a test clears them.
 */
#include "shell/document/document.h"
#include "shell/document/sheetlayout.h"

#include "base/messages.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

using shell::Document;
using shell::Sheet;
using shell::SheetSnapshot;

namespace {

::testing::AssertionResult sameSheet(const Sheet& s, const SheetSnapshot& expected)
{
    // The counts must agree before the loops run, as these take their limits from the sheet alone
    // and read the same positions from the snapshot.
    if (s.rowCount() != expected.rowCount() || s.colCount() != expected.colCount())
        return ::testing::AssertionFailure() << "counts " << s.rowCount() << "x" << s.colCount() << " expected "
                                             << expected.rowCount() << "x" << expected.colCount();
    // The loops start at column 0 and row 0, so headings and attribute cells must match as well as
    // data.
    for (int c = 0; c < s.colCount(); ++c)
        for (int r = 0; r < s.rowCount(); ++r)
            if (s.text(c, r) != expected.text(c, r))
                return ::testing::AssertionFailure() << "cell (" << c << ", " << r << ") holds '" << s.text(c, r)
                                                     << "', expected '" << expected.text(c, r) << "'";
    return ::testing::AssertionSuccess();
}

// A finished cell edit as the view makes it.
void edit(Document& doc, int col, int row, std::string_view text)
{
    // The text has to be in the sheet before the call below, which is given only the position and
    // takes the recorded text from the cell.
    doc.sheet.setText(col, row, text);
    doc.undosavecell(col, row);
}

// A command that writes one cell and records a snapshot afterwards.
void command(Document& doc, int col, int row, std::string_view text)
{
    doc.sheet.setText(col, row, text);
    doc.dirtyflag = true;
    doc.undosave(false);
}

// Members are built in this order and destroyed in reverse: the sink exists before the scope
// refers to it, and the document is created and destroyed while the scope is in place.
struct UndoFixture : ::testing::Test {
    base::RecordingSink sink;
    base::ScopedMessageSink scope{sink};
    Document doc;
};

} // namespace

TEST_F(UndoFixture, TypedValueUndoneAndRedone)
{
    const SheetSnapshot start = doc.sheet.snapshot();
    EXPECT_FALSE(doc.dirtyflag);
    edit(doc, 4, 3, "5");
    EXPECT_TRUE(doc.dirtyflag);
    EXPECT_EQ(doc.history().count(), 2);
    // One changed cell is kept as a position and a text instead of a copy of the sheet.
    EXPECT_FALSE(doc.history().entry(1).wholegrid);
    EXPECT_EQ(doc.history().entry(1).cellstring, "5");
    EXPECT_EQ(doc.history().entry(1).cellcol, 4);
    EXPECT_EQ(doc.history().entry(1).cellrow, 3);
    const SheetSnapshot typed = doc.sheet.snapshot();
    doc.dirtyflag = false; // as after a save
    // The flag was cleared while entry 1 was current, so that entry counts as the saved one: undo
    // to entry 0 sets the flag and redo to entry 1 clears it again.
    doc.undo();
    EXPECT_TRUE(sameSheet(doc.sheet, start));
    EXPECT_EQ(doc.undopt(), 0);
    EXPECT_TRUE(doc.dirtyflag); // differs from what was saved
    doc.redo();
    EXPECT_TRUE(sameSheet(doc.sheet, typed));
    EXPECT_EQ(doc.undopt(), 1);
    EXPECT_FALSE(doc.dirtyflag); // back at the saved contents
    EXPECT_TRUE(sink.messages.empty());
    // Entry 1 is the last one, so this second redo has nowhere to go and only reports.
    doc.redo();
    EXPECT_EQ(sink.texts(), std::vector<std::string>{"Cannot redo"});
}

TEST_F(UndoFixture, TenSnapshotsAreKept)
{
    std::vector<SheetSnapshot> states;
    for (int k = 1; k <= 11; ++k) {
        command(doc, 4, 3, std::to_string(k));
        states.push_back(doc.sheet.snapshot());
    }
    // The starting entry and eleven commands make twelve snapshots. The two oldest are dropped,
    // which leaves the states "2" to "11".
    EXPECT_EQ(doc.history().count(), 10);
    EXPECT_EQ(doc.history().snapshotCount(), 10);
    for (int k = 1; k <= 9; ++k) {
        doc.undo();
        ASSERT_TRUE(sink.messages.empty()) << "undo " << k;
        // The states are stored from index 0, so state "11" is at index 10. After the first undo
        // index 9 ("10") is expected, after the ninth index 1 ("2").
        EXPECT_TRUE(sameSheet(doc.sheet, states[static_cast<std::size_t>(10 - k)]));
    }
    doc.undo();
    EXPECT_EQ(sink.texts(), std::vector<std::string>{"Cannot undo"});
    // The refused undo leaves the sheet at the oldest kept state.
    EXPECT_EQ(doc.sheet.text(4, 3), "2");
    // A new entry after undoing discards the redo tail.
    command(doc, 5, 3, "x");
    // The current entry was the oldest of the ten, so the nine after it are discarded and only it
    // and the new one remain.
    EXPECT_EQ(doc.history().count(), 2);
    sink.messages.clear();
    doc.redo();
    EXPECT_EQ(sink.texts(), std::vector<std::string>{"Cannot redo"});
}

// Sort (a permutation recorded after it), then two edits: undo takes back the
// second edit only and leaves the sorted sheet.
TEST_F(UndoFixture, CellEntriesReplayOverTheSheetTheyWereMadeOn)
{
    // Rows 3 to 7 receive 5, 4, 3, 2, 1, each recorded as an entry of its own.
    for (int k = 0; k < 5; ++k)
        edit(doc, 4, 3 + k, std::to_string(5 - k));
    // This order reverses the five rows, so column 4 then reads 1, 2, 3, 4, 5.
    std::vector<int> order = {7, 6, 5, 4, 3};
    ASSERT_TRUE(doc.sheet.permuteRows(3, order));
    // The sort touches many cells, so it needs a snapshot. The two edits after it build on this
    // entry.
    doc.undosave(false);
    edit(doc, 5, 4, "b2");
    edit(doc, 5, 5, "b3");
    doc.undo();
    EXPECT_TRUE(sink.messages.empty());
    // Had the remaining edit been replayed over the rows as they were before the sort, column 4
    // would read 5 to 1 here.
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(doc.sheet.text(4, 3 + k), std::to_string(k + 1));
    EXPECT_EQ(doc.sheet.text(5, 4), "b2");
    EXPECT_EQ(doc.sheet.text(5, 5), "");
    // This step reaches the snapshot taken right after the sort: "b2" is gone and the order stays.
    doc.undo();
    EXPECT_EQ(doc.sheet.text(5, 4), "");
    EXPECT_EQ(doc.sheet.text(4, 3), "1");
}

// A change that nobody recorded, then a cell edit: the edit is recorded as a
// whole snapshot, and undo returns to the sheet before the change.
TEST_F(UndoFixture, UnrecordedChangesAreNeverLostOrReplayedOver)
{
    const SheetSnapshot start = doc.sheet.snapshot();
    // With doundo off the sheet moves away from the last entry without the history taking note,
    // which is the situation the next edit has to cope with.
    doc.doundo = false;
    doc.sheet.insertRows(3, 2);
    doc.sheet.setText(4, 3, "inserted");
    doc.undosave(false); // switched off: nothing recorded
    doc.doundo = true;
    EXPECT_EQ(doc.history().count(), 1);
    edit(doc, 4, 10, "typed");
    ASSERT_EQ(doc.history().count(), 2);
    // A cell entry would replay "typed" over the starting sheet and lose the two inserted rows and
    // the text in them.
    EXPECT_TRUE(doc.history().entry(1).wholegrid);
    const SheetSnapshot changed = doc.sheet.snapshot();
    doc.undo();
    EXPECT_TRUE(sameSheet(doc.sheet, start));
    doc.redo();
    EXPECT_TRUE(sameSheet(doc.sheet, changed));

    // A change not recorded before Undo is recorded first, so Redo brings it back.
    doc.sheet.setText(6, 6, "late");
    doc.sheet.setText(6, 7, "change");
    const SheetSnapshot late = doc.sheet.snapshot();
    // The late change first becomes an entry of its own, and the step back then leads to the state
    // before it.
    doc.undo();
    EXPECT_TRUE(sameSheet(doc.sheet, changed));
    doc.redo();
    EXPECT_TRUE(sameSheet(doc.sheet, late));
    // And before Redo: the change stays, and there is nothing to redo over it.
    doc.undo();
    doc.sheet.setText(7, 7, "kept");
    // Recording "kept" as a new entry discards the redo tail that held the late state, hence the
    // message.
    doc.redo();
    EXPECT_EQ(sink.texts(), std::vector<std::string>{"Cannot redo"});
    EXPECT_EQ(doc.sheet.text(7, 7), "kept");
    doc.undo();
    EXPECT_TRUE(sameSheet(doc.sheet, changed));
    EXPECT_TRUE(doc.sheet.isEmpty(7, 7));
}

TEST_F(UndoFixture, UndoPastAnOpenRestoresTitlePathAndFileKind)
{
    edit(doc, 4, 3, "old");
    doc.setCaption("first.dat");
    doc.PathName = "/data/first.dat";
    doc.nativefile = true;
    doc.cursrow = 40;
    doc.curscol = 9;
    // The title, path, file kind and scroll origin were set after the edit, so this entry is the
    // one that holds them.
    doc.undosave(false);
    // Open: a new sheet, title, path and file kind, recorded after.
    doc.initializeGrid();
    // This call separates the new file's entries from the earlier ones. A save as does not make
    // it, and undo then keeps the new name, as the last test shows.
    doc.startDocument();
    doc.sheet.setText(4, 3, "new");
    doc.setCaption("second.txt");
    doc.PathName = "/data/second.txt";
    doc.nativefile = false;
    doc.cursrow = 3;
    doc.curscol = 4;
    doc.undosave(false);
    // Marks the second file as saved at this entry, so the redo below has to end with the flag
    // clear.
    doc.dirtyflag = false;

    struct Listener : shell::DocumentListener {
        int captions = 0;
        int scrolls = 0;
        void captionChanged() override { ++captions; }
        void scrollOriginChanged() override { ++scrolls; }
    } listener;
    doc.addListener(&listener);
    doc.undo();
    EXPECT_EQ(doc.sheet.text(4, 3), "old");
    EXPECT_EQ(doc.caption(), "first.dat");
    EXPECT_EQ(doc.PathName, "/data/first.dat");
    EXPECT_TRUE(doc.nativefile);
    EXPECT_EQ(doc.cursrow, 40);
    EXPECT_EQ(doc.curscol, 9);
    // One undo gives one notice of each kind, although both scroll coordinates change.
    EXPECT_EQ(listener.captions, 1);
    EXPECT_EQ(listener.scrolls, 1);
    doc.redo();
    EXPECT_EQ(doc.caption(), "second.txt");
    EXPECT_EQ(doc.PathName, "/data/second.txt");
    EXPECT_FALSE(doc.nativefile);
    EXPECT_FALSE(doc.dirtyflag);
    // The listener is local to this test body, while the document lives until the fixture is
    // destroyed, so it must not keep the pointer.
    doc.removeListener(&listener);
}

TEST_F(UndoFixture, FirstSnapshotAndDirtyFlag)
{
    EXPECT_FALSE(doc.first);
    EXPECT_FALSE(doc.dirtyflag);
    doc.doundo = false;
    // With recording off the call must change neither history nor flag, even though the same call
    // marks the document once recording is on.
    doc.undosave(true);
    EXPECT_FALSE(doc.dirtyflag); // not recorded, not marked
    doc.doundo = true;
    doc.sheet.setText(6, 3, "1");
    doc.sheet.setText(4, 20, "2");
    doc.undosave(true);
    EXPECT_TRUE(doc.dirtyflag);
    // Each entry keeps the data bounds: the largest row comes from (4, 20), the largest column
    // from (6, 3). The row count includes the headings.
    EXPECT_EQ(doc.history().entry(1).maxrow, 20);
    EXPECT_EQ(doc.history().entry(1).maxcol, 6);
    EXPECT_EQ(doc.history().entry(1).rowcount, 102);
}

// Beside the cap of ten, the oldest snapshots go while the history alone
// holds more storage than its budget.
TEST_F(UndoFixture, MemoryBudgetDropsOldSnapshots)
{
    // Each version fills 57 rows with 2001 characters, about 114,000 bytes. One replaced version
    // fits into the budget of 200,000, two do not.
    const std::string big(2000, 'x');
    doc.setUndoBudget(200'000);
    doc.sheet.resize(5000, 30);
    for (int k = 0; k < 8; ++k) {
        shell::SheetUpdate batch(doc.sheet);
        for (int r = 3; r < 60; ++r)
            doc.sheet.setText(4, r, big + std::to_string(k)); // each version replaces the last
        doc.undosave(false);
    }
    EXPECT_LT(doc.history().snapshotCount(), 8);
    // At least two snapshots must survive even under a tight budget, or there would be nothing to
    // go back to.
    EXPECT_GE(doc.history().snapshotCount(), 2);
    EXPECT_LE(doc.history().historyBytes(doc.sheet), 200'000u);
    // What remains still undoes exactly.
    const int steps = doc.undopt();
    for (int k = 0; k < steps; ++k)
        doc.undo();
    EXPECT_TRUE(sink.messages.empty());
    doc.undo();
    EXPECT_EQ(sink.texts(), std::vector<std::string>{"Cannot undo"});
}

TEST_F(UndoFixture, LargeSheetRecordsAndRestoresLikeASmallOne)
{
    constexpr int rows = 100'000, cols = 50;
    ASSERT_TRUE(doc.sheet.resize(rows + 3, cols + 4));
    {
        shell::SheetUpdate batch(doc.sheet);
        std::vector<std::string> row(cols);
        // Neighbouring cells differ, by 7 from column to column and 31 from row to row, so shifted
        // data cannot pass the comparison: (4, 3) holds 93, (5, 3) holds 100 and (4, 4) holds 124.
        for (int r = 3; r < rows + 3; ++r) {
            for (int c = 0; c < cols; ++c)
                row[static_cast<std::size_t>(c)] = std::to_string((r * 31 + c * 7) % 100000);
            doc.sheet.setRowTexts(4, r, row);
        }
    }
    doc.undosave(false);
    const SheetSnapshot loaded = doc.sheet.snapshot();
    edit(doc, 30, 77'000, "edited");
    // Three rows inserted at 50,000 move the edited cell from row 77,000 to 77,003.
    ASSERT_TRUE(doc.sheet.insertRows(50'000, 3));
    doc.undosave(false);
    doc.undo();
    // The first undo must take the inserted rows out again and still show the edit made before
    // them.
    EXPECT_EQ(doc.sheet.rowCount(), rows + 3);
    EXPECT_EQ(doc.sheet.text(30, 77'000), "edited");
    doc.undo();
    EXPECT_TRUE(sameSheet(doc.sheet, loaded));
    doc.redo();
    doc.redo();
    // The count is the data rows, 3 heading rows and the 3 inserted ones.
    EXPECT_EQ(doc.sheet.rowCount(), rows + 6);
    EXPECT_EQ(doc.sheet.text(30, 77'003), "edited");
}

// Where Save writes (caption, PathName, nativefile) after undo and redo.
TEST_F(UndoFixture, UndoAndRedoNeverNameAnotherFileForSave)
{
    struct Step {
        const char* what; // "edit", "saveas <path>", "open <path>", "new", "undo", "redo"
        const char* path; // PathName after the step
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // A save as renames the current document's contents in older and newer entries alike, while an
    // open starts contents with a name of their own. Two documents in the history never share a
    // path: in the fifth case both a.dat and b.dat are saved as c.dat in turn, so the contents
    // saved there first become untitled, and Save cannot write them over the later file.
    const Case cases[] = {
        {"save as, then undo and redo keep the new name",
         {{"open /d/a.dat", "/d/a.dat"},
          {"edit", "/d/a.dat"},
          {"saveas /d/b.dat", "/d/b.dat"},
          {"edit", "/d/b.dat"},
          {"undo", "/d/b.dat"},
          {"undo", "/d/b.dat"},
          {"redo", "/d/b.dat"},
          {"redo", "/d/b.dat"}}},
        {"undo across an open names the earlier file, redo the later one",
         {{"open /d/a.dat", "/d/a.dat"},
          {"edit", "/d/a.dat"},
          {"open /d/b.dat", "/d/b.dat"},
          {"undo", "/d/a.dat"},
          {"redo", "/d/b.dat"}}},
        {"a save as before the later open is what the earlier contents keep",
         {{"open /d/a.dat", "/d/a.dat"},
          {"saveas /d/c.dat", "/d/c.dat"},
          {"open /d/b.dat", "/d/b.dat"},
          {"undo", "/d/c.dat"}}},
        {"the same file opened again: the older contents are untitled",
         {{"open /d/a.dat", "/d/a.dat"},
          {"edit", "/d/a.dat"},
          {"open /d/a.dat", "/d/a.dat"},
          {"undo", "Untitled"},
          {"redo", "/d/a.dat"}}},
        {"a save as over a file opened later: untitled as well",
         {{"open /d/a.dat", "/d/a.dat"},
          {"open /d/b.dat", "/d/b.dat"},
          {"undo", "/d/a.dat"},
          {"saveas /d/c.dat", "/d/c.dat"},
          {"redo", "/d/b.dat"},
          {"saveas /d/c.dat", "/d/c.dat"},
          {"undo", "Untitled"}}},
        {"new, then undo and redo",
         {{"open /d/a.dat", "/d/a.dat"},
          {"edit", "/d/a.dat"},
          {"new", "Untitled"},
          {"undo", "/d/a.dat"},
          {"redo", "Untitled"}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Document d;
        int edits = 0;
        for (const Step& step : k.steps) {
            const std::string what = step.what;
            SCOPED_TRACE(what);
            // Sets path and title together, the title being the part after the last slash:
            // "/d/a.dat" gives "a.dat".
            auto name = [&](const std::string& path) {
                d.PathName = path;
                d.setCaption(path == "Untitled" ? path : path.substr(path.rfind('/') + 1));
            };
            if (what.starts_with("open ") || what == "new") {
                // The sheet is cleared and the new document started before the name is set, so the
                // name belongs to the new contents. The entry is recorded last, when everything is
                // in place.
                d.initializeGrid();
                d.startDocument();
                name(what == "new" ? "Untitled" : what.substr(5));
                d.nativefile = what != "new";
                d.sheet.setText(4, 3, what);
                d.undosave(false);
            } else if (what.starts_with("saveas ")) {
                // A save as adds no entry, so the undo steps that follow it pass over edits and
                // opens only.
                name(what.substr(7));
                d.nativefile = true;
            } else if (what == "edit") {
                // The counter gives every edit a new text, so each one really changes the sheet.
                d.sheet.setText(5, 3, std::to_string(++edits));
                d.undosavecell(5, 3);
            } else if (what == "undo") {
                d.undo();
            } else {
                d.redo();
            }
            EXPECT_EQ(d.PathName, step.path);
            const std::string path = step.path;
            EXPECT_EQ(d.caption(), path == "Untitled" ? path : path.substr(path.rfind('/') + 1));
            // The file kind must follow the name: contents that lose their path also stop counting
            // as a native file.
            EXPECT_EQ(d.nativefile, path != "Untitled");
        }
    }
}
