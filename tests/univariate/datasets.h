#pragma once
// The data sets of the univariate tests (R's iris, longley, mtcars, faithful,
// precip, sleep and the outlier samples, written by the scripts in tests/reference) as
// columns, 1-based vectors and selection matrices.

#include "common/testdata.h"
#include "common/tolerance.h"

#include "base/arrays.h"

#include <string>
#include <vector>

namespace unitest {

struct Dataset {
    std::vector<std::string> names;
    std::vector<std::vector<double>> columns; // column k from 0, values from 0
    int rows() const { return columns.empty() ? 0 : static_cast<int>(columns[0].size()); }
};

inline Dataset loadDataset(const std::string& file)
{
    const testutil::RefTable t = testutil::readRefTable(testutil::dataPath("univariate/" + file));
    Dataset d;
    d.names = t.columns;
    d.columns.assign(t.columns.size(), {});
    for (const auto& row : t.rows)
        for (std::size_t c = 0; c < row.size() && c < d.columns.size(); ++c)
            d.columns[c].push_back(row[c]);
    return d;
}

// Rows first .. first + count - 1 (0-based) of the listed columns (0-based)
// as a selection matrix arr[1..count][1..cols].
inline TarrayDD matrixOf(const Dataset& d, const std::vector<int>& cols, int first = 0, int count = -1)
{
    if (count < 0)
        count = d.rows() - first;
    TarrayDD m(count + 1, static_cast<std::ptrdiff_t>(cols.size()) + 1);
    for (int r = 0; r < count; ++r)
        for (std::size_t c = 0; c < cols.size(); ++c)
            m[r + 1][static_cast<std::ptrdiff_t>(c) + 1] =
                d.columns[static_cast<std::size_t>(cols[c])][static_cast<std::size_t>(first + r)];
    return m;
}

// One sample of samples.csv (written by unisummary.R): the values of data
// set `set`, of group `group` when it is not negative, in file order.
inline std::vector<double> sample(int set, int group = -1)
{
    static const testutil::RefTable t = testutil::readRefTable(ORVO_TEST_DATA + "/univariate/samples.csv");
    std::vector<double> v;
    for (const auto& row : t.rows)
        if (row[0] == set && (group < 0 || row[1] == group))
            v.push_back(row[2]);
    return v;
}

// A 1-based vector of the values.
inline TarrayE vec(const std::vector<double>& v)
{
    TarrayE out(v.size() + 1, 0.0);
    for (std::size_t i = 0; i < v.size(); ++i)
        out[i + 1] = v[i];
    return out;
}

} // namespace unitest
