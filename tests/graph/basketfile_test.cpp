// The basket file: the exact bytes of the small cases, a round trip of every
// stored field, and corrupt files that must stop with a message, keep the
// graphs read before and never crash.

#include "graph/core/basketfile.h"
#include "graph/core/lines.h"
#include "graph/core/matrix.h"
#include "graph/core/pointsymbols.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace graph;

namespace {

// Checks the basket format from the writing and the reading side. Integers, strings and small
// graphs are compared with literal byte sequences, a richly filled graph goes through writebasket
// and readbasket and back, and cut or spliced files are read for their message and the graphs
// kept. The helpers build the input: bytes spells out raw file content, save serialises graphs,
// find locates a place to check or damage, and fullgraph supplies the large example. The corrupt
// cases put a damaged graph behind an intact one, so that the reader has something to keep.
std::string bytes(std::initializer_list<int> b)
{
    std::string s;
    // The values are ints so that bytes above 127 can be written plainly; the cast keeps the low
    // eight bits, so 0x80 becomes one byte whether char is signed or not.
    for (int v : b)
        s.push_back(static_cast<char>(v));
    return s;
}

std::string save(const std::vector<const grcontext*>& graphs)
{
    return writebasket(graphs);
}

std::string save(const grcontext& g)
{
    return writebasket({&g});
}

// The offset of the first occurrence of `pattern`, failing the test when absent.
std::size_t find(const std::string& in, const std::string& pattern)
{
    const std::size_t at = in.find(pattern);
    // The check is non-fatal because ASSERT macros can only be used in functions returning void;
    // an absent pattern therefore still hands npos to the caller.
    EXPECT_NE(at, std::string::npos);
    return at;
}

Picture picture(std::initializer_list<int> b)
{
    // The bytes need not form a decodable image here, since the tests compare them as plain data.
    auto p = std::make_shared<PictureData>();
    for (int v : b)
        p->png.push_back(static_cast<std::uint8_t>(v));
    return p;
}

grobject polyline(std::vector<double> x, std::vector<double> y)
{
    grobject o;
    o.otyp = otype::Polyline;
    // The two lengths are not compared, which lets the corrupt-file test build an object with
    // unequal lists.
    o.pointlistx = std::move(x);
    o.pointlisty = std::move(y);
    return o;
}

// A graph using every stored setting with a value other than its default.
grcontext fullgraph()
{
    grcontext g;
    g.name = "Scatter";
    g.thumbnail = picture({0x89, 'P', 'N', 'G', 1, 2, 3});
    g.height = 160;
    g.width = 280;
    g.xscalestart = -1.5;
    g.yscalestart = 2;
    g.ellipselevel = 90;
    g.symbolsize = 2.5;
    // 1e300 is beyond the range of a single, so a setting stored in four bytes would not survive
    // the round trip.
    g.xscaleend = 1e300;
    g.yscaleend = 7.25;
    g.doublescalefact = 3;
    g.colorscalemin = -1;
    g.colorscalemax = 1;
    g.scalex = 0.1;
    g.scaley = 22.5;
    g.xlabeloffset = 0.5;
    // 40000 is above 32767, so it would be lost in a signed 16-bit field.
    g.M = 40000;
    g.vertfontrotation = 45;
    g.mintick = 5;
    g.mintick2 = 25;
    g.penwidth = 2;
    g.colorscheme = 4;
    g.fontsize = 9.5f;
    g.xlabels = g.grid = g.centerAx = g.polargrid = g.colorscale = g.ternary = g.legend = true;
    g.absolutey = g.negativey = g.pointsymbols = g.filledpoly = g.blue = g.nohorizaxis = true;
    g.doublescale = g.flipaxes = true;
    g.axes = g.colors = g.frame = false;
    g.xlabeltext = "Length (mm)";
    // The texts reach the different string forms: this one needs 7 bytes in UTF-8 against 10 in
    // UTF-16, the 300 characters of the title exceed a one-byte length, and the two characters of
    // ternarylabel3 take 6 bytes in UTF-8 but 4 in UTF-16.
    g.ylabeltext = "Größe";
    g.title = std::string(300, 't');
    g.ternarylabel1 = "A";
    g.ternarylabel2 = "";
    g.ternarylabel3 = "東京";
    g.font = "DejaVu Sans";
    // Not stored: these come back zero or off.
    g.N = 3;
    g.discretecolorscheme = 2;
    g.logx = g.logy = g.ylabels = g.scrollbox = true;

    adddot(g, 1, 2, 3, 0x80123456u);
    // The changes through d come before the next push_back, because growing a vector may move its
    // elements and leave the reference dangling.
    grobject& d = g.grobjects.back();
    d.x2 = -7;
    d.z1 = 1e-300;
    d.fillColor = 0x00ABCDEFu;
    d.style = DashStyle::DashDotDot;
    d.text = "point ü";
    d.symbol = 5;
    d.visible = true;
    d.colormapped = true;
    d.width = 1.5;
    d.a1 = 12;
    d.fillValue = -0.25;
    d.pin = 4;            // not stored
    d.transparent = true; // not stored
    // The order of the objects matters: the round trip test expects the dot at index 0, this
    // polyline at 1, the bitmap at 2 and the matrix at 3.
    g.grobjects.push_back(polyline({0, 1, 2}, {3, 4, 5}));
    grobject b;
    b.otyp = otype::Bbitmap;
    b.bitmap = picture({0x89, 'P', 'N', 'G', 9, 9});
    g.grobjects.push_back(b);
    // Unequal dimensions and a different value in each cell, such as 23 in m[2][3], make swapped
    // sizes or shifted cells show up in the comparison.
    TarrayDD m(3, 4);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j)
            m[i][j] = 10 * i + j;
    grobject mo;
    mo.otyp = otype::Matrix;
    mo.matrix = m;
    g.grobjects.push_back(mo);
    return g;
}

} // namespace

