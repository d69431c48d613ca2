// Numbers, colours, text escaping and the PDF ellipse path of the SVG and PDF writers.

#include "graph/core/output.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

using namespace graph;

// Compares exact strings from the helpers that turn numbers, colours and text into SVG and PDF
// output, so a change in digits, spacing or line ends fails here. Number, colour, escape and
// ellipse helpers are called directly with values. The text line test goes through a graph context
// pointing at a PDF writer. The remaining tests drive the writers themselves for byte offsets and
// for files that cannot be created or written.
TEST(OutputNumbers, SvgUsesGeneralFormat)
{
    EXPECT_EQ(svgnum(60), "60");
    EXPECT_EQ(svgnum(130.5), "130.5");
    EXPECT_EQ(svgnum(0.25), "0.25");
    EXPECT_EQ(svgnum(-3), "-3");
    EXPECT_EQ(svgnum(1.0 / 3), "0.333333333333333");
    // Widening the float 11.1 to double exposes its rounding error within 15 significant digits,
    // hence the long text. The PDF font size further down shows the same digits.
    EXPECT_EQ(svgnum(static_cast<double>(11.1f)), "11.1000003814697");
    EXPECT_EQ(svgnum(1e-5), "1E-5");
}

TEST(OutputNumbers, PdfNeverWritesAnExponent)
{
    // Tiny values such as -3e-12 collapse to a plain 0 without a sign, yet 1e-9 keeps its digits.
    // Magnitudes above ten million are clamped with their sign, so 12345678.9 gives 10000000 while
    // 9999999.5 passes unchanged. NaN becomes 0.
    struct Case {
        double x;
        const char* text;
    } cases[] = {
        {351.655352, "351.655352"},
        {0.25, "0.25"},
        {-7, "-7"},
        {4.4e-16, "0"},
        {-3e-12, "0"},
        {1.5e-5, "0.000015"},
        {-2.5e-7, "-0.00000025"},
        {1e-9, "0.000000001"},
        {1.2e17, "10000000"},
        {-1.2e17, "-10000000"},
        {12345678.9, "10000000"},
        {9999999.5, "9999999.5"},
        {std::nan(""), "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pdfnum(c.x), c.text) << c.x;
}

TEST(OutputColours, SvgAndPdf)
{
    EXPECT_EQ(svgrgb(0xFFFF0000u), "rgb(255,0,0)");
    EXPECT_EQ(svgrgb(0x80ADD8E6u), "rgb(173,216,230)"); // alpha ignored
    EXPECT_EQ(pdfrgb(0xFFADD8E6u), "0.678 0.847 0.902");
    EXPECT_EQ(pdfrgb(0xFF808080u), "0.502 0.502 0.502");
    EXPECT_EQ(pdfrgb(0xFF000000u), "0 0 0");
    EXPECT_EQ(pdfrgb(0xFFFFFFFFu), "1 1 1");
    // Channels keep three significant digits, not three decimals: 1/255 = 0.0039216 gives 0.00392,
    // and 3/255 gives 0.0118.
    EXPECT_EQ(pdfrgb(0xFF010203u), "0.00392 0.00784 0.0118");
}

TEST(OutputText, XmlEscape)
{
    // Literals are split after a hex escape because C++ would otherwise take a following letter
    // such as e or C as another hex digit.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"A&B <x>", "A&#38;B &#60;x&#62;"},
        {"\xC3\x85sa", "&#197;sa"}, // Åsa
        {"Stra\xC3\x9F"
         "e",
         "Stra\xC3\x9F"
         "e"},                                                 // ß stays
        {"\xD0\x9C\xD0\xB8\xD1\x80", "&#1052;&#1080;&#1088;"}, // Мир
        {"5 \xC2\xB0"
         "C \xC2\xB5\xC2\xB2",
         "5 \xC2\xB0"
         "C \xC2\xB5\xC2\xB2"}, // ° µ ² stay
        {"\"q\" 'a'", "\"q\" 'a'"},
        {"a\tb\r\nc", "a\tb\r\nc"},
        {"a\x01"
         "b\x1F"
         "c",
         "abc"},              // controls XML forbids are dropped
        {"\xEF\xBF\xBE", ""}, // U+FFFE
        {"&#38;", "&#38;#38;"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(xmlescape(c.in), c.out) << c.in;
    // Double quotes are escaped only by the attribute variant; the table above shows xmlescape
    // leaving them alone.
    EXPECT_EQ(xmlescapeattr("A \"B\" & C"), "A &#34;B&#34; &#38; C");
}

TEST(OutputText, PdfEscapeWritesWindows1252)
{
    EXPECT_EQ(pdfescape("f(x"), "f\\(x");
    EXPECT_EQ(pdfescape("a\\b)"), "a\\\\b\\)");
    EXPECT_EQ(pdfescape("\xC2\xB5\xC2\xB2 \xC2\xB1 5 \xC2\xB0"
                        "C"),
              "\xB5\xB2 \xB1 5 \xB0"
              "C");
    EXPECT_EQ(pdfescape("\xE2\x82\xAC"), "\x80");       // euro sign
    // One question mark per character, not per byte: the input is a two-byte and a three-byte
    // sequence.
    EXPECT_EQ(pdfescape("\xC5\x91\xE4\xB8\xAD"), "??"); // outside the code page
}

TEST(OutputText, PdfPutTextLine)
{
    grcontext g;
    PdfWriter w;
    g.pdf = true;
    g.pdffile = &w;
    pdfputtext(g, "Mean (mm", 152, 255, 0xFF000000u, static_cast<double>(11.1f));
    EXPECT_EQ(w.content(), "0 0 0 rg BT /F1 11.1000003814697 Tf 152 255 Td (Mean \\(mm)Tj ET \r\n");
}

TEST(OutputPdf, EllipsePath)
{
    // The control points lie 0.551784 of the radius from the axis points: 3 * 0.551784 = 1.655352,
    // so 350 becomes 351.655352. The path starts at the leftmost point.
    EXPECT_EQ(pdfellipsepath(100, 350, 3, 3, false, true, false, "", "1 0 0", 1, "", ""),
              "q 1 0 0 rg 97 350 m 97 351.655352 98.344648 353 100 353 c 101.655352 353 103 351.655352 103 350 c "
              "103 348.344648 101.655352 347 100 347 c 98.344648 347 97 348.344648 97 350 c f Q ");
    const std::string both =
        pdfellipsepath(0, 0, 1, 2, true, true, false, "0 0 1", "1 0 0", 2, "1 ca", "1 0 0 1 5 5 cm");
    EXPECT_EQ(both.rfind("q 1 0 0 1 5 5 cm 2 w 0 0 1 RG 1 0 0 rg -1 0 m ", 0), 0u) << both;
    // Full opacity selects no graphics state; the 0.25 case below does.
    EXPECT_EQ(both.find("/GS1 gs"), std::string::npos);
    EXPECT_EQ(both.substr(both.size() - 4), "B Q ");
    const std::string faded = pdfellipsepath(0, 0, 1, 1, false, true, false, "", "1 0 0", 1, "0.25 ca", "");
    EXPECT_NE(faded.find("rg /GS1 gs -1 0 m"), std::string::npos);
    // Clipping takes precedence over the requested fill, so the path ends in W n instead of f.
    const std::string clip = pdfellipsepath(0, 0, 1, 1, false, true, true, "", "1 0 0", 1, "", "");
    EXPECT_EQ(clip.substr(clip.size() - 8), "c W n Q ");
    EXPECT_EQ(pdfellipsepath(0, 0, 1, 1, false, false, false, "", "", 1, "", "").substr(0, 2), "q ");
}

TEST(OutputPdf, WriterCountsBytesOfEncodedLines)
{
    PdfWriter w;
    w.writeln("%PDF-1.4");
    // Eight characters plus CR LF. The one-byte line then adds 3, giving 13, while object 1 keeps
    // the offset 10 it began at.
    EXPECT_EQ(w.offset(), 10);
    w.beginobject(1);
    w.writeln("\xB5"); // one byte
    EXPECT_EQ(w.offset(), 13);
    EXPECT_EQ(w.objectoffset(1), 10);
    w.add("q ");
    w.add("Q ");
    // Each added line counts its own CR LF: 2 * (2 + 2) = 8. Writing the stream appends one
    // further line end.
    EXPECT_EQ(w.contentlength(), 8);
    w.writecontentstream();
    EXPECT_EQ(w.offset(), 13 + 8 + 2);
    EXPECT_EQ(w.text(), "%PDF-1.4\r\n\xB5\r\nq \r\nQ \r\n\r\n");
}

TEST(OutputFiles, CreateFailureIsReported)
{
    try {
        SvgWriter w("/nonexistent-directory/x.svg");
        FAIL() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("Cannot create file \"/nonexistent-directory/x.svg\""), std::string::npos);
    }
}

TEST(OutputFiles, WriteFailureIsReported)
{
    // /dev/full accepts the open and fails every write.
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    SvgWriter w("/dev/full");
    w.writeln("<svg>");
    // The error must surface from close at the latest, since writeln is expected to return
    // normally here.
    EXPECT_THROW(w.close(), std::runtime_error);
}
