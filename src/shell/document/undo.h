#pragma once
// The undo history: whole-grid snapshots and single-cell entries in one
// linear list, with the index of the entry that describes the current sheet.
// The document (document.h) records and replays entries; this file keeps the
// list, its redo tail and its limits.

#include "shell/document/sheet.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>

namespace shell {

// One history entry.
struct undostateT {
    bool wholegrid = false; // a whole-grid snapshot (true) or a single-cell entry
    int rowcount = 0;       // grid counts, headers and attributes included
    int colcount = 0;
    int cursrow = 0; // first scrolled row and column of the view
    int curscol = 0;
    int cellrow = 0; // single-cell entry: the edited cell
    int cellcol = 0;
    int maxrow = 0;          // whole-grid: boundgrid (bound true) or the last row and column;
    int maxcol = 0;          // single-cell: row count - 1 and column count - 1
    SheetSnapshot grid;      // whole-grid: the whole sheet (storage shared with the live sheet)
    std::string formcaption; // the document title
    std::string cellstring;  // single-cell: the cell's text after the edit
    std::string pathname;    // the document's file and whether it is a native data file when recorded
    bool nativefile = false;
    int docid = 0;                // which opened or new document the contents belong to (Document::startDocument)
    std::map<int, double> widths; // whole-grid: the column widths that are not the default
    std::uint64_t revision = 0;   // the sheet revision at which the live sheet is this entry's state
    std::uint64_t serial = 0;     // names the entry for as long as it is kept (Document numbers them)
};

class UndoHistory {
public:
    static constexpr int kMaxSnapshots = 10;
    // Cell storage that the history alone may hold before its oldest snapshots go.
    static constexpr std::size_t kDefaultBudget = std::size_t{1} << 30;

    bool empty() const { return m_entries.empty(); }
    int count() const { return static_cast<int>(m_entries.size()); }
    // The entry that describes the current sheet; -1 while the history is empty.
    int undopt() const { return m_undopt; }
    void setUndopt(int k) { m_undopt = k; }
    const undostateT& entry(int k) const { return m_entries[static_cast<std::size_t>(k)]; }
    undostateT& entry(int k) { return m_entries[static_cast<std::size_t>(k)]; }
    int snapshotCount() const;

    // The nearest whole-grid entry at or before k, or -1.
    int nearestWholeGrid(int k) const;

    // Discards the entries after undopt, appends e and makes it current. Then,
    // while more than kMaxSnapshots snapshots remain, or more than one remains
    // and the storage that only the history holds (beside `live`) exceeds the
    // budget, drops the oldest snapshot with the entries before it and the
    // single-cell entries that depended on it.
    void append(undostateT e, const Sheet& live);

    std::size_t budget() const { return m_budget; }
    void setBudget(std::size_t bytes) { m_budget = bytes; }
    // Bytes of cell storage held by the history and not by the live sheet.
    std::size_t historyBytes(const Sheet& live) const;

private:
    void dropOldestSnapshot();

    std::deque<undostateT> m_entries;
    int m_undopt = -1;
    std::size_t m_budget = kDefaultBudget;
};

} // namespace shell
