#pragma once
// Helpers of the graph tests: drawing with in-memory SVG and PDF writers,
// temporary files and golden files.

#include "common/testdata.h"
#include "graph/core/drawgraph.h"
#include "graph/core/output.h"
#include "graph/core/scaling.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace graphtest {

// A graph of a W x H bitmap over the ranges x0..x1 and y0..y1, scaled.
inline graph::grcontext makegraph(int W, int H, double x0, double x1, double y0, double y1)
{
    graph::grcontext g;
    g.xscalestart = x0;
    g.xscaleend = x1;
    g.yscalestart = y0;
    g.yscaleend = y1;
    g.bitmapwidth = W;
    g.bitmapheight = H;
    graph::setscale(g);
    return g;
}

// Draws the graph with an in-memory SVG writer attached; returns the document.
inline std::string drawsvg(graph::grcontext& g, graph::Canvas& c)
{
    graph::SvgWriter w;
    g.svg = true;
    g.svgfile = &w;
    graph::drawgraph(g, c);
    g.svg = false;
    g.svgfile = nullptr;
    return w.text();
}

// Draws the graph with an in-memory PDF writer attached; returns the file.
inline std::string drawpdf(graph::grcontext& g, graph::Canvas& c)
{
    graph::PdfWriter w;
    g.pdf = true;
    g.pdffile = &w;
    graph::drawgraph(g, c);
    g.pdf = false;
    g.pdffile = nullptr;
    return w.text();
}

// What one painter writes: its SVG lines and its PDF content lines.
struct Written {
    std::string svg;
    std::string pdf;
};

template <class Painter>
Written paintwritten(graph::grcontext& g, int index, graph::Canvas& c, Painter paint)
{
    graph::SvgWriter s;
    graph::PdfWriter p;
    g.svg = true;
    g.svgfile = &s;
    paint(g, index, c);
    g.svg = false;
    g.svgfile = nullptr;
    g.pdf = true;
    g.pdffile = &p;
    paint(g, index, c);
    g.pdf = false;
    g.pdffile = nullptr;
    return {s.text(), p.content()};
}

// A fresh temporary directory for one test, removed at the end.
class TempDir {
public:
    TempDir()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_path = std::filesystem::temp_directory_path() /
                 ("orvo_graph_" + std::to_string(::getpid()) + "_" + (info ? info->name() : "x"));
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~TempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    std::string file(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

inline std::string readbytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream os;
    os << in.rdbuf();
    return os.str();
}

inline std::vector<std::string> crlflines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto e = text.find("\r\n", pos);
        if (e == std::string::npos) {
            lines.push_back(text.substr(pos));
            break;
        }
        lines.push_back(text.substr(pos, e - pos));
        pos = e + 2;
    }
    return lines;
}

// Compares bytes with a committed golden file under tests/data/graph; with
// ORVO_UPDATE_GOLDEN set in the environment, writes the file instead.
inline ::testing::AssertionResult matchesgolden(const std::string& bytes, const std::string& name)
{
    const std::string path = std::string(ORVO_TEST_DATA) + "/graph/" + name;
    if (std::getenv("ORVO_UPDATE_GOLDEN") != nullptr) {
        std::ofstream(path, std::ios::binary) << bytes;
        return ::testing::AssertionSuccess();
    }
    const std::string golden = readbytes(path);
    if (golden == bytes)
        return ::testing::AssertionSuccess();
    const auto a = crlflines(bytes), b = crlflines(golden);
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        const std::string x = i < a.size() ? a[i] : "<none>", y = i < b.size() ? b[i] : "<none>";
        if (x != y)
            return ::testing::AssertionFailure()
                   << name << " differs at line " << i + 1 << ":\n  written: " << x << "\n  golden:  " << y;
    }
    return ::testing::AssertionFailure() << name << " differs (" << bytes.size() << " bytes, golden " << golden.size()
                                         << ")";
}

} // namespace graphtest