TEST(BasketFile, ExactBytesOfTheSmallCases)
{
    // The vector type is spelled out because a bare {} could equally mean a default grcontext and
    // make the call ambiguous. The result is the graph count 0 as a one-byte integer, tag 2.
    EXPECT_EQ(save(std::vector<const grcontext*>{}), bytes({2, 0}));

    // Integers take the smallest tag; only a value beyond 32 bits takes 19.
    struct IntCase {
        std::int64_t v;
        std::string out;
    };
    // The values sit at the limits of the signed ranges, low byte first. -128 still fits one byte
    // while 128 needs two; -32769 is 0xFFFF7FFF, just below the 16-bit range, and is stored as FF
    // 7F FF FF; 2^32 sets the fifth of eight bytes.
    for (const IntCase& c : std::vector<IntCase>{{127, bytes({2, 127})},
                                                 {-128, bytes({2, 0x80})},
                                                 {128, bytes({3, 0x80, 0})},
                                                 {-32769, bytes({4, 0xFF, 0x7F, 0xFF, 0xFF})},
                                                 {1LL << 32, bytes({19, 0, 0, 0, 0, 1, 0, 0, 0})}}) {
        std::string out;
        writebasketinteger(out, c.v);
        EXPECT_EQ(out, c.out) << c.v;
    }

    // Strings: ASCII as 6 (12 beyond 255 bytes), non-ASCII as UTF-8 with 20,
    // the empty string and text that UTF-16 holds in fewer bytes as 18.
    struct StringCase {
        std::string text;
        std::string out;
    };
    // The length after tag 20 counts bytes, the one after tag 18 counts 16-bit units. The last
    // text needs 4 bytes in either encoding and is expected as 18, so a tie goes to UTF-16; its
    // single character becomes the surrogate pair D83D DE00, hence length 2.
    for (const StringCase& c :
         std::vector<StringCase>{{"ab", bytes({6, 2, 'a', 'b'})},
                                 {"Ärger", bytes({20, 6, 0, 0, 0, 0xC3, 0x84, 'r', 'g', 'e', 'r'})},
                                 {"", bytes({18, 0, 0, 0, 0})},
                                 {"東", bytes({18, 1, 0, 0, 0, 0x71, 0x67})},
                                 {"\xF0\x9F\x98\x80", bytes({18, 2, 0, 0, 0, 0x3D, 0xD8, 0x00, 0xDE})}}) {
        std::string out;
        writebasketstring(out, c.text);
        EXPECT_EQ(out, c.out) << c.text;
    }
    std::string out;
    // 256 is the first length that no longer fits in one byte. Low byte first it reads 0, 1, 0, 0,
    // which with the tag makes a header of 5 bytes before the text.
    writebasketstring(out, std::string(256, 'x'));
    EXPECT_EQ(out.substr(0, 5), bytes({12, 0, 1, 0, 0}));
    EXPECT_EQ(out.size(), 5u + 256u);

    // A Polyline of 3 points: lengths 2, 2 and three doubles per list; an
    // object without lists stores 2, 255 twice; only a Bbitmap has a picture.
    grcontext g;
    g.grobjects.push_back(polyline({1, 2, 3}, {4, 5, 6}));
    // The stored length is the highest index, not the number of points: 3 points give 2, and an
    // empty list gives -1, written as 2, 0xFF.
    std::string list = bytes({2, 2});
    for (double v : {1.0, 2.0, 3.0}) {
        list.push_back(21);
        // The double is copied in the byte order of the machine, so the expected bytes match the
        // low-byte-first format on little-endian machines.
        list.append(reinterpret_cast<const char*>(&v), 8);
    }
    // Searching for the sequence, instead of comparing whole files, keeps this check independent
    // of the graph settings stored around it.
    EXPECT_NE(save(g).find(list), std::string::npos);
    grcontext plain;
    // In the expected bytes 8 stands alone for false or absent, with no value after it; a matrix
    // that is present is announced by 9 instead.
    adddot(plain, 0, 0, 0, 0xFF000000u);
    // otyp 1 (Dot), 0, no picture, symbol 0, not visible, not colour-mapped,
    // width 0, two empty lists, no matrix.
    EXPECT_NE(save(plain).find(bytes({2, 1, 2, 0, 8, 2, 0, 8, 8, 21, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0xFF, 2, 0xFF, 8})),
              std::string::npos);
}

