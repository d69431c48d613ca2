#pragma once
// The data sets and R reference values of tests/reference/multivariate_pcoa.R.

#include "common/tolerance.h"

#include "base/arrays.h"

#include <map>
#include <string>
#include <tuple>

namespace mvtest {

// A table's first `cols` columns as a 1-based matrix.
inline TarrayDD matrixOf(const testutil::RefTable& t, int cols)
{
    const int n = static_cast<int>(t.rows.size());
    TarrayDD x(n + 1, cols + 1);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= cols; ++j)
            x[i][j] = t.rows[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
    return x;
}

inline testutil::RefTable table(const std::string& name)
{
    return testutil::readRefTable(testutil::dataPath("multivariate/" + name));
}

// pcoa_r.csv as (case, kind, i, j) -> value.
inline const std::map<std::tuple<int, int, int, int>, double>& pcoaReference()
{
    static const auto values = [] {
        std::map<std::tuple<int, int, int, int>, double> m;
        for (const auto& r : table("pcoa_r.csv").rows)
            m[{static_cast<int>(r[0]), static_cast<int>(r[1]), static_cast<int>(r[2]), static_cast<int>(r[3])}] = r[4];
        return m;
    }();
    return values;
}

inline double ref(int kase, int kind, int i, int j = 0)
{
    const auto& m = pcoaReference();
    const auto it = m.find({kase, kind, i, j});
    EXPECT_TRUE(it != m.end()) << kase << " " << kind << " " << i << " " << j;
    return it == m.end() ? 0.0 : it->second;
}

} // namespace mvtest
