/*
 * Converts between rows of cells and tab-separated text, one function for each direction. Empty
 * cells travel as "." because the reader merges runs of separators, so a truly empty field would
 * vanish and shift the cells after it. Neither function reports an error: cells missing on writing
 * are filled in, and surplus ones are dropped both ways.
 */
#include "stratigraphy/uatables.h"

#include <cstddef>

namespace stratigraphy::uatables {

std::string tableFileText(const TableRows& rows, int columns, int keyColumns)
{
    const auto filled = [&](const std::vector<std::string>& row) {
        for (int c = 0; c < keyColumns && c < static_cast<int>(row.size()); ++c)
            if (!row[static_cast<std::size_t>(c)].empty())
                return true;
        return false;
    };
    // Only trailing rows without a key cell are dropped; an empty row between filled ones stays,
    // so later rows keep their place.
    std::size_t n = rows.size();
    while (n > 0 && !filled(rows[n - 1]))
        --n;
    std::string text;
    for (std::size_t r = 0; r < n; ++r) {
        for (int c = 0; c < columns; ++c) {
            const auto& row = rows[r];
            const std::string cell =
                c < static_cast<int>(row.size()) ? row[static_cast<std::size_t>(c)] : std::string();
            text += cell.empty() ? std::string(".") : cell;
            text += '\t';
        }
        text += "\r\n";
    }
    return text;
}

std::vector<std::vector<std::string>> readTableText(std::string_view text, int columns)
{
    std::vector<std::vector<std::string>> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(pos, end - pos);
        // CR LF ends one line, as CR or LF alone do.
        pos = end;
        // Moving past the line break here means that a text ending in one leaves nothing for
        // another round and yields no extra line.
        if (pos < text.size() && text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n')
            pos += 2;
        else if (pos < text.size())
            ++pos;
        // The last line counts only when it holds something.
        if (end == text.size() && line.find_first_not_of(" \t") == std::string_view::npos)
            break;

        const std::string_view separators = line.find('\t') != std::string_view::npos ? "\t" : " \t";
        std::vector<std::string> tokens;
        std::size_t at = 0;
        while (at < line.size()) {
            at = line.find_first_not_of(separators, at);
            if (at == std::string_view::npos)
                break;
            std::size_t stop = line.find_first_of(separators, at);
            if (stop == std::string_view::npos)
                stop = line.size();
            if (static_cast<int>(tokens.size()) < columns) {
                const std::string_view token = line.substr(at, stop - at);
                // The token holds at least one character, since at stands on a non-separator, so
                // front() is defined.
                tokens.emplace_back(token.front() == '.' ? std::string_view() : token);
            }
            at = stop;
        }
        // A blank line before the last adds an empty vector, which keeps row numbers in step. Rows
        // may hold fewer than columns tokens, so callers must check their size.
        lines.push_back(std::move(tokens));
    }
    return lines;
}

} // namespace stratigraphy::uatables
