/*
 * Checks the conversion of grids to tab-separated lines ending in CR LF, and of simple HTML to
 * plain text.
 */
#include "numlib/windowtext.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowText, GridToTabbedLines)
{
    const numlib::TextGrid grid{{"", "a", "b"}, {"1", "2.5", "x"}};
    EXPECT_EQ(numlib::gridtotext(grid), "\ta\tb\r\n1\t2.5\tx\r\n");
    EXPECT_EQ(numlib::gridtotext({}), "");
}

TEST(WindowText, HtmlToText)
{
    // Tags go before entities are decoded: in the last case an italic tag splits an entity, which
    // becomes readable only once the tag is dropped.
    struct Case {
        const char* html;
        const char* text;
    } const cases[] = {
        {"a<br>b", "a\r\nb"},
        {"x<ind x=\"40\">y", "x\ty"},
        {"<b>bold</b>", "bold"},
        {"1 &LT; 2", "1 < 2"},
        {"p &lt; 0.05 &amp; q", "p < 0.05 &amp; q"},
        {"<font color=\"#FF0000\">red</font><BR>", "red"},
        {"a<>b>c", "ac"},   // the character after "<" belongs to the tag
        {"x < y", "x < y"}, // no ">" follows: the rest is copied
        {"<b>p</b> < 0.05", "p < 0.05"},
        {"end<", "end<"},
        {"&l<i>t;", "<"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(numlib::htmltotext(c.html), c.text) << c.html;
}

} // namespace
