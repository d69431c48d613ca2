/*
 * Turns graphs into a stream of tagged values and back: a graph count, then for each graph its
 * name, thumbnail, objects, settings and texts. The writers append to one string, and Reader walks
 * the bytes with a position that its calls advance. No field names are stored, so the order alone
 * tells which value is which: writeobject and readobject, and likewise writegraph and readgraph,
 * have to change together. A failed read throws ReadFailure up to readbasket, which turns it into
 * an error text and keeps the graphs finished before it.
 */
#include "graph/core/basketfile.h"

#include "base/textcodec.h"

#include <array>
#include <bit>
#include <cstring>
#include <limits>

namespace graph {

namespace {

// ---------------------------------------------------------------- writing

void putbytes(std::string& out, std::uint64_t v, int n)
{
    // Lowest byte first, whatever the byte order of the machine: 0x1234 with n = 2 gives 34 12.
    // Reader::raw reverses this.
    for (int k = 0; k < n; ++k)
        out.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
}

void puttag(std::string& out, BasketTag t)
{
    out.push_back(static_cast<char>(t));
}

void writedouble(std::string& out, double v)
{
    puttag(out, BasketTag::Double);
    // The bit pattern is stored, so infinities, NaN and negative zero come back exactly.
    putbytes(out, std::bit_cast<std::uint64_t>(v), 8);
}

void writesingle(std::string& out, float v)
{
    puttag(out, BasketTag::Single);
    putbytes(out, std::bit_cast<std::uint32_t>(v), 4);
}

void writebool(std::string& out, bool v)
{
    // The tag itself is the value; no payload follows, which is why a boolean counts as one byte
    // in kMinGraph.
    puttag(out, v ? BasketTag::True : BasketTag::False);
}

// A picture: its byte count as an integer, then the PNG bytes without a tag.
void writepicture(std::string& out, const Picture& p)
{
    // A null picture and one without bytes both store the count 0, and both are read back as null.
    const std::size_t n = p ? p->png.size() : 0;
    writebasketinteger(out, static_cast<std::int64_t>(n));
    if (n > 0)
        out.append(reinterpret_cast<const char*>(p->png.data()), n);
}

void writelist(std::string& out, const std::vector<double>& list)
{
    // The highest index is stored rather than the count: -1 for an empty list, 2 for three
    // entries. Reader::list adds the 1 again.
    writebasketinteger(out, static_cast<std::int64_t>(list.size()) - 1);
    for (double v : list)
        writedouble(out, v);
}

void writeobject(std::string& out, const grobject& o)
{
    for (double v :
         {o.x1, o.y1, o.z1, o.x2, o.y2, o.z2, o.x1r, o.x2r, o.y1r, o.y2r, o.z1r, o.z2r, o.r, o.a1, o.a2, o.fillValue})
        writedouble(out, v);
    // Each colour is split into its low 24 bits and its alpha: 0x40FF0000 is stored as 16711680
    // and 64. argb joins the two again.
    writebasketinteger(out, o.Color & 0xFFFFFFu);
    writebasketinteger(out, o.Color >> 24);
    writebasketinteger(out, o.fillColor & 0xFFFFFFu);
    writebasketinteger(out, o.fillColor >> 24);
    writebasketinteger(out, static_cast<std::int32_t>(o.style));
    writebasketstring(out, o.text);
    writebasketinteger(out, o.tag);
    writebasketinteger(out, static_cast<std::int32_t>(o.otyp));
    // A fixed slot that readobject reads and drops. Without it every later field would be taken
    // one value too early.
    writebasketinteger(out, 0);
    // Only an object of kind Bbitmap stores its picture; a bitmap set on another kind is not
    // written. The boolean tells the reader whether a picture follows.
    const bool picture = o.otyp == otype::Bbitmap;
    writebool(out, picture);
    if (picture)
        writepicture(out, o.bitmap);
    writebasketinteger(out, o.symbol);
    writebool(out, o.visible);
    writebool(out, o.colormapped);
    writedouble(out, o.width);
    writelist(out, o.pointlistx);
    writelist(out, o.pointlisty);
    // As with the picture, the flag comes first and the matrix is written for kind Matrix only.
    const bool matrix = o.otyp == otype::Matrix;
    writebool(out, matrix);
    if (matrix) {
        const std::ptrdiff_t R = o.matrix.length();
        // The row length is asked for only when there is a row, so a matrix without rows is stored
        // with both sizes as -1.
        const std::ptrdiff_t C = R > 0 ? o.matrix.rowlength() : 0;
        // Highest indices again: a matrix of 3 rows and 4 columns stores 2 and 3, then its 12
        // cells row by row.
        writebasketinteger(out, R - 1);
        writebasketinteger(out, C - 1);
        for (std::ptrdiff_t i = 0; i < R; ++i) {
            const double* row = o.matrix.row(i);
            for (std::ptrdiff_t j = 0; j < C; ++j)
                writedouble(out, row[j]);
        }
    }
}

void writegraph(std::string& out, const grcontext& g)
{
    writebasketstring(out, g.name);
    writepicture(out, g.thumbnail);
    // The count precedes the objects because readgraph sizes its vector from it before reading any
    // of them.
    writebasketinteger(out, static_cast<std::int64_t>(g.grobjects.size()));
    for (const grobject& o : g.grobjects)
        writeobject(out, o);
    // The order is part of the format. Swapping two names here but not in readgraph would exchange
    // two settings without an error, since both have the same tag.
    for (double v :
         {g.height, g.width, g.xscalestart, g.yscalestart, g.ellipselevel, g.symbolsize, g.xscaleend, g.yscaleend,
          g.doublescalefact, g.colorscalemin, g.colorscalemax, g.scalex, g.scaley, g.xlabeloffset})
        writedouble(out, v);
    for (std::int32_t v : {g.M, g.vertfontrotation, g.mintick, g.mintick2, g.penwidth, g.colorscheme})
        writebasketinteger(out, v);
    writesingle(out, g.fontsize);
    for (bool v :
         {g.xlabels, g.grid, g.axes, g.centerAx, g.colors, g.polargrid, g.colorscale, g.ternary, g.legend, g.absolutey,
          g.negativey, g.pointsymbols, g.filledpoly, g.frame, g.blue, g.nohorizaxis, g.doublescale, g.flipaxes, g.svg})
        writebool(out, v);
    for (const std::string* s :
         {&g.xlabeltext, &g.ylabeltext, &g.title, &g.ternarylabel1, &g.ternarylabel2, &g.ternarylabel3, &g.font})
        writebasketstring(out, *s);
}

// ---------------------------------------------------------------- reading

// The smallest number of bytes a value of each field takes in a file: a double
// may be stored as a one-byte integer, a boolean is a bare tag.
constexpr std::size_t kMinNumber = 2;
constexpr std::size_t kMinBool = 1;
constexpr std::size_t kMinString = 2;
// The terms follow the order of writeobject, with the four colour parts and the style as the 5
// numbers, and come to 62 bytes. A new field belongs here too; a sum above the true minimum would
// reject valid files.
constexpr std::size_t kMinObject = 16 * kMinNumber + 5 * kMinNumber + kMinString + 3 * kMinNumber + kMinBool +
                                   kMinNumber + 2 * kMinBool + kMinNumber + 2 * kMinNumber + kMinBool;
// Name, thumbnail size, object count, 14 doubles, 6 integers, font size, 19 booleans and 7 texts,
// 81 bytes in all for a graph without objects.
constexpr std::size_t kMinGraph = kMinString + kMinNumber + kMinNumber + 14 * kMinNumber + 6 * kMinNumber + kMinNumber +
                                  19 * kMinBool + 7 * kMinString;

// Thrown by Reader::fail and caught in readbasket. The offset is where the failing value or group
// of values begins, not where reading stopped.
struct ReadFailure {
    std::string problem;
    std::size_t offset;
};

// A cursor over bytes it does not own, so they must outlive it. Each advance of m_pos follows a
// check against left(), which keeps m_pos within the size and left() from wrapping around.
class Reader {
public:
    explicit Reader(std::string_view bytes) : m_b(bytes) {}

