/*
 * Checks the three matrix product functions on small matrices against results worked out by hand.
 */
#include "numlib/matprod.h"

#include "numlib/matrixfixtures.h"

#include <gtest/gtest.h>

namespace {

using testutil::matrixOf;

// The loops start at 0, so the unused border row and column must be zero as well.
void expectEqual(const TarrayDD& got, const TarrayDD& want, int n, int m)
{
    ASSERT_EQ(got.length(), n + 1);
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= m; ++j)
            EXPECT_EQ(got[i][j], want[i][j]) << i << "," << j;
}

TEST(MatrixProducts, ProductTransposedProductAndCrossProducts)
{
    // a is 2 x 3, b is 3 x 2, c is 2 x 3; row and column 0 stay 0.
    const TarrayDD a = matrixOf({{1, 2, 3}, {4, 5, 6}});
    const TarrayDD b = matrixOf({{7, 8}, {9, 10}, {11, 12}});
    const TarrayDD c = matrixOf({{1, 0, -1}, {2, 1, 0}});
    expectEqual(numlib::matmul(a, b, 2, 3, 2), matrixOf({{58, 64}, {139, 154}}), 2, 2);
    // The sizes are rows of a, rows of c, then the shared columns: [1][1] = 1*1 + 2*0 + 3*(-1) =
    // -2.
    expectEqual(numlib::timestransposed(a, c, 2, 2, 3), matrixOf({{-2, 4}, {-2, 13}}), 2, 2);
    expectEqual(numlib::crossproducts(a, 2, 3), matrixOf({{17, 22, 27}, {22, 29, 36}, {27, 36, 45}}), 3, 3);
}

} // namespace
