#pragma once
// The offline base layer of the map view: Natural Earth's country polygons
// and coastlines at two scales, read from the compact file that
// scripts/make-basemap.R writes (its layout is described there).

#include <string>
#include <string_view>
#include <vector>

namespace geometry::basemap {

// A closed ring (areas) or an open line, as longitude, latitude pairs in degrees.
struct Ring {
    std::vector<double> lon;
    std::vector<double> lat;
};

// One country or coastline with its rings and their extent in degrees.
struct Feature {
    std::vector<Ring> rings;
    double west = 0, east = 0, south = 0, north = 0;
};

enum class Kind { Areas = 0, Lines = 1 };

struct Layer {
    Kind kind = Kind::Areas;
    int scale = 0; // 110 or 50 (1:110m, 1:50m)
    std::vector<Feature> features;
};

struct Basemap {
    std::vector<Layer> layers;
    // The layer of that kind and scale, or null.
    const Layer* find(Kind kind, int scale) const;
};

// Reads the file's bytes; on a malformed file returns false with `error` set
// and leaves `out` empty. Nothing in the file is trusted: every count is
// checked against the bytes that follow.
bool readbasemap(std::string_view bytes, Basemap& out, std::string& error);

} // namespace geometry::basemap
