// The sample graph exported as SVG and PDF, compared with committed golden
// files, the PDF structure checked, and the files read by real readers.

#include "common/testdata.h"
#include "graph/core/drawgraph.h"
#include "graph/core/scaling.h"
#include "graphtesthelpers.h"
#include "recordingcanvas.h"
#include "samplegraph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <regex>

using namespace graph;
using namespace graphtest;

namespace {

// Exports a graph to SVG or PDF through a RecordingCanvas and returns the file's bytes, which the
// tests compare with golden files, search for fixed fragments and, for PDF, walk with
// checkPdfStructure. exportgraph reports failure as an optional message, so a failed export fails
// the test with that text but still goes on to readbytes. Tests that hand the file to qpdf,
// pdftotext or pdftoppm call exportgraph themselves, because they need the path as well as the
// bytes.
std::string exported(grcontext& g, ExportFormat format, const TempDir& dir)
{
    RecordingCanvas c(kSampleWidth, kSampleHeight);
    const std::string file = dir.file(format == ExportFormat::Svg ? "sample.svg" : "sample.pdf");
    const auto error = exportgraph(g, c, file, format);
    // The streamed *error is evaluated only when the expectation fails, so an empty optional is
    // not dereferenced.
    EXPECT_FALSE(error.has_value()) << *error;
    return readbytes(file);
}

// Lets the shell resolve the name: command -v exits with 0 when it finds the tool. The name goes
// into the command line unquoted, so pass a plain command name.
bool haveTool(const std::string& name)
{
    return std::system(("command -v " + name + " > /dev/null 2>&1").c_str()) == 0;
}

// Checks the cross-reference table, startxref and the stream length of a PDF file.
void checkPdfStructure(const std::string& pdf, int objects)
{
    // The count includes the free entry 0, so six objects give the header "0 7".
    const std::string xrefHead = "xref\r\n0 " + std::to_string(objects + 1) + "\r\n";
    const auto xref = pdf.find(xrefHead);
    // ASSERT returns from this helper alone. The failure is recorded, but the calling test carries
    // on after the call.
    ASSERT_NE(xref, std::string::npos);
    // startxref points at "xref".
    const auto sx = pdf.rfind("startxref\r\n");
    ASSERT_NE(sx, std::string::npos);
    // "startxref" and CR LF take 11 bytes. stoul then reads the digits and stops at the next CR.
    EXPECT_EQ(std::stoul(pdf.substr(sx + 11)), xref);
    EXPECT_EQ(pdf.substr(pdf.size() - 7), "%%EOF\r\n");
    // Entry 0 is free; entry n is 20 bytes and points at "n 0 obj".
    std::size_t entry = xref + xrefHead.size();
    // Ten digits, a space, five digits, a space, the letter and CR LF make the 20 bytes of an
    // entry.
    EXPECT_EQ(pdf.substr(entry, 20), "0000000000 65535 f\r\n");
    for (int n = 1; n <= objects; ++n) {
        entry += 20;
        const std::string e = pdf.substr(entry, 20);
        // The fixed form must hold before stoul below reads the first ten characters as a byte
        // offset.
        ASSERT_TRUE(std::regex_match(e, std::regex("[0-9]{10} 00000 n\r\n"))) << e;
        const std::size_t offset = std::stoul(e.substr(0, 10));
        // The compared length is the digits of n plus the six characters of " 0 obj": 7 for object
        // 1, 8 for object 12. An offset beyond the end of the file makes compare throw, which also
        // fails the test.
        EXPECT_EQ(pdf.compare(offset, std::to_string(n).size() + 6, std::to_string(n) + " 0 obj"), 0)
            << "object " << n << " at " << offset;
    }
    // entry still stands on the last object after the loop, so the trailer has to begin directly
    // behind that entry's 20 bytes.
    EXPECT_EQ(pdf.compare(entry + 20, 16, "trailer <</Size "), 0);
    EXPECT_NE(pdf.find("trailer <</Size " + std::to_string(objects + 1) + "/Root 1 0 R>>\r\n"), std::string::npos);
    // The stream holds /Length bytes, then CR LF before endstream.
    const auto len = pdf.find("<< /Length ");
    ASSERT_NE(len, std::string::npos);
    // "<< /Length " is 11 characters long. Just the first stream dictionary written this way is
    // measured; later streams, such as font data, are left to qpdf.
    const std::size_t length = std::stoul(pdf.substr(len + 11));
    const auto start = pdf.find("stream\r\n", len) + 8;
    EXPECT_EQ(pdf.compare(start + length, 13, "\r\nendstream\r\n"), 0);
    // The data ends with its own CR LF, which /Length counts. The line break in front of endstream
    // comes after it and is not counted.
    EXPECT_EQ(pdf.compare(start + length - 2, 2, "\r\n"), 0);
}

} // namespace