TEST(BasketFile, RoundTripKeepsEveryStoredField)
{
    const grcontext g = fullgraph();
    grcontext second;
    second.name = "";
    // With a second graph in the file, the reader must end the first one at exactly the right
    // byte, or the second fails or comes back wrong.
    const std::string file = save({&g, &second});
    const BasketReadResult r = readbasket(file);
    ASSERT_EQ(r.error, "");
    // Fatal, because the lines below index into the graphs.
    ASSERT_EQ(r.graphs.size(), 2u);
    const grcontext& h = *r.graphs[0];
    EXPECT_EQ(h.name, g.name);
    ASSERT_TRUE(h.thumbnail);
    EXPECT_EQ(h.thumbnail->png, g.thumbnail->png);
    // The loops run over pointers to members. A braced list needs a single type, so doubles,
    // integers, flags and texts each have a loop, and a new setting belongs in the one matching
    // its type.
    for (auto f : {&grcontext::height, &grcontext::width, &grcontext::xscalestart, &grcontext::yscalestart,
                   &grcontext::ellipselevel, &grcontext::symbolsize, &grcontext::xscaleend, &grcontext::yscaleend,
                   &grcontext::doublescalefact, &grcontext::colorscalemin, &grcontext::colorscalemax,
                   &grcontext::scalex, &grcontext::scaley, &grcontext::xlabeloffset})
        EXPECT_EQ(h.*f, g.*f);
    for (auto f : {&grcontext::M, &grcontext::vertfontrotation, &grcontext::mintick, &grcontext::mintick2,
                   &grcontext::penwidth, &grcontext::colorscheme})
        EXPECT_EQ(h.*f, g.*f);
    EXPECT_EQ(h.fontsize, g.fontsize);
    for (auto f :
         {&grcontext::xlabels, &grcontext::grid, &grcontext::axes, &grcontext::centerAx, &grcontext::colors,
          &grcontext::polargrid, &grcontext::colorscale, &grcontext::ternary, &grcontext::legend, &grcontext::absolutey,
          &grcontext::negativey, &grcontext::pointsymbols, &grcontext::filledpoly, &grcontext::frame, &grcontext::blue,
          &grcontext::nohorizaxis, &grcontext::doublescale, &grcontext::flipaxes, &grcontext::svg})
        EXPECT_EQ(h.*f, g.*f);
    for (auto f : {&grcontext::xlabeltext, &grcontext::ylabeltext, &grcontext::title, &grcontext::ternarylabel1,
                   &grcontext::ternarylabel2, &grcontext::ternarylabel3, &grcontext::font})
        EXPECT_EQ(h.*f, g.*f);
    // Not stored: zero, off or empty on reading.
    EXPECT_EQ(h.N, 0);
    EXPECT_EQ(h.discretecolorscheme, 0);
    EXPECT_FALSE(h.logx);
    EXPECT_FALSE(h.logy);
    EXPECT_FALSE(h.ylabels);
    EXPECT_FALSE(h.scrollbox);

    ASSERT_EQ(h.grobjects.size(), g.grobjects.size());
    const grobject& d = h.grobjects[0];
    const grobject& s = g.grobjects[0];
    EXPECT_EQ(d.otyp, otype::Dot);
    // Exact equality is intended: doubles are stored in all eight bytes, so even 1e-300 has to
    // return unchanged.
    for (auto f : {&grobject::x1, &grobject::y1, &grobject::z1, &grobject::x2, &grobject::y2, &grobject::z2,
                   &grobject::x1r, &grobject::x2r, &grobject::y1r, &grobject::y2r, &grobject::z1r, &grobject::z2r,
                   &grobject::r, &grobject::a1, &grobject::a2, &grobject::fillValue, &grobject::width})
        EXPECT_EQ(d.*f, s.*f);
    EXPECT_EQ(d.Color, 0x80123456u); // alpha back in the top byte
    EXPECT_EQ(d.fillColor, 0x00ABCDEFu);
    EXPECT_EQ(d.style, DashStyle::DashDotDot);
    EXPECT_EQ(d.text, "point ü");
    EXPECT_EQ(d.tag, 3);
    EXPECT_EQ(d.symbol, 5);
    EXPECT_TRUE(d.visible);
    EXPECT_TRUE(d.colormapped);
    EXPECT_EQ(d.pin, 0);
    EXPECT_FALSE(d.transparent);
    EXPECT_FALSE(d.bitmap);
    EXPECT_EQ(h.grobjects[1].pointlistx, (std::vector<double>{0, 1, 2}));
    EXPECT_EQ(h.grobjects[1].pointlisty, (std::vector<double>{3, 4, 5}));
    ASSERT_TRUE(h.grobjects[2].bitmap);
    EXPECT_EQ(h.grobjects[2].bitmap->png, g.grobjects[2].bitmap->png);
    EXPECT_EQ(h.grobjects[3].matrix, g.grobjects[3].matrix);
    EXPECT_EQ(r.graphs[1]->name, "");

    // Saving what was read gives the same bytes.
    EXPECT_EQ(save({r.graphs[0].get(), r.graphs[1].get()}), file);
}

