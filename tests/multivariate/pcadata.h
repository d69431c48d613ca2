#pragma once
// The data sets of the principal components tests as analysis inputs, and
// the R reference values of tests/reference/multivariate_pca.R.

#include "common/tolerance.h"

#include "multivariate/pca.h"

#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace mvtest {

// The listed columns (0-based) of a reference table as a selection; the
// group column, when given, as groups 1..3 named after iris's species.
inline multivariate::pca::Input inputOf(const testutil::RefTable& t, const std::vector<int>& cols, int groupCol = -1)
{
    multivariate::pca::Input in;
    in.M = static_cast<std::int32_t>(t.rows.size());
    in.N = static_cast<std::int32_t>(cols.size());
    in.arr = TarrayDD(in.M + 1, in.N + 1);
    for (int c : cols)
        in.colnames.push_back(t.columns[static_cast<std::size_t>(c)]);
    in.groups.assign(static_cast<std::size_t>(in.M) + 1, 0);
    for (std::int32_t i = 1; i <= in.M; ++i) {
        const auto& row = t.rows[static_cast<std::size_t>(i - 1)];
        for (std::int32_t j = 1; j <= in.N; ++j)
            in.arr[i][j] = row[static_cast<std::size_t>(cols[static_cast<std::size_t>(j - 1)])];
        if (groupCol >= 0)
            in.groups[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(row[static_cast<std::size_t>(groupCol)]);
    }
    if (groupCol >= 0) {
        in.ngroups = 3;
        in.groupnames = {"setosa", "versicolor", "virginica"};
    }
    return in;
}

inline multivariate::pca::Input iris(const std::vector<int>& cols = {0, 1, 2, 3}, bool groups = false)
{
    return inputOf(testutil::readRefTable(testutil::dataPath("univariate/iris.csv")), cols, groups ? 4 : -1);
}

inline multivariate::pca::Input usarrests()
{
    return inputOf(testutil::readRefTable(testutil::dataPath("multivariate/usarrests.csv")), {0, 1, 2, 3});
}

enum Kind { Eigenvalue = 1, Loading = 2, Score = 3, Supplementary = 4, LoadingCorrelation = 5 };

// pca_r.csv by (case, kind, i, j).
class PcaReference {
public:
    PcaReference()
    {
        for (const auto& r : testutil::readRefTable(testutil::dataPath("multivariate/pca_r.csv")).rows)
            m_values[{static_cast<int>(r[0]), static_cast<int>(r[1]), static_cast<int>(r[2]), static_cast<int>(r[3])}] =
                r[4];
    }
    bool has(int c, Kind kind, int i, int j) const { return m_values.count({c, kind, i, j}) > 0; }
    double at(int c, Kind kind, int i, int j) const { return m_values.at({c, kind, i, j}); }

private:
    std::map<std::tuple<int, int, int, int>, double> m_values;
};

} // namespace mvtest
