#pragma once
// Plain text for the clipboard from a result grid or a mini-HTML report.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace numlib {

// Rows of cell texts; row 0 and column 0 are the header cells.
using TextGrid = std::vector<std::vector<std::string>>;

// Every row from the first, every cell followed by TAB except the last of a
// row, which is followed by CR LF (the last row too). Headers included.
std::string gridtotext(const TextGrid& cells);
// The same for a grid of rows x cols cells read through `cell(c, r)`.
std::string gridtotext(int rows, int cols, const std::function<std::string_view(int c, int r)>& cell);

// Drops the mini-HTML tags of a report: "<br>" becomes CR LF, a tag beginning
// "<ind" a TAB, any other tag nothing; then every "&lt;" (any case) becomes "<".
// A "<" with no ">" after it copies the rest of the text unchanged.
std::string htmltotext(std::string_view html);

} // namespace numlib