TEST(BasketFile, ReaderTakesEveryAcceptedTag)
{
    // One graph written with other tags than the writer chooses: the count as
    // a 4-byte integer, a double as a 1-byte integer, the single as an
    // integer, strings as tag 12 and tag 20, the picture size as tag 19.
    const grcontext g;
    // The writer's own output serves as the base, and selected items are exchanged for other
    // encodings. The assertions on the old bytes before the cuts stop the test if the layout
    // changes, instead of feeding the reader a misaligned file.
    std::string file = save(g);
    const std::string start = bytes({2, 1});
    ASSERT_EQ(file.substr(0, 2), start);
    std::string alt = bytes({4, 1, 0, 0, 0});
    alt += bytes({12, 1, 0, 0, 0, 'n'});        // name
    alt += bytes({19, 0, 0, 0, 0, 0, 0, 0, 0}); // no thumbnail
    std::string rest = file.substr(2);
    // Skip the writer's own name (18, 0 0 0 0) and thumbnail (2, 0).
    ASSERT_EQ(rest.substr(0, 7), bytes({18, 0, 0, 0, 0, 2, 0}));
    // The 7 bytes are the empty name, a tag and a four-byte length, and the thumbnail size, a tag
    // and one byte; both were already supplied in alt.
    rest = rest.substr(7);
    // The first setting (height 0 as a double) becomes the integer 5.
    ASSERT_EQ(rest.substr(2, 9), bytes({21, 0, 0, 0, 0, 0, 0, 0, 0}));
    // The tagged double occupies 9 bytes after the first 2, so the unchanged remainder resumes at
    // 2 + 9 = 11.
    rest = rest.substr(0, 2) + bytes({2, 5}) + rest.substr(11);
    // fontsize 11 as a single becomes the integer 12.
    const float eleven = 11;
    std::string single = bytes({15});
    single.append(reinterpret_cast<const char*>(&eleven), 4);
    const std::size_t at = find(rest, single);
    // A tagged single is 5 bytes long and the 16-bit integer replacing it 3; the remainder
    // therefore continues at at + 5 in the old text.
    rest = rest.substr(0, at) + bytes({3, 12, 0}) + rest.substr(at + 5);
    const BasketReadResult r = readbasket(alt + rest);
    ASSERT_EQ(r.error, "");
    ASSERT_EQ(r.graphs.size(), 1u);
    EXPECT_EQ(r.graphs[0]->name, "n");
    EXPECT_EQ(r.graphs[0]->height, 5);
    EXPECT_EQ(r.graphs[0]->fontsize, 12.0f);
    EXPECT_FALSE(r.graphs[0]->thumbnail);
}

