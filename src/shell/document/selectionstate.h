#pragma once
// The selection of the data sheet: one definition that the selection
// contract (getarray, getcolumns, boundselected), the clipboard and the sheet
// commands read. The view mirrors it; it never reads the view.

#include <vector>

namespace shell {

// The grid's selection modes.
enum SelectionMode {
    smCellRange, // an ordinary rectangle
    smRowRange,
    smColumnRange,
    smDisjunctRow,    // whole rows, flagged one by one
    smDisjunctColumn, // whole columns, flagged one by one
    smNone,           // no selecting by the user (drag mode); the range stays as it was
};

class SelectionState {
public:
    SelectionMode mode() const { return m_mode; }
    // The range (inclusive grid columns and rows). Empty when left > right or top > bottom.
    int left() const { return m_left; }
    int right() const { return m_right; }
    int top() const { return m_top; }
    int bottom() const { return m_bottom; }
    bool isEmpty() const { return m_left > m_right || m_top > m_bottom; }
    // The focused cell.
    int focusCol() const { return m_focusCol; }
    int focusRow() const { return m_focusRow; }
    // The flagged columns (smDisjunctColumn) and rows (smDisjunctRow), ascending.
    const std::vector<int>& selectedColumns() const { return m_columns; }
    const std::vector<int>& selectedRows() const { return m_rows; }
    bool columnSelected(int col) const;
    bool rowSelected(int row) const;

    // Mode smCellRange with the rectangle between the two corners (any order).
    void selectCells(int col1, int row1, int col2, int row2);
    // Mode smDisjunctColumn with the given columns flagged over rows firstRow..lastRow
    // (a whole column is rows 0 .. last row); the range is their bounding range.
    void selectColumns(std::vector<int> columns, int firstRow, int lastRow);
    void selectColumn(int col, int lastRow) { selectColumns({col}, 0, lastRow); }
    // Mode smDisjunctRow with the given rows flagged over columns firstCol..lastCol;
    // the range is their bounding range.
    void selectRows(std::vector<int> rows, int firstCol, int lastCol);
    void selectRow(int row, int lastCol) { selectRows({row}, 0, lastCol); }
    // Switches the mode. Entering or leaving a disjunct mode clears the flags;
    // entering one also empties the range (nothing is selected until the user
    // picks rows or columns). The range modes keep the range.
    void setMode(SelectionMode mode);
    // Sets the range in smCellRange, smRowRange, smColumnRange and smNone.
    void setRange(int left, int top, int right, int bottom);
    void setFocus(int col, int row);

    // Whether a cell takes part in the selection contract: its row lies in
    // the range's rows, and its column is flagged (smDisjunctColumn) or lies
    // in the range's columns (every other mode). Disjunct rows take part by
    // the range, since the records hold contiguous rows.
    bool columnTakesPart(int col) const;
    bool rowTakesPart(int row) const { return row >= m_top && row <= m_bottom; }
    bool takesPart(int col, int row) const { return rowTakesPart(row) && columnTakesPart(col); }
    // Whether a cell shows as selected: as takesPart, but in smDisjunctRow a
    // row must also be flagged. The clipboard copies these cells.
    bool isSelected(int col, int row) const;
    // The columns first..last that take part, ascending.
    std::vector<int> columnsTakingPart(int first, int last) const;

    bool operator==(const SelectionState&) const = default;

private:
    SelectionMode m_mode = smCellRange;
    int m_left = 0;
    int m_right = -1;
    int m_top = 0;
    int m_bottom = -1;
    int m_focusCol = 0;
    int m_focusRow = 0;
    std::vector<int> m_columns;
    std::vector<int> m_rows;
};

} // namespace shell
