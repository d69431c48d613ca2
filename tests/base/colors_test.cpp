/*
 * Checks the conversion between color text and 32-bit values with alpha in the top byte. Text is
 * either a name in any letter case or # with eight hex digits, and unreadable text falls back to
 * opaque black.
 */
#include "base/colors.h"

#include <gtest/gtest.h>

namespace {

TEST(Colors, NamesAndHexBothWays)
{
    struct Case {
        const char* text;
        std::uint32_t argb;
    } const cases[] = {
        {"Black", 0xFF000000u},     {"SkyBlue", 0xFF87CEEBu}, {"skyblue", 0xFF87CEEBu},
        {"FUCHSIA", 0xFFFF00FFu},   {"Gray", 0xFF808080u},    {"Olive", 0xFF808000u},
        {"#80FF0000", 0x80FF0000u}, {"#00000000", 0u},        {"#a0b0c0d0", 0xA0B0C0D0u},
    };
    for (const auto& c : cases) {
        const auto v = base::tryParseColor(c.text);
        ASSERT_TRUE(v.has_value()) << c.text;
        EXPECT_EQ(*v, c.argb) << c.text;
    }
    EXPECT_EQ(base::colorToText(0xFF87CEEBu), "SkyBlue");
    EXPECT_EQ(base::colorToText(0xFFFF00FFu), "Fuchsia"); // not Magenta
    EXPECT_EQ(base::colorToText(0xFF00FFFFu), "Aqua");    // not Cyan
    EXPECT_EQ(base::colorToText(0xFF808080u), "Gray");
    EXPECT_EQ(base::colorToText(0x12345678u), "#12345678");
    // The trip starts from the value because two names can share one: 0xFF00FFFF is written as
    // Aqua, so Cyan would not return as itself.
    for (const auto& c : base::namedColors())
        EXPECT_EQ(base::colorFromText(base::colorToText(c.argb)), c.argb) << c.name;
}

TEST(Colors, UnreadableTextIsOpaqueBlack)
{
    for (const char* t : {"", "Blakc", "#FF00", "#GG000000", "#FF0000000", "Black "})
        EXPECT_EQ(base::colorFromText(t), base::kOpaqueBlack) << t;
}

} // namespace
