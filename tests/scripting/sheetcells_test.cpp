// The sheet routines' cells on the sheet store: indices at the ends of the
// 64-bit range are refused or read as beyond the sheet before any offset is
// added to them, and a refused write leaves the sheet as it was.
#include "scripting/sheetcells.h"

#include "shell/document/sheet.h"
#include "shell/document/sheetlayout.h"
#include "shell/document/sheetnames.h"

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

// A write beyond the sheet grows it, and what it gained gets its
// attributes at once (the script's cells are usable in any window).
TEST(SheetCells, AWriteThatGrowsTheSheetGivesTheNewRowsAndColumnsTheirAttributes)
{
    shell::Sheet sheet;
    shell::layOutEmptySheet(sheet);
    const int rows = sheet.rowCount();
    const int cols = sheet.colCount();
    EXPECT_TRUE(scripting::setSheetCell(sheet, rows + 3, cols + 2, "x"));
    EXPECT_FALSE(scripting::setSheetCell(sheet, rows + 2, 1, "y"));
    ASSERT_EQ(sheet.rowCount(), rows + 3 + shell::kNameRow + 1);
    ASSERT_EQ(sheet.colCount(), cols + 2 + shell::kNameCol + 1);
    for (int r = rows; r < sheet.rowCount(); ++r) {
        EXPECT_EQ(sheet.text(shell::kColorCol, r), shell::kDefaultColor) << r;
        EXPECT_EQ(sheet.text(shell::kSymbolCol, r), shell::kDefaultSymbol) << r;
        EXPECT_EQ(sheet.text(shell::kNameCol, r), shell::dataRowName(r)) << r;
    }
    for (int c = cols; c < sheet.colCount(); ++c)
        EXPECT_EQ(sheet.text(c, shell::kTypeRow), shell::kTypeDefault) << c;
}

} // namespace
