/*
 * Turns landmark text into sheet rows and back. Reading works in two stages: the text is first cut
 * into one Specimen per LM or LM3 block, kept as tokens with their offsets, and the sheet is sized
 * and filled only after the last block has been parsed. A look-ahead keyword in upper case steers
 * the first stage, with each branch consuming what belongs to its keyword before the next token is
 * read. Coordinates remain text unless a scale other than 1 applies. Writing goes straight from
 * the selected rows to one LM block each.
 */
#include "shell/formats/tpsfile.h"

#include "base/format.h"
#include "shell/document/document.h"
#include "shell/document/sheetlayout.h"

#include <algorithm>
#include <limits>

namespace shell::tps {

using exchange::fail;

namespace {

// With "=" among the separators, "LM=5", "LM 5" and "LM = 5" all give the same two tokens.
bool isSeparator(char ch)
{
    return ch == '\t' || ch == '\n' || ch == '\r' || ch == ' ' || ch == '=';
}

// Skips the rest of the current line (the look-ahead included) and its line end.
void skipLine(Cursor& c)
{
    // TpsToken leaves the cursor on the separator behind a token, so a keyword alone on its line
    // loses only its own line end here, not the line after it. CR LF counts as one line end.
    while (!c.eof() && c.text[c.pos] != '\n' && c.text[c.pos] != '\r')
        ++c.pos;
    if (!c.eof() && c.text[c.pos] == '\r')
        ++c.pos;
    if (!c.eof() && c.text[c.pos] == '\n')
        ++c.pos;
}

bool isBlockStart(std::string_view up)
{
    return up == "LM" || up == "LM3";
}

// The name after ID: the rest of its line, blanks inside kept and blanks at
// either end dropped. The cursor stops at the line end.
std::string_view restOfLine(Cursor& c)
{
    // Only "=" signs in front of the name are dropped: "ID = a=b" gives "a=b". With nothing after
    // ID the loop stops at the line end and the name is empty, where TpsToken would run on into
    // the next line.
    while (!c.eof() && (c.text[c.pos] == ' ' || c.text[c.pos] == '\t' || c.text[c.pos] == '='))
        ++c.pos;
    c.tokenStart = c.pos;
    while (!c.eof() && c.text[c.pos] != '\n' && c.text[c.pos] != '\r')
        ++c.pos;
    std::size_t end = c.pos;
    while (end > c.tokenStart && (c.text[end - 1] == ' ' || c.text[end - 1] == '\t'))
        --end;
    return c.text.substr(c.tokenStart, end - c.tokenStart);
}

// The view points into the text given to readTps and the offset tells error messages where the
// token stood.
struct Token {
    std::string_view text;
    std::size_t offset;
};

struct Specimen {
    int dim = 2;
    bool outline = false;
    std::vector<Token> coords;
    std::optional<Token> id;    // the ID after this block
    std::optional<Token> scale; // the SCALE of this block
};

// Column names: X1 Y1 (Z1) X2 ... by dimension.
std::string coordName(int j, int dim)
{
    // j counts from 1. In three dimensions j = 4 leaves 1 and gives X2, while j = 6 leaves 0 and
    // gives Z2; Z adds no one because j is then a multiple of 3.
    if (dim == 3) {
        const int m = j % 3;
        if (m == 1)
            return "X" + std::to_string(j / 3 + 1);
        if (m == 2)
            return "Y" + std::to_string(j / 3 + 1);
        return "Z" + std::to_string(j / 3);
    }
    return j % 2 == 1 ? "X" + std::to_string((j + 1) / 2) : "Y" + std::to_string(j / 2);
}

std::string localDecimal(std::string_view token, char sep)
{
    // Works in one direction only: under a comma separator "1.5" becomes "1,5", under a point the
    // token passes unchanged.
    return sep == ',' ? exchange::replaceAll(token, '.', ',') : std::string(token);
}

ReadResult readTps(std::string_view text, Sheet& sheet)
{
    Cursor c{text};
    std::string up = exchange::upperAscii(TpsToken(c));
    // An ID ahead of the first LM means that names precede their blocks, so an ID found after a
    // block belongs to the next specimen. The fill loop below depends on this flag.
    bool idFirst = false;
    std::string firstName;
    if (up != "IMAGE" && up != "ID" && !isBlockStart(up))
        return exchange::notApplicable();
    // Before the first LM only keyword lines: a word of another kind makes
    // the text no TPS file (a table whose first column is named "id"), and
    // the text import takes it without a word of TPS.
    while (!isBlockStart(up)) {
        if (up.empty() && c.eof())
            return exchange::notApplicable("No LM tags found in TPS file");
        if (up == "ID") {
            firstName = restOfLine(c);
            idFirst = true;
            skipLine(c);
        } else if (up == "IMAGE" || up == "COMMENT") {
            skipLine(c);
        } else {
            return exchange::notApplicable();
        }
        up = exchange::upperAscii(TpsToken(c));
    }

    std::vector<Specimen> specimens;
    while (isBlockStart(up)) {
        Specimen s;
        s.dim = up == "LM3" ? 3 : 2;
        // The gap between keyword and count is searched for "=" below: "LM=abc" stays a TPS text
        // with a bad number, "LM abc" as the first block goes to the text import.
        const std::size_t keywordEnd = c.pos;
        const std::string_view nt = TpsToken(c);
        const std::size_t nAt = c.tokenStart;
        // A table whose first column is headed LM or LM3 ("LM<TAB>x") starts
        // no TPS block: without "=" a first count that is no whole number
        // leaves the text to the text import.
        if (specimens.empty() && !base::tryParseInteger(nt) &&
            text.substr(keywordEnd, nAt - keywordEnd).find('=') == std::string_view::npos)
            return exchange::notApplicable();
        const int n = exchange::parseIntAt(nt, nAt);
        exchange::checkCount(n, std::numeric_limits<int>::max(), up == "LM3" ? "LM3" : "LM", nAt);
        // The count is of single values, not landmarks, so messages divide it by s.dim. It is 64
        // bits wide because LM3=1000000000 asks for 3000000000 values, more than a 32-bit int
        // holds.
        auto readCoords = [&](std::int64_t count, std::string_view what, std::size_t at) {
            if (count > kMaxDataColumns)
                fail(at, std::string(what) + " " + std::to_string(count / s.dim) + " needs " + std::to_string(count) +
                             " columns, more than the " + std::to_string(kMaxDataColumns) + " a sheet holds");
            // Each coordinate needs a character and a separator.
            if (count > static_cast<std::int64_t>(text.size() - c.pos) / 2 + 1)
                fail(at, std::string(what) + std::string(" holds fewer coordinates than its count ") +
                             std::to_string(count / s.dim));
            // Both checks above come first so that a huge count in a short text is refused before
            // memory is reserved for it.
            s.coords.reserve(static_cast<std::size_t>(count));
            for (std::int64_t j = 0; j < count; ++j) {
                const std::string_view t = TpsToken(c);
                const std::string u = exchange::upperAscii(t);
                // A keyword or the end of the text where a coordinate is due shows that the count
                // is too large. Without this test the next block's keyword would be swallowed as a
                // value.
                if ((t.empty() && c.eof()) || isBlockStart(u) || u == "ID" || u == "SCALE" || u == "IMAGE" ||
                    u == "COMMENT" || u == "CURVES" || u == "OUTLINES")
                    fail(t.empty() ? c.pos : c.tokenStart, std::string(what) +
                                                               std::string(" holds fewer coordinates than its count ") +
                                                               std::to_string(count / s.dim));
                s.coords.push_back({t, c.tokenStart});
            }
        };
        if (n > 0)
            readCoords(std::int64_t{n} * s.dim, s.dim == 3 ? "LM3" : "LM", nAt);
        up = exchange::upperAscii(TpsToken(c));
        // Words that match no branch are passed over one token at a time until the next block or
        // the end of the text.
        while (!isBlockStart(up) && !(up.empty() && c.eof())) {
            if (up == "IMAGE" || up == "COMMENT") {
                skipLine(c);
            } else if (up == "ID") {
                const std::string_view v = restOfLine(c);
                s.id = Token{v, c.tokenStart};
            } else if (up == "SCALE") {
                const std::string_view v = TpsToken(c);
                // The number is parsed only in the fill loop, so the offset is kept for its error
                // message.
                s.scale = Token{v, c.tokenStart};
            } else if (up == "CURVES" || up == "OUTLINES") {
                if (n > 0)
                    return exchange::notApplicable(
                        "No support for combination of landmarks/curves/outlines in one specimen");
                const std::string_view ct = TpsToken(c);
                if (exchange::parseIntAt(ct, c.tokenStart) > 1)
                    return exchange::notApplicable("No support for multiple curves/outlines in one specimen");
                TpsToken(c); // POINTS
                const std::string_view pt = TpsToken(c);
                const std::size_t pAt = c.tokenStart;
                const int p = exchange::parseIntAt(pt, pAt);
                exchange::checkCount(p, std::numeric_limits<int>::max(), "POINTS", pAt);
                // Outlines are two-dimensional.
                s.dim = 2;
                s.outline = true;
                s.coords.clear();
                if (p > 0)
                    readCoords(std::int64_t{p} * 2, "POINTS", pAt);
            }
            up = exchange::upperAscii(TpsToken(c));
        }
        specimens.push_back(std::move(s));
        if (specimens.size() > static_cast<std::size_t>(kMaxDataRows))
            fail(c.pos, "The file holds more specimens than a sheet can hold");
    }

    // Fill the sheet: one row per specimen, columns added as coordinates need them.
    const int blocks = static_cast<int>(specimens.size());
    // Specimen s goes to row s + 2, so the last one stands on row blocks + 2.
    exchange::setCounts(sheet, blocks + 3, sheet.colCount(), 0);
    const char sep = base::decimalSeparator();
    // Lives outside the loop, so a block without a SCALE of its own uses the last one read.
    double scale = 1.0;
    std::vector<std::string> cells;
    std::vector<std::string_view> views;
    for (int s = 1; s <= blocks; ++s) {
        const Specimen& sp = specimens[static_cast<std::size_t>(s - 1)];
        const int row = s + 2;
        const int k = static_cast<int>(sp.coords.size());
        const std::size_t at = k > 0 ? sp.coords[0].offset : 0;
        exchange::growColumns(sheet, k + kFirstDataCol, at);
        // Each specimen writes its names again, so a longer one extends the names row, and where
        // LM and LM3 blocks mix the later block's names stand.
        for (int j = 1; j <= k; ++j)
            sheet.setText(j + 3, kNameRow, coordName(j, sp.dim));
        if (idFirst) {
            if (s == 1)
                sheet.setText(kNameCol, row, firstName);
            // The ID after block s names row s + 1. The one after the last block has no specimen
            // to name and is dropped.
            if (sp.id && s < blocks)
                sheet.setText(kNameCol, row + 1, sp.id->text);
        } else if (sp.id) {
            sheet.setText(kNameCol, row, sp.id->text);
        }
        if (sp.scale)
            scale = exchange::parseRealAt(localDecimal(sp.scale->text, sep), sep, sp.scale->offset);
        cells.clear();
        for (const Token& t : sp.coords) {
            std::string v = localDecimal(t.text, sep);
            // At scale 1 the digits stay as the file has them, so "1.50" is not rewritten. "?" is
            // never parsed.
            if (scale != 1.0 && v != "?") {
                const double x = exchange::parseRealAt(v, sep, t.offset);
                // A value that reads as missing keeps its text; multiplying the marker would turn
                // it into an ordinary number.
                if (x != MISSING)
                    v = base::formatRoundTrip(x * scale, sep);
            }
            cells.push_back(std::move(v));
        }
        sheet.setRowTexts(kFirstDataCol, row, std::span<const std::string>(cells));
    }
    return ReadResult::success();
}

} // namespace

std::string_view TpsToken(Cursor& c)
{
    while (!c.eof() && isSeparator(c.text[c.pos]))
        ++c.pos;
    // At the end of the text tokenStart equals pos and the token is empty, which callers test
    // together with eof().
    c.tokenStart = c.pos;
    while (!c.eof() && !isSeparator(c.text[c.pos]))
        ++c.pos;
    return c.text.substr(c.tokenStart, c.pos - c.tokenStart);
}

bool isTpsFile(std::string_view bytes)
{
    // The cursor only views this string, so it needs a name that outlives the cursor. A yes is
    // provisional: readTps can still decline the text.
    const std::string head = sniffText(bytes);
    Cursor c{head};
    const std::string up = exchange::upperAscii(TpsToken(c));
    return up == "IMAGE" || up == "ID" || up == "LM" || up == "LM3";
}

ReadResult ReadTpsFile(std::string_view bytes, DocumentDraft& draft, const ReadContext&)
{
    return exchange::readSheetText(bytes, draft, &readTps);
}

std::string tpsText(const numlib::Tmyarray& arr)
{
    // An odd last column has no partner and is left out: 7 columns give k = 3.
    const int k = arr.numcolumns / 2;
    const char sep = base::decimalSeparator();
    std::string out;
    for (int i = 1; i <= arr.numrows; ++i) {
        out += "LM=" + std::to_string(k) + "\n";
        for (int l = 1; l <= k; ++l) {
            // Columns count from 1, so landmark 2 takes columns 3 and 4.
            out += base::formatRoundTrip(arr.arr[i][2 * l - 1], sep);
            out += ' ';
            out += base::formatRoundTrip(arr.arr[i][2 * l], sep);
            out += '\n';
        }
        // The name takes its line: line breaks inside it are written as blanks.
        std::string name = arr.rownames[static_cast<std::size_t>(i - 1)];
        // A break left in the name would put its remainder on a line of its own, which a reader
        // would take for keywords.
        std::replace_if(
            name.begin(), name.end(), [](char ch) { return ch == '\n' || ch == '\r'; }, ' ');
        out += "ID=" + name + "\n";
    }
    return out;
}

int writeTPS(const Document& doc, const std::string& path)
{
    return exchange::writeArrayText(doc, path, &tpsText);
}

} // namespace shell::tps
