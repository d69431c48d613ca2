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

} // namespace shell
