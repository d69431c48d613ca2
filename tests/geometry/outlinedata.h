#pragma once
// The state outlines of tests/reference/outlines.R as the outline windows'
// selection, for the outline tests.

#include "common/tolerance.h"
#include "multivariate/pca.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace outlinedata {

// The 42 state outlines of 64 points with their census regions as groups
// (numbered in order of first appearance).
inline multivariate::pca::Input stateOutlines()
{
    std::ifstream in(testutil::dataPath("geometry/outlines_states.csv"));
    std::string line;
    multivariate::pca::Input input;
    std::vector<std::vector<double>> rows;
    std::vector<std::string> regions;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#' || line.rfind("name,", 0) == 0)
            continue;
        const auto cells = testutil::splitCsv(line);
        std::vector<double> row;
        for (std::size_t k = 2; k < cells.size(); ++k)
            row.push_back(std::stod(cells[k]));
        rows.push_back(std::move(row));
        regions.push_back(cells[1]);
    }
    input.M = static_cast<std::int32_t>(rows.size());
    input.N = 128;
    input.arr = TarrayDD(input.M + 1, 129);
    input.groups.assign(static_cast<std::size_t>(input.M) + 1, 0);
    for (std::int32_t i = 1; i <= input.M; ++i) {
        for (std::int32_t j = 1; j <= 128; ++j)
            input.arr[i][j] = rows[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
        const std::string& region = regions[static_cast<std::size_t>(i - 1)];
        auto it = std::find(input.groupnames.begin(), input.groupnames.end(), region);
        if (it == input.groupnames.end()) {
            input.groupnames.push_back(region);
            it = input.groupnames.end() - 1;
        }
        input.groups[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(it - input.groupnames.begin()) + 1;
    }
    input.ngroups = static_cast<std::int32_t>(input.groupnames.size());
    return input;
}

} // namespace outlinedata
