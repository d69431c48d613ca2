#pragma once
// Plain text for the clipboard from a result grid or a mini-HTML report.

#include <string>
#include <string_view>
#include <vector>

namespace numlib {

// Rows of cell texts; row 0 and column 0 are the header cells.
using TextGrid = std::vector<std::vector<std::string>>;

// Every row from the first, every cell followed by TAB except the last of a
// row, which is followed by CR LF (the last row too). Headers included.
std::string gridtotext(const TextGrid& cells);
// The same for a grid of rows x cols cells read through `cell(c, r)`, which
// gives a string_view; `reserve` is the expected length of the text, if known.
template <typename Cell>
std::string gridtotext(int rows, int cols, Cell&& cell, std::size_t reserve = 0)
{
    std::string out;
    out.reserve(reserve);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            out.append(std::string_view(cell(c, r)));
            if (c + 1 < cols)
                out.push_back('\t');
            else
                out.append("\r\n", 2);
        }
        if (cols <= 0)
            out.append("\r\n", 2);
    }
    return out;
}

// Drops the mini-HTML tags of a report: "<br>" becomes CR LF, a tag beginning
// "<ind" a TAB, any other tag nothing; then every "&lt;" (any case) becomes "<".
// A "<" with no ">" after it copies the rest of the text unchanged.
std::string htmltotext(std::string_view html);

// A name or label as mini-HTML report text: every "<" is written as "&lt;",
// so that the text is never read as a tag.
std::string reporttext(std::string_view text);

} // namespace numlib
