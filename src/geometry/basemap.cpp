/*
 * Parses the compact base map from a byte view into layers, features and rings. One Reader is
 * passed down from readbasemap through readfeature to readring, and its position is the only state
 * they share, so the reads must follow the file's order exactly. A failed read returns false all
 * the way up, and the map is handed over only when it was read completely.
 */
#include "geometry/basemap.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace geometry::basemap {

namespace {

constexpr std::string_view kMagic = "ORVOMAP1";

// A cursor over bytes it does not own, which must outlive it. The position moves only after a
// check against left(), so it never passes the end and the unsigned difference in left() cannot
// wrap.
class Reader {
public:
    explicit Reader(std::string_view bytes) : m_bytes(bytes) {}

    std::size_t left() const { return m_bytes.size() - m_pos; }

    bool byte(int& out)
    {
        if (left() < 1)
            return false;
        // Without the cast a byte of 128 or more could come out negative where char is signed.
        out = static_cast<unsigned char>(m_bytes[m_pos++]);
        return true;
    }

    // An unsigned LEB128 number of at most 32 bits.
    bool varint(std::uint32_t& out)
    {
        std::uint64_t v = 0;
        // Five groups of seven bits, lowest first: the bytes AC 02 give 44 + 256 = 300. Five
        // groups can hold 35 bits, hence the 64-bit sum and the test against the 32-bit maximum; a
        // fifth byte that still asks for another is refused.
        for (int shift = 0; shift < 35; shift += 7) {
            int b = 0;
            if (!byte(b))
                return false;
            v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
            if ((b & 0x80) == 0) {
                if (v > std::numeric_limits<std::uint32_t>::max())
                    return false;
                out = static_cast<std::uint32_t>(v);
                return true;
            }
        }
        return false;
    }

    bool magic()
    {
        if (left() < kMagic.size() || m_bytes.substr(0, kMagic.size()) != kMagic)
            return false;
        m_pos += kMagic.size();
        return true;
    }

private:
    std::string_view m_bytes;
    std::size_t m_pos = 0;
};

// Maps 0, 1, 2, 3 to 0, -1, 1, -2, so small steps of either sign stay short. The 64-bit result
// also holds the lowest value, -2147483648.
std::int64_t unzigzag(std::uint32_t z)
{
    return (z & 1) ? -static_cast<std::int64_t>(z >> 1) - 1 : static_cast<std::int64_t>(z >> 1);
}

bool readring(Reader& r, Ring& ring)
{
    std::uint32_t n = 0;
    // Each point takes at least two bytes.
    if (!r.varint(n) || n > r.left() / 2)
        return false;
    // Resized only after the count was checked, so a damaged count cannot demand memory out of
    // proportion to the file.
    ring.lon.resize(n);
    ring.lat.resize(n);
    // Points are stored as steps from the previous one in units of 0.00001 degree, and each ring
    // starts again from 0, 0. The range test after every step keeps the sums far from overflow.
    std::int64_t x = 0, y = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        std::uint32_t dx = 0, dy = 0;
        if (!r.varint(dx) || !r.varint(dy))
            return false;
        x += unzigzag(dx);
        y += unzigzag(dy);
        // Longitudes a little beyond 180 occur where rings cross it.
        if (x < -18100000 || x > 18100000 || y < -9000000 || y > 9000000)
            return false;
        ring.lon[i] = static_cast<double>(x) * 1e-5;
        ring.lat[i] = static_cast<double>(y) * 1e-5;
    }
    return true;
}

bool readfeature(Reader& r, Feature& f)
{
    std::uint32_t rings = 0;
    // A ring takes at least the byte of its own count, which bounds the number of rings.
    if (!r.varint(rings) || rings > r.left())
        return false;
    f.rings.resize(rings);
    // Spans all rings of the feature: the extent starts at the first point found and not at 0, 0,
    // which may lie outside it. A feature without points keeps its zero extent.
    bool any = false;
    for (Ring& ring : f.rings) {
        if (!readring(r, ring))
            return false;
        for (std::size_t i = 0; i < ring.lon.size(); ++i) {
            if (!any) {
                f.west = f.east = ring.lon[i];
                f.south = f.north = ring.lat[i];
                any = true;
            }
            f.west = std::min(f.west, ring.lon[i]);
            f.east = std::max(f.east, ring.lon[i]);
            f.south = std::min(f.south, ring.lat[i]);
            f.north = std::max(f.north, ring.lat[i]);
        }
    }
    return true;
}

} // namespace

// Returns the first match. The pointer goes into layers and is void once that vector is changed or
// the map destroyed.
const Layer* Basemap::find(Kind kind, int scale) const
{
    for (const Layer& l : layers)
        if (l.kind == kind && l.scale == scale)
            return &l;
    return nullptr;
}

bool readbasemap(std::string_view bytes, Basemap& out, std::string& error)
{
    out = {};
    Reader r(bytes);
    Basemap map;
    std::uint32_t layers = 0;
    if (!r.magic() || !r.varint(layers) || layers > r.left()) {
        error = "Not a base map file";
        return false;
    }
    map.layers.resize(layers);
    for (Layer& layer : map.layers) {
        int kind = 0, scale = 0;
        std::uint32_t features = 0;
        // The kind is tested before it is cast, so only the two enumerators can result; the scale
        // is taken as it stands.
        if (!r.byte(kind) || !r.byte(scale) || kind > 1 || !r.varint(features) || features > r.left()) {
            error = "Base map file damaged";
            return false;
        }
        layer.kind = static_cast<Kind>(kind);
        layer.scale = scale;
        layer.features.resize(features);
        for (Feature& f : layer.features)
            if (!readfeature(r, f)) {
                error = "Base map file damaged";
                return false;
            }
    }
    // Bytes left over mean that the counts and the data disagree, so the file is refused even
    // though every read succeeded.
    if (r.left() != 0) {
        error = "Base map file damaged";
        return false;
    }
    out = std::move(map);
    return true;
}

} // namespace geometry::basemap
