/*
 * Shows text as glyph codes in PDF content and embeds cut-down TrueType fonts holding just the
 * glyphs that were shown. A font file is read once and kept as raw bytes, and later lookups slice
 * its tables out of them. Showing a text maps each character to a glyph of the first font that has
 * it and gives each new glyph the next free code; the same codes become the glyph indices of the
 * embedded subset. The font objects are built from these gathered codes, so they must be made
 * after the last text is shown, or its new glyphs would be absent.
 */
#include "graph/core/pdffont.h"

#include "base/textcodec.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace graph::pdffont {

namespace {

// TrueType numbers are big-endian. A read past the end gives 0 instead of failing, so the table
// readers below can follow offsets taken from the font without checking each one.
std::uint16_t u16(std::string_view s, std::size_t at)
{
    if (at + 2 > s.size())
        return 0;
    return static_cast<std::uint16_t>((static_cast<unsigned char>(s[at]) << 8) | static_cast<unsigned char>(s[at + 1]));
}

std::int16_t s16(std::string_view s, std::size_t at)
{
    return static_cast<std::int16_t>(u16(s, at));
}

// Built from two halves, so a value cut off by the end of the data keeps the half that is there
// and reads the other as 0.
std::uint32_t u32(std::string_view s, std::size_t at)
{
    return (static_cast<std::uint32_t>(u16(s, at)) << 16) | u16(s, at + 2);
}

void put16(std::string& s, std::uint16_t v)
{
    s += static_cast<char>(v >> 8);
    s += static_cast<char>(v & 0xFF);
}

void put32(std::string& s, std::uint32_t v)
{
    put16(s, static_cast<std::uint16_t>(v >> 16));
    put16(s, static_cast<std::uint16_t>(v & 0xFFFF));
}

// Overwrites two bytes in place and never changes the length, so views into the string stay valid;
// a position past the end is ignored.
void set16(std::string& s, std::size_t at, std::uint16_t v)
{
    if (at + 2 <= s.size()) {
        s[at] = static_cast<char>(v >> 8);
        s[at + 1] = static_cast<char>(v & 0xFF);
    }
}

// The table checksum of the TrueType format: the sum, modulo 2^32, of the data as big-endian
// 32-bit words. A last word that is short is filled with zero bytes, so the result is the same
// before and after a table is padded to a multiple of 4.
std::uint32_t checksum(std::string_view s)
{
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < s.size(); i += 4) {
        std::uint32_t v = 0;
        for (std::size_t k = 0; k < 4; ++k)
            v = (v << 8) | (i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0u);
        sum += v;
    }
    return sum;
}

// Composite glyph flags.
constexpr std::uint16_t kArgsAreWords = 0x0001;
constexpr std::uint16_t kHaveScale = 0x0008;
constexpr std::uint16_t kMoreComponents = 0x0020;
constexpr std::uint16_t kHaveXYScale = 0x0040;
constexpr std::uint16_t kHave2x2 = 0x0080;

// Calls f(position of the glyph index) for each component of a composite glyph.
template <class F>
void forEachComponent(std::string_view glyph, F f)
{
    // The 10-byte glyph header starts with the contour count, which is negative for a composite
    // glyph. Simple and empty glyphs have no components and end here.
    if (glyph.size() < 10 || s16(glyph, 0) >= 0)
        return;
    std::size_t at = 10;
    for (;;) {
        if (at + 4 > glyph.size())
            return;
        const std::uint16_t flags = u16(glyph, at);
        // The flags are read before the call, so f may overwrite the glyph index at this position,
        // as subset does, without disturbing the walk.
        f(at + 2);
        // Steps over flags and index (4 bytes) and the two arguments, which are words or bytes. A
        // component at 10 with word arguments and no scale therefore puts the next one at 18.
        at += 4 + ((flags & kArgsAreWords) ? 4 : 2);
        // The transformation that follows has one, two or four 16-bit numbers, and at most one of
        // these forms applies.
        if (flags & kHaveScale)
            at += 2;
        else if (flags & kHaveXYScale)
            at += 4;
        else if (flags & kHave2x2)
            at += 8;
        if (!(flags & kMoreComponents))
            return;
    }
}

std::string hex4(unsigned v)
{
    char b[8];
    std::snprintf(b, sizeof b, "%04X", v & 0xFFFFu);
    return b;
}