TEST(Golden, SampleGraphAsSvg)
{
    grcontext g;
    buildsamplegraph(g);
    g.axes = false; // the axes drawer has its own golden files
    TempDir dir;
    const std::string svg = exported(g, ExportFormat::Svg, dir);
    EXPECT_TRUE(matchesgolden(svg, "sample.svg"));
    // rfind with position 0 tries no other place, so this is a test that the file starts with the
    // header.
    EXPECT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.2\" xmlns:xlink=\"http://www.w3.org/"
                        "1999/xlink\" viewBox=\"0 0 400 300\" width=\"400\" height=\"300\">\r\n<defs>\r\n",
                        0),
              0u);
    // The plot area of the 400 x 300 page: 60 pixels off at the left and right leave 280, 70 off
    // at the top and bottom leave 160.
    EXPECT_NE(svg.find("    <rect x=\"60\" y=\"70\" width=\"280\" height=\"160\" />\r\n"), std::string::npos);
}

TEST(Golden, SampleGraphAsPdf)
{
    grcontext g;
    buildsamplegraph(g);
    g.axes = false;
    TempDir dir;
    const std::string pdf = exported(g, ExportFormat::Pdf, dir);
    EXPECT_TRUE(matchesgolden(pdf, "sample.pdf"));
    // Ten bytes precede the first object, the length of a "%PDF-n.m" line with CR LF.
    EXPECT_EQ(pdf.find("1 0 obj"), 10u);
    // The page content is the last of the six objects. The matrix test below shows it moving to 7
    // when a picture takes number 6.
    EXPECT_NE(pdf.find("/Contents 6 0 R>>"), std::string::npos);
    EXPECT_NE(pdf.find("/Encoding /WinAnsiEncoding"), std::string::npos);
    checkPdfStructure(pdf, 6);
    // The title in Windows-1252 with its parentheses escaped.
    EXPECT_NE(pdf.find("Td (Yield \\(\xB5g\\) & \"A\")Tj ET"), std::string::npos);
}

TEST(Golden, PdfWithAMatrixNumbersSevenObjects)
{
    grcontext g;
    buildsamplegraph(g);
    // An otherwise default object of type Matrix is enough to bring in the picture resource. The
    // axes stay on here, since no golden file is compared.
    g.grobjects.emplace_back().otyp = otype::Matrix;
    TempDir dir;
    const std::string pdf = exported(g, ExportFormat::Pdf, dir);
    EXPECT_NE(pdf.find("/Contents 7 0 R>>"), std::string::npos);
    EXPECT_NE(pdf.find("/ProcSet [/PDF /ImageB] /XObject << /Im1 6 0 R >>\r\n>>\r\n"), std::string::npos);
    checkPdfStructure(pdf, 7);
}

