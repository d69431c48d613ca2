/*
 * Cell texts share one buffer, and each cell's slot holds an offset and length into it. Writes
 * reuse a cell's old bytes or append at the end, and bytes no slot covers any longer are counted
 * as garbage. Once that count grows too large, the live texts are repacked, so a view returned by
 * cell() must not be held across a change.
 */
#include "ui/stringtable.h"

#include "numlib/windowtext.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace ui {

void StringTable::resize(int cols, int rows)
{
    cols = std::max(cols, 0);
    rows = std::max(rows, 0);
    if (cols == m_cols && rows == m_rows)
        return;
    std::vector<Slot> fresh(static_cast<std::size_t>(cols) * rows);
    // Room for short texts in the new cells, so a large table fills without
    // copying its texts as it grows; at most 64 MB ahead, so that a huge empty
    // table does not hold gigabytes it may never write.
    if (fresh.size() > m_slots.size())
        m_text.reserve(m_text.size() +
                       std::min<std::size_t>((fresh.size() - m_slots.size()) * 8, std::size_t(1) << 26));
    for (int r = 0; r < std::min(rows, m_rows); ++r)
        for (int c = 0; c < std::min(cols, m_cols); ++c)
            fresh[static_cast<std::size_t>(r) * cols + c] = m_slots[index(c, r)];
    // Runs while m_cols still has the old width, because index() depends on it. Shrinking 3
    // columns to 2 turns the third column's bytes into garbage.
    for (int r = 0; r < m_rows; ++r)
        for (int c = 0; c < m_cols; ++c)
            if (r >= rows || c >= cols)
                m_garbage += m_slots[index(c, r)].length;
    m_slots = std::move(fresh);
    m_cols = cols;
    m_rows = rows;
    if (m_slots.empty()) {
        m_text.clear();
        m_garbage = 0;
    } else if (m_garbage > m_text.size() / 2) {
        compact();
    }
}

void StringTable::setCell(int c, int r, std::string_view text)
{
    if (c < 0 || r < 0 || c >= m_cols || r >= m_rows)
        return;
    Slot& s = m_slots[index(c, r)];
    // Writing 4 bytes over 10 adds 6 to the garbage; an empty text always ends here.
    if (text.size() <= s.length) {
        // Fits where the old text was.
        m_garbage += s.length - text.size();
        text.copy(m_text.data() + s.offset, text.size());
        s.length = static_cast<std::uint32_t>(text.size());
        return;
    }
    constexpr std::size_t limit = std::numeric_limits<std::uint32_t>::max();
    if (s.length > 0) {
        m_garbage += s.length;
        // Zeroed before compact(), which would otherwise copy the old text along as live.
        s.length = 0;
        if (m_garbage > (1u << 20) && m_garbage > m_text.size() / 2)
            compact();
    }
    // Offsets are 32-bit, so the buffer may not outgrow them. If repacking frees too little, the
    // throw leaves this cell empty.
    if (m_text.size() + text.size() > limit) {
        compact();
        if (m_text.size() + text.size() > limit)
            throw std::length_error("Too much text in the table");
    }
    Slot& slot = m_slots[index(c, r)];
    slot.offset = static_cast<std::uint32_t>(m_text.size());
    slot.length = static_cast<std::uint32_t>(text.size());
    m_text.append(text);
}

void StringTable::compact()
{
    std::string text;
    text.reserve(m_text.size() - std::min(m_garbage, m_text.size()));
    // Empty slots get a valid offset too, which keeps every offset within the buffer.
    for (Slot& s : m_slots) {
        const std::uint32_t offset = static_cast<std::uint32_t>(text.size());
        text.append(m_text, s.offset, s.length);
        s.offset = offset;
    }
    m_text = std::move(text);
    m_garbage = 0;
}

std::string StringTable::toText() const
{
    // The live texts plus one separator per cell.
    const std::size_t size = m_text.size() - m_garbage + m_slots.size() + static_cast<std::size_t>(m_rows) * 2;
    return numlib::gridtotext(
        m_rows, m_cols,
        [this](int c, int r) {
            const Slot& s = m_slots[index(c, r)];
            return std::string_view(m_text.data() + s.offset, s.length);
        },
        size);
}

} // namespace ui