// The subset tag of a font name: six capitals from the glyphs it holds.
std::string subsetTag(const std::vector<std::uint16_t>& glyphs, int k)
{
    // An FNV-style hash over the used glyphs in order, written as six base-26 digits. The font's
    // index k is mixed into the seed so that two fonts using the same glyph numbers start from
    // different values.
    std::uint32_t h = 2166136261u + static_cast<std::uint32_t>(k);
    for (const std::uint16_t g : glyphs)
        h = (h ^ g) * 16777619u;
    std::string tag;
    for (int i = 0; i < 6; ++i) {
        tag += static_cast<char>('A' + h % 26);
        h /= 26;
    }
    return tag;
}

} // namespace

// Returns null when the file can't be read, is not a TrueType outline font or lacks a table needed
// here, so the caller can try another path. What it keeps are offsets into m_bytes, checked once
// here, so m_bytes must not change afterwards.
std::unique_ptr<TrueTypeFont> TrueTypeFont::load(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return nullptr;
    auto font = std::unique_ptr<TrueTypeFont>(new TrueTypeFont);
    font->m_bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const std::string_view b = font->m_bytes;
    // Accepts just the version number of a single font with TrueType outlines; a font collection
    // or a font with PostScript outlines starts with another tag and is refused.
    if (b.size() < 12 || u32(b, 0) != 0x00010000u)
        return nullptr;
    const int n = u16(b, 4);
    for (int i = 0; i < n; ++i) {
        // The directory follows the 12-byte header in records of 16 bytes: tag, checksum, offset,
        // length. The checksum is not compared.
        const std::size_t r = 12 + 16 * static_cast<std::size_t>(i);
        if (r + 16 > b.size())
            return nullptr;
        const Table t{u32(b, r + 8), u32(b, r + 12)};
        // Added in 64 bits, since two 32-bit values from the file could wrap round and pass the
        // test. Once it holds, table() can cut out its view without a range error.
        if (std::uint64_t{t.offset} + t.length > b.size())
            return nullptr;
        font->m_tables[std::string(b.substr(r, 4))] = t;
    }
    const std::string_view head = font->table("head"), maxp = font->table("maxp"), hhea = font->table("hhea");
    const std::string_view hmtx = font->table("hmtx"), loca = font->table("loca"), glyf = font->table("glyf");
    // These sizes cover the fixed fields read below and those subset overwrites, such as the last
    // two bytes of hhea at 34.
    if (head.size() < 54 || maxp.size() < 6 || hhea.size() < 36 || hmtx.empty() || loca.empty() || glyf.empty())
        return nullptr;
    // The lower bound of 16 also keeps the division in advance() from meeting a zero.
    font->m_unitsPerEm = std::max<int>(16, u16(head, 18));
    font->m_xMin = s16(head, 36);
    font->m_yMin = s16(head, 38);
    font->m_xMax = s16(head, 40);
    font->m_yMax = s16(head, 42);
    const bool longLoca = s16(head, 50) == 1;
    font->m_numGlyphs = u16(maxp, 4);
    font->m_ascent = s16(hhea, 4);
    font->m_descent = s16(hhea, 6);
    const std::string_view os2 = font->table("OS/2");
    // The capital height exists from version 2 of the OS/2 table on; for an older or missing table
    // the ascent stands in for it.
    font->m_capHeight = os2.size() >= 90 && u16(os2, 0) >= 2 ? s16(os2, 88) : font->m_ascent;
    // hmtx holds full entries (advance and left bearing) for the first `metrics` glyphs; later
    // glyphs share the last advance. With 3 entries, glyph 5 takes its advance from entry 2.
    const int metrics = std::max(1, static_cast<int>(u16(hhea, 34)));
    for (int g = 0; g < font->m_numGlyphs; ++g)
        font->m_advance.push_back(u16(hmtx, 4 * static_cast<std::size_t>(std::min(g, metrics - 1))));
    // Runs to m_numGlyphs inclusive because a glyph ends where the next one starts, so the last
    // glyph needs one more offset. Short offsets are stored halved: 50 means byte 100. Offsets
    // past the glyf table are clamped to its size, which leaves such glyphs empty or cut short.
    for (int g = 0; g <= font->m_numGlyphs; ++g) {
        const auto at = static_cast<std::size_t>(g);
        const std::uint32_t o = longLoca ? u32(loca, 4 * at) : 2u * u16(loca, 2 * at);
        font->m_loca.push_back(std::min<std::uint32_t>(o, static_cast<std::uint32_t>(glyf.size())));
    }
    if (font->table("cmap").empty())
        return nullptr;
    // The name comes from the file's stem, not from the font's own name table. It goes unescaped
    // into PDF names, so everything but letters and digits is dropped: "My-Font 2.ttf" gives
    // "MyFont2".
    font->m_name = std::filesystem::path(path).stem().string();
    font->m_name.erase(std::remove_if(font->m_name.begin(), font->m_name.end(),
                                      [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }),
                       font->m_name.end());
    return font;
}

