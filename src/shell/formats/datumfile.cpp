/*
 * Reads level ranges of taxa and spreads them out into a grid of "1" and "0". DatumReader first
 * takes in the whole token stream, collecting sections, taxa and ranges, and touches the sheet
 * only when the totals are known to fit. Each section then becomes a block of rows, with its
 * highest level on top. ReadBgDatumFile runs the reader, gathers the notes for the user and loads
 * the dictionary after a successful read. BgToken supplies the tokens for the datum file, the
 * dictionary codes and the format test.
 */
#include "shell/formats/datumfile.h"

#include "base/textcodec.h"
#include "shell/document/sheetlayout.h"

#include <algorithm>
#include <unordered_map>

namespace shell::datum {

using exchange::fail;

namespace {

// Since "-" and ":" are separators, "1-10" yields the tokens 1 and 10, and a minus sign never
// becomes part of a number.
bool isSeparator(char ch)
{
    switch (ch) {
    case '\t':
    case '\n':
    case '\r':
    case ' ':
    case ',':
    case '-':
    case ':':
    case ';':
    case '{':
    case '}':
        return true;
    default:
        return false;
    }
}

// A "}" is skipped between tokens but does not end one, so "a}b" stays a single token.
bool endsToken(char ch)
{
    return ch != '}' && isSeparator(ch);
}

constexpr int kMaxDictionary = 3000;
constexpr std::size_t kMaxWarningLines = 20;

// The levels run from a up to b, both included, and run() refuses a section with b below a. It
// takes b - a + 1 rows starting at firstRow.
struct Section {
    std::string name;
    int a = 0;
    int b = 0;
    int firstRow = 0; // 0-based among the level rows
};

// The taxon is an index into the list of taxa shared by all sections; f and l are the first and
// last level, both included.
struct Range {
    int taxon;
    int f;
    int l;
};

class DatumReader {
public:
    DatumReader(std::string_view text, Sheet& sheet) : m_c{text}, m_sheet(sheet) {}
    ReadResult run(std::vector<std::string>& reversed);

private:
    bool ended() const { return m_ended; }
    // Sets m_ended on each call, so ended() speaks only of the latest token. The position is
    // tested too, because a taxon could be named "EOF".
    std::string token()
    {
        std::string t = BgToken(m_c);
        m_ended = t == "EOF" && m_c.tokenStart >= m_c.text.size();
        return t;
    }
    int integer(std::string_view what)
    {
        const std::string t = token();
        if (ended())
            fail(m_c.pos, "The file ends inside " + std::string(what));
        return exchange::parseIntAt(t, m_c.tokenStart);
    }

