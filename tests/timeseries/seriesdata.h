#pragma once
// The R series of tests/data/timeseries/series.csv as selections: case 1
// (sunspot.year) and 2 (nottem with empty cells) as one column, case 3 (lynx
// on uneven times, rows shuffled) as two columns.

#include "common/tolerance.h"

#include "base/arrays.h"
#include "numlib/records.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <memory>
#include <vector>

namespace tstest {

inline const testutil::RefTable& seriesTable()
{
    static const testutil::RefTable table = testutil::readRefTable(testutil::dataPath("timeseries/series.csv"));
    return table;
}

inline numlib::TcolumnP makeColumn(const TarrayE& vec)
{
    auto col = std::make_unique<numlib::Tcolumn>();
    col->nall = static_cast<int>(vec.size()) - 1;
    col->vec = vec;
    for (int i = 1; i <= col->nall; ++i)
        if (vec[i] != MISSING)
            ++col->n;
    return col;
}

// The values of one case in row order (sunspot.year for case 1).
inline std::vector<double> caseValues(int seriesCase)
{
    std::vector<double> values;
    for (const auto& row : seriesTable().rows)
        if (static_cast<int>(row[0]) == seriesCase)
            values.push_back(row[2]);
    return values;
}

// The data of tests/data/timeseries/series_tests.csv: case 1 Nile, 2 lh,
// 3 LakeHuron, 4 nhtemp, 5 the coal-mining disaster dates.
inline std::vector<double> rTestSeries(int seriesCase)
{
    std::vector<double> values;
    std::ifstream in(testutil::dataPath("timeseries/series_tests.csv"));
    std::string line;
    while (std::getline(in, line)) {
        const auto cells = testutil::splitCsv(line);
        if (cells.size() == 4 && cells[1] == "x" && std::atoi(cells[0].c_str()) == seriesCase)
            values.push_back(std::stod(cells[3]));
    }
    return values;
}

// Empty cells are MISSING.
inline numlib::Tcolumns selection(int seriesCase)
{
    TarrayE times{0.0};
    TarrayE values{0.0};
    for (const auto& row : seriesTable().rows)
        if (static_cast<int>(row[0]) == seriesCase) {
            times.push_back(row[1]);
            values.push_back(std::isnan(row[2]) ? MISSING : row[2]);
        }
    numlib::Tcolumns columns;
    if (seriesCase == 3)
        columns.columnlist.push_back(makeColumn(times));
    columns.columnlist.push_back(makeColumn(values));
    columns.numcolumns = static_cast<int>(columns.columnlist.size());
    return columns;
}

} // namespace tstest
