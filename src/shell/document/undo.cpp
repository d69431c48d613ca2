/*
 * Keeps the history list and its current index in step as it grows: append cuts the entries after
 * the current one, adds the new one and then trims from the front by snapshot count and storage,
 * with dropOldestSnapshot moving m_undopt along.
 */
#include "shell/document/undo.h"

#include <algorithm>
#include <vector>

namespace shell {

int UndoHistory::snapshotCount() const
{
    int n = 0;
    for (const auto& e : m_entries)
        n += e.wholegrid ? 1 : 0;
    return n;
}

int UndoHistory::nearestWholeGrid(int k) const
{
    for (int j = std::min(k, count() - 1); j >= 0; --j)
        if (entry(j).wholegrid)
            return j;
    return -1;
}

std::size_t UndoHistory::historyBytes(const Sheet& live) const
{
    std::vector<const SheetSnapshot*> snapshots;
    for (const auto& e : m_entries)
        if (e.wholegrid)
            snapshots.push_back(&e.grid);
    return historyOnlyBytes(live, snapshots);
}

void UndoHistory::append(undostateT e, const Sheet& live)
{
    while (count() > m_undopt + 1)
        m_entries.pop_back();
    m_entries.push_back(std::move(e));
    m_undopt = count() - 1;
    int snapshots = snapshotCount();
    while (snapshots > kMaxSnapshots) {
        dropOldestSnapshot();
        --snapshots;
    }
    // The newest snapshot stays even when it alone exceeds the budget. The bytes are measured
    // again after each drop.
    while (snapshots > 1 && historyBytes(live) > m_budget) {
        dropOldestSnapshot();
        --snapshots;
    }
}

void UndoHistory::dropOldestSnapshot()
{
    // Up to and including the first snapshot; then the single-cell entries
    // that were written over it, which no snapshot before them can rebuild.
    int removed = 0;
    bool droppedSnapshot = false;
    while (!m_entries.empty() && !droppedSnapshot) {
        droppedSnapshot = m_entries.front().wholegrid;
        m_entries.pop_front();
        ++removed;
    }
    while (!m_entries.empty() && !m_entries.front().wholegrid) {
        m_entries.pop_front();
        ++removed;
    }
    // Indexes shift with the removed front: snapshot, cell, cell, snapshot, cell with undopt 4
    // loses three entries and leaves undopt 1, still the same entry.
    m_undopt -= removed;
}

} // namespace shell