// Gives an empty view for a table the font lacks. The view points into m_bytes and lives as long
// as the font.
std::string_view TrueTypeFont::table(const char* tag) const
{
    const auto it = m_tables.find(tag);
    if (it == m_tables.end())
        return {};
    return std::string_view(m_bytes).substr(it->second.offset, it->second.length);
}

std::string_view TrueTypeFont::glyphData(std::uint16_t gid) const
{
    if (gid >= m_numGlyphs)
        return {};
    // Offsets that run backwards give an empty glyph, because b is never below a. Index gid + 1
    // exists, as m_loca has one entry more than there are glyphs.
    const std::uint32_t a = m_loca[gid], b = std::max(a, m_loca[gid + 1u]);
    return table("glyf").substr(a, b - a);
}

// Returns 0, the missing-glyph index, when the font has no glyph for c; show and load both rely on
// that to move on to another font. The subtable is chosen anew on each call.
std::uint16_t TrueTypeFont::glyph(char32_t c) const
{
    const std::string_view cmap = table("cmap");
    // The best Unicode subtable: a full-range one (format 12) first.
    std::size_t fmt12 = 0, fmt4 = 0;
    const int n = u16(cmap, 2);
    for (int i = 0; i < n; ++i) {
        const std::size_t r = 4 + 8 * static_cast<std::size_t>(i);
        const int platform = u16(cmap, r), encoding = u16(cmap, r + 2);
        const std::size_t at = u32(cmap, r + 4);
        if (at + 4 > cmap.size())
            continue;
        // Platform 0 is Unicode; platform 3 is Windows, where encoding 1 covers the 16-bit range
        // and 10 the full range. Symbol and legacy encodings are skipped because their codes are
        // not Unicode values.
        const bool unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
        if (!unicode)
            continue;
        if (u16(cmap, at) == 12 && fmt12 == 0)
            fmt12 = at;
        else if (u16(cmap, at) == 4 && fmt4 == 0)
            fmt4 = at;
    }
    if (fmt12 != 0) {
        // Format 12 has a 16-byte header and then 12-byte groups (first character, last character,
        // glyph of the first) sorted by character, which the binary search needs. In a group from
        // 0x400 with first glyph 500, character 0x410 gives glyph 516.
        const std::uint32_t groups = u32(cmap, fmt12 + 12);
        std::uint32_t lo = 0, hi = groups;
        while (lo < hi) {
            const std::uint32_t mid = (lo + hi) / 2;
            const std::size_t g = fmt12 + 16 + 12 * static_cast<std::size_t>(mid);
            if (g + 12 > cmap.size())
                return 0;
            const std::uint32_t start = u32(cmap, g), end = u32(cmap, g + 4);
            if (c < start)
                hi = mid;
            else if (c > end)
                lo = mid + 1;
            else
                return static_cast<std::uint16_t>(u32(cmap, g + 8) + (c - start));
        }
        // A character absent from the full-range table is taken as missing; format 4 is not tried
        // after it.
        return 0;
    }
    if (fmt4 == 0 || c > 0xFFFF)
        return 0;
    const std::size_t segs = u16(cmap, fmt4 + 6) / 2;
    // Format 4 keeps four parallel arrays of 16-bit values, one entry per segment, after a 14-byte
    // header. The extra 2 skips a padding word between the end codes and the start codes.
    const std::size_t ends = fmt4 + 14, starts = ends + 2 * segs + 2, deltas = starts + 2 * segs,
                      ranges = deltas + 2 * segs;
    for (std::size_t s = 0; s < segs; ++s) {
        // Segments are sorted by end code, so the first one ending at or after c is the only one
        // that can hold it. If that one starts after c, the character lies in a gap.
        if (c > u16(cmap, ends + 2 * s))
            continue;
        const std::uint16_t start = u16(cmap, starts + 2 * s);
        if (c < start)
            return 0;
        const std::uint16_t delta = u16(cmap, deltas + 2 * s), range = u16(cmap, ranges + 2 * s);
        // The delta is added modulo 65536, which is how negative deltas are stored: character 0x41
        // with delta 0xFFE3 (-29) gives glyph 36.
        if (range == 0)
            return static_cast<std::uint16_t>(c + delta);
        // A nonzero range is a byte distance counted from the range entry itself to the segment's
        // part of the glyph array. A 0 found there means no glyph and must not have the delta
        // added.
        const std::uint16_t g = u16(cmap, ranges + 2 * s + range + 2 * (c - start));
        return g == 0 ? 0 : static_cast<std::uint16_t>(g + delta);
    }
    return 0;
}

