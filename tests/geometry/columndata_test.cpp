// Reading the geometry windows' columns: present values with positions, pairs
// by position within each span.

#include "geometry/columndata.h"
#include "numlib/records.h"

#include <gtest/gtest.h>

namespace cd = geometry::columndata;

namespace {

// Builds small columns by hand and checks that missing cells are dropped while the positions of
// the kept values survive. Slot 0 of a column is filler, so five values need a vector of six and
// nall is one less than its size.
numlib::TcolumnP column(const std::string& name, TarrayE vec)
{
    auto c = std::make_unique<numlib::Tcolumn>();
    c->name = name;
    c->nall = static_cast<int>(vec.size()) - 1;
    c->vec = std::move(vec);
    return c;
}

} // namespace

TEST(ColumnData, PresentValuesAndPairs)
{
    const auto a = column("a", {0, 10, MISSING, 30, 40, MISSING});
    const auto b = column("b", {0, MISSING, 2, 3, 4, 5});
    TarrayI rows;
    EXPECT_EQ(numlib::presentvalues(*a, &rows), (TarrayE{0, 10, 30, 40}));
    EXPECT_EQ(rows, (TarrayI{0, 1, 3, 4}));
    EXPECT_EQ(numlib::presentvalues(*a), (TarrayE{0, 10, 30, 40}));

    // Position 1 lacks b, and 2 and 5 lack a, which leaves 3 and 4.
    const cd::Pairs pairs = cd::completepairs(*a, *b);
    EXPECT_TRUE(pairs.error.empty());
    EXPECT_EQ(pairs.N, 2);
    EXPECT_EQ(pairs.vec1, (TarrayE{0, 30, 40}));
    EXPECT_EQ(pairs.vec2, (TarrayE{0, 3, 4}));
    EXPECT_EQ(pairs.position, (TarrayI{0, 3, 4}));

    // Two values against five: a refusal, not a cut to the shorter column.
    const auto shorter = column("c", {0, 1, 2});
    EXPECT_EQ(cd::completepairs(*a, *shorter).error, cd::kEqualNumberOfValues);
}
