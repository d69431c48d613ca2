#pragma once
// A document for the data-tool tests: cells by data column and row, the
// selection, the selection records, and the texts a tool wants written.

#include "base/format.h"
#include "shell/document/celltexts.h"
#include "shell/document/document.h"
#include "shell/document/sheetlayout.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace datatooltest {

struct SheetFixture {
    shell::Document doc;

    // Data column k (from 1) from data row `from` on; an empty text leaves the cell empty.
    void column(int k, const std::vector<std::string>& cells, const std::string& type = {}, int from = 1)
    {
        const int col = shell::dataColToSheet(k);
        const int last = shell::dataRowToSheet(from) + static_cast<int>(cells.size());
        auto& sheet = doc.sheet;
        if (sheet.rowCount() <= last || sheet.colCount() <= col)
            sheet.resize(std::max(sheet.rowCount(), last + 1), std::max(sheet.colCount(), col + 1));
        if (!type.empty())
            sheet.setText(col, shell::kTypeRow, type);
        for (std::size_t i = 0; i < cells.size(); ++i)
            sheet.setText(col, shell::dataRowToSheet(from) + static_cast<int>(i), cells[i]);
    }
    void values(int k, const std::vector<double>& values, int from = 1)
    {
        std::vector<std::string> cells;
        for (double v : values)
            cells.push_back(base::formatDefault(v));
        column(k, cells, {}, from);
    }
    // Data columns first..first + count - 1, data rows from..from + rows - 1.
    void select(int first, int count, int rows, int from = 1)
    {
        doc.selection.selectCells(shell::dataColToSheet(first), shell::dataRowToSheet(from),
                                  shell::dataColToSheet(first + count - 1), shell::dataRowToSheet(from + rows - 1));
    }
    std::string cell(int k, int row) const
    {
        return std::string(doc.sheet.text(shell::dataColToSheet(k), shell::dataRowToSheet(row)));
    }
};

// The texts as (data column, data row) -> text.
inline std::map<std::pair<int, int>, std::string> byCell(const std::vector<shell::CellText>& cells)
{
    std::map<std::pair<int, int>, std::string> out;
    for (const auto& c : cells)
        out[{shell::sheetColToData(c.col), shell::sheetRowToData(c.row)}] = c.text;
    return out;
}

} // namespace datatooltest