// In thousandths of the font size, the unit of PDF widths: 1229 units in an em of 2048 give about
// 600.
double TrueTypeFont::advance(std::uint16_t gid) const
{
    if (gid >= m_advance.size())
        return 0;
    return m_advance[gid] * 1000.0 / m_unitsPerEm;
}

// Lists direct components only, repeats included; objects follows nested ones and removes
// duplicates.
std::vector<std::uint16_t> TrueTypeFont::components(std::uint16_t gid) const
{
    std::vector<std::uint16_t> out;
    const std::string_view g = glyphData(gid);
    forEachComponent(g, [&](std::size_t at) { out.push_back(u16(g, at)); });
    return out;
}

std::vector<int> TrueTypeFont::bbox() const
{
    return {scaled(m_xMin), scaled(m_yMin), scaled(m_xMax), scaled(m_yMax)};
}

// Builds a font file whose glyph i is glyph old[i] of this font. `renumber` must map each old
// index to its place in `old`, with components included, since a component it lacks is pointed at
// glyph 0. The result has no cmap table: the PDF addresses its glyphs by index.
std::string TrueTypeFont::subset(const std::vector<std::uint16_t>& old,
                                 const std::map<std::uint16_t, std::uint16_t>& renumber) const
{
    const auto n = static_cast<std::uint16_t>(old.size());
    std::string glyf, loca, hmtx;
    const std::string_view oldHmtx = table("hmtx");
    const int metrics = std::max(1, static_cast<int>(u16(table("hhea"), 34)));
    for (const std::uint16_t g : old) {
        // The offset is taken before the glyph is added. An empty glyph such as a blank adds no
        // data, so its offset equals the next one, which is how the format marks it.
        put32(loca, static_cast<std::uint32_t>(glyf.size()));
        std::string data(glyphData(g));
        // Composite glyphs name their parts by old index, so these are rewritten in the copy;
        // without it they would draw whatever glyph now has that number.
        forEachComponent(data, [&](std::size_t at) {
            const auto it = renumber.find(u16(data, at));
            set16(data, at, it != renumber.end() ? it->second : 0);
        });
        glyf += data;
        while (glyf.size() % 4 != 0)
            glyf += '\0';
        put16(hmtx, g < m_advance.size() ? m_advance[g] : 0);
        // Past the full entries, hmtx holds bare left bearings of 2 bytes. With 3 full entries,
        // glyph 5 has its bearing at 4 * 3 + 2 * 2 = 16. The new table writes a full entry for
        // every glyph, hence the count n set in hhea below.
        const std::size_t lsb =
            g < metrics ? 4 * std::size_t{g} + 2 : 4 * static_cast<std::size_t>(metrics) + 2 * (g - metrics);
        put16(hmtx, u16(oldHmtx, lsb));
    }
    // The closing offset, which gives the last glyph its end.
    put32(loca, static_cast<std::uint32_t>(glyf.size()));

    std::string head(table("head")), hhea(table("hhea")), maxp(table("maxp"));
    // The adjustment field must be zero while the checksums of head and of the whole file are
    // taken.
    set16(head, 8, 0);
    set16(head, 10, 0); // checkSumAdjustment, set below
    set16(head, 50, 1); // long offsets
    set16(hhea, 34, n);
    set16(maxp, 4, n);
    std::string post;
    put32(post, 0x00030000u); // no glyph names
    post += std::string_view(table("post")).substr(4, 28);
    post.resize(32, '\0');

    // Listed in byte order of their tags, capitals before small letters, as the table directory
    // requires. cvt, fpgm and prep are copied because the instructions inside the glyphs depend on
    // them.
    std::vector<std::pair<std::string, std::string>> tables = {{"OS/2", std::string(table("OS/2"))},
                                                               {"cvt ", std::string(table("cvt "))},
                                                               {"fpgm", std::string(table("fpgm"))},
                                                               {"glyf", glyf},
                                                               {"head", head},
                                                               {"hhea", hhea},
                                                               {"hmtx", hmtx},
                                                               {"loca", loca},
                                                               {"maxp", maxp},
                                                               {"post", post},
                                                               {"prep", std::string(table("prep"))}};
    // Must come before the count is taken, since the directory size and every table offset derive
    // from it.
    std::erase_if(tables, [](const auto& t) { return t.second.empty(); });

    const auto count = static_cast<std::uint16_t>(tables.size());
    // The largest power of two not above the count and its logarithm, for the search fields of the
    // header. Eleven tables give power 8 and log2 3, so the fields are 128, 3 and 176 - 128 = 48.
    std::uint16_t power = 1, log2 = 0;
    while (power * 2 <= count) {
        power = static_cast<std::uint16_t>(power * 2);
        ++log2;
    }
    std::string out;
    put32(out, 0x00010000u);
    put16(out, count);
    put16(out, static_cast<std::uint16_t>(power * 16));
    put16(out, log2);
    put16(out, static_cast<std::uint16_t>(count * 16 - power * 16));
    // Offsets count from the start of the file, so the first table comes right after the
    // directory: 12 + 16 * 11 = 188 for eleven tables.
    std::uint32_t offset = 12 + 16u * count;
    std::size_t headAt = 0;
    std::string body;
    for (const auto& [tag, data] : tables) {
        out += tag;
        put32(out, checksum(data));
        put32(out, offset);
        // The length leaves out the padding, which goes only into the body and so into the next
        // offset.
        put32(out, static_cast<std::uint32_t>(data.size()));
        if (tag == "head")
            headAt = offset;
        body += data;
        while (body.size() % 4 != 0)
            body += '\0';
        offset = 12 + 16u * count + static_cast<std::uint32_t>(body.size());
    }
    out += body;
    // Set so that the 32-bit sum over the finished file comes to the constant 0xB1B0AFBA. It needs
    // the complete file with the field still zero, so it is the last step.
    const std::uint32_t adjust = 0xB1B0AFBAu - checksum(out);
    set16(out, headAt + 8, static_cast<std::uint16_t>(adjust >> 16));
    set16(out, headAt + 10, static_cast<std::uint16_t>(adjust & 0xFFFF));
    return out;
}