    std::size_t pos() const { return m_pos; }
    std::size_t left() const { return m_b.size() - m_pos; }

    [[noreturn]] void fail(const std::string& problem, std::size_t offset) const { throw ReadFailure{problem, offset}; }

    std::uint8_t tag(const char* what)
    {
        if (left() < 1)
            fail(std::string("end of the file before ") + what, m_pos);
        return static_cast<std::uint8_t>(m_b[m_pos++]);
    }

    // Takes n bytes as an unsigned number, lowest byte first. The length is checked before any
    // byte is touched, and start, the position of the tag, goes into the error.
    std::uint64_t raw(int n, const char* what, std::size_t start)
    {
        if (left() < static_cast<std::size_t>(n))
            fail(std::string("end of the file inside ") + what, start);
        std::uint64_t v = 0;
        // The inner cast to an unsigned byte matters: where char is signed, a byte such as 0xFF
        // would otherwise extend its sign over all the higher bits.
        for (int k = 0; k < n; ++k)
            v |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(m_b[m_pos + k])) << (8 * k);
        m_pos += static_cast<std::size_t>(n);
        return v;
    }

    // The payload of an integer tag, or false when t is no integer tag.
    bool integerpayload(std::uint8_t t, bool allow64, const char* what, std::size_t start, std::int64_t& v)
    {
        switch (static_cast<BasketTag>(t)) {
        case BasketTag::Int8:
            // The cast to the signed type of the stored width restores negative values: the byte
            // 0xFE becomes -2.
            v = static_cast<std::int8_t>(raw(1, what, start));
            return true;
        case BasketTag::Int16:
            v = static_cast<std::int16_t>(raw(2, what, start));
            return true;
        case BasketTag::Int32:
            v = static_cast<std::int32_t>(raw(4, what, start));
            return true;
        case BasketTag::Int64:
            // Refused before the payload is read, so that the caller reports the tag itself as
            // unexpected.
            if (!allow64)
                return false;
            v = static_cast<std::int64_t>(raw(8, what, start));
            return true;
        default:
            return false;
        }
    }

