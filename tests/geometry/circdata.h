#pragma once
// The circular reference fixtures: angle sets by name and rows of named
// values whose first cell is a case name.

#include "base/arrays.h"
#include "common/tolerance.h"

#include <fstream>
#include <map>
#include <string>

namespace circdata {

// set name -> its values as a 1-based vector.
inline std::map<std::string, TarrayE> angleSets()
{
    std::map<std::string, TarrayE> sets;
    std::ifstream in(testutil::dataPath("geometry/circular_data.csv"));
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#' || line.rfind("set,", 0) == 0)
            continue;
        const auto cells = testutil::splitCsv(line);
        auto& v = sets[cells[0]];
        if (v.empty())
            v.push_back(0.0);
        v.push_back(std::stod(cells[1]));
    }
    return sets;
}

// case name -> column name -> text of the cell.
using Cases = std::map<std::string, std::map<std::string, std::string>>;
inline Cases cases(const std::string& file)
{
    Cases out;
    std::ifstream in(testutil::dataPath("geometry/" + file));
    std::string line;
    std::vector<std::string> header;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        const auto cells = testutil::splitCsv(line);
        if (header.empty()) {
            header = cells;
            continue;
        }
        for (std::size_t k = 1; k < cells.size() && k < header.size(); ++k)
            out[cells[0]][header[k]] = cells[k];
    }
    return out;
}

inline double value(const Cases& c, const std::string& name, const std::string& column)
{
    return std::stod(c.at(name).at(column));
}

inline TarrayI positions(std::int32_t n)
{
    TarrayI p(n + 1);
    for (std::int32_t i = 0; i <= n; ++i)
        p[i] = i;
    return p;
}

} // namespace circdata
