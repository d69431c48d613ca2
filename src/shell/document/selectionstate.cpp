/*
 * Keeps the sheet's selection as a mode, an inclusive range and, in the two disjunct modes, a
 * sorted list of flagged columns or rows. The select calls replace mode, flags and range together,
 * while setMode and setRange change a part of that state and guard the rest. Queries read the list
 * or the range depending on the mode. The focus is separate: no selection call moves it.
 */
#include "shell/document/selectionstate.h"

#include <algorithm>

namespace shell {

namespace {

// Sorts the list, drops repeats and sets first and last to its ends (0 and
// -1 when it is empty).
void sortUnique(std::vector<int>& v, int& first, int& last)
{
    // std::unique drops adjacent repeats only, so the sort comes first; the lookups by binary
    // search need the order too. The list 5, 2, 5 becomes 2, 5 with first 2 and last 5.
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    first = v.empty() ? 0 : v.front();
    last = v.empty() ? -1 : v.back();
}

bool isDisjunct(SelectionMode m)
{
    return m == smDisjunctRow || m == smDisjunctColumn;
}

} // namespace

bool SelectionState::columnSelected(int col) const
{
    return std::binary_search(m_columns.begin(), m_columns.end(), col);
}

bool SelectionState::rowSelected(int row) const
{
    return std::binary_search(m_rows.begin(), m_rows.end(), row);
}

void SelectionState::selectCells(int col1, int row1, int col2, int row2)
{
    m_mode = smCellRange;
    m_columns.clear();
    m_rows.clear();
    m_left = std::min(col1, col2);
    m_right = std::max(col1, col2);
    m_top = std::min(row1, row2);
    m_bottom = std::max(row1, row2);
}

void SelectionState::selectColumns(std::vector<int> columns, int firstRow, int lastRow)
{
    m_mode = smDisjunctColumn;
    m_rows.clear();
    m_columns = std::move(columns);
    sortUnique(m_columns, m_left, m_right);
    m_top = firstRow;
    m_bottom = lastRow;
}

void SelectionState::selectRows(std::vector<int> rows, int firstCol, int lastCol)
{
    m_mode = smDisjunctRow;
    m_columns.clear();
    m_rows = std::move(rows);
    sortUnique(m_rows, m_top, m_bottom);
    m_left = firstCol;
    m_right = lastCol;
}

void SelectionState::setMode(SelectionMode mode)
{
    if (mode == m_mode)
        return;
    // A change between range modes, or to smNone, skips both blocks and so keeps the range.
    if (isDisjunct(m_mode) || isDisjunct(mode)) {
        m_columns.clear();
        m_rows.clear();
    }
    if (isDisjunct(mode)) {
        m_left = m_top = 0;
        m_right = m_bottom = -1;
    }
    m_mode = mode;
}

void SelectionState::setRange(int left, int top, int right, int bottom)
{
    // In a disjunct mode the bounds come from the flags, so a range set from outside would
    // contradict them.
    if (isDisjunct(m_mode))
        return;
    m_left = left;
    m_top = top;
    m_right = right;
    m_bottom = bottom;
}

void SelectionState::setFocus(int col, int row)
{
    m_focusCol = col;
    m_focusRow = row;
}

bool SelectionState::columnTakesPart(int col) const
{
    if (m_mode == smDisjunctColumn)
        return columnSelected(col);
    return col >= m_left && col <= m_right;
}

bool SelectionState::isSelected(int col, int row) const
{
    if (!takesPart(col, row))
        return false;
    return m_mode != smDisjunctRow || rowSelected(row);
}

std::vector<int> SelectionState::columnsTakingPart(int first, int last) const
{
    std::vector<int> out;
    if (m_mode == smDisjunctColumn) {
        for (int c : m_columns)
            if (c >= first && c <= last)
                out.push_back(c);
        return out;
    }
    const int a = std::max(first, m_left);
    const int b = std::min(last, m_right);
    // Without this test, ranges that do not meet would give a negative count, which turns into a
    // huge size in reserve.
    if (a <= b) {
        out.reserve(static_cast<std::size_t>(b - a + 1));
        for (int c = a; c <= b; ++c)
            out.push_back(c);
    }
    return out;
}

} // namespace shell
