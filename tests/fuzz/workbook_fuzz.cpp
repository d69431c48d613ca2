// The workbook reader on any bytes: the sheet names, then every worksheet's cells.
#include "fuzztarget.h"

#include "shell/formats/xlsread.h"

#include <string_view>

ORVO_FUZZ_TARGET(workbook)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        const std::size_t sheets = shell::xls::worksheetNames(bytes).size();
        for (std::size_t k = 0; k < sheets; ++k) {
            const shell::xls::Worksheet sheet = shell::xls::readWorksheet(bytes, k);
            for (const shell::xls::Cell& cell : sheet.cells)
                (void)sheet.text(cell).size();
        }
    } catch (const shell::xls::Error&) {
    }
    return 0;
}
