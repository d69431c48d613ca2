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

// The cells of every line of a fixture file after its provenance and the
// header line (which starts with `header`).
inline std::vector<std::vector<std::string>> csvRows(const std::string& file, const std::string& header)
{
    std::ifstream in(testutil::dataPath(file));
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#' && line.rfind(header, 0) != 0)
            rows.push_back(testutil::splitCsv(line));
    return rows;
}

// The outlines of a fixture file, one per line after the header (which
// starts with `header`): the region in cell `regionCell`, the coordinates
// after it; regions numbered in order of first appearance as groups.
inline multivariate::pca::Input readOutlines(const std::string& file, const std::string& header, std::size_t regionCell)
{
    multivariate::pca::Input input;
    std::vector<std::vector<double>> rows;
    std::vector<std::string> regions;
    for (const auto& cells : csvRows(file, header)) {
        std::vector<double> row;
        for (std::size_t k = regionCell + 1; k < cells.size(); ++k)
            row.push_back(std::stod(cells[k]));
        rows.push_back(std::move(row));
        regions.push_back(cells[regionCell]);
    }
    input.M = static_cast<std::int32_t>(rows.size());
    input.N = static_cast<std::int32_t>(rows.front().size());
    input.arr = TarrayDD(input.M + 1, input.N + 1);
    input.groups.assign(static_cast<std::size_t>(input.M) + 1, 0);
    for (std::int32_t i = 1; i <= input.M; ++i) {
        for (std::int32_t j = 1; j <= input.N; ++j)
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

// The 42 state outlines of 64 points with their census regions.
inline multivariate::pca::Input stateOutlines()
{
    return readOutlines("geometry/outlines_states.csv", "name,", 1);
}

// The same outlines resampled to 200 points.
inline multivariate::pca::Input stateOutlines200()
{
    return readOutlines("geometry/eigenshapes_states200.csv", "region,", 0);
}

// The states with their own points, each row's coordinates up to its last point.
inline std::vector<std::vector<double>> rawStates()
{
    std::vector<std::vector<double>> rows;
    for (const auto& cells : csvRows("geometry/outlines_states_raw.csv", "name,")) {
        std::vector<double> row;
        for (std::size_t k = 2; k < cells.size(); ++k)
            if (!cells[k].empty())
                row.push_back(std::stod(cells[k]));
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace outlinedata
