#pragma once
// Reads the long reference tables "case,kind,i,j,value" of the linear-algebra
// tests into 1-based matrices, and a few helpers on them.

#include "base/arrays.h"
#include "common/tolerance.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>

namespace testutil {

// One matrix (or a vector, j = 0 in the table, kept as a single column).
struct RefMatrix {
    int rows = 0;
    int cols = 0;
    TarrayDD m; // 1-based
    // The column of a vector as a 1-based TarrayE.
    TarrayE vec() const
    {
        TarrayE v(static_cast<std::size_t>(rows) + 1, 0.0);
        for (int i = 1; i <= rows; ++i)
            v[i] = m[i][1];
        return v;
    }
};

using RefMatrices = std::map<std::pair<int, int>, RefMatrix>;

inline RefMatrices readRefMatrices(const std::string& relative)
{
    const RefTable t = readRefTable(dataPath(relative));
    const int ccase = t.col("case"), ckind = t.col("kind"), ci = t.col("i"), cj = t.col("j"), cv = t.col("value");
    RefMatrices out;
    for (const auto& row : t.rows) {
        RefMatrix& r = out[{static_cast<int>(row[ccase]), static_cast<int>(row[ckind])}];
        r.rows = std::max(r.rows, static_cast<int>(row[ci]));
        r.cols = std::max(r.cols, std::max(1, static_cast<int>(row[cj])));
    }
    for (auto& [key, r] : out)
        r.m = TarrayDD(r.rows + 1, r.cols + 1);
    for (const auto& row : t.rows) {
        RefMatrix& r = out[{static_cast<int>(row[ccase]), static_cast<int>(row[ckind])}];
        r.m[static_cast<int>(row[ci])][std::max(1, static_cast<int>(row[cj]))] = row[cv];
    }
    return out;
}

// A 1-based matrix from its rows.
inline TarrayDD matrixOf(std::initializer_list<std::initializer_list<double>> rows)
{
    const int n = static_cast<int>(rows.size());
    const int m = static_cast<int>(rows.begin()->size());
    TarrayDD a(n + 1, m + 1);
    int i = 1;
    for (const auto& r : rows) {
        int j = 1;
        for (double x : r)
            a[i][j++] = x;
        ++i;
    }
    return a;
}

inline double maxAbs(const TarrayDD& a, int rows, int cols)
{
    double big = 0.0;
    for (int i = 1; i <= rows; ++i)
        for (int j = 1; j <= cols; ++j)
            big = std::max(big, std::fabs(a[i][j]));
    return big;
}

// Sign (+1 or -1) that best matches column j of a to column k of b over rows 1..rows.
inline double columnSign(const TarrayDD& a, int j, const TarrayDD& b, int k, int rows)
{
    double dot = 0.0;
    for (int i = 1; i <= rows; ++i)
        dot += a[i][j] * b[i][k];
    return dot < 0.0 ? -1.0 : 1.0;
}

} // namespace testutil
