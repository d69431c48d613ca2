#pragma once
// Tables the benchmarks share.

#include "common/testdata.h"
#include "base/arrays.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace benchdata {

// The numeric rows of a fixture under tests/data (lines starting with '#'
// and the header skipped, "NA" read as NaN).
inline std::vector<std::vector<double>> fixtureRows(const std::string& relativePath)
{
    std::ifstream in(std::string(ORVO_TEST_DATA) + "/" + relativePath);
    if (!in)
        throw std::runtime_error("cannot read " + relativePath);
    std::vector<std::vector<double>> rows;
    std::string line;
    bool header = false;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        if (!header) {
            header = true;
            continue;
        }
        std::vector<double> row;
        std::stringstream ss(line);
        std::string cell;
        while (std::getline(ss, cell, ','))
            row.push_back(cell == "NA" ? std::nan("") : std::stod(cell));
        rows.push_back(row);
    }
    return rows;
}

// vegan's BCI (50 plots x 225 species), from the test fixtures.
inline TarrayDD bci(int& n, int& m)
{
    const std::vector<std::vector<double>> rows = fixtureRows("numlib/distances_data_bci.csv");
    n = static_cast<int>(rows.size());
    m = static_cast<int>(rows[0].size());
    TarrayDD a(n + 1, m + 1);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= m; ++j)
            a[i][j] = rows[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
    return a;
}

} // namespace benchdata
