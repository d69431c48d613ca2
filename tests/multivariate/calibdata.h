#pragma once
// The calibration fixture of tests/reference/mat.R: varechem's pH (rows 19 to
// 24 empty: the downcore samples) and the 44 species of varespec.

#include "common/tolerance.h"

#include "base/arrays.h"

#include <cmath>
#include <string>

namespace mvtest {

struct CalibSheet {
    TarrayDD arr; // [1..24][1..45]
    int rows = 0, cols = 0;
    StringList rownames, colnames;
};

inline CalibSheet calibVarespec()
{
    const testutil::RefTable t = testutil::readRefTable(testutil::dataPath("multivariate/calib_vare.csv"));
    CalibSheet s;
    s.rows = static_cast<int>(t.rows.size());
    s.cols = static_cast<int>(t.columns.size()) - 1;
    s.arr.setlength(s.rows + 1, s.cols + 1);
    for (int i = 1; i <= s.rows; ++i) {
        const auto& row = t.rows[static_cast<std::size_t>(i - 1)];
        s.rownames.push_back(std::to_string(static_cast<int>(row[0])));
        for (int j = 1; j <= s.cols; ++j) {
            const double v = row[static_cast<std::size_t>(j)];
            s.arr[i][j] = std::isnan(v) ? MISSING : v;
        }
    }
    s.colnames.assign(t.columns.begin() + 1, t.columns.end());
    return s;
}

// The sheet as a computation's input (arr, sizes and names).
template <typename Input>
Input inputOf(const CalibSheet& s)
{
    Input in;
    in.arr = s.arr;
    in.numrows = s.rows;
    in.numcolumns = s.cols;
    in.rownames = s.rownames;
    in.colnames = s.colnames;
    return in;
}

} // namespace mvtest