// ---------------------------------------------------------------- fonts of an export

std::unique_ptr<UnicodeFonts> UnicodeFonts::load(const std::vector<std::string_view>& texts)
{
    // Whether a character outside Windows-1252 has no glyph in the fonts so far.
    const auto lacking = [&texts](const std::vector<Used>& fonts) {
        // Stops at the first character that no font covers. Characters within Windows-1252 are
        // passed over, as they don't call for another font.
        for (const std::string_view text : texts) {
            std::size_t pos = 0;
            while (pos < text.size()) {
                const char32_t c = base::decodeUtf8At(text, pos);
                if (base::unicodeToCp1252(c))
                    continue;
                if (std::none_of(fonts.begin(), fonts.end(), [c](const Used& u) { return u.font->glyph(c) != 0; }))
                    return true;
            }
        }
        return false;
    };
    // Each row lists places where one typeface may be installed, and the first that loads is used.
    // Row order is also the order in which show looks for a glyph.
    static const std::array<std::array<const char*, 3>, 2> kPaths = {{
        {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/TTF/DejaVuSans.ttf",
         "/usr/share/fonts/dejavu/DejaVuSans.ttf"},
        {"/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
         "/usr/share/fonts/truetype/droid/DroidSansFallback.ttf",
         "/usr/share/fonts/google-droid/DroidSansFallback.ttf"},
    }};
    auto fonts = std::make_unique<UnicodeFonts>();
    for (const auto& candidates : kPaths) {
        // The second typeface is loaded only when the first was not found or lacks a needed
        // character.
        if (!fonts->m_fonts.empty() && !lacking(fonts->m_fonts))
            break;
        for (const char* path : candidates) {
            if (auto f = TrueTypeFont::load(path)) {
                Used u;
                u.font = std::move(f);
                // Glyph 0 takes code 0 from the start, so missing characters have a code and the
                // subset begins with the missing-glyph shape.
                u.glyphs.push_back(0);
                u.code[0] = 0;
                fonts->m_fonts.push_back(std::move(u));
                break;
            }
        }
    }
    if (fonts->m_fonts.empty())
        return nullptr;
    return fonts;
}

