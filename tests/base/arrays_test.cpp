/*
 * Checks resizable matrices and vectors and a letter-case-blind list search. The matrix tests fill
 * elements with numbers that encode their indices, change the size, then look for survivors at the
 * same indices and zeros elsewhere. Each test builds its own containers, so no state passes
 * between them.
 */
#include "base/arrays.h"

#include <gtest/gtest.h>

namespace {

TEST(Matrix, OneBasedContiguousRowMajor)
{
    TarrayDD m;
    // The extra row and column make indices 1 to 3 and 1 to 2 valid; row 0 and column 0 still take
    // up storage.
    setlength(m, 3 + 1, 2 + 1);
    EXPECT_EQ(length(m), 4);
    EXPECT_EQ(m.rowlength(), 3);
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 2; ++j)
            m[i][j] = 10 * i + j;
    // The row stride is 3, counting column 0, so m[1][1] sits at flat index 4 and m[3][2] at 11,
    // the last of 12.
    EXPECT_EQ(m.data()[1 * 3 + 1], 11.0);
    EXPECT_EQ(m.data()[3 * 3 + 2], 32.0);
    EXPECT_EQ(m.row(2)[1], 21.0);
    EXPECT_EQ(m[0][0], 0.0);
}

TEST(Matrix, ResizingKeepsOverlapAndZeroesNewElements)
{
    TarrayII m(3, 3);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] = 1 + i * 3 + j;
    // The stride drops from 3 to 2, so kept elements must move: m[1][1] goes from flat index 4 to
    // 3. Left in place, the storage would give 4 there instead of 5.
    m.setlength(4, 2); // fewer columns, more rows
    EXPECT_EQ(m[1][1], 5);
    EXPECT_EQ(m[2][0], 7);
    EXPECT_EQ(m[3][1], 0);
    m.setlength(4, 5);
    EXPECT_EQ(m[2][1], 8);
    EXPECT_EQ(m[2][4], 0);
    m.setlength(2, 5);
    EXPECT_EQ(m.length(), 2);
    EXPECT_EQ(m[1][1], 5);
    m.setlength(0, 0);
    EXPECT_TRUE(m.empty());
}

TEST(Matrix, RegrownRowsAreZeroAndCopiesAreIndependent)
{
    TarrayDD m(5, 3);
    m.fill(7.0);
    m.setlength(2, 3); // fewer rows: the storage stays
    m.setlength(6, 3); // more rows again: those that come back are zero, not the old sevens
    EXPECT_EQ(m[1][2], 7.0);
    for (int i = 2; i < 6; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(m[i][j], 0.0) << i << "," << j;
    TarrayDD copy = m;
    copy[1][1] = -1.0;
    EXPECT_EQ(m[1][1], 7.0);
    EXPECT_NE(copy, m);
    copy = m;
    EXPECT_EQ(copy, m);
    TarrayDD moved = std::move(copy);
    EXPECT_EQ(moved, m);
    EXPECT_TRUE(copy.empty()); // NOLINT(bugprone-use-after-move): a moved-from matrix is empty
    TarrayDD small(2, 2);
    small = m; // grows to take a larger matrix
    EXPECT_EQ(small.length(), 6);
    EXPECT_EQ(small[1][2], 7.0);
    m.clear();
    EXPECT_TRUE(m.empty());
    m.setlength(3, 3);
    EXPECT_EQ(m[1][2], 0.0);
}

TEST(Vectors, SetlengthKeepsOverlap)
{
    TarrayE v;
    setlength(v, 3);
    v[1] = 1.5;
    v[2] = 2.5;
    setlength(v, 6);
    EXPECT_EQ(v[2], 2.5);
    EXPECT_EQ(v[5], 0.0);
    setlength(v, 2);
    EXPECT_EQ(length(v), 2);
    EXPECT_EQ(v[1], 1.5);
    EXPECT_EQ(MISSING, 2147483647.0);
    EXPECT_EQ(MISSING_LABEL, 2147483647);
}

TEST(StringLists, IndexOfIgnoresLetterCase)
{
    const StringList list{"alpha", "Beta", "beta", "\xC3\x89t\xC3\xA9", "\xD0\x96"};
    EXPECT_EQ(base::indexOf(list, "BETA"), 1); // first of the duplicates
    EXPECT_EQ(base::indexOf(list, "ALPHA"), 0);
    // Accented letters in UTF-8 must fold too, which a bytewise ASCII comparison would miss.
    EXPECT_EQ(base::indexOf(list, "\xC3\xA9T\xC3\x89"), 3);
    EXPECT_EQ(base::indexOf(list, "\xD0\xB6"), 4);
    EXPECT_EQ(base::indexOf(list, "gamma"), -1);
    EXPECT_EQ(base::indexOf(list, "alph"), -1);
    EXPECT_FALSE(base::sameText("a", "ab"));
}

} // namespace
