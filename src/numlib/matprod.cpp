/*
 * Three matrix products share one triple loop that reads its factors through callables, so a
 * transposed operand only swaps its indices and is not copied first.
 */
#include "numlib/matprod.h"

namespace numlib {

namespace {

// c[i][j] = sum over l = 1..k of A(i, l) B(l, j), for i 1..n and j 1..m.
template <typename A, typename B>
TarrayDD product(int n, int k, int m, A left, B right)
{
    // The extra row and column make room for indices that start at 1.
    TarrayDD c(n + 1, m + 1);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= m; ++j) {
            double s = 0;
            for (int l = 1; l <= k; ++l)
                s += left(i, l) * right(l, j);
            c[i][j] = s;
        }
    return c;
}

} // namespace

TarrayDD matmul(const TarrayDD& a, const TarrayDD& b, int n, int k, int m)
{
    return product(
        n, k, m, [&a](int i, int l) { return a[i][l]; }, [&b](int l, int j) { return b[l][j]; });
}

TarrayDD timestransposed(const TarrayDD& a, const TarrayDD& b, int n, int m, int k)
{
    return product(
        n, k, m, [&a](int i, int l) { return a[i][l]; }, [&b](int l, int j) { return b[j][l]; });
}

TarrayDD crossproducts(const TarrayDD& x, int n, int p)
{
    // The inner index runs over the n rows of x, and both triangles are summed.
    return product(
        p, n, p, [&x](int a, int i) { return x[i][a]; }, [&x](int i, int b) { return x[i][b]; });
}

} // namespace numlib