    Cursor m_c;
    Sheet& m_sheet;
    bool m_ended = false;
};

// Works in two passes: the first fills sections, ranges and taxa, the second writes the sheet.
// Taxon records with a reversed range are left out and described in `reversed`, but their taxon
// keeps its column.
ReadResult DatumReader::run(std::vector<std::string>& reversed)
{
    if (!exchange::sameUpper(token(), "DATUM"))
        return ReadResult::notApplicable();
    std::vector<Section> sections;
    std::vector<std::vector<Range>> ranges; // per section
    std::vector<std::string> taxa;
    std::unordered_map<std::string, int> taxonIndex;
    std::int64_t rows = 0;

    std::string t = token();
    while (!ended()) {
        const std::string up = exchange::upperAscii(t);
        // The title is skipped by characters rather than tokens, so a word such as SECTION inside
        // the quotes does not start a block.
        if (up == "TITLE") {
            // The title between two double quotes, then one more character.
            for (int q = 0; q < 2 && !m_c.eof(); ++q) {
                while (!m_c.eof() && m_c.text[m_c.pos] != '"')
                    ++m_c.pos;
                if (!m_c.eof())
                    ++m_c.pos;
            }
            if (!m_c.eof())
                m_c.pos += exchange::charLength(m_c.text, m_c.pos);
            t = token();
            continue;
        }
        if (up != "SECTION") {
            t = token(); // a word where a block is expected: skipped
            continue;
        }
        Section s;
        s.name = token();
        if (ended())
            fail(m_c.pos, "The file ends inside a SECTION");
        // The word before each level is read and dropped unchecked: "SECTION W1 base: 1 top: 10"
        // gives a = 1 and b = 10.
        token();
        const std::size_t aAt = m_c.pos;
        s.a = integer("a SECTION");
        token();
        s.b = integer("a SECTION");
        if (s.b < s.a)
            fail(aAt,
                 "SECTION " + s.name + " runs from level " + std::to_string(s.a) + " down to " + std::to_string(s.b));
        // Levels 0 to 2147483647 would make 2147483648 rows, one more than an int holds, so the
        // count is formed in 64 bits. The check comes before firstRow is narrowed to int.
        const std::int64_t levels = std::int64_t{s.b} - s.a + 1;
        if (rows + levels > kMaxDataRows)
            fail(aAt, "SECTION " + s.name + " with " + std::to_string(levels) +
                          " levels needs more rows than a sheet can hold");
        s.firstRow = static_cast<int>(rows);
        rows += levels;
        sections.push_back(s);
        // Keeps ranges in step with sections: entry si belongs to section si, and back() is the
        // one now being read.
        ranges.emplace_back();
        t = token();
        while (!ended() && !exchange::sameUpper(t, "SECTION")) {
            const std::size_t at = m_c.tokenStart;
            // A taxon met in an earlier section keeps its first index, so it has one column for
            // the whole sheet. Names that differ in case are different taxa.
            const auto [it, added] = taxonIndex.emplace(t, static_cast<int>(taxa.size()));
            if (added) {
                taxa.push_back(t);
                // The extra 1 is the section column, which also counts as a data column.
                if (static_cast<std::int64_t>(taxa.size()) + 1 > kMaxDataColumns)
                    fail(at, "The file holds more taxa than a sheet has columns");
            }
            const int f = integer("a taxon record");
            const int l = integer("a taxon record");
            if (l < f)
                reversed.push_back("Reversed FAD-LAD: taxon " + t + " in section " + s.name);
            else
                ranges.back().push_back({it->second, f, l});
            t = token();
        }
    }

    const int T = static_cast<int>(taxa.size());
    // Tests both counts together before anything is written and before rows is narrowed to int.
    // The sheet needs 3 header rows, and 5 columns in front of the taxa.
    if (!sizeWithinLimits(rows + 3, std::int64_t{T} + 5))
        fail(m_c.pos, "The file needs a larger sheet than the program can hold");
    exchange::growRows(m_sheet, static_cast<int>(rows) + 3, m_c.pos);
    exchange::growColumns(m_sheet, T + 5, m_c.pos);
    m_sheet.setText(4, kTypeRow, kTypeGroup);
    m_sheet.setText(4, kNameRow, "Section");
    for (int k = 0; k < T; ++k)
        m_sheet.setText(5 + k, kNameRow, taxa[static_cast<std::size_t>(k)]);

    std::vector<std::string> cells;
    std::vector<int> count; // running presence per taxon down a section's rows
    std::vector<int> delta;
    for (std::size_t si = 0; si < sections.size(); ++si) {
        const Section& s = sections[si];
        const int levels = s.b - s.a + 1;
        // Row i of the section is level b - i; a range f..l covers rows b - min(l, b) .. b - max(f, a).
        delta.assign(static_cast<std::size_t>(levels + 1) * static_cast<std::size_t>(T), 0);
        for (const Range& r : ranges[si]) {
            // Clips the range to the section. A range wholly outside gives lo > hi and leaves no
            // mark.
            const int lo = std::max(r.f, s.a), hi = std::min(r.l, s.b);
            if (lo > hi)
                continue;
            // Marks only the start of the range and the row after its end. In a section of levels
            // 1 to 10, the range 3 to 5 adds 1 at row 5 and takes it off at row 8, so rows 5, 6
            // and 7 are present. A range reaching down to level a ends in the extra last row of
            // delta.
            delta[static_cast<std::size_t>(s.b - hi) * static_cast<std::size_t>(T) +
                  static_cast<std::size_t>(r.taxon)] += 1;
            delta[static_cast<std::size_t>(s.b - lo + 1) * static_cast<std::size_t>(T) +
                  static_cast<std::size_t>(r.taxon)] -= 1;
        }
        count.assign(static_cast<std::size_t>(T), 0);
        for (int i = 0; i < levels; ++i) {
            const int row = s.firstRow + i + kFirstDataRow;
            cells.assign(static_cast<std::size_t>(T) + 2, std::string());
            cells[0] = s.name + "-" + std::to_string(s.b - i);
            cells[1] = s.name;
            for (int k = 0; k < T; ++k) {
                // The running sum can exceed 1 where ranges of a taxon overlap, hence the test for
                // > 0 below.
                count[static_cast<std::size_t>(k)] +=
                    delta[static_cast<std::size_t>(i) * static_cast<std::size_t>(T) + static_cast<std::size_t>(k)];
                cells[static_cast<std::size_t>(k) + 2] = count[static_cast<std::size_t>(k)] > 0 ? "1" : "0";
            }
            // Starts at the name column, so cells[0] is the row name such as "W1-10", cells[1] the
            // group and the taxa follow.
            m_sheet.setRowTexts(kNameCol, row, std::span<const std::string>(cells));
        }
    }
    return ReadResult::success();
}

} // namespace

// A "{" makes the inner loop run to the "}", which the step after it then skips like any
// separator. An unclosed comment runs to the end of the text, so the end is tested again before
// that step.
std::string BgToken(Cursor& c)
{
    while (!c.eof() && isSeparator(c.text[c.pos])) {
        if (c.text[c.pos] == '{') {
            while (!c.eof() && c.text[c.pos] != '}')
                ++c.pos;
        }
        if (!c.eof())
            ++c.pos;
    }
    return c.tokenUntil(endsToken);
}

bool isbgdatumFile(std::string_view bytes)
{
    const std::string head = sniffText(bytes);
    Cursor c{head};
    return exchange::sameUpper(BgToken(c), "DATUM");
}

Dictionary readbgdictionary(const ReadContext& context, const std::string& path, bool& found)
{
    Dictionary dict;
    found = false;
    std::string bytes;
    if (!exchange::readCompanion(context, exchange::replaceExtension(path, ".dct"), bytes))
        return dict;
    found = true;
    const std::string text = base::decodeText(bytes);
    Cursor c{text};
    while (!c.eof() && dict.num < kMaxDictionary) {
        std::string code = BgToken(c);
        if (c.tokenStart >= text.size())
            break;
        // The name: the rest of the line after the separator that ended the code.
        std::string name;
        // Only one separator is dropped, and no line break: a code that ends its line gets an
        // empty name instead of the next line's text. "ABC Globigerina sp" gives the code ABC and
        // the name "Globigerina sp".
        if (!c.eof() && text[c.pos] != '\r' && text[c.pos] != '\n')
            ++c.pos;
        while (!c.eof() && text[c.pos] != '\r' && text[c.pos] != '\n') {
            // The cast keeps the bytes of non-ASCII letters, which would be negative where char is
            // signed and be dropped along with the control characters.
            if (static_cast<unsigned char>(text[c.pos]) >= ' ')
                name += text[c.pos];
            ++c.pos;
        }
        dict.code.push_back(std::move(code));
        dict.name.push_back(std::move(name));
        ++dict.num;
    }
    return dict;
}

ReadResult ReadBgDatumFile(std::string_view bytes, DocumentDraft& draft, const ReadContext& context)
{
    const std::string text = base::decodeText(bytes);
    std::vector<std::string> reversed;
    exchange::Notes notes;
    SheetUpdate update(draft.sheet);
    return exchange::guardedRead(
        text,
        [&] {
            ReadResult r = DatumReader(text, draft.sheet).run(reversed);
            if (!r.ok())
                return r;
            // Lists the first 20 reversed ranges, one to a line, and ends with "..." when there
            // are more.
            if (!reversed.empty()) {
                std::string w;
                for (std::size_t i = 0; i < reversed.size() && i < kMaxWarningLines; ++i)
                    w += (i > 0 ? "\n" : "") + reversed[i];
                if (reversed.size() > kMaxWarningLines)
                    w += "\n...";
                notes.emplace_back(base::MessageKind::Warning, w);
            }
            bool found = false;
            draft.dictionary = readbgdictionary(context, context.path, found);
            if (found)
                notes.emplace_back(base::MessageKind::Information, "Dictionary file found and included");
            return r;
        },
        &notes);
}

} // namespace shell::datum
