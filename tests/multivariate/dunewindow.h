#pragma once
// The window tests' sheet of vegan's dune: Management in column 1 (a group
// column), the 30 species in columns 2..31, all 20 rows selected.

#include "common/windowtest.h"
#include "pcoadata.h"

#include <string>
#include <vector>

namespace mvtest {

class DuneWindowTest : public testutil::WindowTest {
protected:
    void dune()
    {
        const testutil::RefTable t = mvtest::table("dune.csv");
        const char* names[] = {"", "SF", "BF", "HF", "NM"};
        std::vector<std::string> groups;
        for (const auto& row : t.rows)
            groups.push_back(names[static_cast<int>(row[30])]);
        column(1, "Management", groups, "Group");
        for (int j = 0; j < 30; ++j) {
            std::vector<double> v;
            for (const auto& row : t.rows)
                v.push_back(row[static_cast<std::size_t>(j)]);
            column(j + 2, t.columns[static_cast<std::size_t>(j)], v);
        }
        select(1, 31, 20);
    }
};

} // namespace mvtest
