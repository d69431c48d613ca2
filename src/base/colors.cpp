/*
 * Converts 32-bit ARGB values to text and back through one constant table of names, with eight hex
 * digits as the form for values the table lacks. Reading and writing both walk that table from the
 * front, so its order decides which of two names sharing a value is written. Text enters through a
 * parser that reports failure as an empty optional, and a second entry point turns that failure
 * into opaque black. The functions keep no state between calls. A separate test on the same packed
 * value decides whether a swatch counts as dark.
 */
#include "base/colors.h"

#include "base/arrays.h"
#include "base/textcodec.h"

#include <array>
#include <cstdio>

namespace base {

namespace {

// The named colours, alphabetical; where two names share a value the first
// one is the name a colour is written with.
// clang-format off: a table laid out by hand
constexpr std::array<NamedColor, 147> kNamedColors = {{{"AliceBlue", 0xFFF0F8FFu},
                                                       {"AntiqueWhite", 0xFFFAEBD7u},
                                                       {"Aqua", 0xFF00FFFFu},
                                                       {"Aquamarine", 0xFF7FFFD4u},
                                                       {"Azure", 0xFFF0FFFFu},
                                                       {"Beige", 0xFFF5F5DCu},
                                                       {"Bisque", 0xFFFFE4C4u},
                                                       {"Black", 0xFF000000u},
                                                       {"BlanchedAlmond", 0xFFFFEBCDu},
                                                       {"Blue", 0xFF0000FFu},
                                                       {"BlueViolet", 0xFF8A2BE2u},
                                                       {"Brown", 0xFFA52A2Au},
                                                       {"BurlyWood", 0xFFDEB887u},
                                                       {"CadetBlue", 0xFF5F9EA0u},
                                                       {"Chartreuse", 0xFF7FFF00u},
                                                       {"Chocolate", 0xFFD2691Eu},
                                                       {"Coral", 0xFFFF7F50u},
                                                       {"CornflowerBlue", 0xFF6495EDu},
                                                       {"Cornsilk", 0xFFFFF8DCu},
                                                       {"Crimson", 0xFFDC143Cu},
                                                       {"Cyan", 0xFF00FFFFu},
                                                       {"DarkBlue", 0xFF00008Bu},
                                                       {"DarkCyan", 0xFF008B8Bu},
                                                       {"DarkGoldenrod", 0xFFB8860Bu},
                                                       {"DarkGray", 0xFFA9A9A9u},
                                                       {"DarkGreen", 0xFF006400u},
                                                       {"DarkGrey", 0xFFA9A9A9u},
                                                       {"DarkKhaki", 0xFFBDB76Bu},
                                                       {"DarkMagenta", 0xFF8B008Bu},
                                                       {"DarkOliveGreen", 0xFF556B2Fu},
                                                       {"DarkOrange", 0xFFFF8C00u},
                                                       {"DarkOrchid", 0xFF9932CCu},
                                                       {"DarkRed", 0xFF8B0000u},
                                                       {"DarkSalmon", 0xFFE9967Au},
                                                       {"DarkSeaGreen", 0xFF8FBC8Fu},
                                                       {"DarkSlateBlue", 0xFF483D8Bu},
                                                       {"DarkSlateGray", 0xFF2F4F4Fu},
                                                       {"DarkSlateGrey", 0xFF2F4F4Fu},
                                                       {"DarkTurquoise", 0xFF00CED1u},
                                                       {"DarkViolet", 0xFF9400D3u},
                                                       {"DeepPink", 0xFFFF1493u},
                                                       {"DeepSkyBlue", 0xFF00BFFFu},
                                                       {"DimGray", 0xFF696969u},
                                                       {"DimGrey", 0xFF696969u},
                                                       {"DodgerBlue", 0xFF1E90FFu},
                                                       {"FireBrick", 0xFFB22222u},
                                                       {"FloralWhite", 0xFFFFFAF0u},
                                                       {"ForestGreen", 0xFF228B22u},
                                                       {"Fuchsia", 0xFFFF00FFu},
                                                       {"Gainsboro", 0xFFDCDCDCu},
                                                       {"GhostWhite", 0xFFF8F8FFu},
                                                       {"Gold", 0xFFFFD700u},
                                                       {"Goldenrod", 0xFFDAA520u},
                                                       {"Gray", 0xFF808080u},
                                                       {"Green", 0xFF008000u},
                                                       {"GreenYellow", 0xFFADFF2Fu},
                                                       {"Grey", 0xFF808080u},
                                                       {"Honeydew", 0xFFF0FFF0u},
                                                       {"HotPink", 0xFFFF69B4u},
                                                       {"IndianRed", 0xFFCD5C5Cu},
                                                       {"Indigo", 0xFF4B0082u},
                                                       {"Ivory", 0xFFFFFFF0u},
                                                       {"Khaki", 0xFFF0E68Cu},
                                                       {"Lavender", 0xFFE6E6FAu},
                                                       {"LavenderBlush", 0xFFFFF0F5u},
                                                       {"LawnGreen", 0xFF7CFC00u},
                                                       {"LemonChiffon", 0xFFFFFACDu},
                                                       {"LightBlue", 0xFFADD8E6u},
                                                       {"LightCoral", 0xFFF08080u},
                                                       {"LightCyan", 0xFFE0FFFFu},
                                                       {"LightGoldenrodYellow", 0xFFFAFAD2u},
                                                       {"LightGray", 0xFFD3D3D3u},
                                                       {"LightGreen", 0xFF90EE90u},
                                                       {"LightGrey", 0xFFD3D3D3u},
                                                       {"LightPink", 0xFFFFB6C1u},
                                                       {"LightSalmon", 0xFFFFA07Au},
                                                       {"LightSeaGreen", 0xFF20B2AAu},
                                                       {"LightSkyBlue", 0xFF87CEFAu},
                                                       {"LightSlateGray", 0xFF778899u},
                                                       {"LightSlateGrey", 0xFF778899u},
                                                       {"LightSteelBlue", 0xFFB0C4DEu},
                                                       {"LightYellow", 0xFFFFFFE0u},
                                                       {"Lime", 0xFF00FF00u},
                                                       {"LimeGreen", 0xFF32CD32u},
                                                       {"Linen", 0xFFFAF0E6u},
                                                       {"Magenta", 0xFFFF00FFu},
                                                       {"Maroon", 0xFF800000u},
                                                       {"MediumAquamarine", 0xFF66CDAAu},
                                                       {"MediumBlue", 0xFF0000CDu},
                                                       {"MediumOrchid", 0xFFBA55D3u},
                                                       {"MediumPurple", 0xFF9370DBu},
                                                       {"MediumSeaGreen", 0xFF3CB371u},
                                                       {"MediumSlateBlue", 0xFF7B68EEu},
                                                       {"MediumSpringGreen", 0xFF00FA9Au},
                                                       {"MediumTurquoise", 0xFF48D1CCu},
                                                       {"MediumVioletRed", 0xFFC71585u},
                                                       {"MidnightBlue", 0xFF191970u},
                                                       {"MintCream", 0xFFF5FFFAu},
                                                       {"MistyRose", 0xFFFFE4E1u},
                                                       {"Moccasin", 0xFFFFE4B5u},
                                                       {"NavajoWhite", 0xFFFFDEADu},
                                                       {"Navy", 0xFF000080u},
                                                       {"OldLace", 0xFFFDF5E6u},
                                                       {"Olive", 0xFF808000u},
                                                       {"OliveDrab", 0xFF6B8E23u},
                                                       {"Orange", 0xFFFFA500u},
                                                       {"OrangeRed", 0xFFFF4500u},
                                                       {"Orchid", 0xFFDA70D6u},
                                                       {"PaleGoldenrod", 0xFFEEE8AAu},
                                                       {"PaleGreen", 0xFF98FB98u},
                                                       {"PaleTurquoise", 0xFFAFEEEEu},
                                                       {"PaleVioletRed", 0xFFDB7093u},
                                                       {"PapayaWhip", 0xFFFFEFD5u},
                                                       {"PeachPuff", 0xFFFFDAB9u},
                                                       {"Peru", 0xFFCD853Fu},
                                                       {"Pink", 0xFFFFC0CBu},
                                                       {"Plum", 0xFFDDA0DDu},
                                                       {"PowderBlue", 0xFFB0E0E6u},
                                                       {"Purple", 0xFF800080u},
                                                       {"Red", 0xFFFF0000u},
                                                       {"RosyBrown", 0xFFBC8F8Fu},
                                                       {"RoyalBlue", 0xFF4169E1u},
                                                       {"SaddleBrown", 0xFF8B4513u},
                                                       {"Salmon", 0xFFFA8072u},
                                                       {"SandyBrown", 0xFFF4A460u},
                                                       {"SeaGreen", 0xFF2E8B57u},
                                                       {"Seashell", 0xFFFFF5EEu},
                                                       {"Sienna", 0xFFA0522Du},
                                                       {"Silver", 0xFFC0C0C0u},
                                                       {"SkyBlue", 0xFF87CEEBu},
                                                       {"SlateBlue", 0xFF6A5ACDu},
                                                       {"SlateGray", 0xFF708090u},
                                                       {"SlateGrey", 0xFF708090u},
                                                       {"Snow", 0xFFFFFAFAu},
                                                       {"SpringGreen", 0xFF00FF7Fu},
                                                       {"SteelBlue", 0xFF4682B4u},
                                                       {"Tan", 0xFFD2B48Cu},
                                                       {"Teal", 0xFF008080u},
                                                       {"Thistle", 0xFFD8BFD8u},
                                                       {"Tomato", 0xFFFF6347u},
                                                       {"Turquoise", 0xFF40E0D0u},
                                                       {"Violet", 0xFFEE82EEu},
                                                       {"Wheat", 0xFFF5DEB3u},
                                                       {"White", 0xFFFFFFFFu},
                                                       {"WhiteSmoke", 0xFFF5F5F5u},
                                                       {"Yellow", 0xFFFFFF00u},
                                                       {"YellowGreen", 0xFF9ACD32u}}};
// clang-format on

} // namespace

// Hands out a view of the table itself, not a copy. The table and the literals its names point to
// last as long as the program, so a caller may keep the span. Entries that share a value are all
// present: a list built from it shows both "Gray" and "Grey", and both "Aqua" and "Cyan".
std::span<const NamedColor> namedColors()
{
    // The array converts to a span that carries its length. That length is the count written in
    // the array's type, so a new colour needs the count raised too; a count larger than the list
    // would add entries with an empty name and value 0.
    return kNamedColors;
}

// The first character picks the form: a text that starts with '#' is read as hex or refused and is
// not looked up as a name. Failure is an empty optional, not a colour value, because each of the
// 2^32 values is a possible colour.
std::optional<std::uint32_t> tryParseColor(std::string_view text)
{
    // The emptiness test must come first, since reading text[0] of an empty view is undefined. The
    // hex form needs exactly nine characters, '#' and eight digits, so the shorter "#FF0000" is
    // refused instead of being given an assumed alpha, and so is a text with a trailing blank.
    if (!text.empty() && text[0] == '#') {
        if (text.size() != 9)
            return std::nullopt;
        // Unsigned 32 bits hold exactly the eight digits of four bits each that the length check
        // allows, so no digit is shifted out at the top.
        std::uint32_t v = 0;
        for (std::size_t k = 1; k < 9; ++k) {
            // A negative result marks a character that is not a hex digit; one such character
            // refuses the whole text, and the part already gathered in v is dropped. The test must
            // come before the cast to unsigned, which would turn a negative value into a large
            // one.
            const int h = hexValue(text[k]);
            if (h < 0)
                return std::nullopt;
            // Each digit pushes the earlier ones up by four bits, so the first pair ends in the
            // alpha byte and the last pair in blue. "#FFD2B48C" grows as 0xF, 0xFF, 0xFFD and so
            // on to 0xFFD2B48C, the value of "Tan".
            v = (v << 4) | static_cast<std::uint32_t>(h);
        }
        return v;
    }
    // A linear scan with a case-insensitive comparison, so "skyblue" finds "SkyBlue". The order of
    // the table does not affect the result here, because no name occurs twice; names sharing a
    // value simply give the same number.
    for (const auto& c : kNamedColors)
        if (sameText(c.name, text))
            return c.argb;
    // An empty text also ends here, as it is neither a hex form nor equal to a name.
    return std::nullopt;
}

// For callers that need some colour whatever the text says. The result cannot tell "Black" from a
// text that could not be read; a caller that has to report bad input must use tryParseColor.
std::uint32_t colorFromText(std::string_view text)
{
    return tryParseColor(text).value_or(kOpaqueBlack);
}

// Writes a text that tryParseColor reads back to the same value. The name itself may change on the
// way: "Cyan" is read as 0xFF00FFFF and written as "Aqua", and "Magenta" comes back as "Fuchsia".
std::string colorToText(std::uint32_t argb)
{
    // The comparison covers all 32 bits, alpha included, and the entries all have alpha FF. A
    // translucent red such as 0x80FF0000 therefore matches no name and is written as "#80FF0000".
    // Returning at the first match is what makes the earlier of two equal entries win, so
    // reordering the table would change written texts.
    for (const auto& c : kNamedColors)
        if (c.argb == argb)
            return std::string(c.name);
    // The text needs ten bytes: '#', eight digits and the terminating zero.
    char buf[16];
    // The zero padding to eight digits is essential, because the parser insists on the full
    // length: the value 0x000000FF must become "#000000FF", not "#FF". The cast gives the argument
    // the exact type that %X expects.
    std::snprintf(buf, sizeof buf, "#%08X", static_cast<unsigned>(argb));
    return buf;
}

// Decides from the alpha byte and a weighted sum of the three colour bytes. Both conditions must
// hold, so a mostly transparent colour is not dark, however low its sum.
bool darkSwatch(std::uint32_t argb)
{
    // Shifting and masking isolate one byte each, giving 0 to 255; they become doubles so that the
    // weights below apply without integer truncation.
    const double r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    // The weights add up to 1, so the sum stays on the 0 to 255 scale and 128 is its middle. Alpha
    // has to be at least 128, half opaque or more. Blue, 0xFF0000FF, gives 0.114 * 255 = 29.07 and
    // is dark; Tan, 0xFFD2B48C, gives 62.79 + 105.66 + 15.96 = 184.41 and is not.
    return (argb >> 24) > 127 && 0.299 * r + 0.587 * g + 0.114 * b < 128;
}

} // namespace base
