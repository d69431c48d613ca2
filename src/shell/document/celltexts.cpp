/*
 * Turns a loose list of cell texts into few bulk writes: the list is ordered by column and row,
 * reduced to one text per cell and cut into runs of consecutive rows, each written by one call
 * inside one update bracket. The committing variant records its undo snapshot only after the cells
 * are in place.
 */
#include "shell/document/celltexts.h"

#include <algorithm>
#include <string_view>

namespace shell {

void writeCellTexts(Sheet& sheet, std::vector<CellText> cells)
{
    // Stable, so that texts for the same cell keep their given order and the last one can win
    // below.
    std::stable_sort(cells.begin(), cells.end(), [](const CellText& a, const CellText& b) {
        return a.col != b.col ? a.col < b.col : a.row < b.row;
    });
    // A later text for the same cell wins, as writing them in order would.
    std::vector<CellText> unique;
    unique.reserve(cells.size());
    for (CellText& c : cells) {
        if (!unique.empty() && unique.back().col == c.col && unique.back().row == c.row)
            unique.back() = std::move(c);
        else
            unique.push_back(std::move(c));
    }
    const SheetUpdate update(sheet);
    std::vector<std::string_view> run;
    std::size_t i = 0;
    while (i < unique.size()) {
        std::size_t j = i + 1;
        // Rows 3, 4, 5 and 8 of one column make two runs, 3 to 5 and 8.
        while (j < unique.size() && unique[j].col == unique[i].col && unique[j].row == unique[j - 1].row + 1)
            ++j;
        run.clear();
        for (std::size_t k = i; k < j; ++k)
            run.push_back(unique[k].text);
        sheet.setColumnTexts(unique[i].col, unique[i].row, run);
        i = j;
    }
}

void commitCellTexts(Document& doc, std::vector<CellText> cells)
{
    writeCellTexts(doc.sheet, std::move(cells));
    doc.dirtyflag = true;
    doc.undosave(true);
}

} // namespace shell