TEST(Golden, QpdfFindsNoErrorAndTheTextReadsBack)
{
    if (!haveTool("qpdf") || !haveTool("pdftotext"))
        GTEST_SKIP() << "qpdf or pdftotext missing (scripts/install-deps installs them)";
    TempDir dir;
    // The titles hold characters with a one-byte Windows-1252 code, and the brackets and backslash
    // that a PDF string must escape, the last one with unbalanced brackets. The second is split
    // before "C" because C is a hex digit and would otherwise be read as part of the \xB0 escape.
    const std::string titles[] = {"Yield (\xC2\xB5g) & \"A\"",
                                  "\xC2\xB5\xC2\xB2 \xC2\xB1 5 \xC2\xB0"
                                  "C",
                                  "back\\slash ) ("};
    // Counts across both loops, so the three titles with and without a matrix give t0.pdf to
    // t5.pdf.
    int k = 0;
    for (const std::string& title : titles) {
        for (const bool matrix : {false, true}) {
            grcontext g;
            buildsamplegraph(g);
            g.title = title;
            if (matrix)
                g.grobjects.emplace_back().otyp = otype::Matrix;
            RecordingCanvas c(kSampleWidth, kSampleHeight);
            const std::string file = dir.file("t" + std::to_string(k++) + ".pdf");
            ASSERT_FALSE(exportgraph(g, c, file, ExportFormat::Pdf).has_value());
            const std::string check = file + ".check";
            // qpdf's output goes to a file so that a failure can show it. The exit code alone
            // decides.
            EXPECT_EQ(std::system(("qpdf --check '" + file + "' > '" + check + "' 2>&1").c_str()), 0)
                << readbytes(check);
            const std::string text = file + ".txt";
            ASSERT_EQ(std::system(("pdftotext -enc UTF-8 '" + file + "' '" + text + "' 2>/dev/null").c_str()), 0);
            // The title is compared in UTF-8, so both the escaping and the font's encoding must
            // survive the way through the PDF.
            EXPECT_NE(readbytes(text).find(title), std::string::npos) << readbytes(text);
        }
    }
}

TEST(Golden, ShowcaseGraphWithLegendScaleEllipsesAndTexts)
{
    grcontext g;
    // The size given to the builder matches the canvas below. Use the same pair in both places
    // when changing it.
    buildshowcasegraph(g, 640, 480);
    RecordingCanvas c(640, 480);
    TempDir dir;
    const std::string svgfile = dir.file("showcase.svg"), pdffile = dir.file("showcase.pdf");
    ASSERT_FALSE(exportgraph(g, c, svgfile, ExportFormat::Svg).has_value());
    // The same graph and canvas serve a second export, so the PDF golden also depends on the SVG
    // export leaving the graph as it was.
    ASSERT_FALSE(exportgraph(g, c, pdffile, ExportFormat::Pdf).has_value());
    EXPECT_TRUE(matchesgolden(readbytes(svgfile), "showcase.svg"));
    const std::string pdf = readbytes(pdffile);
    EXPECT_TRUE(matchesgolden(pdf, "showcase.pdf"));
    // The Cyrillic legend name brings one embedded font: five more objects.
    checkPdfStructure(pdf, 11);
}

