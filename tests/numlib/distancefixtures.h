#pragma once
// Loading of the distance tests' data sets and reference matrices.

#include "base/arrays.h"
#include "common/tolerance.h"

#include <cmath>
#include <string>

namespace numlibtest {

// A data set of tests/data/numlib as a 1-based matrix; NA becomes MISSING.
inline TarrayDD loadMatrix(const std::string& file, int& n, int& m)
{
    const auto t = testutil::readRefTable(testutil::dataPath("numlib/" + file));
    n = static_cast<int>(t.rows.size());
    m = static_cast<int>(t.columns.size());
    TarrayDD a(n + 1, m + 1);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= m; ++j) {
            const double v = t.rows[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
            a[i][j] = std::isnan(v) ? MISSING : v;
        }
    return a;
}

// Columns first..last (1-based) of a, as a matrix of their own.
inline TarrayDD columnsOf(const TarrayDD& a, int n, int first, int last)
{
    TarrayDD b(n + 1, last - first + 2);
    for (int i = 1; i <= n; ++i)
        for (int j = first; j <= last; ++j)
            b[i][j - first + 1] = a[i][j];
    return b;
}

// From small literal rows: {{1, 2}, {3, MISSING}} as a 1-based matrix.
inline TarrayDD rowsOf(std::initializer_list<std::initializer_list<double>> rows)
{
    const int n = static_cast<int>(rows.size());
    const int m = n == 0 ? 0 : static_cast<int>(rows.begin()->size());
    TarrayDD a(n + 1, m + 1);
    int i = 1;
    for (const auto& r : rows) {
        int j = 1;
        for (double v : r)
            a[i][j++] = v;
        ++i;
    }
    return a;
}

} // namespace numlibtest
