// The association table's values and its SVG: the example of two
// associations and three taxa against a file written by hand from the
// element table, the appearance measure, and escaped names.

#include "stratigraphy/uatable.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace uatable_test {

namespace ua = stratigraphy::unitary;

ua::IntMatrix table(const std::vector<std::vector<int>>& rows) // rows[u - 1][t - 1]
{
    ua::IntMatrix m(static_cast<int>(rows.size()) + 1, static_cast<int>(rows.front().size()) + 1);
    for (std::size_t u = 0; u < rows.size(); ++u)
        for (std::size_t t = 0; t < rows[u].size(); ++t)
            m[static_cast<int>(u) + 1][static_cast<int>(t) + 1] = rows[u][t];
    return m;
}

TEST(UaTable, TheSvgOfTwoAssociationsAndThreeTaxaEqualsTheHandWrittenFile)
{
    std::ifstream in(std::string(ORVO_TEST_DATA) + "/stratigraphy/ua_table.svg", std::ios::binary);
    const std::string golden((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(golden.empty());
    const ua::IntMatrix t = table({{2, 1, 0}, {0, 2, 3}});
    EXPECT_EQ(stratigraphy::uatable::svg({"A", "B", "C"}, t, 2, true), golden);
    // Without discontinuities the value-3 cell is a present square.
    const std::string plain = stratigraphy::uatable::svg({"A", "B", "C"}, t, 2, false);
    EXPECT_NE(plain.find("<rect x=\"152\" y=\"102\" width=\"16\" height=\"16\" fill=\"black\" stroke=\"none\" />\r\n"),
              std::string::npos);
    EXPECT_EQ(plain.find("x1=\"152\" y1=\"102\""), std::string::npos);
}

TEST(UaTable, NamesAreEscaped)
{
    const std::string text = stratigraphy::uatable::svg({"a<b", "c&d"}, table({{2, 2}}), 1, false);
    EXPECT_NE(text.find(">a&#60;b</text>"), std::string::npos);
    EXPECT_NE(text.find(">c&#38;d</text>"), std::string::npos);
}

TEST(UaTable, CountsAndTheAppearanceMeasure)
{
    // Taxon 1 present in associations 3 and 4 only: appears in 3, disappears in 5.
    const ua::IntMatrix t = table({{0, 2, 2}, {0, 2, 2}, {2, 2, 3}, {3, 2, 1}, {0, 2, 2}, {0, 0, 0}});
    EXPECT_EQ(stratigraphy::uatable::presentCount(t, 3, 3), 3);
    EXPECT_EQ(stratigraphy::uatable::presentCount(t, 4, 3), 2); // value 1 is not present
    EXPECT_EQ(stratigraphy::uatable::appearanceText(t, 2, 3), "0");
    EXPECT_EQ(stratigraphy::uatable::appearanceText(t, 3, 3), "0.3333");   // 1/3 + 0/2
    EXPECT_EQ(stratigraphy::uatable::appearanceText(t, 4, 3), "0");        // 3 -> 1 neither way
    EXPECT_EQ(stratigraphy::uatable::appearanceText(t, 5, 3), "0.5");      // 0/2 + 1/2
    EXPECT_EQ(stratigraphy::uatable::appearanceText(t, 6, 3), "NA");       // no present taxon
}

} // namespace uatable_test
