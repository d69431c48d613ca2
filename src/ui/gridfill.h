#pragma once
// A result grid written anew in one update.

#include "ui/resultgrid.h"

namespace ui {

// Clears `grid`, sizes it `cols` x `rows` and lets fill() write its cells;
// the grid repaints once, when fill has returned.
template <typename Fill>
void refill(ResultGrid& grid, int cols, int rows, Fill fill)
{
    grid.beginUpdate();
    grid.clearCells();
    grid.setSize(cols, rows);
    fill();
    grid.endUpdate();
}

} // namespace ui