    [[noreturn]] void badtag(std::uint8_t t, const char* what, std::size_t start) const
    {
        fail("unexpected tag " + std::to_string(t) + " for " + what, start);
    }

    // Any integer width up to 32 bits is accepted, since the writer picks the width by value and
    // not by field. With Int64 refused, the final cast loses nothing.
    std::int32_t integer(const char* what = "an integer")
    {
        const std::size_t start = m_pos;
        const std::uint8_t t = tag(what);
        std::int64_t v = 0;
        if (!integerpayload(t, false, what, start, v))
            badtag(t, what, start);
        return static_cast<std::int32_t>(v);
    }

    // A floating value of type F, stored under tag `own` as the bits of an
    // unsigned Bits; an integer tag's value is converted.
    template <class F, class Bits>
    F floating(BasketTag own, const char* what)
    {
        const std::size_t start = m_pos;
        const std::uint8_t t = tag(what);
        // Only the type's own tag is read as bits. A double field holding an Int8 tag with 5 gives
        // 5.0, while a Single tag there is an error.
        if (t == static_cast<std::uint8_t>(own))
            return std::bit_cast<F>(static_cast<Bits>(raw(static_cast<int>(sizeof(F)), what, start)));
        std::int64_t v = 0;
        if (!integerpayload(t, true, what, start, v))
            badtag(t, what, start);
        return static_cast<F>(v);
    }