TEST(Golden, TextOutsideWindows1252InEmbeddedFontSubsets)
{
    if (!haveTool("qpdf") || !haveTool("pdftotext") || !haveTool("pdftoppm"))
        GTEST_SKIP() << "qpdf, pdftotext or pdftoppm missing (scripts/install-deps installs them)";
    // Cyrillic and Greek from the first font, Chinese from the second, Latin-1
    // text beside them as it was.
    const std::string xtitle = "\xD0\x94\xD0\xBB\xD0\xB8\xD0\xBD\xD0\xB0 \xCE\xB1\xCE\xB2 (mm)";
    const std::string ytitle = "\xE7\xBF\xBC\xE9\x95\xBF \xE4\xB8\xAD\xE6\x96\x87";
    grcontext g;
    buildsamplegraph(g);
    g.xlabeltext = xtitle;
    g.ylabeltext = ytitle;
    // One string mixes letters inside Windows-1252 (\xC3\xA9, \xC3\xB3) with two outside it
    // (\xC5\x81, \xC5\xBA). It is split before "d", a hex digit that would extend the escape.
    g.title = "Caf\xC3\xA9 \xC5\x81\xC3\xB3"
              "d\xC5\xBA";
    TempDir dir;
    RecordingCanvas c(kSampleWidth, kSampleHeight);
    const std::string file = dir.file("unicode.pdf");
    ASSERT_FALSE(exportgraph(g, c, file, ExportFormat::Pdf).has_value());
    const std::string pdf = readbytes(file);
    // Six objects as for the sample graph, plus five for each of the two embedded fonts: 6 + 2 * 5
    // = 16.
    checkPdfStructure(pdf, 16);
    // The embedded fonts follow the page content, object 6: F2 takes 7 to 11, F3 takes 12 to 16.
    EXPECT_NE(pdf.find("/Font <</F1 5 0 R /F2 7 0 R /F3 12 0 R>>"), std::string::npos);
    EXPECT_NE(pdf.find("/Subtype /CIDFontType2"), std::string::npos);
    EXPECT_NE(pdf.find("/FontFile2 "), std::string::npos);
    // Subsets: a few glyphs each, far below the whole fonts.
    EXPECT_LT(pdf.size(), 120000u);
    const std::string check = file + ".check";
    EXPECT_EQ(std::system(("qpdf --check '" + file + "' > '" + check + "' 2>&1").c_str()), 0) << readbytes(check);
    const std::string text = file + ".txt";
    ASSERT_EQ(std::system(("pdftotext -enc UTF-8 '" + file + "' '" + text + "' 2>/dev/null").c_str()), 0);
    const std::string back = readbytes(text);
    for (const std::string& s : {xtitle, ytitle, g.title})
        EXPECT_NE(back.find(s), std::string::npos) << s << " in " << back;
    // Both subsets embedded with their Unicode maps, and the page renders.
    if (haveTool("pdffonts")) {
        ASSERT_EQ(std::system(("pdffonts '" + file + "' > '" + check + "' 2>&1").c_str()), 0);
        const std::string fonts = readbytes(check);
        EXPECT_EQ(std::count(fonts.begin(), fonts.end(), '\n'), 5) << fonts; // header, rule, three fonts
        // The three "yes" columns of pdffonts stand for embedded, subset and with a Unicode map.
        // Without that map the text could not be read back reliably.
        EXPECT_EQ(std::regex_search(fonts, std::regex("CID TrueType +Identity-H +yes yes yes")), true) << fonts;
        EXPECT_NE(fonts.find("DejaVuSans"), std::string::npos);
        EXPECT_NE(fonts.find("DroidSansFallback"), std::string::npos);
    }
    const std::string page = dir.file("page");
    ASSERT_EQ(std::system(("pdftoppm -r 72 -gray '" + file + "' '" + page + "' 2>/dev/null").c_str()), 0);
    // pdftoppm adds the page number and the extension to the stem it is given.
    EXPECT_FALSE(readbytes(page + "-1.pgm").empty());
}

TEST(Golden, ShapesGraphWithEveryAreaAndPathKind)
{
    grcontext g;
    buildshapesgraph(g);
    RecordingCanvas c(kShapesWidth, kShapesHeight);
    TempDir dir;
    const std::string svgfile = dir.file("shapes.svg"), pdffile = dir.file("shapes.pdf");
    ASSERT_FALSE(exportgraph(g, c, svgfile, ExportFormat::Svg).has_value());
    ASSERT_FALSE(exportgraph(g, c, pdffile, ExportFormat::Pdf).has_value());
    EXPECT_TRUE(matchesgolden(readbytes(svgfile), "shapes.svg"));
    const std::string pdf = readbytes(pdffile);
    EXPECT_TRUE(matchesgolden(pdf, "shapes.pdf"));
    // One object more than the plain sample page, the same count as for the sample graph with a
    // matrix.
    checkPdfStructure(pdf, 7);
}