TEST(BasketFile, EveryCutStopsWithAMessageAndKeepsTheGraphsBefore)
{
    const grcontext first = fullgraph();
    const grcontext second = fullgraph();
    const std::string file = save({&first, &second});
    // This equals the offset in the two-graph file because the counts 1 and 2 both take two bytes
    // there.
    const std::size_t firstEnd = save(first).size(); // the second graph starts here
    // The loop runs from the empty file to one byte short of the whole, so none of these inputs is
    // complete and each must give an error.
    for (std::size_t n = 0; n < file.size(); ++n) {
        const BasketReadResult r = readbasket(std::string_view(file).substr(0, n));
        ASSERT_FALSE(r.error.empty()) << n;
        // rfind with start position 0 can match only at the very beginning, which makes this a
        // test for the prefix.
        EXPECT_EQ(r.error.rfind("Cannot read the basket file: ", 0), 0u) << r.error;
        // Counts are checked against the bytes left, so a short file may stop
        // at its count; a cut never yields a graph it does not hold in full.
        EXPECT_LE(r.graphs.size(), n >= firstEnd ? 1u : 0u) << n;
        // Close behind the first graph the count of 2 may still be refused for lack of bytes, so
        // zero graphs are accepted there. From 40 bytes on, the first graph must have been
        // returned.
        if (n >= firstEnd + 40) {
            EXPECT_EQ(r.graphs.size(), 1u) << n;
        }
    }
}