    double real(const char* what = "a double") { return floating<double, std::uint64_t>(BasketTag::Double, what); }

    float single() { return floating<float, std::uint32_t>(BasketTag::Single, "a single"); }

    bool boolean()
    {
        const char* what = "a boolean";
        const std::size_t start = m_pos;
        const std::uint8_t t = tag(what);
        if (t == static_cast<std::uint8_t>(BasketTag::True))
            return true;
        if (t != static_cast<std::uint8_t>(BasketTag::False))
            badtag(t, what, start);
        return false;
    }

    // A count or length checked against the bytes left, each item taking at
    // least `itemSize` bytes.
    std::size_t checkedcount(std::int64_t n, std::size_t itemSize, const char* what, std::size_t start) const
    {
        if (n < 0)
            fail(std::string("negative ") + what, start);
        const auto un = static_cast<std::uint64_t>(n);
        // Dividing the bytes left avoids an overflowing product: with 10 bytes left and items of 2
        // bytes, 5 passes and 6 fails. Callers allocate after this check, so a damaged count
        // cannot ask for far more memory than the file could fill.
        if (un > std::numeric_limits<std::int32_t>::max() || un > left() / itemSize)
            fail(std::string(what) + " beyond the end of the file", start);
        return static_cast<std::size_t>(un);
    }

    std::string string()
    {
        const char* what = "a string";
        const std::size_t start = m_pos;
        const std::uint8_t t = tag(what);
        // The length counts bytes for three of the tags but 16-bit units for WideString, hence the
        // factor 2 below.
        std::int64_t length = 0;
        switch (static_cast<BasketTag>(t)) {
        case BasketTag::String8:
            length = static_cast<std::int64_t>(raw(1, what, start));
            break;
        case BasketTag::String32:
        case BasketTag::WideString:
        case BasketTag::Utf8String:
            length = static_cast<std::int64_t>(raw(4, what, start));
            break;
        default:
            badtag(t, what, start);
        }
        const bool wide = t == static_cast<std::uint8_t>(BasketTag::WideString);
        const std::size_t n = checkedcount(length, wide ? 2 : 1, "string length", start);
        const std::string_view bytes = m_b.substr(m_pos, wide ? 2 * n : n);
        m_pos += bytes.size();
        std::string out;
        if (wide) {
            out.reserve(n);
            for (std::size_t k = 0; k < n; ++k) {
                char32_t c = static_cast<std::uint8_t>(bytes[2 * k]) |
                             (static_cast<char32_t>(static_cast<std::uint8_t>(bytes[2 * k + 1])) << 8);
                // A high surrogate needs a unit after it; k + 1 < n keeps the look ahead inside
                // the string.
                if (c >= 0xD800 && c <= 0xDBFF && k + 1 < n) {
                    const char32_t d = static_cast<std::uint8_t>(bytes[2 * k + 2]) |
                                       (static_cast<char32_t>(static_cast<std::uint8_t>(bytes[2 * k + 3])) << 8);
                    if (d >= 0xDC00 && d <= 0xDFFF) {
                        // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra step of k
                        // skips the low half just used.
                        c = 0x10000 + ((c - 0xD800) << 10) + (d - 0xDC00);
                        ++k;
                    }
                }
                if (c >= 0xD800 && c <= 0xDFFF)
                    c = 0xFFFD; // a lone surrogate
                base::appendUtf8(out, c);
            }
        } else if (t == static_cast<std::uint8_t>(BasketTag::Utf8String)) {
            // Invalid bytes are taken as Windows-1252 so that the text stays valid UTF-8.
            out.reserve(n);
            for (std::size_t p = 0; p < bytes.size();)
                base::appendUtf8(out, base::decodeUtf8At(bytes, p));
        } else {
            // String8 and String32 hold Windows-1252. The writer uses them for ASCII text only,
            // which this conversion leaves as it is.
            out = base::windows1252ToUtf8(bytes);
        }
        return out;
    }

