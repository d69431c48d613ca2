#pragma once
// The data sets of tests/reference/mvt2.R and twowaypermanova.R as columns.

#include "common/tolerance.h"

#include "base/arrays.h"

#include <string>
#include <vector>

namespace mvt2data {

inline testutil::RefTable table(const std::string& name)
{
    return testutil::readRefTable(testutil::dataPath("multivariate/" + name));
}

// Column c (0-based) of a table.
inline std::vector<double> column(const testutil::RefTable& t, std::size_t c)
{
    std::vector<double> v;
    for (const auto& row : t.rows)
        v.push_back(row[c]);
    return v;
}

// Columns first..first+count-1 of a table as a 1-based matrix.
inline TarrayDD matrix(const testutil::RefTable& t, std::size_t first, std::size_t count)
{
    const auto n = static_cast<std::ptrdiff_t>(t.rows.size());
    TarrayDD x(n + 1, static_cast<std::ptrdiff_t>(count) + 1);
    for (std::ptrdiff_t i = 1; i <= n; ++i)
        for (std::size_t j = 0; j < count; ++j)
            x[i][static_cast<std::ptrdiff_t>(j) + 1] = t.rows[static_cast<std::size_t>(i - 1)][first + j];
    return x;
}

// A column of numbers as 1-based integer labels.
inline TarrayI labels(const std::vector<double>& v)
{
    TarrayI l{0};
    for (double x : v)
        l.push_back(static_cast<std::int32_t>(x));
    return l;
}

} // namespace mvt2data
