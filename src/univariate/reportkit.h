#pragma once
// What the univariate windows share whose one report is computed at once
// from the whole selection read as a matrix.

#include "numlib/records.h"

namespace univariate::reportkit {

// The check of such a window: the selection as Input{matrix, rows, columns}.
template <typename Input>
Input matrixInput(numlib::TmyarrayP& selected)
{
    return Input{selected->arr, selected->numrows, selected->numcolumns};
}

} // namespace univariate::reportkit
