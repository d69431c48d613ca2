#pragma once
// A small writer of BIFF8 workbooks (the .xls format): one worksheet of
// numbers and strings, in a compound document. No formatting, formulas or
// further sheets.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace shell {

// The largest worksheet a BIFF8 workbook holds.
inline constexpr int kXlsMaxRows = 65536;
inline constexpr int kXlsMaxColumns = 256;
// The longest text a cell holds, in UTF-16 code units; longer texts are cut.
inline constexpr int kXlsMaxStringUnits = 32767;

class XlsSheetWriter {
public:
    explicit XlsSheetWriter(std::string sheetName = "Sheet1");
    // Cells from 0; outside the limits they are ignored. Strings are UTF-8;
    // text() returns false when it had to cut the string to kXlsMaxStringUnits.
    void number(int row, int col, double value);
    bool text(int row, int col, std::string_view utf8);
    // The whole compound document.
    std::string bytes() const;

private:
    struct Cell {
        std::uint16_t row, col;
        bool isText;
        double value;
        std::uint32_t sst;
    };
    std::string m_name;
    std::vector<Cell> m_cells;
    std::vector<std::u16string> m_strings;
    std::unordered_map<std::u16string, std::uint32_t> m_index;
    std::uint32_t m_textCells = 0;
};

// The bytes of a compound document holding one stream "Workbook".
std::string compoundDocument(const std::string& workbookStream);

} // namespace shell