TEST(Golden, AxesAndShowcasePdfsPassQpdfAndRender)
{
    if (!haveTool("qpdf") || !haveTool("pdftoppm"))
        GTEST_SKIP() << "qpdf or pdftoppm missing (scripts/install-deps installs them)";
    TempDir dir;
    std::vector<std::string> files;
    for (const char* name : {"axes_ticks.pdf", "axes_categories.pdf", "axes_centered.pdf", "axes_ternary.pdf",
                             "showcase.pdf", "shapes.pdf"})
        files.push_back(std::string(ORVO_TEST_DATA) + "/graph/" + name);
    // A colour-mapped showcase at another size, and one with thick pens.
    grcontext g;
    buildshowcasegraph(g, 500, 360);
    g.penwidth = 2;
    g.colorscheme = 5;
    RecordingCanvas c(500, 360);
    files.push_back(dir.file("extra.pdf"));
    ASSERT_FALSE(exportgraph(g, c, files.back(), ExportFormat::Pdf).has_value());
    // Check and page files draw on the same counter, so their numbers have gaps but no two names
    // collide.
    int k = 0;
    for (const std::string& file : files) {
        const std::string check = dir.file("check" + std::to_string(k++));
        EXPECT_EQ(std::system(("qpdf --check '" + file + "' > '" + check + "' 2>&1").c_str()), 0) << file << "\n"
                                                                                                  << readbytes(check);
        // The axes pages hold nothing the showcase pages lack: render those two.
        if (file.find("axes_") != std::string::npos)
            continue;
        // This is a stem without extension: with -singlefile, pdftoppm appends just ".png".
        const std::string png = dir.file("page" + std::to_string(k++));
        EXPECT_EQ(std::system(("pdftoppm -png -r 36 -singlefile '" + file + "' '" + png + "' 2>&1").c_str()), 0)
            << file;
        EXPECT_GT(readbytes(png + ".png").size(), 100u) << file;
    }
}

TEST(Golden, BuilderSamplesAsSvgAndPdf)
{
    TempDir dir;
    // Missing tools do not skip this test. The golden comparison and the structure check still run
    // for the samples, and only the outside readers are left out.
    const bool tools = haveTool("qpdf") && haveTool("pdftoppm");
    for (int k = 0; k < kBuilderSamples; ++k) {
        const std::string name = std::string("builders_") + buildersamplename(k);
        grcontext g;
        buildbuildersample(g, k);
        RecordingCanvas c(kSampleWidth, kSampleHeight);
        const std::string svgfile = dir.file(name + ".svg"), pdffile = dir.file(name + ".pdf");
        // A failed export ends the whole test here, so the samples after it are not tried.
        ASSERT_FALSE(exportgraph(g, c, svgfile, ExportFormat::Svg).has_value());
        ASSERT_FALSE(exportgraph(g, c, pdffile, ExportFormat::Pdf).has_value());
        EXPECT_TRUE(matchesgolden(readbytes(svgfile), name + ".svg"));
        const std::string pdf = readbytes(pdffile);
        EXPECT_TRUE(matchesgolden(pdf, name + ".pdf"));
        // Holds as long as the builder samples contain no picture and no text needing an embedded
        // font, as either would add objects.
        checkPdfStructure(pdf, 6);
        if (!tools)
            continue;
        const std::string check = dir.file(name + ".check");
        EXPECT_EQ(std::system(("qpdf --check '" + pdffile + "' > '" + check + "' 2>&1").c_str()), 0)
            << readbytes(check);
        const std::string png = dir.file(name);
        EXPECT_EQ(std::system(("pdftoppm -png -r 36 -singlefile '" + pdffile + "' '" + png + "' 2>&1").c_str()), 0);
        EXPECT_GT(readbytes(png + ".png").size(), 100u) << name;
    }
}
