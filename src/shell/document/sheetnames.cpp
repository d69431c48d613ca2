/*
 * Builds default row and column names from sheet indexes, and tests a name by rebuilding each
 * candidate for that index and comparing.
 */
#include "shell/document/sheetnames.h"

namespace shell {

std::string dataRowName(int row)
{
    return std::to_string(row - 2);
}

std::string columnLetter(int col)
{
    return std::string(1, static_cast<char>(col + 61));
}

std::string gridIndexName(int index)
{
    return std::to_string(index);
}

std::string insertedRowName(int row)
{
    return "r" + std::to_string(row - 2);
}

std::string insertedColumnName(int col)
{
    return "c" + std::to_string(col - 3);
}

std::string dataColumnName(int col)
{
    return std::to_string(col - 3);
}

bool isDefaultColumnName(int col, std::string_view name)
{
    // Column 6 accepts "C", "6", "3" and "c3"; from column 30 on the letter rule is off, since its
    // codes run past "Z".
    return name.empty() || (col <= 29 && name == columnLetter(col)) || name == gridIndexName(col) ||
           name == dataColumnName(col) || name == insertedColumnName(col);
}

bool isDefaultRowName(int row, std::string_view name)
{
    return name.empty() || name == dataRowName(row) || name == insertedRowName(row);
}

} // namespace shell
