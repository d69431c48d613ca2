#pragma once
// Reading BIFF8 workbooks (the .xls format of 1997 on): the compound
// document, the workbook globals (sheets, shared strings, number formats,
// the date system) and the cells of one worksheet. Every size and offset
// taken from the file is checked before use; a malformed file fails with a
// short text, never reading outside the given bytes.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace shell::xls {

// A malformed or unsupported workbook: the text says which.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char* kNotAWorkbook = "not a workbook of the .xls format";
inline constexpr const char* kCorrupted = "the workbook is corrupted";

inline constexpr std::uint32_t kOwnText = 0xFFFFFFFF;

struct Cell {
    std::uint16_t row;
    std::uint16_t col;
    std::uint32_t shared; // index of a shared string, or kOwnText
    // Numbers as the shortest general-form text that reads back as the
    // cell's double, with the shared decimal separator (whole RK numbers as
    // integers); cells with a date or time format as "YYYY-MM-DD",
    // "YYYY-MM-DD HH:MM:SS" or "HH:MM:SS", with an elapsed-hours format
    // ("[h]:mm:ss") as hours past 24 ("30:00:00"); strings as they are;
    // TRUE and FALSE as "1" and "0".
    std::string text;
};

// A cell holding an error value (#DIV/0!, #N/A ...) instead of a value or
// formula result; it is read as no cell.
struct ErrorCell {
    std::uint16_t row;
    std::uint16_t col;
    std::uint8_t code; // the format's error code
};
// The text a spreadsheet shows for an error code ("#DIV/0!"), "#ERROR" for an unknown code.
std::string errorText(std::uint8_t code);

struct Worksheet {
    std::string name;
    bool hidden = false;    // hidden in the workbook (its tab not shown)
    std::uint32_t rows = 0; // the used area (the sheet's dimensions, grown to every cell)
    std::uint32_t cols = 0;
    std::vector<Cell> cells;          // in file order
    std::vector<std::string> strings; // the workbook's shared strings
    std::vector<ErrorCell> errors;    // in file order

    std::string_view text(const Cell& c) const { return c.shared == kOwnText ? c.text : strings[c.shared]; }
};

// The names of the workbook's worksheets, in order (charts and macro sheets left out).
std::vector<std::string> worksheetNames(std::string_view bytes);
// The worksheet at that index among the worksheets; Error when there is none.
Worksheet readWorksheet(std::string_view bytes, std::size_t index);

// The stream of that name in a compound document (names compared without case).
std::string compoundStream(std::string_view bytes, std::u16string_view name);

} // namespace shell::xls