// The code is the glyph's position in u.glyphs, so `glyphs` and `code` must grow together: the
// first new glyph gets 1, the next 2.
std::uint16_t UnicodeFonts::codeOf(Used& u, std::uint16_t gid, char32_t c)
{
    auto it = u.code.find(gid);
    if (it == u.code.end()) {
        it = u.code.emplace(gid, static_cast<std::uint16_t>(u.glyphs.size())).first;
        u.glyphs.push_back(gid);
    }
    // Remembers which character a code stands for, so that text can be copied from the PDF. When
    // several characters share a glyph the first one shown is kept, and code 0 gets no entry.
    if (gid != 0 && !u.text.contains(it->second))
        u.text[it->second] = std::u32string(1, c);
    return it->second;
}

// Returns pieces such as "/F2 12 Tf <00010002>Tj ", one for each run of characters from the same
// font, and an empty string for empty text. It also records the glyphs it meets, so a call changes
// what objects later writes.
std::string UnicodeFonts::show(std::string_view text, double size)
{
    std::string out;
    int current = -1;
    std::string run;
    const auto flush = [&] {
        if (current < 0 || run.empty())
            return;
        char b[64];
        // Fonts are named from /F2 on, since /F1 is the font for Windows-1252 text.
        std::snprintf(b, sizeof b, "/F%d %g Tf <", current + 2, size);
        out += b;
        out += run;
        out += ">Tj ";
        run.clear();
    };
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char32_t c = base::decodeUtf8At(text, pos);
        int k = 0;
        std::uint16_t gid = 0;
        // Tries the fonts in order for each character. When none has it, gid ends as 0 and the
        // first font shows its missing-glyph shape.
        for (int i = 0; i < count(); ++i) {
            gid = m_fonts[static_cast<std::size_t>(i)].font->glyph(c);
            if (gid != 0) {
                k = i;
                break;
            }
        }
        if (gid == 0)
            k = 0;
        // A code past 65535 glyphs cannot be written; such a font has none.
        if (m_fonts[static_cast<std::size_t>(k)].glyphs.size() >= 0xFFFF)
            gid = 0;
        const std::uint16_t code = codeOf(m_fonts[static_cast<std::size_t>(k)], gid, c);
        if (k != current) {
            // The finished run has to go out before `current` changes, because flush names the
            // font from it.
            flush();
            current = k;
        }
        run += hex4(code);
    }
    flush();
    return out;
}

