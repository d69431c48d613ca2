#pragma once
// The window tests' sheet of iris: Species in column 1 (a group column), the
// four measurements in columns 2..5, all 150 rows selected.

#include "common/tolerance.h"
#include "common/windowtest.h"

#include <string>
#include <vector>

namespace mvtest {

class IrisWindowTest : public testutil::WindowTest {
protected:
    const testutil::RefTable irisTable = testutil::readRefTable(testutil::dataPath("univariate/iris.csv"));
    void iris()
    {
        const char* species[] = {"setosa", "versicolor", "virginica"};
        std::vector<std::string> groups;
        std::vector<std::vector<double>> values(4);
        for (const auto& row : irisTable.rows) {
            groups.push_back(species[static_cast<int>(row[4]) - 1]);
            for (std::size_t k = 0; k < 4; ++k)
                values[k].push_back(row[k]);
        }
        column(1, "Species", groups, "Group");
        for (int k = 0; k < 4; ++k)
            column(k + 2, irisTable.columns[static_cast<std::size_t>(k)], values[static_cast<std::size_t>(k)]);
        select(1, 5, 150);
    }
};

} // namespace mvtest