    // A picture: its byte count (a 64-bit integer allowed), then the PNG bytes.
    Picture picture()
    {
        const char* what = "a picture size";
        const std::size_t start = m_pos;
        const std::uint8_t t = tag(what);
        std::int64_t size = 0;
        if (!integerpayload(t, true, what, start, size))
            badtag(t, what, start);
        const std::size_t n = checkedcount(size, 1, "picture size", start);
        if (n == 0)
            return nullptr;
        auto p = std::make_shared<PictureData>();
        const auto* first = reinterpret_cast<const std::uint8_t*>(m_b.data() + m_pos);
        p->png.assign(first, first + n);
        m_pos += n;
        // The size from the PNG header, when there is one.
        static constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        // 24 bytes reach just past the header's height: the width lies at offset 16 and the height
        // at 20, both highest byte first, unlike the numbers of the basket itself.
        if (n >= 24 && std::memcmp(p->png.data(), kSignature.data(), kSignature.size()) == 0) {
            auto be32 = [&](std::size_t at) {
                return static_cast<std::uint32_t>(p->png[at]) << 24 | static_cast<std::uint32_t>(p->png[at + 1]) << 16 |
                       static_cast<std::uint32_t>(p->png[at + 2]) << 8 | p->png[at + 3];
            };
            const std::uint32_t w = be32(16), h = be32(20);
            // A size that does not fit an int is not taken over; the picture keeps its bytes and
            // its initial width and height.
            if (w <= 0x7FFFFFFFu && h <= 0x7FFFFFFFu) {
                p->width = static_cast<int>(w);
                p->height = static_cast<int>(h);
            }
        }
        return p;
    }

