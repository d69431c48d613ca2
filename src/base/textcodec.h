#pragma once
// Text files: decoding by byte-order mark, UTF-8 validity or Windows-1252,
// and the writing rule (Windows-1252 with CR LF when every character fits,
// else UTF-8 with a byte-order mark). All strings inside the program are UTF-8.

#include "base/safefile.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace base {

enum class TextEncoding { Utf8, Utf8Bom, Utf16LE, Utf16BE, Windows1252 };

// Decodes one UTF-8 code point at pos and advances pos; an invalid byte is
// taken as the Windows-1252 character of that byte.
char32_t decodeUtf8At(std::string_view s, std::size_t& pos);
// Appends the UTF-8 form of c.
void appendUtf8(std::string& out, char32_t c);

// True when the bytes are well-formed UTF-8 (no overlongs, surrogates or values above U+10FFFF).
bool isValidUtf8(std::string_view bytes);
// The value 0..15 of a hexadecimal digit (either case), -1 for another character.
int hexValue(char c);

// Detects the encoding of raw file bytes: a byte-order mark decides; else
// UTF-16 is told by zero bytes in every other byte of the first 4 KiB (and
// none between); else valid UTF-8 is UTF-8 and anything else Windows-1252.
TextEncoding detectEncoding(std::string_view bytes);

// Decodes raw file bytes to UTF-8 by the detection rule; a byte-order mark is dropped.
std::string decodeText(std::string_view bytes);
// The same, taking over the bytes: UTF-8 is kept in place, without a copy.
std::string decodeMoved(std::string&& bytes);

// Windows-1252 both ways. Bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D, undefined in the
// code page, map to the C1 controls of the same value so that no byte is lost.
char32_t cp1252ToUnicode(unsigned char b);
std::optional<unsigned char> unicodeToCp1252(char32_t c);
std::string windows1252ToUtf8(std::string_view bytes);
// The Windows-1252 bytes of a UTF-8 string, or nothing when a character does not fit.
std::optional<std::string> utf8ToWindows1252(std::string_view utf8);

// Splits decoded text into lines at CR LF, LF or a lone CR. A final line
// without terminator is kept; a final terminator does not add an empty line.
std::vector<std::string> splitLines(std::string_view text);
// The same lines as pieces of text, which must outlive them.
std::vector<std::string_view> lineViews(std::string_view text);
// The text with the ASCII letters a-z in upper case, every other byte kept.
std::string upperAscii(std::string_view s);

// Encodes text for a file: line ends become CR LF; Windows-1252 when every
// character fits, else UTF-8 with a byte-order mark.
std::string encodeForFile(std::string_view utf8);
// Encodes text for a file that other programs read as UTF-8: line ends
// become CR LF; UTF-8 without a byte-order mark.
std::string encodeUtf8ForFile(std::string_view utf8);

// Reads a whole file and decodes it; false when it cannot be read.
bool readTextFile(const std::string& path, std::string& text);
// The same, refusing before it reads what is not a regular file ("Not a
// regular file": a folder, a device, a pipe) or is larger than maxBytes
// ("File too large"); the reason when it failed, else nothing.
std::optional<std::string> readTextFile(const std::string& path, std::string& text, std::size_t maxBytes);
// Writes text by the writing rule through a temporary file and a rename
// (replaceFiles), so a failure leaves the old file whole; false when the file
// cannot be written.
bool writeTextFile(const std::string& path, std::string_view utf8);
// The same, with the failure's reason.
std::optional<ReplaceFailure> replaceTextFile(const std::string& path, std::string_view utf8);

} // namespace base
