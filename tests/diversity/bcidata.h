#pragma once
// The fixtures of the diversity tests: t(BCI) (taxa in rows, 50 plots in
// columns) and the reference tables written by tests/reference/diversity.R.

#include "base/arrays.h"

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace divtest {

// Column c (1-based) of t(BCI) with every row, zeros kept: vec[1..225].
inline std::vector<TarrayE> bciColumns()
{
    std::ifstream in(ORVO_TEST_DATA "/diversity/bci.csv");
    std::string line;
    std::getline(in, line); // header
    std::vector<TarrayE> cols;
    while (std::getline(in, line)) {
        std::istringstream row(line);
        std::string cell;
        std::getline(row, cell, ','); // taxon
        for (std::size_t c = 0; std::getline(row, cell, ','); ++c) {
            if (cols.size() <= c)
                cols.emplace_back(1, 0.0);
            cols[c].push_back(std::stod(cell));
        }
    }
    return cols;
}

// Key "case,unbiased,name" (or "name" for one-key tables) to its values.
inline std::map<std::string, std::vector<double>> readKeyed(const std::string& file, int keys)
{
    std::map<std::string, std::vector<double>> out;
    std::ifstream in(std::string(ORVO_TEST_DATA "/diversity/") + file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream row(line);
        std::string cell, key;
        for (int k = 0; k < keys && std::getline(row, cell, ','); ++k)
            key += (k ? "," : "") + cell;
        std::vector<double> values;
        while (std::getline(row, cell, ','))
            values.push_back(cell == "NA" ? std::nan("") : std::stod(cell));
        out[key] = values;
    }
    return out;
}

} // namespace divtest
