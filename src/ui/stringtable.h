#pragma once
// A compact table of cell texts, column first as the grids address cells:
// all texts live in one character buffer, so a grid of millions of cells
// costs a few bytes per cell and no allocation per cell.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

class StringTable {
public:
    StringTable() = default;
    StringTable(int cols, int rows) { resize(cols, rows); }

    int colCount() const { return m_cols; }
    int rowCount() const { return m_rows; }
    // Keeps the cells that stay inside; new cells are empty.
    void resize(int cols, int rows);
    void clear() { resize(0, 0); }

    // Empty outside the table.
    std::string_view cell(int c, int r) const
    {
        if (c < 0 || r < 0 || c >= m_cols || r >= m_rows)
            return {};
        const Slot& s = m_slots[index(c, r)];
        return std::string_view(m_text.data() + s.offset, s.length);
    }
    // Ignored outside the table.
    void setCell(int c, int r, std::string_view text);

    // Rows of TAB-separated cells, each row ending CR LF, headers included.
    std::string toText() const;

private:
    struct Slot {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
    };
    std::size_t index(int c, int r) const { return static_cast<std::size_t>(r) * m_cols + c; }
    void compact();

    int m_cols = 0;
    int m_rows = 0;
    std::vector<Slot> m_slots;
    std::string m_text;        // the texts, one after another
    std::size_t m_garbage = 0; // bytes of overwritten texts
};

} // namespace ui
