// The association table's values and its SVG: the example of two
// associations and three taxa against a file written by hand from the
// element table, the appearance measure, and escaped names.

#include "common/testdata.h"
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
    EXPECT_EQ(stratigraphy::uatable::svg({"A", "B", "C"}, t, 2, true, false), golden);
    // Without discontinuities the value-3 cell is a present square.
    const std::string plain = stratigraphy::uatable::svg({"A", "B", "C"}, t, 2, false, false);
    EXPECT_NE(plain.find("<rect x=\"152\" y=\"102\" width=\"16\" height=\"16\" fill=\"black\" stroke=\"none\" />\r\n"),
              std::string::npos);
    EXPECT_EQ(plain.find("x1=\"152\" y1=\"102\""), std::string::npos);
}

// The elements of one kind as their attribute texts from the first to the
// fourth named attribute, in document order.
std::vector<std::vector<std::string>> elements(const std::string& svg, const std::string& tag,
                                               const std::vector<std::string>& attributes)
{
    std::vector<std::vector<std::string>> found;
    for (std::size_t at = svg.find('<' + tag + ' '); at != std::string::npos; at = svg.find('<' + tag + ' ', at + 1)) {
        const std::size_t close = svg.find('>', at);
        const std::string element = svg.substr(at, close - at);
        std::vector<std::string> values;
        for (const std::string& a : attributes) {
            const std::size_t k = element.find(' ' + a + "=\"");
            values.push_back(
                k == std::string::npos
                    ? std::string()
                    : element.substr(k + a.size() + 3, element.find('"', k + a.size() + 3) - k - a.size() - 3));
        }
        found.push_back(values);
    }
    return found;
}

// Transposed, the table is the same table mirrored about its diagonal: every
// cell and line has x and y exchanged, and so has the picture's size; the
// taxa are written at the left, unrotated, and the associations along the top.
TEST(UaTable, TheTransposedSvgMirrorsEveryCellAndLine)
{
    const ua::IntMatrix t = table({{2, 1, 0, 2}, {0, 2, 3, 2}, {3, 1, 2, 0}});
    const std::vector<std::string> names = {"A", "B", "C", "D"};
    for (const bool discontinuities : {true, false}) {
        const std::string plain = stratigraphy::uatable::svg(names, t, 3, discontinuities, false);
        const std::string turned = stratigraphy::uatable::svg(names, t, 3, discontinuities, true);
        EXPECT_NE(plain, turned);
        const auto rects = elements(plain, "rect", {"y", "x", "fill"});
        EXPECT_EQ(rects, elements(turned, "rect", {"x", "y", "fill"}));
        EXPECT_EQ(rects.size(), discontinuities ? 7u : 9u);
        EXPECT_EQ(elements(plain, "line", {"y1", "x1", "y2", "x2", "stroke-width"}),
                  elements(turned, "line", {"x1", "y1", "x2", "y2", "stroke-width"}));
        const auto box = elements(plain, "svg", {"viewBox"}).at(0).at(0);
        const auto turnedBox = elements(turned, "svg", {"viewBox"}).at(0).at(0);
        EXPECT_EQ(box, "0 0 190 160");
        EXPECT_EQ(turnedBox, "0 0 160 190");
    }
    // Taxa at the left, right-aligned on their rows; associations 3, 2, 1 along the top.
    const std::string turned = stratigraphy::uatable::svg(names, t, 3, true, true);
    EXPECT_NE(turned.find("<text x=\"96\" y=\"124\" font-size=\"12\" fill=\"black\" font-family=\"Arial\" "
                          "text-anchor=\"end\">A</text>"),
              std::string::npos)
        << turned;
    EXPECT_NE(turned.find("<text x=\"110\" y=\"100\" text-anchor=\"middle\" font-size=\"16\" fill=\"black\" "
                          "font-family=\"Arial\">3</text>"),
              std::string::npos);
    EXPECT_EQ(turned.find("rotate"), std::string::npos);
}

TEST(UaTable, NamesAreEscaped)
{
    const std::string text = stratigraphy::uatable::svg({"a<b", "c&d"}, table({{2, 2}}), 1, false, false);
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
    EXPECT_EQ(stratigraphy::uatable::appearanceText(t, 3, 3), "0.3333"); // 1/3 + 0/2
    EXPECT_EQ(stratigraphy::uatable::appearanceText(t, 4, 3), "0");      // 3 -> 1 neither way
    EXPECT_EQ(stratigraphy::uatable::appearanceText(t, 5, 3), "0.5");    // 0/2 + 1/2
    EXPECT_EQ(stratigraphy::uatable::appearanceText(t, 6, 3), "NA");     // no present taxon
}

} // namespace uatable_test
