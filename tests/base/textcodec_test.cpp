/*
 * Checks the text codec in memory first, then through real files. Raw bytes are classified,
 * decoded to UTF-8 and split into lines, and UTF-8 text is encoded back to file bytes. The
 * expectations are byte literals, so they don't depend on the encoding of this source. The last
 * test joins both directions, since a written text must be recognised again from its bytes alone.
 */
#include "base/textcodec.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include <unistd.h>

namespace {

TEST(TextCodec, DetectsByByteOrderMarkThenUtf8Validity)
{
    EXPECT_EQ(base::detectEncoding("\xEF\xBB\xBF"
                                   "abc"),
              base::TextEncoding::Utf8Bom);
    // The explicit length keeps the zero byte, where a plain literal would end. The literal is
    // split because "a" would otherwise be read as another hex digit of \xFE.
    EXPECT_EQ(base::detectEncoding(std::string("\xFF\xFE"
                                               "a\0",
                                               4)),
              base::TextEncoding::Utf16LE);
    EXPECT_EQ(base::detectEncoding("\xFE\xFF"), base::TextEncoding::Utf16BE);
    EXPECT_EQ(base::detectEncoding("plain"), base::TextEncoding::Utf8);
    EXPECT_EQ(base::detectEncoding("caf\xC3\xA9"), base::TextEncoding::Utf8);
    // E9 opens a three-byte UTF-8 sequence, but nothing follows it, so the text falls back to
    // Windows-1252.
    EXPECT_EQ(base::detectEncoding("caf\xE9"), base::TextEncoding::Windows1252);
    // Overlong form, surrogate and a truncated sequence are not UTF-8.
    EXPECT_FALSE(base::isValidUtf8("\xC0\xAF"));
    EXPECT_FALSE(base::isValidUtf8("\xED\xA0\x80"));
    EXPECT_FALSE(base::isValidUtf8("\xE2\x82"));
    EXPECT_TRUE(base::isValidUtf8("\xF0\x9F\x98\x80"));
}

TEST(TextCodec, DecodesEachEncodingToUtf8)
{
    EXPECT_EQ(base::decodeText("\xEF\xBB\xBF\xC3\xA9t\xC3\xA9"), "\xC3\xA9t\xC3\xA9");
    // E9 00 is U+00E9. The units D83D and DE00 form a surrogate pair: 0x10000 + (0x3D << 10) +
    // 0x200 = U+1F600, four bytes in UTF-8.
    EXPECT_EQ(base::decodeText(std::string("\xFF\xFE\xE9\x00\x3D\xD8\x00\xDE", 8)), "\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_EQ(base::decodeText(std::string("\xFE\xFF\x00\x41\x20\xAC", 6)), "A\xE2\x82\xAC");
    // Windows-1252: euro sign, curly quotes, the undefined 0x81 kept as U+0081.
    EXPECT_EQ(base::decodeText("\x80 \x93q\x94 \x81"), "\xE2\x82\xAC \xE2\x80\x9Cq\xE2\x80\x9D \xC2\x81");
}

TEST(TextCodec, DecodingTheTakenBytesGivesTheSameText)
{
    const std::string cases[] = {"",
                                 "plain\nascii",
                                 "\xEF\xBB\xBF\xC3\xA9t\xC3\xA9",
                                 "\xEF\xBB\xBF",
                                 std::string("\xFF\xFE\xE9\x00\x3D\xD8\x00\xDE", 8),
                                 std::string("\xFE\xFF\x00\x41\x20\xAC", 6),
                                 "\x80 \x93q\x94 \x81"};
    for (const std::string& bytes : cases) {
        // A copy is given away, because the original bytes are still needed for the reference
        // decoding and the failure message.
        std::string taken = bytes;
        EXPECT_EQ(base::decodeMoved(std::move(taken)), base::decodeText(bytes)) << bytes;
    }
}

TEST(TextCodec, Windows1252TableBothWays)
{
    // The counter is an int because an unsigned char would wrap at 255 and never end the loop. A
    // round trip for all 256 values means that no two bytes share a character.
    for (int b = 0; b < 256; ++b) {
        const char32_t c = base::cp1252ToUnicode(static_cast<unsigned char>(b));
        const auto back = base::unicodeToCp1252(c);
        ASSERT_TRUE(back.has_value()) << b;
        EXPECT_EQ(*back, b);
    }
    EXPECT_EQ(base::cp1252ToUnicode(0x80), U'\u20AC');
    EXPECT_EQ(base::cp1252ToUnicode(0x9F), U'\u0178');
    EXPECT_EQ(base::cp1252ToUnicode(0x8A), U'\u0160');
    EXPECT_FALSE(base::unicodeToCp1252(U'\u0416').has_value());
    EXPECT_EQ(base::utf8ToWindows1252("\xC3\xA9\xE2\x82\xAC"), std::string("\xE9\x80"));
    // One character outside the code page refuses the whole text.
    EXPECT_FALSE(base::utf8ToWindows1252("\xD0\x96").has_value());
}

TEST(TextCodec, SplitsLinesAtEveryTerminator)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(base::splitLines("a\r\nb\nc\rd"), (V{"a", "b", "c", "d"}));
    // A final terminator ends the last line and opens no empty one after it.
    EXPECT_EQ(base::splitLines("a\r\n"), (V{"a"}));
    EXPECT_EQ(base::splitLines("a\r\n\r\nb"), (V{"a", "", "b"}));
    EXPECT_EQ(base::splitLines(""), V{});
}

TEST(TextCodec, WritingRuleAndRoundTrip)
{
    // An existing CR LF stays as it is; only the bare LF gains a CR.
    EXPECT_EQ(base::encodeForFile("x\ny\r\nz"), "x\r\ny\r\nz");
    EXPECT_EQ(base::encodeForFile("caf\xC3\xA9\n"), "caf\xE9\r\n");
    EXPECT_EQ(base::encodeForFile("\xD0\x96\n"), "\xEF\xBB\xBF\xD0\x96\r\n");

    // Texts whose Windows-1252 bytes would read back as something else (valid
    // UTF-8, or a byte-order mark) are written as UTF-8 with a mark and come back as typed.
    for (const std::string text : {"\xC3\x83\xC2\xA9",
                                   "\xC3\x82\xC2\xB0"
                                   "C",
                                   "\xC3\xBF\xC3\xBEx", "\xC3\xBE\xC3\xBF", "\xC3\xAF\xC2\xBB\xC2\xBFx"}) {
        const std::string bytes = base::encodeForFile(text);
        // For example, C3 83 C2 A9 would shrink to C3 A9 in Windows-1252, which reads back as a
        // single U+00E9.
        EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF") << text;
        EXPECT_EQ(base::decodeText(bytes), text);
    }

    const auto dir = std::filesystem::temp_directory_path() / ("orvo_textcodec_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The first text fits Windows-1252, the second needs UTF-8 with a mark, so both written forms
    // pass through a file.
    for (const std::string& text : {std::string("na\xC3\xAFve\t1\n2\n"), std::string("\xD0\x96\xC3\xA9\n")}) {
        const auto path = (dir / "t.txt").string();
        ASSERT_TRUE(base::writeTextFile(path, text));
        std::string back;
        ASSERT_TRUE(base::readTextFile(path, back));
        std::string expected;
        // Reading keeps the CR LF that writing put in, so the expected text has it too.
        for (char c : text) {
            if (c == '\n')
                expected += "\r\n";
            else
                expected += c;
        }
        EXPECT_EQ(back, expected);
    }
    std::string none;
    EXPECT_FALSE(base::readTextFile((dir / "missing.txt").string(), none));
    std::filesystem::remove_all(dir);
}

} // namespace
