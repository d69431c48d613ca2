#pragma once
// Named colours and "#AARRGGBB" texts, to and from 32-bit ARGB (alpha in the top byte).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace base {

inline constexpr std::uint32_t kOpaqueBlack = 0xFF000000u;
// The fill of box plots and bars in the permutation and factor windows.
inline constexpr std::uint32_t kTan = 0xFFD2B48Cu;

struct NamedColor {
    std::string_view name;
    std::uint32_t argb;
};

// The colour names, as written (e.g. "Black", "SkyBlue", "Fuchsia").
std::span<const NamedColor> namedColors();

// A colour name (any letter case) or "#AARRGGBB"; nothing when unreadable.
std::optional<std::uint32_t> tryParseColor(std::string_view text);
// As tryParseColor, with opaque black for an empty or unreadable text.
std::uint32_t colorFromText(std::string_view text);
// The colour's name when it has one, else "#AARRGGBB" in upper-case hex.
std::string colorToText(std::uint32_t argb);

// Whether text on a swatch of this colour is written in white: an opaque
// colour of low luminance.
bool darkSwatch(std::uint32_t argb);

} // namespace base