// Makes five objects numbered from `first`: the composite font, its descendant font, the
// descriptor, the font program and the map back to Unicode. They refer to each other by these
// fixed distances, so the caller must keep all five numbers free and write them in this order.
std::vector<std::string> UnicodeFonts::objects(int k, int first) const
{
    const Used& u = m_fonts[static_cast<std::size_t>(k)];
    const TrueTypeFont& f = *u.font;
    // The glyphs of composite glyphs follow the used ones.
    std::vector<std::uint16_t> glyphs = u.glyphs;
    std::map<std::uint16_t, std::uint16_t> renumber = u.code;
    // The list grows while it is walked, so components of components are found too. Appending them
    // leaves the codes already written into the page unchanged, and checking `renumber` adds each
    // glyph once, which also ends the walk if glyphs refer to each other.
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        for (const std::uint16_t c : f.components(glyphs[i])) {
            if (!renumber.contains(c) && glyphs.size() < 0xFFFF) {
                renumber[c] = static_cast<std::uint16_t>(glyphs.size());
                glyphs.push_back(c);
            }
        }
    }
    const std::string name = subsetTag(u.glyphs, k) + "+" + f.postscriptName();
    const std::string program = f.subset(glyphs, renumber);
    const auto ref = [&](int i) { return std::to_string(first + i) + " 0 R"; };
    const auto obj = [&](int i) { return std::to_string(first + i) + " 0 obj"; };

    std::vector<std::string> out;
    out.push_back(obj(0) + "<</Type /Font /Subtype /Type0 /BaseFont /" + name +
                  " /Encoding /Identity-H /DescendantFonts [" + ref(1) + "] /ToUnicode " + ref(4) + ">>\r\nendobj");
    // Each entry is a code and its width in brackets, as in "1 [600] ". Only the used glyphs are
    // listed, since added components are never shown by a code of their own.
    std::string widths = "[";
    for (std::size_t code = 0; code < u.glyphs.size(); ++code) {
        char b[48];
        std::snprintf(b, sizeof b, "%zu [%ld] ", code, std::lround(f.advance(u.glyphs[code])));
        widths += b;
    }
    widths += "]";
    // With the identity encoding and identity glyph map, a four-digit code in the content is
    // directly a glyph index in the subset, which is why the subset must keep the order of
    // u.glyphs.
    out.push_back(obj(1) + "<</Type /Font /Subtype /CIDFontType2 /BaseFont /" + name +
                  " /CIDSystemInfo <</Registry (Adobe) /Ordering (Identity) /Supplement 0>> /FontDescriptor " + ref(2) +
                  " /CIDToGIDMap /Identity /W " + widths + ">>\r\nendobj");
    const std::vector<int> box = f.bbox();
    out.push_back(obj(2) + "<</Type /FontDescriptor /FontName /" + name + " /Flags 32 /FontBBox [" +
                  std::to_string(box[0]) + " " + std::to_string(box[1]) + " " + std::to_string(box[2]) + " " +
                  std::to_string(box[3]) + "] /ItalicAngle 0 /Ascent " + std::to_string(f.ascent()) + " /Descent " +
                  std::to_string(f.descent()) + " /CapHeight " + std::to_string(f.capHeight()) +
                  " /StemV 80 /FontFile2 " + ref(3) + ">>\r\nendobj");
    // Both lengths are equal because the program is embedded uncompressed. They count the program
    // alone, without the line ends around it.
    out.push_back(obj(3) + "<</Length " + std::to_string(program.size()) + " /Length1 " +
                  std::to_string(program.size()) + ">>\r\nstream\r\n" + program + "\r\nendstream\r\nendobj");
    std::string cmap = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                       "/CIDSystemInfo <</Registry (Adobe) /Ordering (UCS) /Supplement 0>> def\n"
                       "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                       "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    std::vector<std::pair<std::uint16_t, std::u32string>> entries(u.text.begin(), u.text.end());
    // A bfchar block may hold at most 100 entries, so 250 entries become blocks of 100, 100 and
    // 50.
    for (std::size_t i = 0; i < entries.size(); i += 100) {
        const std::size_t end = std::min(entries.size(), i + 100);
        cmap += std::to_string(end - i) + " beginbfchar\n";
        for (std::size_t j = i; j < end; ++j) {
            cmap += "<" + hex4(entries[j].first) + "> <";
            for (const char32_t c : entries[j].second) {
                if (c > 0xFFFF) {
                    // The map's targets are UTF-16, so a character above 0xFFFF becomes a
                    // surrogate pair: 0x1F600 leaves v = 0xF600 and is written D83DDE00.
                    const char32_t v = c - 0x10000;
                    cmap += hex4(0xD800 + (v >> 10)) + hex4(0xDC00 + (v & 0x3FF));
                } else {
                    cmap += hex4(c);
                }
            }
            cmap += ">\n";
        }
        cmap += "endbfchar\n";
    }
    cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    out.push_back(obj(4) + "<</Length " + std::to_string(cmap.size()) + ">>\r\nstream\r\n" + cmap +
                  "\r\nendstream\r\nendobj");
    return out;
}

// True at the first character without a Windows-1252 code; an empty text needs no Unicode font.
bool needsUnicode(std::string_view text)
{
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char32_t c = base::decodeUtf8At(text, pos);
        if (!base::unicodeToCp1252(c))
            return true;
    }
    return false;
}

} // namespace graph::pdffont