    std::vector<double> list()
    {
        const std::size_t start = m_pos;
        // Widened before adding 1, so a stored 2147483647 cannot overflow. A stored -1 gives an
        // empty list, and anything lower fails as a negative length.
        const std::int64_t L = static_cast<std::int64_t>(integer("a list length")) + 1;
        const std::size_t n = checkedcount(L, kMinNumber, "list length", start);
        std::vector<double> out(n);
        for (double& v : out)
            v = real();
        return out;
    }

private:
    std::string_view m_b;
    std::size_t m_pos = 0;
};

std::uint32_t argb(std::int32_t rgb, std::int32_t alpha)
{
    // Shifting as unsigned keeps just the low 8 bits of alpha: 255 gives 0xFF000000, and 256 gives
    // 0.
    return (static_cast<std::uint32_t>(rgb) & 0xFFFFFFu) | (static_cast<std::uint32_t>(alpha) << 24);
}

void readobject(Reader& r, grobject& o)
{
    for (double* v : {&o.x1, &o.y1, &o.z1, &o.x2, &o.y2, &o.z2, &o.x1r, &o.x2r, &o.y1r, &o.y2r, &o.z1r, &o.z2r, &o.r,
                      &o.a1, &o.a2, &o.fillValue})
        *v = r.real();
    // Read into named variables first, because C++ does not fix the order in which the arguments
    // of one call are evaluated, and the colour comes before the alpha in the file.
    const std::int32_t colour = r.integer();
    const std::int32_t alpha = r.integer();
    o.Color = argb(colour, alpha);
    const std::int32_t fillColour = r.integer();
    const std::int32_t fillAlpha = r.integer();
    o.fillColor = argb(fillColour, fillAlpha);
    o.style = static_cast<DashStyle>(r.integer());
    o.text = r.string();
    o.tag = r.integer();
    const std::size_t kindAt = r.pos();
    // Only the low byte counts, so 258 is taken as kind 2. The range is checked before the cast to
    // otype.
    const std::int32_t kind = r.integer("an object kind") & 0xFF;
    if (kind >= kObjectKinds)
        r.fail("object kind " + std::to_string(kind) + " out of range", kindAt);
    o.otyp = static_cast<otype>(kind);
    // The slot where writeobject puts its constant 0; the value is dropped.
    r.integer();
    // The flag decides here, not the kind: a picture or matrix that a file gives to an object of
    // another kind is read as well.
    if (r.boolean())
        o.bitmap = r.picture();
    o.symbol = r.integer();
    o.visible = r.boolean();
    o.colormapped = r.boolean();
    o.width = r.real();
    const std::size_t listsAt = r.pos();
    o.pointlistx = r.list();
    o.pointlisty = r.list();
    // The drawers walk both lists together.
    if (o.pointlistx.size() != o.pointlisty.size())
        r.fail("point lists of unequal length", listsAt);
    if (r.boolean()) {
        const std::size_t start = r.pos();
        const std::int64_t R = static_cast<std::int64_t>(r.integer("a matrix size")) + 1;
        const std::int64_t C = static_cast<std::int64_t>(r.integer("a matrix size")) + 1;
        if (R < 0 || C < 0)
            r.fail("negative matrix size", start);
        // Both sizes stay within 32 bits, so the product cannot overflow.
        const std::int64_t cells = R * C;
        // The last condition covers a matrix with no cells: 0 rows by a huge number of columns has
        // the product 0 and would pass the cell test alone.
        if (R > std::numeric_limits<std::int32_t>::max() || C > std::numeric_limits<std::int32_t>::max() ||
            static_cast<std::uint64_t>(cells) > r.left() / kMinNumber ||
            (cells == 0 && std::max(R, C) > static_cast<std::int64_t>(r.left())))
            r.fail("matrix size beyond the end of the file", start);
        o.matrix.setlength(R, C);
        if (cells > 0)
            for (std::int64_t k = 0; k < cells; ++k)
                o.matrix.data()[k] = r.real();
    }
}

std::unique_ptr<grcontext> readgraph(Reader& r)
{
    // Held by a unique_ptr from the start, so a failure halfway through frees the partly read
    // graph.
    auto g = std::make_unique<grcontext>();
    // Unstored settings start zero, false or empty.
    g->N = 0;
    // writegraph stores none of these fields, so whatever they held before saving is lost: a graph
    // saved with logx set comes back without it.
    g->discretecolorscheme = 0;
    g->ylabels = g->absolutex = g->negativex = g->linearizey = g->novertaxis = false;
    g->pdf = g->logx = g->logy = g->fixedlabels = g->scrollbox = false;
    g->framecol = 0;
    g->name = r.string();
    g->thumbnail = r.picture();
    const std::size_t countAt = r.pos();
    const std::size_t K = r.checkedcount(r.integer("an object count"), kMinObject, "object count", countAt);
    // The objects are created first and then filled in place; checkedcount has already bounded K
    // by the bytes left at 62 per object.
    g->grobjects.resize(K);
    for (grobject& o : g->grobjects)
        readobject(r, o);
    for (double* v : {&g->height, &g->width, &g->xscalestart, &g->yscalestart, &g->ellipselevel, &g->symbolsize,
                      &g->xscaleend, &g->yscaleend, &g->doublescalefact, &g->colorscalemin, &g->colorscalemax,
                      &g->scalex, &g->scaley, &g->xlabeloffset})
        *v = r.real();
    for (std::int32_t* v : {&g->M, &g->vertfontrotation, &g->mintick, &g->mintick2, &g->penwidth, &g->colorscheme})
        *v = r.integer();
    g->fontsize = r.single();
    for (bool* v : {&g->xlabels, &g->grid, &g->axes, &g->centerAx, &g->colors, &g->polargrid, &g->colorscale,
                    &g->ternary, &g->legend, &g->absolutey, &g->negativey, &g->pointsymbols, &g->filledpoly, &g->frame,
                    &g->blue, &g->nohorizaxis, &g->doublescale, &g->flipaxes, &g->svg})
        *v = r.boolean();
    for (std::string* s :
         {&g->xlabeltext, &g->ylabeltext, &g->title, &g->ternarylabel1, &g->ternarylabel2, &g->ternarylabel3, &g->font})
        *s = r.string();
    return g;
}

} // namespace

