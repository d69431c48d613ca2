#pragma once
// Filling the main window's sheet for the time-series demos.

#include "shell/document/document.h"
#include "shell/document/sheetlayout.h"

#include <cstdio>
#include <vector>

namespace tsdemo {

// Column `col` (0 for the first data column) titled `name` holding v; the
// number of values.
inline int putColumn(shell::Document& doc, int col, const char* name, const std::vector<double>& v)
{
    const int c = shell::kFirstDataCol + col;
    if (doc.sheet.rowCount() < shell::kFirstDataRow + static_cast<int>(v.size()) + 1)
        doc.sheet.setRowCount(shell::kFirstDataRow + static_cast<int>(v.size()) + 20);
    doc.sheet.setText(c, shell::kNameRow, name);
    for (std::size_t i = 0; i < v.size(); ++i) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.15g", v[i]);
        doc.sheet.setText(c, shell::kFirstDataRow + static_cast<int>(i), buf);
    }
    return static_cast<int>(v.size());
}

} // namespace tsdemo
