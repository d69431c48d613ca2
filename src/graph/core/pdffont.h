#pragma once
// Unicode text in PDF exports: TrueType fonts embedded as subsets.
//
// Text that Windows-1252 cannot hold is shown with composite (Type 0) fonts:
// each glyph a two-byte code, the codes numbered in the order the glyphs are
// first used, and only those glyphs written into the embedded font program.
// A ToUnicode map gives text extraction the characters back. A first font
// (DejaVu Sans) serves every character it covers, a second (Droid Sans
// Fallback, CJK) the rest.

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace graph::pdffont {

// A TrueType font read from a file: character map, metrics and glyph data.
class TrueTypeFont {
public:
    // Reads the file; null when it is missing or not a TrueType font with
    // glyf outlines and a Unicode character map.
    static std::unique_ptr<TrueTypeFont> load(const std::string& path);

    // The glyph of a character, 0 when the font has none.
    std::uint16_t glyph(char32_t c) const;
    // The advance width of a glyph in thousandths of the em.
    double advance(std::uint16_t gid) const;
    // The glyphs a composite glyph is built from (empty for a simple one).
    std::vector<std::uint16_t> components(std::uint16_t gid) const;
    // A font program holding the glyphs old[0..n-1] renumbered 0..n-1
    // (old[0] must be 0, the missing-glyph outline); references inside
    // composite glyphs are renumbered with `renumber`, which must hold every
    // component of every listed glyph.
    std::string subset(const std::vector<std::uint16_t>& old,
                       const std::map<std::uint16_t, std::uint16_t>& renumber) const;

    const std::string& postscriptName() const { return m_name; }
    int unitsPerEm() const { return m_unitsPerEm; }
    // Bounding box, ascent, descent and cap height in thousandths of the em.
    std::vector<int> bbox() const;
    int ascent() const { return scaled(m_ascent); }
    int descent() const { return scaled(m_descent); }
    int capHeight() const { return scaled(m_capHeight); }

private:
    struct Table {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
    };
    int scaled(int units) const { return static_cast<int>(std::lround(units * 1000.0 / m_unitsPerEm)); }
    std::string_view table(const char* tag) const;
    std::string_view glyphData(std::uint16_t gid) const;

    std::string m_bytes;
    std::map<std::string, Table> m_tables;
    std::map<char32_t, std::uint16_t> m_cmap;
    std::vector<std::uint32_t> m_loca; // numGlyphs + 1 offsets into glyf
    std::vector<std::uint16_t> m_advance;
    std::string m_name;
    int m_unitsPerEm = 1000;
    int m_numGlyphs = 0;
    int m_xMin = 0, m_yMin = 0, m_xMax = 0, m_yMax = 0;
    int m_ascent = 0, m_descent = 0, m_capHeight = 0;
};

// The fonts of one PDF export and the glyphs its text has used.
class UnicodeFonts {
public:
    // Loads from the system's font folders the first font and, when it lacks
    // a character of the texts, the second; null when no font is found.
    static std::unique_ptr<UnicodeFonts> load(const std::vector<std::string_view>& texts);

    // The number of fonts (1 or 2): resource names /F2, /F3.
    int count() const { return static_cast<int>(m_fonts.size()); }
    // Content operators that show the text at the current text position in
    // these fonts: runs of "/Fk size Tf <codes>Tj ".
    std::string show(std::string_view text, double size);
    // The PDF objects of font k (0-based), numbered from `first`: the Type 0
    // font (first), its CIDFont, descriptor, font program and ToUnicode map.
    // Each entry is one object's whole text, "n 0 obj" to "endobj".
    std::vector<std::string> objects(int k, int first) const;
    // Objects each font takes.
    static constexpr int kObjectsPerFont = 5;

private:
    struct Used {
        std::unique_ptr<TrueTypeFont> font;
        std::map<std::uint16_t, std::uint16_t> code;  // glyph -> code
        std::vector<std::uint16_t> glyphs;            // code -> glyph
        std::map<std::uint16_t, std::u32string> text; // code -> characters
    };
    std::uint16_t codeOf(Used& u, std::uint16_t gid, char32_t c);
    std::vector<Used> m_fonts;
};

// True when some character of the text has no Windows-1252 byte.
bool needsUnicode(std::string_view text);

} // namespace graph::pdffont
