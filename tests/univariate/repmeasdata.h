#pragma once
// The tables of repmeas_data.csv (written by tests/reference/repmeas.R) as
// rows of cell texts, for the window tests and the demo.

#include "common/tolerance.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace unitest {

using Rows = std::vector<std::vector<std::string>>;

// Table `set` of repmeas_data.csv (set, row, column, value) as rows of cell texts.
inline Rows dataTable(const std::string& set)
{
    std::ifstream in(testutil::dataPath("univariate/repmeas_data.csv"));
    std::map<std::pair<int, int>, std::string> cells;
    int rows = 0, cols = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#' || line.rfind("set,", 0) == 0)
            continue;
        std::vector<std::string> f;
        std::stringstream ss(line);
        for (std::string cell; std::getline(ss, cell, ',');)
            f.push_back(cell);
        if (f.size() < 4 || f[0] != set)
            continue;
        const int i = std::stoi(f[1]), j = std::stoi(f[2]);
        cells[{i, j}] = f[3];
        rows = std::max(rows, i);
        cols = std::max(cols, j);
    }
    Rows out(static_cast<std::size_t>(rows), std::vector<std::string>(static_cast<std::size_t>(cols)));
    for (const auto& [at, text] : cells)
        out[static_cast<std::size_t>(at.first - 1)][static_cast<std::size_t>(at.second - 1)] = text;
    return out;
}

} // namespace unitest
