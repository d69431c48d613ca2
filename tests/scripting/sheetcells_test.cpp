// The sheet routines' cells on the sheet store: indices at the ends of the
// 64-bit range are refused or read as beyond the sheet before any offset is
// added to them, and a refused write leaves the sheet as it was.
#include "scripting/sheetcells.h"

#include "shell/document/sheet.h"
#include "shell/document/sheetlayout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>

namespace {

using scripting::RuntimeError;
using scripting::Value;
using scripting::ValueKind;

constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kLeast = std::numeric_limits<std::int64_t>::min();

TEST(SheetCells, ExtremeIndicesAreRefusedWithoutOverflow)
{
    shell::Sheet sheet;
    shell::layOutEmptySheet(sheet);
    scripting::setSheetCell(sheet, 4, 2, "2,5");
    const int rows = sheet.rowCount();
    const int cols = sheet.colCount();

    for (const std::int64_t j : {kMost, kMost - 1, kMost - 3, std::int64_t{shell::kMaxColCount}}) {
        const Value v = scripting::sheetColumn(sheet, j);
        EXPECT_TRUE(v.kind() == ValueKind::Integer && v.integer() == 0) << j;
    }
    for (const std::int64_t j : {std::int64_t{0}, std::int64_t{-1}, std::int64_t{-3}, kLeast + 2, kLeast})
        EXPECT_THROW(scripting::sheetColumn(sheet, j), RuntimeError) << j;

    const std::pair<std::int64_t, std::int64_t> refused[] = {{kMost, 1},
                                                             {1, kMost},
                                                             {kMost - 1, kMost - 2},
                                                             {kLeast, 1},
                                                             {1, kLeast},
                                                             {-1, 0},
                                                             {shell::kMaxRowCount - shell::kNameRow, 1},
                                                             {1, shell::kMaxColCount - shell::kNameCol}};
    for (const auto& [row, col] : refused)
        EXPECT_THROW(scripting::setSheetCell(sheet, row, col, "x"), RuntimeError) << row << ", " << col;
    EXPECT_EQ(sheet.rowCount(), rows);
    EXPECT_EQ(sheet.colCount(), cols);
    EXPECT_EQ(sheet.text(2 + shell::kNameCol, 4 + shell::kNameRow), "2,5");
}

} // namespace
