#pragma once
// The data and R reference values of tests/reference/cca_rda.R: varespec
// with the varechem variables N, P, K, Ca in front, and vegan's results as
// (what, i, k) -> value.

#include "common/tolerance.h"

#include "base/arrays.h"

#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace mvtest {

struct Sheet {
    TarrayDD arr; // [1..rows][1..cols]
    int rows = 0, cols = 0;
    StringList rownames, colnames;
};

// A fixture whose header names the columns; with siteColumn the first column
// holds the row names and is not data.
inline Sheet sheetOf(const std::string& name, bool siteColumn)
{
    const testutil::RefTable t = testutil::readRefTable(testutil::dataPath("multivariate/" + name));
    const int skip = siteColumn ? 1 : 0;
    Sheet s;
    s.rows = static_cast<int>(t.rows.size());
    s.cols = static_cast<int>(t.columns.size()) - skip;
    s.arr.setlength(s.rows + 1, s.cols + 1);
    for (int i = 1; i <= s.rows; ++i) {
        const auto& row = t.rows[static_cast<std::size_t>(i - 1)];
        s.rownames.push_back(siteColumn ? std::to_string(static_cast<int>(row[0])) : std::to_string(i));
        for (int j = 1; j <= s.cols; ++j)
            s.arr[i][j] = row[static_cast<std::size_t>(j - 1 + skip)];
    }
    s.colnames.assign(t.columns.begin() + skip, t.columns.end());
    return s;
}

// vare_chem.csv: N, P, K, Ca, then the 44 species of the 24 sites.
inline const Sheet& varespec()
{
    static const Sheet s = sheetOf("vare_chem.csv", true);
    return s;
}

// The columns `keep` (1-based) and rows `rows` (1-based, in that order) of s.
inline Sheet subsheet(const Sheet& s, const std::vector<int>& rows, const std::vector<int>& keep)
{
    Sheet out;
    out.rows = static_cast<int>(rows.size());
    out.cols = static_cast<int>(keep.size());
    out.arr.setlength(out.rows + 1, out.cols + 1);
    for (int i = 1; i <= out.rows; ++i) {
        const int src = rows[static_cast<std::size_t>(i - 1)];
        out.rownames.push_back(s.rownames[static_cast<std::size_t>(src - 1)]);
        for (int j = 1; j <= out.cols; ++j)
            out.arr[i][j] = s.arr[src][keep[static_cast<std::size_t>(j - 1)]];
    }
    for (int j : keep)
        out.colnames.push_back(s.colnames[static_cast<std::size_t>(j - 1)]);
    return out;
}

inline std::vector<int> range(int from, int to)
{
    std::vector<int> v;
    for (int i = from; i <= to; ++i)
        v.push_back(i);
    return v;
}

using Reference = std::map<std::tuple<int, int, int>, double>;

inline Reference reference(const std::string& name)
{
    Reference m;
    for (const auto& r : testutil::readRefTable(testutil::dataPath("multivariate/" + name)).rows)
        m[{static_cast<int>(r[0]), static_cast<int>(r[1]), static_cast<int>(r[2])}] = r[3];
    return m;
}

} // namespace mvtest
