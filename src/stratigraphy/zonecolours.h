#pragma once
// The colours of the chronostratigraphic units (eons to stages) that a Zones
// panel of the stratigraphic chart fills its intervals with, looked up by the
// zone's name exactly (case and spaces count).

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace stratigraphy::zonecolours {

struct ZoneColour {
    std::string_view name;
    std::uint8_t red, green, blue;
};

// The table in chart order, with two correctly spelt names added after the
// entries they repeat ("Upper Pennsylvanian", "Ediacaran").
std::span<const ZoneColour> zoneTable();

// The opaque ARGB colour of a zone name; nothing for a name not in the table.
std::optional<std::uint32_t> zoneColour(std::string_view name);

} // namespace stratigraphy::zonecolours
