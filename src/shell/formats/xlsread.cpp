/*
 * Extracts the cells of one worksheet from the bytes of an .xls workbook, in layers. Compound
 * joins the container's scattered sectors into the workbook stream, Records cuts that stream into
 * typed records, and Cursor reads strings that run on into CONTINUE records. readGlobals must run
 * before SheetReader, because cell records refer by number to the formats and shared strings it
 * collects. Most readers hold views, so the file bytes and the joined stream have to outlive them.
 * Damaged structure is reported by throwing Error.
 */
#include "shell/formats/xlsread.h"

#include "base/format.h"
#include "base/textcodec.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>

namespace shell::xls {

namespace {

// Being noreturn, it can end a branch without a dummy return value behind it.
[[noreturn]] void corrupted()
{
    throw Error(kCorrupted);
}

std::uint16_t get16(std::string_view b, std::size_t at)
{
    // Compares by subtraction because at + 2 could wrap for an offset near the top of the range.
    // The bytes are little-endian: 09 08 gives 0x0809.
    if (at > b.size() || b.size() - at < 2)
        corrupted();
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

std::uint32_t get32(std::string_view b, std::size_t at)
{
    return get16(b, at) | static_cast<std::uint32_t>(get16(b, at + 2)) << 16;
}

double getDouble(std::string_view b, std::size_t at)
{
    const std::uint64_t bits = get32(b, at) | static_cast<std::uint64_t>(get32(b, at + 4)) << 32;
    double v;
    // Copying the assembled bits avoids reading a double through a pointer into file bytes that
    // may not be aligned for one.
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// --- The compound document ------------------------------------------------------------------------

constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
// Larger values are markers rather than sector numbers. chain() accepts kEndOfChain as the end and
// treats the other markers as damage.
constexpr std::uint32_t kMaxRegular = 0xFFFFFFFA;

// The constructor's steps depend on their order: the sector size is needed to read the FAT, the
// FAT to join the directory, and the directory's root entry to find the mini stream. The object
// views the caller's bytes and copies only the joined parts.
class Compound {
public:
    explicit Compound(std::string_view bytes) : m_b(bytes)
    {
        if (m_b.size() < 512 || m_b.substr(0, 8) != "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")
            throw Error(kNotAWorkbook);
        const unsigned shift = get16(m_b, 0x1E);
        const unsigned miniShift = get16(m_b, 0x20);
        // Sectors are 512 or 4096 bytes. The mini sector size must be 2 to the 6th, since 64 is
        // written out wherever mini sectors are used.
        if ((shift != 9 && shift != 12) || miniShift != 6)
            corrupted();
        m_sector = std::size_t{1} << shift;
        if (m_b.size() < m_sector)
            corrupted();
        // A file of 2000 bytes with 512-byte sectors gives 1999 / 512 = 3 sectors after the
        // header, the last of them 464 bytes long. Subtracting one keeps a file of exactly 2048
        // bytes at 3 as well.
        m_sectors = (m_b.size() - 1) / m_sector; // the header fills sector -1; a short last sector is padded
        readFat();
        m_directory = chain(get32(m_b, 0x30), m_fat, m_sector, [&](std::uint32_t s) { return sectorBytes(s); });
        m_miniCutoff = get32(m_b, 0x38);
        // The first directory entry has to be the root (type 5), because its start sector leads to
        // the mini stream below.
        const std::string root = entry(0);
        if (root.empty() || static_cast<unsigned char>(root[0x42]) != 5)
            corrupted();
        const std::uint32_t miniFatStart = get32(m_b, 0x3C);
        // Without a mini FAT both mini members stay empty, and a small stream with any sector in
        // its chain then fails in chain().
        if (miniFatStart != kEndOfChain) {
            const std::string miniFat =
                chain(miniFatStart, m_fat, m_sector, [&](std::uint32_t s) { return sectorBytes(s); });
            for (std::size_t k = 0; k + 4 <= miniFat.size(); k += 4)
                m_miniFat.push_back(get32(miniFat, k));
            m_miniStream = chain(get32(root, 0x74), m_fat, m_sector, [&](std::uint32_t s) { return sectorBytes(s); });
        }
    }

    std::string stream(std::u16string_view wanted) const
    {
        // Entries are 128 bytes each and are searched in stored order, not through the directory's
        // tree; the first stream with the name is taken.
        for (std::size_t k = 0; (k + 1) * 128 <= m_directory.size(); ++k) {
            const std::string e = entry(k);
            if (static_cast<unsigned char>(e[0x42]) != 2)
                continue;
            // The length counts bytes and includes the closing zero: "Workbook" is stored as 18,
            // and the loop below stops after its 8 characters.
            const std::size_t nameBytes = get16(e, 0x40);
            if (nameBytes < 2 || nameBytes > 64 || nameBytes % 2 != 0)
                continue;
            std::u16string name;
            for (std::size_t i = 0; i + 2 < nameBytes; i += 2)
                name += static_cast<char16_t>(get16(e, i));
            if (!sameName(name, wanted))
                continue;
            // With 512-byte sectors only the low half of the size counts; the high half is
            // ignored.
            const std::uint64_t size =
                m_sector == 512 ? get32(e, 0x78) : (get32(e, 0x78) | std::uint64_t{get32(e, 0x7C)} << 32);
            const std::uint32_t start = get32(e, 0x74);
            std::string data;
            // Streams shorter than the cutoff lie in 64-byte pieces of the mini stream and are
            // chained by the mini FAT, so the table and the sector source must change together.
            if (size < m_miniCutoff)
                data = chain(start, m_miniFat, 64, [&](std::uint32_t s) { return miniSectorBytes(s); });
            else
                data = chain(start, m_fat, m_sector, [&](std::uint32_t s) { return sectorBytes(s); });
            // A chain yields whole sectors: a stream of 5000 bytes arrives as 10 sectors or 5120
            // bytes and is cut back. A chain shorter than the stated size is damage.
            if (data.size() < size)
                corrupted();
            data.resize(static_cast<std::size_t>(size));
            return data;
        }
        throw Error(kNotAWorkbook);
    }

private:
    static bool sameName(std::u16string_view a, std::u16string_view b)
    {
        auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(), [&](char16_t x, char16_t y) { return lower(x) == lower(y); });
    }

    std::string_view sectorBytes(std::uint32_t s) const
    {
        if (s >= m_sectors)
            corrupted();
        // The header takes the place of one sector, so sector 0 begins at 512 and sector 2 at 1536
        // when sectors are 512 bytes. The last sector may come back short.
        const std::size_t at = (std::size_t{s} + 1) * m_sector;
        return m_b.substr(at, std::min(m_sector, m_b.size() - at));
    }

    std::string_view miniSectorBytes(std::uint32_t s) const
    {
        const std::size_t at = std::size_t{s} * 64;
        if (at >= m_miniStream.size())
            corrupted();
        return std::string_view(m_miniStream).substr(at, 64);
    }

    // The sectors of a chain joined; a chain that meets a sector twice (a loop) fails.
    template <typename F>
    std::string chain(std::uint32_t start, const std::vector<std::uint32_t>& table, std::size_t size, F bytesOf) const
    {
        std::string out;
        std::vector<bool> seen(table.size());
        for (std::uint32_t s = start; s != kEndOfChain;) {
            // The range tests must stand before seen[s], which is not bounds-checked itself.
            if (s > kMaxRegular || s >= table.size() || seen[s])
                corrupted();
            seen[s] = true;
            const std::string_view part = bytesOf(s);
            out.append(part);
            // Fills a short last sector with zeros, so that every sector adds its full size and
            // offsets in the joined data stay right.
            out.append(size - part.size(), '\0');
            s = table[s];
        }
        return out;
    }

    void readFat()
    {
        const std::uint32_t fatSectors = get32(m_b, 0x2C);
        // Caps the list of FAT sectors by what the file can hold before any are collected.
        if (fatSectors > m_sectors)
            corrupted();
        std::vector<std::uint32_t> ids;
        // The header has room for the first 109 sector numbers; the loop further down fetches the
        // rest from DIFAT sectors.
        for (std::size_t k = 0; k < 109 && ids.size() < fatSectors; ++k)
            ids.push_back(get32(m_b, 0x4C + 4 * k));
        std::uint32_t difat = get32(m_b, 0x44);
        // The last number in a DIFAT sector names the next such sector, leaving 512 / 4 - 1 = 127
        // for FAT sectors.
        const std::size_t perSector = m_sector / 4 - 1;
        std::size_t steps = 0;
        while (ids.size() < fatSectors) {
            // The step count ends a DIFAT chain that runs in a circle, as no chain can have more
            // links than the file has sectors.
            if (difat >= m_sectors || ++steps > m_sectors)
                corrupted();
            const std::string_view d = sectorBytes(difat);
            if (d.size() < m_sector)
                corrupted();
            for (std::size_t k = 0; k < perSector && ids.size() < fatSectors; ++k)
                ids.push_back(get32(d, 4 * k));
            difat = get32(d, 4 * perSector);
        }
        // The order of ids matters: entry n of the joined table belongs to sector n of the file.
        for (std::uint32_t id : ids) {
            const std::string_view s = sectorBytes(id);
            for (std::size_t k = 0; k + 4 <= s.size(); k += 4)
                m_fat.push_back(get32(s, k));
        }
    }

    std::string entry(std::size_t k) const
    {
        if ((k + 1) * 128 > m_directory.size())
            return {};
        return m_directory.substr(k * 128, 128);
    }

    std::string_view m_b;
    std::size_t m_sector = 512;
    std::size_t m_sectors = 0;
    std::vector<std::uint32_t> m_fat;
    std::vector<std::uint32_t> m_miniFat;
    std::string m_directory;
    std::string m_miniStream;
    std::uint32_t m_miniCutoff = 4096;
};

// --- Records --------------------------------------------------------------------------------------

enum : std::uint16_t {
    kBof = 0x0809,
    kEof = 0x000A,
    kContinue = 0x003C,
    kBoundSheet = 0x0085,
    kSst = 0x00FC,
    kFormat = 0x041E,
    kXf = 0x00E0,
    kDateMode = 0x0022,
    kFilePass = 0x002F,
    kDimension = 0x0200,
    kNumber = 0x0203,
    kRk = 0x027E,
    kMulRk = 0x00BD,
    kLabelSst = 0x00FD,
    kLabel = 0x0204,
    kRString = 0x00D6,
    kFormula = 0x0006,
    kString = 0x0207,
    kBoolErr = 0x0205,
};

// Its views point into the stream handed to Records and last only as long as that stream.
struct Record {
    std::uint16_t type = 0;
    std::string_view data;                   // the record's own bytes
    std::vector<std::string_view> continued; // the CONTINUE records that follow it
};

class Records {
public:
    Records(std::string_view stream, std::size_t at) : m_s(stream), m_at(at) {}

    bool next(Record& r)
    {
        // Fewer than four bytes left is a normal end. A header whose size runs past the stream is
        // damage and throws in take().
        if (m_at + 4 > m_s.size())
            return false;
        r.type = get16(m_s, m_at);
        r.data = take();
        r.continued.clear();
        // CONTINUE records are attached to the record before them, so the type switches further
        // down need no case for them.
        while (m_at + 4 <= m_s.size() && get16(m_s, m_at) == kContinue)
            r.continued.push_back(take());
        return true;
    }

private:
    std::string_view take()
    {
        const std::size_t size = get16(m_s, m_at + 2);
        // The subtraction cannot wrap, because next() has checked that the four header bytes are
        // there.
        if (m_s.size() - m_at - 4 < size)
            corrupted();
        const std::string_view d = m_s.substr(m_at + 4, size);
        m_at += 4 + size;
        return d;
    }

    std::string_view m_s;
    std::size_t m_at;
};

// The next record of a substream, skipping embedded substreams (a chart
// inside a worksheet has its own BOF ... EOF); false at the substream's EOF.
bool nextOwn(Records& records, Record& r)
{
    // The caller must have taken the substream's own BOF already. Otherwise that BOF would raise
    // the depth to 1 and the substream's records would be skipped as embedded ones.
    int depth = 0;
    while (records.next(r)) {
        if (r.type == kBof) {
            ++depth;
        } else if (r.type == kEof) {
            if (depth == 0)
                return false;
            --depth;
        } else if (depth == 0) {
            return true;
        }
    }
    return false;
}

// Reads across a record and its CONTINUE records; a string's characters
// resume after a boundary with a fresh option byte.
class Cursor {
public:
    explicit Cursor(const Record& r) : m_parts{r.data}
    {
        m_parts.insert(m_parts.end(), r.continued.begin(), r.continued.end());
    }

    std::uint8_t byte()
    {
        // Steps over used-up and empty parts first, so a number may begin in one record and end in
        // the next.
        settle();
        return static_cast<std::uint8_t>(m_parts[m_part][m_at++]);
    }
    std::uint16_t u16()
    {
        // The low byte is read in a statement of its own because the operands of | have no fixed
        // order of evaluation, and each call moves the cursor.
        const std::uint16_t lo = byte();
        return static_cast<std::uint16_t>(lo | byte() << 8);
    }
    std::uint32_t u32()
    {
        const std::uint32_t lo = u16();
        return lo | static_cast<std::uint32_t>(u16()) << 16;
    }
    void skip(std::uint64_t n)
    {
        // Crosses part boundaries without expecting an option byte; only a string's characters
        // have one after a boundary. Skipping past the last part throws.
        while (n > 0) {
            settle();
            const std::size_t here = std::min<std::uint64_t>(n, m_parts[m_part].size() - m_at);
            m_at += here;
            n -= here;
        }
    }
    bool atEnd()
    {
        while (m_part < m_parts.size() && m_at >= m_parts[m_part].size()) {
            ++m_part;
            m_at = 0;
        }
        return m_part >= m_parts.size();
    }

    // An XLUnicodeRichExtendedString (or its short forms): count, options,
    // runs and extension sizes, then the characters, then runs and extension.
    std::string unicodeString(bool wideCount, bool extras)
    {
        // Counts characters, not bytes; option bit 0x01 decides whether each takes one byte or
        // two.
        const std::uint32_t count = wideCount ? u16() : byte();
        std::uint8_t options = byte();
        std::uint32_t runs = 0, extension = 0;
        if (extras && (options & 0x08))
            runs = u16();
        if (extras && (options & 0x04))
            extension = u32();
        std::u16string chars;
        chars.reserve(count);
        while (chars.size() < count) {
            // The boundary has to be caught here, since byte() would cross it silently and return
            // the option byte as a character.
            if (m_at >= m_parts[m_part].size()) {
                // The characters run on in the next CONTINUE record, which
                // starts with its own option byte.
                ++m_part;
                m_at = 0;
                if (m_part >= m_parts.size())
                    corrupted();
                // The width may change in mid-string: 6 characters of one byte can be followed by
                // 4 of two bytes in the next record.
                options = byte();
                continue;
            }
            chars += static_cast<char16_t>((options & 0x01) ? u16() : byte());
        }
        // Each run takes 4 bytes, so 2 runs and an extension of 10 skip 18. Without this the next
        // string of a shared table would start at the wrong place.
        skip(std::uint64_t{runs} * 4 + extension);
        return utf8(chars);
    }

    static std::string utf8(std::u16string_view s)
    {
        std::string out;
        for (std::size_t k = 0; k < s.size(); ++k) {
            char32_t c = s[k];
            // A surrogate pair becomes one code point: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
            // 0x1F600. A surrogate without its partner becomes the replacement character U+FFFD.
            if (c >= 0xD800 && c < 0xDC00 && k + 1 < s.size() && s[k + 1] >= 0xDC00 && s[k + 1] < 0xE000)
                c = 0x10000 + ((c - 0xD800) << 10) + (s[++k] - 0xDC00);
            else if (c >= 0xD800 && c < 0xE000)
                c = 0xFFFD;
            base::appendUtf8(out, c);
        }
        return out;
    }

private:
    void settle()
    {
        if (atEnd())
            corrupted();
    }

    std::vector<std::string_view> m_parts;
    std::size_t m_part = 0;
    std::size_t m_at = 0;
};

// --- Numbers, dates and times ---------------------------------------------------------------------

// Elapsed: a duration in hours ("[h]:mm:ss"), whole days included.
enum class Shown { Number, Date, DateTime, Time, Elapsed };

// What a number format shows, from its letters outside quotes, brackets and escapes.
Shown formatKind(std::string_view f)
{
    bool date = false, time = false, month = false, elapsed = false;
    for (std::size_t k = 0; k < f.size(); ++k) {
        const char c = f[k];
        // Only the first section of the format decides; later ones, such as that for negative
        // numbers, are not looked at.
        if (c == ';')
            break;
        if (c == '"') {
            const std::size_t end = f.find('"', k + 1);
            // A quote that is never closed takes the rest of the format with it.
            k = end == std::string_view::npos ? f.size() : end;
        } else if (c == '[') {
            const std::size_t end = f.find(']', k + 1);
            const std::string_view inside = f.substr(k + 1, end == std::string_view::npos ? 0 : end - k - 1);
            // [h], [mm], [ss]: elapsed hours, minutes or seconds (not a colour such as [Magenta]).
            const auto lower = [](char ch) { return static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch + 32 : ch); };
            elapsed =
                elapsed ||
                (!inside.empty() && std::string_view("hms").find(lower(inside[0])) != std::string_view::npos &&
                 std::all_of(inside.begin(), inside.end(), [&](char ch) { return lower(ch) == lower(inside[0]); }));
            k = end == std::string_view::npos ? f.size() : end;
        } else if (c == '\\' || c == '_' || c == '*') {
            // These signs apply to the character after them, so the "d" in "_d" is not taken for a
            // day.
            ++k;
        } else {
            switch (c) {
            case 'y':
            case 'Y':
            case 'd':
            case 'D':
                date = true;
                break;
            case 'h':
            case 'H':
            case 's':
            case 'S':
                time = true;
                break;
            case 'm':
            case 'M':
                // Kept apart because m stands for months or minutes. The tests below settle it:
                // "mmm" alone is a date, "mm:ss" a time through its s.
                month = true;
                break;
            default:
                break;
            }
        }
    }
    if (elapsed)
        return Shown::Elapsed;
    if (date && time)
        return Shown::DateTime;
    if (date || (month && !time))
        return Shown::Date;
    return time ? Shown::Time : Shown::Number;
}

// Consulted for format numbers the workbook gives no text for.
Shown builtinKind(unsigned id)
{
    if (id >= 14 && id <= 17)
        return Shown::Date;
    if (id == 22)
        return Shown::DateTime;
    if (id == 46) // [h]:mm:ss
        return Shown::Elapsed;
    if ((id >= 18 && id <= 21) || id == 45 || id == 47)
        return Shown::Time;
    return Shown::Number;
}

std::string twoDigits(long long v)
{
    // Pads but never shortens, so 100 elapsed hours stay "100". Meant for values that are not
    // negative.
    return (v < 10 ? "0" : "") + std::to_string(v);
}

// Civil date of a day count from 1970-01-01.
void civil(long long days, long long& y, unsigned& m, unsigned& d)
{
    // Counts from 1 March of year 0, which puts the leap day at the end of a year. Day 0 becomes
    // 719468: era 4, day 135080 of the era, year 369 and day 306 of it, hence month index 10,
    // which is January, and 1970-01-01.
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(days - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    // January and February close the year that began in March, so they belong to the next calendar
    // year.
    y += m <= 2;
}

std::optional<std::string> dateText(double v, Shown kind, bool from1904)
{
    // Serial days; the 1900 system counts a 29 February 1900 that never was.
    if (!std::isfinite(v) || v < 0 || v >= 2958466)
        return std::nullopt;
    // Rounding to seconds comes before the split into day and time, so 1.999999999 turns into day
    // 2 at 00:00:00 rather than day 1 with 60 seconds.
    long long seconds = std::llround(v * 86400.0);
    if (kind == Shown::Elapsed)
        return twoDigits(seconds / 3600) + ":" + twoDigits(seconds / 60 % 60) + ":" + twoDigits(seconds % 60);
    long long day = seconds / 86400;
    seconds %= 86400;
    std::string text;
    // A pure time drops the whole days: 1.5 shows as "12:00:00".
    if (kind != Shown::Time) {
        long long y;
        unsigned m, d;
        if (from1904) {
            civil(day - 24107, y, m, d); // 1904-01-01 is day 0
        } else if (day == 60) {
            y = 1900, m = 2, d = 29;
        } else {
            // The shift changes around the day that never was: day 59 gives 1900-02-28 and day 61
            // gives 1900-03-01, one real day apart.
            civil(day - (day < 60 ? 25568 : 25569), y, m, d); // 1900-01-01 is day 1
        }
        text = std::to_string(y) + "-" + twoDigits(m) + "-" + twoDigits(d);
        if (kind == Shown::Date)
            return text;
        text += ' ';
    }
    return text + twoDigits(seconds / 3600) + ":" + twoDigits(seconds / 60 % 60) + ":" + twoDigits(seconds % 60);
}

std::string roundTripText(double v)
{
    return base::formatRoundTrip(v, base::decimalSeparator());
}

double rkValue(std::uint32_t rk, bool& whole)
{
    double v;
    // True only for an integer that is not divided by 100, which number() may then print without a
    // decimal format.
    whole = (rk & 0x02) != 0 && (rk & 0x01) == 0;
    if (rk & 0x02) {
        // Bit 1 marks a signed 30-bit integer, bit 0 a division by 100: 0xC0E7 has both set, holds
        // 12345 and gives 123.45.
        v = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
    } else {
        // The remaining 30 bits are the top of a double whose other bits are zero.
        const std::uint64_t bits = static_cast<std::uint64_t>(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&v, &bits, sizeof v);
    }
    return (rk & 0x01) ? v / 100.0 : v;
}

// --- The workbook ---------------------------------------------------------------------------------

struct SheetEntry {
    std::string name;
    // Where the sheet's BOF record stands in the workbook stream.
    std::uint32_t offset;
    bool hidden;
};

struct Globals {
    std::vector<SheetEntry> worksheets;
    std::vector<std::string> strings;
    // Cells name an XF by its position, so the order of the records must be kept.
    std::vector<std::uint16_t> xfFormats; // number format of each XF
    std::vector<std::pair<std::uint16_t, std::string>> formats;
    bool from1904 = false;
};

void checkBof(std::string_view stream, std::size_t at)
{
    // Runs for the globals at 0 and again at the sheet's offset, so an offset that does not lead
    // to a BOF record is caught before any cell is read.
    if (at + 8 > stream.size() || get16(stream, at) != kBof || get16(stream, at + 2) < 4)
        throw Error(kNotAWorkbook);
    if (get16(stream, at + 4) != 0x0600)
        throw Error("the workbook's version is not supported (only Excel 97 and later)");
}

Globals readGlobals(std::string_view stream)
{
    checkBof(stream, 0);
    Globals g;
    Records records(stream, 0);
    Record r;
    // Takes the BOF that checkBof has just examined, as nextOwn requires.
    records.next(r);
    while (nextOwn(records, r)) {
        switch (r.type) {
        case kFilePass:
            throw Error("the workbook is protected by a password");
        case kDateMode:
            g.from1904 = get16(r.data, 0) == 1;
            break;
        case kBoundSheet: {
            Cursor c(r);
            const std::uint32_t offset = c.u32();
            const std::uint8_t visibility = c.byte(); // 0 visible, 1 hidden, 2 very hidden
            const std::uint8_t kind = c.byte();
            std::string name = c.unicodeString(false, false);
            // Other kinds, such as charts, are left out, so a worksheet index counts worksheets
            // alone.
            if (kind == 0)
                g.worksheets.push_back({std::move(name), offset, (visibility & 0x03) != 0});
            break;
        }
        case kSst: {
            Cursor c(r);
            c.u32(); // references
            const std::uint32_t unique = c.u32();
            // Each string takes at least 3 bytes: no count larger than the record allows.
            std::size_t bytes = r.data.size();
            for (auto part : r.continued)
                bytes += part.size();
            g.strings.reserve(std::min<std::size_t>(unique, bytes / 3));
            // Ends early when the record holds fewer strings than stated; a cell that refers to an
            // absent one fails later at the index check.
            for (std::uint32_t k = 0; k < unique && !c.atEnd(); ++k)
                g.strings.push_back(c.unicodeString(true, true));
            break;
        }
        case kFormat: {
            Cursor c(r);
            const std::uint16_t id = c.u16();
            g.formats.emplace_back(id, c.unicodeString(true, false));
            break;
        }
        case kXf:
            g.xfFormats.push_back(get16(r.data, 2));
            break;
        default:
            break;
        }
    }
    return g;
}

// Turns a sheet's cell records into text cells of the Worksheet. Each XF is resolved to what it
// shows once, in the constructor, so the Globals must be complete by then. It keeps references to
// both arguments, which must outlive it.
class SheetReader {
public:
    SheetReader(const Globals& g, Worksheet& sheet) : m_g(g), m_sheet(sheet)
    {
        std::map<std::uint16_t, Shown> custom;
        for (const auto& [id, text] : g.formats)
            custom[id] = formatKind(text);
        for (std::uint16_t id : g.xfFormats) {
            const auto it = custom.find(id);
            // A format text from the file takes precedence over the built-in meaning of the same
            // number.
            m_xfKinds.push_back(it != custom.end() ? it->second : builtinKind(id));
        }
    }

    void number(std::uint16_t row, std::uint16_t col, std::uint16_t xf, double v, bool whole)
    {
        // An XF number outside the table is treated as a plain number format.
        const Shown kind = xf < m_xfKinds.size() ? m_xfKinds[xf] : Shown::Number;
        if (kind != Shown::Number)
            if (auto t = dateText(v, kind, m_g.from1904)) {
                add(row, col, std::move(*t));
                return;
            }
        add(row, col, whole ? std::to_string(static_cast<long long>(v)) : roundTripText(v));
    }

    // A shared string is stored by its index with the text left empty, so a long string used by
    // many cells is held once.
    void add(std::uint16_t row, std::uint16_t col, std::string text, std::uint32_t shared = kOwnText)
    {
        m_sheet.rows = std::max<std::uint32_t>(m_sheet.rows, std::uint32_t{row} + 1);
        m_sheet.cols = std::max<std::uint32_t>(m_sheet.cols, std::uint32_t{col} + 1);
        m_sheet.cells.push_back({row, col, shared, std::move(text)});
    }

    void read(std::string_view stream, std::size_t at)
    {
        checkBof(stream, at);
        Records records(stream, at);
        Record r;
        records.next(r);
        // The cell of a formula whose string result follows in a STRING record.
        bool pending = false;
        std::uint16_t pendingRow = 0, pendingCol = 0;
        while (nextOwn(records, r)) {
            const std::string_view d = r.data;
            switch (r.type) {
            case kDimension: {
                const std::uint32_t rows = get32(d, 4);
                const std::uint16_t cols = get16(d, 10);
                // The stated size is capped at 65536 rows and 256 columns, while add() raises the
                // counts from the cells themselves.
                m_sheet.rows = std::max(m_sheet.rows, std::min<std::uint32_t>(rows, 65536));
                m_sheet.cols = std::max(m_sheet.cols, std::min<std::uint32_t>(cols, 256));
                break;
            }
            case kNumber:
                number(get16(d, 0), get16(d, 2), get16(d, 4), getDouble(d, 6), false);
                break;
            case kRk: {
                bool whole;
                const double v = rkValue(get32(d, 6), whole);
                number(get16(d, 0), get16(d, 2), get16(d, 4), v, whole);
                break;
            }
            case kMulRk: {
                if (d.size() < 6)
                    corrupted();
                const std::uint16_t row = get16(d, 0);
                const std::uint32_t first = get16(d, 2);
                // Row, first column and last column take 6 bytes and each cell 6 more, so 18 bytes
                // hold 2 cells; the second has its XF at 10 and its number at 12.
                const std::size_t count = (d.size() - 6) / 6;
                // The column limit keeps the cast below from wrapping round to column 0.
                for (std::size_t k = 0; k < count && first + k < 65536; ++k) {
                    bool whole;
                    const double v = rkValue(get32(d, 4 + 6 * k + 2), whole);
                    number(row, static_cast<std::uint16_t>(first + k), get16(d, 4 + 6 * k), v, whole);
                }
                break;
            }
            case kBoolErr:
                // TRUE and FALSE as 1 and 0; error values stay empty and are noted.
                if (d.size() < 8)
                    corrupted();
                // Byte 7 tells whether byte 6 is a truth value or an error code.
                if (d[7] == 0)
                    add(get16(d, 0), get16(d, 2), d[6] != 0 ? "1" : "0");
                else
                    error(get16(d, 0), get16(d, 2), static_cast<std::uint8_t>(d[6]));
                break;
            case kLabelSst: {
                const std::uint32_t index = get32(d, 6);
                // Checked here so that the index still fits once readWorksheet has moved the table
                // into the sheet.
                if (index >= m_g.strings.size())
                    corrupted();
                add(get16(d, 0), get16(d, 2), {}, index);
                break;
            }
            case kLabel:
            case kRString: {
                Cursor c(r);
                const std::uint16_t row = c.u16(), col = c.u16();
                c.u16();
                add(row, col, c.unicodeString(true, false));
                break;
            }
            case kFormula: {
                const std::uint16_t row = get16(d, 0), col = get16(d, 2);
                // 0xFFFF in the top two bytes of the result marks something other than a number,
                // and byte 6 then gives the kind. Reading offset 12 also proves that the record
                // reaches past bytes 6 and 8, which are used unchecked below.
                if (get16(d, 12) != 0xFFFF) {
                    number(row, col, get16(d, 4), getDouble(d, 6), false);
                } else if (static_cast<unsigned char>(d[6]) == 1) {
                    add(row, col, d[8] != 0 ? "1" : "0"); // a TRUE or FALSE result
                } else if (static_cast<unsigned char>(d[6]) == 2) {
                    error(row, col, static_cast<std::uint8_t>(d[8]));
                } else if (static_cast<unsigned char>(d[6]) == 0) {
                    pending = true;
                    pendingRow = row;
                    pendingCol = col;
                    continue;
                }
                break;
            }
            case kString:
                if (pending) {
                    Cursor c(r);
                    add(pendingRow, pendingCol, c.unicodeString(true, false));
                }
                break;
            default:
                break;
            }
            pending = false;
        }
    }

private:
    // Adds no cell, so a position with an error does not extend the sheet's rows or columns.
    void error(std::uint16_t row, std::uint16_t col, std::uint8_t code) { m_sheet.errors.push_back({row, col, code}); }

    const Globals& m_g;
    Worksheet& m_sheet;
    std::vector<Shown> m_xfKinds;
};

std::string workbookStream(std::string_view bytes)
{
    const Compound doc(bytes);
    try {
        return doc.stream(u"Workbook");
    } catch (const Error&) {
        // Called for its exception alone: without this stream either, the file is reported as no
        // workbook, and with it as too old a version.
        doc.stream(u"Book"); // the older format's stream
        throw Error("the workbook's version is not supported (only Excel 97 and later)");
    }
}

} // namespace

std::string errorText(std::uint8_t code)
{
    switch (code) {
    case 0x00:
        return "#NULL!";
    case 0x07:
        return "#DIV/0!";
    case 0x0F:
        return "#VALUE!";
    case 0x17:
        return "#REF!";
    case 0x1D:
        return "#NAME?";
    case 0x24:
        return "#NUM!";
    case 0x2A:
        return "#N/A";
    default:
        return "#ERROR";
    }
}

std::string compoundStream(std::string_view bytes, std::u16string_view name)
{
    // The temporary may go at once, because stream() returns a string of its own.
    return Compound(bytes).stream(name);
}

std::vector<std::string> worksheetNames(std::string_view bytes)
{
    std::vector<std::string> names;
    // The joined stream is gone when the loop starts; the names stay valid because the Globals own
    // their strings.
    for (const SheetEntry& e : readGlobals(workbookStream(bytes)).worksheets)
        names.push_back(e.name);
    return names;
}

Worksheet readWorksheet(std::string_view bytes, std::size_t index)
{
    // Needs a name of its own, since the records read below are views into it.
    const std::string stream = workbookStream(bytes);
    Globals g = readGlobals(stream);
    if (index >= g.worksheets.size())
        throw Error("the workbook has no worksheet");
    Worksheet sheet;
    sheet.name = g.worksheets[index].name;
    sheet.hidden = g.worksheets[index].hidden;
    SheetReader(g, sheet).read(stream, g.worksheets[index].offset);
    // Moved only after the sheet is read, as SheetReader checks shared indexes against this table.
    sheet.strings = std::move(g.strings);
    return sheet;
}

} // namespace shell::xls