void writebasketinteger(std::string& out, std::int64_t v)
{
    // Takes the narrowest width that holds v: 127 needs one byte, 128 two, 32768 four. Negative
    // values keep their low bytes in two's complement, so -2 becomes FE. An Int64 tag can be read
    // back only where a double, a single or a picture size is expected.
    if (v >= -128 && v <= 127) {
        puttag(out, BasketTag::Int8);
        putbytes(out, static_cast<std::uint64_t>(v), 1);
    } else if (v >= -32768 && v <= 32767) {
        puttag(out, BasketTag::Int16);
        putbytes(out, static_cast<std::uint64_t>(v), 2);
    } else if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max()) {
        puttag(out, BasketTag::Int32);
        putbytes(out, static_cast<std::uint64_t>(v), 4);
    } else {
        puttag(out, BasketTag::Int64);
        putbytes(out, static_cast<std::uint64_t>(v), 8);
    }
}

void writebasketstring(std::string& out, const std::string& utf8)
{
    // The UTF-16 form, for its length and for tag 18.
    std::vector<char16_t> units;
    units.reserve(utf8.size());
    bool high = false;
    for (std::size_t p = 0; p < utf8.size();) {
        const char32_t c = base::decodeUtf8At(utf8, p);
        if (c >= 0x10000) {
            // Splits a code point above 0xFFFF into a surrogate pair: 0x1F600 less 0x10000 is
            // 0xF600, which gives D83D and DE00.
            units.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(c));
        }
    }
    for (unsigned char b : utf8)
        high = high || b > 127;
    // UTF-8 is taken only when strictly shorter than UTF-16. "abc" needs 3 bytes against 6 and
    // stays narrow; a lone "é" needs 2 against 2 and goes out wide, as does the empty string.
    if (utf8.size() < 2 * units.size()) {
        if (high) {
            puttag(out, BasketTag::Utf8String);
            putbytes(out, utf8.size(), 4);
        } else if (utf8.size() <= 255) {
            puttag(out, BasketTag::String8);
            putbytes(out, utf8.size(), 1);
        } else {
            puttag(out, BasketTag::String32);
            putbytes(out, utf8.size(), 4);
        }
        out += utf8;
    } else {
        puttag(out, BasketTag::WideString);
        // The count is in 16-bit units, not bytes, as Reader::string expects for this tag.
        putbytes(out, units.size(), 4);
        for (char16_t u : units)
            putbytes(out, u, 2);
    }
}

// The graphs are written in the order given. The pointers are only borrowed for the call, and none
// may be null.
std::string writebasket(const std::vector<const grcontext*>& graphs)
{
    std::string out;
    writebasketinteger(out, static_cast<std::int64_t>(graphs.size()));
    for (const grcontext* g : graphs)
        writegraph(out, *g);
    return out;
}

// Success shows as an empty error text. Empty input fails at byte 0, before the graph count, and
// bytes after the last graph are not looked at.
BasketReadResult readbasket(std::string_view bytes)
{
    BasketReadResult result;
    Reader r(bytes);
    try {
        const std::size_t countAt = r.pos();
        const std::size_t G = r.checkedcount(r.integer("the graph count"), kMinGraph, "graph count", countAt);
        // A graph joins the result only once readgraph has returned, so after an error the list
        // holds complete graphs and no partial one.
        for (std::size_t k = 0; k < G; ++k)
            result.graphs.push_back(readgraph(r));
    } catch (const ReadFailure& f) {
        result.error = "Cannot read the basket file: " + f.problem + " at byte " + std::to_string(f.offset);
    }
    return result;
}

} // namespace graph
