/*
 * Turns file bytes of several encodings into UTF-8 text and back, and reads and writes whole text
 * files. On the way in, detectEncoding judges the bytes and decodeText or decodeMoved converts
 * them. On the way out, line ends become CR LF, and the text is stored as Windows-1252 or plain
 * ASCII when detection would read those bytes back rightly, else as UTF-8 with a byte-order mark;
 * replaceFiles then puts it on disk. Both directions rest on the same detection, so a change to
 * its rules also changes what is written.
 */
#include "base/textcodec.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

namespace base {

namespace {

// Code points of the bytes 0x80 .. 0x9F; 0 marks the five undefined bytes.
constexpr std::array<char32_t, 32> kCp1252High = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                                  0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Length of a well-formed UTF-8 sequence starting at pos, or 0.
std::size_t utf8SequenceLength(std::string_view s, std::size_t pos, char32_t& cp)
{
    const auto b0 = static_cast<unsigned char>(s[pos]);
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    std::size_t len;
    char32_t min;
    // Lead bytes 0xC0 and 0xC1 are left out because they could only start an overlong form of an
    // ASCII character.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
        cp = b0 & 0x1F;
        min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        cp = b0 & 0x0F;
        min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        cp = b0 & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    if (pos + len > s.size())
        return 0;
    for (std::size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[pos + k]);
        if ((b & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    // The lead byte alone does not rule out every bad value: 0xE0 0x80 0x80 decodes to 0, below
    // the minimum of 0x800 for three bytes. Surrogates and values above U+10FFFF are refused here
    // too.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

std::string decodeUtf16(std::string_view bytes, bool littleEndian)
{
    std::string out;
    out.reserve(bytes.size());
    auto unit = [&](std::size_t k) -> char32_t {
        const auto a = static_cast<unsigned char>(bytes[k]);
        const auto b = static_cast<unsigned char>(bytes[k + 1]);
        return littleEndian ? (a | (b << 8)) : ((a << 8) | b);
    };
    std::size_t k = 0;
    // Needs two bytes for a unit, so a single byte left at the end is dropped.
    while (k + 1 < bytes.size()) {
        char32_t u = unit(k);
        k += 2;
        if (u >= 0xD800 && u <= 0xDBFF && k + 1 < bytes.size()) {
            const char32_t lo = unit(k);
            if (lo >= 0xDC00 && lo <= 0xDFFF) {
                // A surrogate pair carries ten bits in each half: 0xD83D 0xDE00 gives 0x10000 +
                // 0xF400 + 0x200 = U+1F600.
                u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
                k += 2;
            } else {
                // Only the high surrogate is replaced; k stays on the unit after it, which the
                // next round decodes by itself.
                u = 0xFFFD;
            }
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            u = 0xFFFD;
        }
        appendUtf8(out, u);
    }
    return out;
}

} // namespace

// Requires pos < s.size(). A byte that starts no well-formed sequence is read as Windows-1252 and
// pos moves by one, so a loop over the text always advances and mixed text still yields
// characters.
char32_t decodeUtf8At(std::string_view s, std::size_t& pos)
{
    char32_t cp = 0;
    const std::size_t len = utf8SequenceLength(s, pos, cp);
    if (len == 0) {
        cp = cp1252ToUnicode(static_cast<unsigned char>(s[pos]));
        ++pos;
        return cp;
    }
    pos += len;
    return cp;
}

void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool isValidUtf8(std::string_view bytes)
{
    std::size_t pos = 0;
    char32_t cp;
    while (pos < bytes.size()) {
        const std::size_t len = utf8SequenceLength(bytes, pos, cp);
        if (len == 0)
            return false;
        pos += len;
    }
    return true;
}

namespace {

bool hasUtf16Mark(std::string_view bytes)
{
    return bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF";
}

// UTF-16 without a byte-order mark, told by its zero bytes: text holds no
// zero byte, except as the high half of the characters below U+0100
// (blanks, line ends, digits, Latin letters) in UTF-16, which puts zeros in
// every other byte and in those only.
std::optional<TextEncoding> utf16ByZeros(std::string_view bytes)
{
    // Looks at no more than the first 4096 bytes, rounded down to an even count so that only whole
    // units are judged.
    const std::size_t n = std::min<std::size_t>(bytes.size(), 4096) & ~std::size_t{1};
    std::size_t even = 0, odd = 0;
    for (std::size_t k = 0; k < n; ++k)
        if (bytes[k] == '\0')
            ++(k % 2 ? odd : even);
    const std::size_t units = n / 2;
    // Without this return, empty input would pass the next test as 0 >= 0 and be called UTF-16.
    if (units == 0)
        return std::nullopt;
    // Zeros at odd offsets are the high bytes of little-endian units. One unit in eight is enough:
    // 16 bytes are 8 units, so a single zero there decides, provided that no even offset holds
    // one.
    if (even == 0 && odd * 8 >= units)
        return TextEncoding::Utf16LE;
    if (odd == 0 && even * 8 >= units)
        return TextEncoding::Utf16BE;
    return std::nullopt;
}

} // namespace

TextEncoding detectEncoding(std::string_view bytes)
{
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF")
        return TextEncoding::Utf8Bom;
    if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFF\xFE")
        return TextEncoding::Utf16LE;
    if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFE\xFF")
        return TextEncoding::Utf16BE;
    // Must come before the UTF-8 check: a zero byte is valid UTF-8, so unmarked UTF-16 of plain
    // ASCII text would pass as UTF-8. Empty input falls through to Utf8.
    if (const auto utf16 = utf16ByZeros(bytes))
        return *utf16;
    return isValidUtf8(bytes) ? TextEncoding::Utf8 : TextEncoding::Windows1252;
}

std::string decodeText(std::string_view bytes)
{
    switch (detectEncoding(bytes)) {
    case TextEncoding::Utf8Bom:
        return std::string(bytes.substr(3));
    case TextEncoding::Utf16LE:
        // The encoding may have been told by its zero bytes alone, so two bytes are skipped only
        // when a mark is really there.
        return decodeUtf16(bytes.substr(hasUtf16Mark(bytes) ? 2 : 0), true);
    case TextEncoding::Utf16BE:
        return decodeUtf16(bytes.substr(hasUtf16Mark(bytes) ? 2 : 0), false);
    case TextEncoding::Utf8:
        return std::string(bytes);
    case TextEncoding::Windows1252:
        break;
    }
    return windows1252ToUtf8(bytes);
}

// Like decodeText, but UTF-8 input keeps its own buffer instead of being copied; the other
// encodings are converted into a new string.
std::string decodeMoved(std::string&& bytes)
{
    switch (detectEncoding(bytes)) {
    case TextEncoding::Utf8:
        return std::move(bytes);
    case TextEncoding::Utf8Bom:
        bytes.erase(0, 3);
        return std::move(bytes);
    default:
        return decodeText(bytes);
    }
}

char32_t cp1252ToUnicode(unsigned char b)
{
    if (b >= 0x80 && b <= 0x9F) {
        const char32_t c = kCp1252High[b - 0x80];
        // An undefined byte stands for the code point of the same value, 0x81 for U+0081, so every
        // byte has a character and unicodeToCp1252 can turn it back.
        return c != 0 ? c : b;
    }
    return b;
}

std::optional<unsigned char> unicodeToCp1252(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<unsigned char>(c);
    for (std::size_t k = 0; k < kCp1252High.size(); ++k) {
        // c is at least 0x80 here, so it cannot match the 0 that marks an undefined byte; the next
        // test handles those.
        if (kCp1252High[k] == c)
            return static_cast<unsigned char>(0x80 + k);
        if (kCp1252High[k] == 0 && c == 0x80 + k)
            return static_cast<unsigned char>(c);
    }
    return std::nullopt;
}

std::string windows1252ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (const char ch : bytes)
        appendUtf8(out, cp1252ToUnicode(static_cast<unsigned char>(ch)));
    return out;
}

// Gives nothing as soon as one character has no Windows-1252 byte. Malformed UTF-8 is no failure:
// decodeUtf8At reads a stray 0xE9 as U+00E9, which goes back to 0xE9.
std::optional<std::string> utf8ToWindows1252(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const auto b = decodeUtf8At(utf8, pos);
        const auto c = unicodeToCp1252(b);
        if (!c)
            return std::nullopt;
        out += static_cast<char>(*c);
    }
    return out;
}

// Bytes of multi-byte UTF-8 sequences lie outside a to z, so they pass unchanged and the length
// stays the same.
std::string upperAscii(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// CR, LF and CR LF each end one line. "a\r\n\nb" gives "a", "" and "b"; a line end at the very end
// adds no empty line, and empty text gives no lines. The views point into text, which must outlive
// them.
std::vector<std::string_view> lineViews(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (text[k] == '\r' || text[k] == '\n') {
            lines.push_back(text.substr(start, k - start));
            if (text[k] == '\r' && k + 1 < text.size() && text[k + 1] == '\n')
                ++k;
            start = k + 1;
        }
    }
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

std::vector<std::string> splitLines(std::string_view text)
{
    const std::vector<std::string_view> views = lineViews(text);
    return std::vector<std::string>(views.begin(), views.end());
}

namespace {

std::string withCrLf(std::string_view utf8)
{
    std::string crlf;
    crlf.reserve(utf8.size() + utf8.size() / 16);
    for (std::size_t k = 0; k < utf8.size(); ++k) {
        const char c = utf8[k];
        if (c == '\r') {
            crlf += "\r\n";
            // Skips the LF of an existing CR LF, which would otherwise become a second line end.
            if (k + 1 < utf8.size() && utf8[k + 1] == '\n')
                ++k;
        } else if (c == '\n') {
            crlf += "\r\n";
        } else {
            crlf += c;
        }
    }
    return crlf;
}

} // namespace

std::string encodeUtf8ForFile(std::string_view utf8)
{
    return withCrLf(utf8);
}

std::string encodeForFile(std::string_view utf8)
{
    const std::string crlf = withCrLf(utf8);
    // Windows-1252 bytes are kept only when they read back as Windows-1252 (or
    // are plain ASCII): bytes that also form valid UTF-8 ("\xC3\xA9") or start
    // like a byte-order mark would come back as other text.
    if (auto ansi = utf8ToWindows1252(crlf)) {
        const TextEncoding read = detectEncoding(*ansi);
        const bool ascii = std::all_of(ansi->begin(), ansi->end(), [](char c) { return (c & 0x80) == 0; });
        // The single character U+00E9 becomes the byte 0xE9, which is not valid UTF-8, so
        // detection says Windows-1252 and the byte is kept.
        if (read == TextEncoding::Windows1252 || (read == TextEncoding::Utf8 && ascii))
            return *ansi;
    }
    // The mark is tested first in detectEncoding, so this form reads back as UTF-8 whatever
    // follows it.
    return "\xEF\xBB\xBF" + crlf;
}

// Returns nothing on success and the reason on failure; text is assigned only after the whole file
// has been read, so a failure leaves it as it was.
std::optional<std::string> readTextFile(const std::string& path, std::string& text, std::size_t maxBytes)
{
    // Opened without waiting, so a pipe with no writer cannot hang the
    // caller; judged by what was opened, never read unless a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::string(std::strerror(errno));
    // Closes the descriptor on every return below. The error text is built before the destructor
    // runs, so close cannot change the errno it reports.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return std::string(std::strerror(errno));
    if (!S_ISREG(info.st_mode))
        return std::string("Not a regular file");
    // Refuses by the measured size before any memory is reserved for the content.
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes)
        return std::string("File too large");
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::string(std::strerror(errno));
        if (n == 0)
            break;
        // The file may have grown since it was measured.
        if (bytes.size() + static_cast<std::size_t>(n) > maxBytes)
            return std::string("File too large");
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    text = decodeText(bytes);
    return std::nullopt;
}

// The result is turned round: true means that the file was read. No size limit applies.
bool readTextFile(const std::string& path, std::string& text)
{
    return !readTextFile(path, text, std::numeric_limits<std::size_t>::max());
}

std::optional<ReplaceFailure> replaceTextFile(const std::string& path, std::string_view utf8)
{
    // Kept in a named string because FileContent holds only a view of the bytes, which must stay
    // alive until replaceFiles returns.
    const std::string bytes = encodeForFile(utf8);
    const FileContent file{path, bytes};
    return replaceFiles({&file, 1});
}

bool writeTextFile(const std::string& path, std::string_view utf8)
{
    return !replaceTextFile(path, utf8);
}

// The value of one hexadecimal digit in either case, 'b' and 'B' both 11; -1 for any other
// character, so callers must test before using it.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace base