TEST(BasketFile, CorruptFilesGiveTheirMessage)
{
    grcontext ok;
    ok.name = "kept";
    // Without its two count bytes the graph can be joined to others under a new count. Behind such
    // a count, the next graph starts at 2 + good.size().
    const std::string good = save(ok).substr(2); // one graph without its count
    // n is written as a signed one-byte integer, so it has to stay between 0 and 127 to mean a
    // valid count.
    auto withCount = [](int n, const std::string& graphs) { return bytes({2, n}) + graphs; };

    grcontext kinds;
    grobject o;
    o.otyp = otype::Line;
    o.tag = 77;
    kinds.grobjects.push_back(o);
    std::string badKind = save(kinds);
    // The tag value 77 serves as a marker: the object kind follows directly after it. kindAt
    // points to the type byte of the kind, the offset named in the message, and the value changed
    // below is one byte further.
    const std::size_t kindAt = find(badKind, bytes({2, 77, 2, 0, 2, 0})) + 2;
    badKind[kindAt + 1] = 57;

    grcontext unequal;
    unequal.grobjects.push_back(polyline({1, 2, 3}, {1, 2}));
    const std::string badLists = save(unequal);
    // Three x values against two y values: the first list has the stored length 2 followed at once
    // by a double, so 2, 2, 21 marks the beginning of the lists, which is the place the message
    // reports.
    const std::size_t listsAt = find(badLists, bytes({2, 2, 21}));

    grcontext matrix;
    grobject m;
    m.otyp = otype::Matrix;
    m.matrix.setlength(5, 7);
    matrix.grobjects.push_back(m);
    std::string hugeRows = save(matrix);
    // A 5 by 7 matrix stores 4 and 6 after the 9 that announces it; adding 1 steps over that 9 to
    // the row size.
    const std::size_t rowsAt = find(hugeRows, bytes({9, 2, 4, 2, 6})) + 1;
    // The new value is 2^31 - 1, so the row count itself would be 2^31, one more than a signed
    // 32-bit integer holds. The file grows by 3 bytes, but only behind rowsAt, which stays valid.
    hugeRows.replace(rowsAt, 2, bytes({4, 0xFF, 0xFF, 0xFF, 0x7F}));

    struct Case {
        const char* what;
        std::string file;
        std::string message;
        // How many graphs must survive: 1 when the fault lies in the second graph, 0 when the
        // leading count is already bad.
        std::size_t kept;
    };
    const std::string p = "Cannot read the basket file: ";
    // Messages name the offset where the faulty item starts. In the picture size case the name 6,
    // 1, 'a' takes 3 bytes, giving 2 + good.size() + 3. For the spliced graphs, dropping their own
    // two count bytes cancels the new count in front, so an offset such as kindAt is simply added
    // to good.size().
    const std::vector<Case> cases = {
        {"negative graph count", bytes({2, 0xFF}), p + "negative graph count at byte 0", 0},
        {"graph count beyond the file", bytes({4, 0, 0, 0, 1}) + good,
         p + "graph count beyond the end of the file at byte 0", 0},
        {"string length 2^31", withCount(2, good + bytes({12, 0, 0, 0, 0x80, 'x'})),
         p + "string length beyond the end of the file at byte " + std::to_string(2 + good.size()), 1},
        {"picture size beyond the file", withCount(2, good + bytes({6, 1, 'a', 3, 0xE8, 3, 1, 2, 3})),
         p + "picture size beyond the end of the file at byte " + std::to_string(2 + good.size() + 3), 1},
        {"picture size as a huge 64-bit value", withCount(2, good + bytes({6, 0, 19, 0, 0, 0, 0, 0, 0, 0, 0x40})),
         p + "picture size beyond the end of the file at byte " + std::to_string(2 + good.size() + 2), 1},
        {"negative picture size", withCount(2, good + bytes({6, 0, 2, 0xFE})),
         p + "negative picture size at byte " + std::to_string(2 + good.size() + 2), 1},
        {"negative object count", withCount(2, good + bytes({6, 0, 2, 0, 2, 0x80})),
         p + "negative object count at byte " + std::to_string(2 + good.size() + 4), 1},
        {"object kind 57", withCount(2, good + badKind.substr(2)),
         p + "object kind 57 out of range at byte " + std::to_string(good.size() + kindAt), 1},
        {"unequal list lengths", withCount(2, good + badLists.substr(2)),
         p + "point lists of unequal length at byte " + std::to_string(good.size() + listsAt), 1},
        {"huge R - 1", withCount(2, good + hugeRows.substr(2)),
         p + "matrix size beyond the end of the file at byte " + std::to_string(good.size() + rowsAt), 1},
        {"unknown tag", bytes({7, 1}), p + "unexpected tag 7 for the graph count at byte 0", 0},
        {"cut inside the count", bytes({4, 1, 0}), p + "end of the file inside the graph count at byte 0", 0},
    };
    for (const Case& c : cases) {
        const BasketReadResult r = readbasket(c.file);
        EXPECT_EQ(r.error, c.message) << c.what;
        EXPECT_EQ(r.graphs.size(), c.kept) << c.what;
        // The count check above is non-fatal, so the emptiness test keeps a failed case from
        // indexing into an empty list and lets the remaining cases run.
        if (c.kept > 0 && !r.graphs.empty()) {
            EXPECT_EQ(r.graphs[0]->name, "kept") << c.what;
        }
    }
}
