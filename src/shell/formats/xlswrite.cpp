/*
 * Builds a one-sheet .xls workbook in memory. Calls to number() and text() only collect cells, and
 * text() also keeps each distinct string once in a table that the cells refer to by index. bytes()
 * turns this state into one stream of BIFF records, globals first and the sheet right after them,
 * and hands it to compoundDocument(), which wraps it in a container of 512-byte sectors. bytes()
 * changes no member, so cells may still be added after it and it may be called again.
 */
#include "shell/formats/xlswrite.h"

#include "base/textcodec.h"

#include <algorithm>
#include <cstring>

namespace shell {

namespace {

// Low byte first, as both the BIFF records and the container expect; bits above the sixteenth are
// dropped.
void put16(std::string& out, unsigned v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

void put32(std::string& out, std::uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

void put64(std::string& out, double v)
{
    std::uint64_t bits;
    // Copies the bit pattern instead of converting the value: 1.0 is 0x3FF0000000000000 and comes
    // out as six zero bytes, then F0 3F.
    std::memcpy(&bits, &v, sizeof bits);
    put32(out, static_cast<std::uint32_t>(bits));
    put32(out, static_cast<std::uint32_t>(bits >> 32));
}

// One BIFF record: type, length, data (at most 8224 bytes).
void record(std::string& out, unsigned type, const std::string& data)
{
    put16(out, type);
    // The length field has 16 bits and nothing is split here, so a caller with more data must
    // divide it first, as sharedStrings() does.
    put16(out, static_cast<unsigned>(data.size()));
    out += data;
}

// The UTF-16 form, cut to kXlsMaxStringUnits code units (never inside a
// surrogate pair); `cut` tells whether it was.
std::u16string toUtf16(std::string_view utf8, bool& cut)
{
    std::u16string s;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const char32_t c = base::decodeUtf8At(utf8, pos);
        if (c >= 0x10000) {
            // A character above U+FFFF takes two code units: U+1F600 less 0x10000 is 0xF600, which
            // gives 0xD83D and then 0xDC00 + 0x200 = 0xDE00.
            s += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            s += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            s += static_cast<char16_t>(c);
        }
    }
    cut = s.size() > static_cast<std::size_t>(kXlsMaxStringUnits);
    if (cut) {
        s.resize(static_cast<std::size_t>(kXlsMaxStringUnits));
        // A high half left at the end has lost its partner to the cut, so the result may be one
        // unit shorter than the limit.
        if (s.back() >= 0xD800 && s.back() < 0xDC00)
            s.pop_back(); // no half of a surrogate pair
    }
    return s;
}

// The record that opens a substream; bytes() passes 0x0005 for the workbook globals and 0x0010 for
// the worksheet.
std::string bof(unsigned kind)
{
    std::string d;
    put16(d, 0x0600); // BIFF8
    put16(d, kind);
    put16(d, 0x0DBB);
    put16(d, 0x07CC);
    put32(d, 0);
    put32(d, 0x00000006);
    return d;
}

std::string font()
{
    std::string d;
    put16(d, 200);    // 10 points
    put16(d, 0);      // no attributes
    put16(d, 0x7FFF); // automatic colour
    put16(d, 400);    // normal weight
    put16(d, 0);
    d += std::string(4, '\0'); // underline, family, character set, reserved
    d += static_cast<char>(5);
    d += '\0'; // compressed characters
    d += "Arial";
    return d;
}

std::string xf(bool style)
{
    std::string d;
    put16(d, 0); // font
    put16(d, 0); // General number format
    // The upper twelve bits are the parent style: 0 ties the cell format to the first style
    // format, 0xFFF means that a style has no parent.
    put16(d, style ? 0xFFF5 : 0x0001);
    d += static_cast<char>(0x20); // bottom aligned
    d += '\0';
    d += '\0';
    d += static_cast<char>(style ? 0x00 : 0xF8);
    put32(d, 0);
    put32(d, 0);
    put16(d, 0x20C0);
    return d;
}

// The shared string table in SST and CONTINUE records; a string's characters
// may run on into the next record, which then starts with its option byte.
void sharedStrings(std::string& out, const std::vector<std::u16string>& strings, std::uint32_t total)
{
    constexpr std::size_t kMax = 8224;
    std::string data;
    // The first count is of text cells, the second of distinct strings: cells "a", "b", "a" give 3
    // and 2.
    put32(data, total);
    put32(data, static_cast<std::uint32_t>(strings.size()));
    unsigned type = 0x00FC;
    // The first record goes out as SST and every later one as CONTINUE, because the type changes
    // after the first flush.
    auto flush = [&] {
        record(out, type, data);
        data.clear();
        type = 0x003C;
    };
    for (const std::u16string& s : strings) {
        // A string starts in a fresh record unless it ends in this one or the next.
        if (data.size() + 3 + std::min<std::size_t>(s.size(), 1) * 2 > kMax ||
            data.size() + 3 + s.size() * 2 > 2 * kMax - 1)
            flush();
        put16(data, static_cast<unsigned>(s.size()));
        data += '\x01'; // UTF-16 characters
        std::size_t k = 0;
        while (k < s.size()) {
            // Breaks only between whole code units. With 8000 bytes already in the record, a
            // string of 4000 units takes 3 bytes of header and 110 units here, reaching 8223
            // bytes; the other 3890 follow in the next record.
            if (data.size() + 2 > kMax) {
                flush();
                data += '\x01';
            }
            put16(data, s[k++]);
        }
    }
    flush();
}

} // namespace

XlsSheetWriter::XlsSheetWriter(std::string sheetName) : m_name(std::move(sheetName))
{
}

// A position outside the sheet's limits is dropped silently. Cells are appended in call order, and
// a second value for the same cell does not replace the first.
void XlsSheetWriter::number(int row, int col, double value)
{
    if (row < 0 || row >= kXlsMaxRows || col < 0 || col >= kXlsMaxColumns)
        return;
    m_cells.push_back({static_cast<std::uint16_t>(row), static_cast<std::uint16_t>(col), false, value, 0});
}

// Returns false only when the text was shortened; a position outside the limits stores nothing and
// still gives true.
bool XlsSheetWriter::text(int row, int col, std::string_view utf8)
{
    if (row < 0 || row >= kXlsMaxRows || col < 0 || col >= kXlsMaxColumns)
        return true;
    bool cut = false;
    std::u16string s = toUtf16(utf8, cut);
    // The candidate index is the table's size before the push, so m_index and m_strings must grow
    // together. Lookup uses the text after the cut, so strings that differ only beyond the limit
    // share one entry.
    auto [it, added] = m_index.try_emplace(s, static_cast<std::uint32_t>(m_strings.size()));
    if (added)
        m_strings.push_back(std::move(s));
    ++m_textCells;
    m_cells.push_back({static_cast<std::uint16_t>(row), static_cast<std::uint16_t>(col), true, 0.0, it->second});
    return !cut;
}

std::string XlsSheetWriter::bytes() const
{
    // Workbook globals; the sheet's stream offset is filled in once known.
    std::string g;
    record(g, 0x0809, bof(0x0005));
    std::string cp;
    put16(cp, 1200); // UTF-16
    record(g, 0x0042, cp);
    std::string w1;
    put16(w1, 0);
    put16(w1, 0);
    put16(w1, 0x3000);
    put16(w1, 0x2000);
    put16(w1, 0x0038);
    put16(w1, 0);
    put16(w1, 0);
    put16(w1, 1);
    put16(w1, 600);
    record(g, 0x003D, w1);
    for (int k = 0; k < 4; ++k)
        record(g, 0x0031, font());
    for (int k = 0; k < 15; ++k)
        record(g, 0x00E0, xf(true));
    // Follows the fifteen style formats 0 to 14, so this one gets index 15, the number written
    // into every cell record below. Adding or removing a format above means changing that number
    // too.
    record(g, 0x00E0, xf(false));
    std::string style;
    put16(style, 0x8000);
    style += '\0';
    style += static_cast<char>(0xFF);
    record(g, 0x0293, style);
    // Skips the record's type and length, four bytes, to reach the offset field that starts the
    // data of the sheet's entry.
    const std::size_t boundsheetAt = g.size() + 4;
    std::string bs;
    put32(bs, 0);
    bs += '\0';
    bs += '\0';
    bool cut = false;
    const std::u16string name = toUtf16(m_name, cut).substr(0, 31);
    // The length is a single byte and counts code units, not bytes.
    bs += static_cast<char>(name.size());
    bs += '\x01';
    for (char16_t c : name)
        put16(bs, c);
    record(g, 0x0085, bs);
    sharedStrings(g, m_strings, m_textCells);
    record(g, 0x000A, {});

    // Taken after the globals' EOF record, so it is the position of the sheet's BOF within the
    // stream. Nothing may be inserted before that point afterwards.
    const std::uint32_t sheetAt = static_cast<std::uint32_t>(g.size());
    for (int k = 0; k < 4; ++k)
        g[boundsheetAt + static_cast<std::size_t>(k)] = static_cast<char>((sheetAt >> (8 * k)) & 0xFF);

    // The sheet goes on in the same string as the globals; a separate stream would make the offset
    // just stored wrong.
    std::string& s = g;
    record(s, 0x0809, bof(0x0010));
    std::uint32_t rowMin = 0, rowMax = 0;
    unsigned colMin = 0, colMax = 0;
    if (!m_cells.empty()) {
        // The minimums start at the top so that the first cell lowers them. The upper bounds are
        // one past the last cell: rows 2 and 5 give 2 and 6. Without cells all four stay 0.
        rowMin = colMin = 0xFFFFFFFF;
        for (const Cell& c : m_cells) {
            rowMin = std::min<std::uint32_t>(rowMin, c.row);
            rowMax = std::max<std::uint32_t>(rowMax, c.row + 1u);
            colMin = std::min<unsigned>(colMin, c.col);
            colMax = std::max<unsigned>(colMax, c.col + 1u);
        }
    }
    std::string dim;
    put32(dim, rowMin);
    put32(dim, rowMax);
    put16(dim, colMin);
    put16(dim, colMax);
    put16(dim, 0);
    record(s, 0x0200, dim);
    std::string cell;
    for (const Cell& c : m_cells) {
        cell.clear();
        put16(cell, c.row);
        put16(cell, c.col);
        put16(cell, 15);
        if (c.isText) {
            put32(cell, c.sst);
            record(s, 0x00FD, cell);
        } else {
            put64(cell, c.value);
            record(s, 0x0203, cell);
        }
    }
    std::string w2;
    put16(w2, 0x06B6);
    put16(w2, 0);
    put16(w2, 0);
    put32(w2, 64);
    put16(w2, 0);
    put16(w2, 0);
    put32(w2, 0);
    record(s, 0x023E, w2);
    record(s, 0x000A, {});
    return compoundDocument(s);
}

std::string compoundDocument(const std::string& workbookStream)
{
    constexpr std::uint32_t kFree = 0xFFFFFFFF, kEnd = 0xFFFFFFFE, kFatSect = 0xFFFFFFFD, kDifSect = 0xFFFFFFFC;
    constexpr std::size_t kSector = 512, kPerSector = kSector / 4;
    // Streams below 4096 bytes would live in the mini stream: pad the workbook
    // stream (readers stop at its last EOF record).
    std::string stream = workbookStream;
    if (stream.size() < 4096)
        stream.resize(4096, '\0');
    const std::size_t streamSectors = (stream.size() + kSector - 1) / kSector;

    // FAT sectors, DIFAT sectors (beyond the header's 109 FAT entries), one
    // directory sector and the stream; the counts depend on each other.
    std::size_t fat = 1, difat = 0;
    // Repeats until the counts agree, since the FAT also describes its own sectors. A stream of
    // 127 sectors first gives 1 + 0 + 1 + 127 = 129 entries, which need 2 FAT sectors; the total
    // is then 130, still 2, and the loop ends.
    for (;;) {
        const std::size_t total = fat + difat + 1 + streamSectors;
        const std::size_t needFat = (total + kPerSector - 1) / kPerSector;
        // Each DIFAT sector holds 127 numbers, its last slot being the link: 110 FAT sectors need
        // one, 237 need two.
        const std::size_t needDifat = needFat > 109 ? (needFat - 109 + kPerSector - 2) / (kPerSector - 1) : 0;
        if (needFat == fat && needDifat == difat)
            break;
        fat = needFat;
        difat = needDifat;
    }
    // Sector numbers follow the order in which the parts are appended below: FAT, DIFAT,
    // directory, stream. Changing one order requires changing the other.
    const std::uint32_t firstDifat = static_cast<std::uint32_t>(fat);
    const std::uint32_t dirSector = static_cast<std::uint32_t>(fat + difat);
    const std::uint32_t firstStream = dirSector + 1;
    const std::size_t total = fat + difat + 1 + streamSectors;

    std::vector<std::uint32_t> table(fat * kPerSector, kFree);
    for (std::size_t k = 0; k < fat; ++k)
        table[k] = kFatSect;
    for (std::size_t k = 0; k < difat; ++k)
        table[fat + k] = kDifSect;
    table[dirSector] = kEnd;
    // Each entry names the next sector of the chain. For the smallest stream, 8 sectors starting
    // at sector 2, entries 2 to 8 point to 3 to 9, and entry 9 ends the chain.
    for (std::size_t k = 0; k < streamSectors; ++k)
        table[firstStream + k] = k + 1 < streamSectors ? static_cast<std::uint32_t>(firstStream + k + 1) : kEnd;

    std::string out;
    out.reserve((total + 1) * kSector);
    out += std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    out += std::string(16, '\0');
    put16(out, 0x003E);
    put16(out, 0x0003);
    put16(out, 0xFFFE);
    // Sizes are stored as powers of two: 9 stands for the 512 bytes of kSector, so the two must
    // change together.
    put16(out, 9);
    put16(out, 6);
    out += std::string(6, '\0');
    put32(out, 0);
    put32(out, static_cast<std::uint32_t>(fat));
    put32(out, dirSector);
    put32(out, 0);
    put32(out, 4096);
    put32(out, kEnd);
    put32(out, 0);
    put32(out, difat ? firstDifat : kEnd);
    put32(out, static_cast<std::uint32_t>(difat));
    // The FAT starts at sector 0, so its k-th sector is simply number k. These 109 entries fill
    // the header from byte 76 to exactly 512.
    for (std::size_t k = 0; k < 109; ++k)
        put32(out, k < fat ? static_cast<std::uint32_t>(k) : kFree);

    for (std::uint32_t v : table)
        put32(out, v);
    // DIFAT sectors: 127 FAT sector numbers each, then the next DIFAT sector.
    for (std::size_t d = 0; d < difat; ++d) {
        for (std::size_t k = 0; k < kPerSector - 1; ++k) {
            // Goes on where the header stops: the first DIFAT sector lists FAT sectors 109 to 235,
            // the second starts at 236.
            const std::size_t f = 109 + d * (kPerSector - 1) + k;
            put32(out, f < fat ? static_cast<std::uint32_t>(f) : kFree);
        }
        put32(out, d + 1 < difat ? static_cast<std::uint32_t>(firstDifat + d + 1) : kEnd);
    }

    // The directory: the root entry and the stream "Workbook".
    auto entry = [&](const std::u16string& name, unsigned type, std::uint32_t child, std::uint32_t start,
                     std::uint64_t size) {
        std::string e;
        for (char16_t c : name)
            put16(e, c);
        e.resize(64, '\0');
        // The length is in bytes and includes the terminating zero: "Workbook" gives (8 + 1) * 2 =
        // 18.
        put16(e, static_cast<unsigned>((name.size() + 1) * 2));
        e += static_cast<char>(type);
        e += '\x01';     // black
        put32(e, kFree); // left sibling
        put32(e, kFree); // right sibling
        put32(e, child);
        e += std::string(16, '\0'); // class id
        put32(e, 0);                // state bits
        e += std::string(16, '\0'); // creation and modification times
        put32(e, start);
        put32(e, static_cast<std::uint32_t>(size));
        put32(e, static_cast<std::uint32_t>(size >> 32));
        return e;
    };
    // The root's child is 1, the index of the "Workbook" entry that follows it. With no mini
    // stream, the root has no start sector and size 0.
    std::string dir = entry(u"Root Entry", 5, 1, kEnd, 0);
    dir += entry(u"Workbook", 2, kFree, firstStream, stream.size());
    // An entry takes 128 bytes, so two unused ones fill the sector; their sibling and child links
    // must say "none", as 0 would name the root entry.
    while (dir.size() < kSector) {
        std::string empty(64, '\0');
        empty += std::string(2, '\0');
        empty += '\0';
        empty += '\0';
        put32(empty, kFree);
        put32(empty, kFree);
        put32(empty, kFree);
        empty.resize(128, '\0');
        dir += empty;
    }
    out += dir;
    out += stream;
    // Fills the stream's last sector with zeros; the extra sector in the count is the header,
    // which has no sector number.
    out.resize(kSector * (total + 1), '\0');
    return out;
}

} // namespace shell
