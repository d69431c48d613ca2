#include "shell/formats/nexusfile.h"

#include "base/format.h"
#include "base/messages.h"
#include "base/textcodec.h"
#include "shell/document/document.h"
#include "shell/document/selection.h"
#include "shell/formats/nativefile.h"
#include "shell/document/sheetlayout.h"
#include "shell/document/sheetnames.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <unordered_map>

namespace shell::nexus {

using exchange::fail;

namespace {

bool isBlankSep(char ch)
{
    return ch == '\t' || ch == '\n' || ch == '\r' || ch == ' ';
}

bool endsToken(char ch)
{
    switch (ch) {
    case '\t':
    case '\n':
    case '\r':
    case ' ':
    case '(':
    case ')':
    case ',':
    case ':':
    case ';':
    case '=':
    case '[':
        return true;
    default:
        return false;
    }
}

} // namespace

void SkipComment(Cursor& c)
{
    // A comment never closed would take the rest of the file with it.
    const std::size_t opening = c.pos;
    int depth = 0;
    while (!c.eof()) {
        const char ch = c.ch();
        c.advance();
        if (ch == '[')
            ++depth;
        else if (ch == ']' && --depth <= 0)
            return;
    }
    fail(opening, "A comment opened here with \"[\" is never closed");
}

char NonCommentFileCharacter(Cursor& c)
{
    while (!c.eof() && c.ch() == '[')
        SkipComment(c);
    return c.ch();
}

std::string NextToken(Cursor& c)
{
    for (;;) {
        NonCommentFileCharacter(c);
        if (c.eof())
            break;
        const char ch = c.ch();
        if (ch == '\t' || ch == '\n' || ch == '\r' || ch == ' ' || ch == ',' || ch == ':')
            c.advance();
        else
            break;
    }
    c.tokenStart = c.pos;
    std::string token;
    if (c.eof())
        return token;
    const char ch = c.ch();
    if (ch == '\'') {
        c.advance();
        while (!c.eof()) {
            if (c.ch() == '\'') {
                c.advance();
                if (!c.eof() && c.ch() == '\'') {
                    token += '\'';
                    c.advance();
                    continue;
                }
                break;
            }
            token += c.ch();
            c.advance();
        }
        return token;
    }
    if (ch == '(' || ch == ')' || ch == ';' || ch == '=') {
        c.advance();
        return std::string(1, ch);
    }
    const std::size_t start = c.pos;
    while (!c.eof() && !endsToken(c.ch()))
        c.advance();
    return std::string(c.text.substr(start, c.pos - start));
}

void SkipToSemicolon(Cursor& c)
{
    for (;;) {
        const std::string t = NextToken(c);
        if (t == ";" || (t.empty() && c.eof()))
            return;
    }
}

bool isnexusFile(std::string_view bytes)
{
    const std::string text = sniffText(bytes);
    Cursor c{text};
    try {
        return exchange::sameUpper(NextToken(c), "#NEXUS");
    } catch (const exchange::TextFault&) {
        return false; // a comment still open where the sniffed head ends
    }
}

namespace {

constexpr std::string_view kSectionSign = "\xC2\xA7";

// Rows by name, and by the name in upper case for matching without regard
// to letter case (row 0 where two names differ only in case).
class NameIndex {
public:
    void clear()
    {
        m_exact.clear();
        m_folded.clear();
    }
    bool empty() const { return m_exact.empty(); }
    // False when the name is there already (the first row stays).
    bool add(const std::string& name, int row)
    {
        if (!m_exact.emplace(name, row).second)
            return false;
        const auto [it, added] = m_folded.try_emplace(exchange::upperAscii(name), row, name);
        if (!added && it->second.first != row)
            it->second.first = 0;
        return true;
    }
    // The row of that name, else (foldCase) of the one name equal but for
    // letter case; 0 when none.
    int find(const std::string& name, bool foldCase) const
    {
        if (const auto it = m_exact.find(name); it != m_exact.end())
            return it->second;
        if (!foldCase)
            return 0;
        const auto it = m_folded.find(exchange::upperAscii(name));
        return it != m_folded.end() ? it->second.first : 0;
    }
    // The first name added that differs from this one only in letter case.
    std::optional<std::string> caseTwin(const std::string& name) const
    {
        const auto it = m_folded.find(exchange::upperAscii(name));
        if (it == m_folded.end() || it->second.second == name)
            return std::nullopt;
        return it->second.second;
    }

private:
    std::unordered_map<std::string, int> m_exact;
    std::unordered_map<std::string, std::pair<int, std::string>> m_folded;
};

class NexusReader {
public:
    NexusReader(std::string_view text, DocumentDraft& draft, exchange::Notes& notes, std::int64_t treeBudget)
        : m_c{text}, m_sheet(draft.sheet), m_draft(draft), m_notes(notes), m_treeBudget(treeBudget)
    {
    }

    ReadResult run();

private:
    std::string next() { return NextToken(m_c); }
    bool atEnd(const std::string& t) const { return t.empty() && m_c.eof(); }
    // The next command of a block in upper case, past empty commands; none at
    // the block's END or ENDBLOCK and at the end of the text.
    std::optional<std::string> nextCommand()
    {
        for (;;) {
            const std::string cmd = next();
            if (atEnd(cmd))
                return std::nullopt;
            std::string up = exchange::upperAscii(cmd);
            if (up == "END" || up == "ENDBLOCK")
                return std::nullopt;
            if (up != ";")
                return up;
        }
    }
    // A taxon name at the start of a matrix row: quoted, or the run up to the
    // next blank (some writers leave punctuation unquoted there); a comment
    // in the run is no part of the name.
    std::string rowName()
    {
        std::string t = next();
        if (t.empty() || m_c.text[m_c.tokenStart] == '\'' || t == ";" || t == "=")
            return t;
        while (!m_c.eof() && !isBlankSep(m_c.ch()) && m_c.ch() != ';') {
            if (m_c.ch() == '[') {
                SkipComment(m_c);
                continue;
            }
            t += m_c.ch();
            m_c.advance();
        }
        return t;
    }
    // Whether a state is the symbol given in FORMAT: symbols are letter-case
    // blind unless FORMAT says RESPECTCASE.
    bool isSymbol(std::string_view state, const std::string& symbol) const
    {
        if (state == symbol)
            return true;
        return !m_respectCase && state.size() == 1 && symbol.size() == 1 &&
               std::toupper(static_cast<unsigned char>(state[0])) ==
                   std::toupper(static_cast<unsigned char>(symbol[0]));
    }
    std::size_t remaining() const { return m_c.text.size() - std::min(m_c.pos, m_c.text.size()); }

    void presetTranslation();
    // With more than one TAXA block: the title of the one to read (the block
    // the matrix links to, else the one the trees link to); fails when no LINK
    // tells which. Empty with one TAXA block or none.
    std::string linkedTaxaTitle();
    // The name of the next block in upper case, past everything up to its
    // BEGIN (where it stands goes to `at`); none at the end of the text.
    std::optional<std::string> nextBlock(std::size_t* at = nullptr)
    {
        while (!m_c.eof()) {
            const std::string t = next();
            if (atEnd(t))
                break;
            if (!exchange::sameUpper(t, "BEGIN"))
                continue;
            if (at)
                *at = m_c.tokenStart;
            return exchange::upperAscii(next());
        }
        return std::nullopt;
    }
    // After TITLE: the title, the command read to its end.
    std::string blockTitle()
    {
        const std::string t = next();
        if (t != ";")
            SkipToSemicolon(m_c);
        return t == ";" ? std::string() : t;
    }
    // After LINK: the title that follows "TAXA =" when `link` has none yet,
    // the command read to its end.
    void linkedTitle(std::optional<std::string>& link)
    {
        for (std::string u = next(); u != ";" && !atEnd(u); u = next()) {
            if (!exchange::sameUpper(u, "TAXA"))
                continue;
            std::string v = next();
            if (v == "=")
                v = next();
            if (v == ";" || atEnd(v))
                return;
            if (!link)
                link = exchange::upperAscii(v);
        }
    }
    void dataCommands();
    void dimensions();
    void format();
    void labels(bool rows);
    void charStateLabels();
    // The index opening the next entry of a numbered list and where it
    // stands, with the blanks and comments after it read past; none at the
    // list's ";" and at the end of the text. An index outside lo..hi fails.
    struct ListIndex {
        int value;
        std::size_t at;
    };
    std::optional<ListIndex> listIndex(const std::string& command, int lo, int hi);
    void matrix();
    std::string readState(int row, int col, bool& endOfMatrix);
    void treeCommands();
    void translate();
    numlib::nodeP readtreenode(bool& sawSemicolon);
    template <typename Skip>
    numlib::nodeP readNodes(std::vector<numlib::nodeP>& open, numlib::nodeP& root, bool& sawSemicolon, Skip& skip);
    numlib::nodeP newNode(numlib::nodeP parent);
    void leaf(numlib::nodeP node, const std::string& token);
    void readLength(numlib::nodeP node);
    void skipBlanksAndComments();
    void skipMatrixSpace(bool stopAtLineEnd);
    void skipInnerLabel();
    void indexRowNames();
    void useRow(int row) { m_usedRows = std::max(m_usedRows, row); }

    Cursor m_c;
    Sheet& m_sheet;
    DocumentDraft& m_draft;
    exchange::Notes& m_notes;
    int m_ntax = 0;
    int m_nchar = 0;
    std::string m_missing = "?";
    std::string m_gap = "?";
    std::string m_match{kSectionSign};
    bool m_interleaved = false;
    bool m_continuous = false;
    bool m_polymorphism = false;
    bool m_translation = false;
    bool m_respectCase = false;
    bool m_matrixRead = false;
    int m_skippedMatrices = 0;    // character blocks after the first matrix
    int m_namedTaxa = -1;         // taxa named before the trees: the rows a leaf number indexes
    int m_matchRow = 0;           // the matrix's first row, which MATCHCHAR repeats
    int m_skippedTrees = 0;       // not binary
    int m_brokenTrees = 0;        // ending early or holding an empty node
    std::int64_t m_treeBytes = 0; // the memory of the trees' nodes so far
    std::int64_t m_treeBudget;
    int m_usedRows = kFirstDataRow - 1;     // the last row this file has named or filled
    std::vector<std::string> m_extraLeaves; // leaves named in no TAXLABELS
    NameIndex m_rowByName;
    NameIndex m_taxonRow; // TAXLABELS: name -> row
};

void NexusReader::presetTranslation()
{
    StringList names(10000);
    for (int i = 0; i < 10000; ++i)
        names[static_cast<std::size_t>(i)] = std::to_string(i);
    m_draft.translatenames = std::move(names);
    m_translation = false;
}

namespace {

// Whether "BEGIN TAXA" (in any letter case, blanks between) comes twice or
// more: a quick look that spares files with one TAXA block the reading below.
bool severalTaxaBlocks(std::string_view text)
{
    const auto sameWord = [&](std::size_t at, std::string_view word) {
        return text.size() - at >= word.size() && exchange::sameUpper(text.substr(at, word.size()), word);
    };
    int count = 0;
    for (std::size_t at = text.find_first_of("bB"); at != std::string_view::npos;
         at = text.find_first_of("bB", at + 1)) {
        if (!sameWord(at, "BEGIN"))
            continue;
        std::size_t k = at + 5;
        while (k < text.size() && isBlankSep(text[k]))
            ++k;
        if (k > at + 5 && sameWord(k, "TAXA") && ++count == 2)
            return true;
    }
    return false;
}

} // namespace

// The file read past its commands, the cursor left where it was.
std::string NexusReader::linkedTaxaTitle()
{
    if (!severalTaxaBlocks(m_c.text))
        return {};
    const Cursor start = m_c;
    std::vector<std::pair<std::string, std::size_t>> titles; // per TAXA block: its title, where it begins
    std::optional<std::string> matrixLink, treesLink;
    bool matrix = false;
    std::size_t at = 0;
    while (const auto found = nextBlock(&at)) {
        const std::string& block = *found;
        const bool data = block == "DATA" || block == "CHARACTERS";
        matrix = matrix || data;
        if (block == "TAXA")
            titles.emplace_back("", at);
        SkipToSemicolon(m_c);
        while (const auto command = nextCommand()) {
            const bool link = *command == "LINK" && (data || block == "TREES");
            if (block == "TAXA" && *command == "TITLE")
                titles.back().first = exchange::upperAscii(blockTitle());
            else if (link)
                linkedTitle(data ? matrixLink : treesLink);
            else
                SkipToSemicolon(m_c);
        }
    }
    m_c = start;
    if (titles.size() < 2)
        return {};
    const std::optional<std::string>& link = matrix ? matrixLink : treesLink;
    if (link && std::any_of(titles.begin(), titles.end(), [&](const auto& t) { return t.first == *link; }))
        return *link;
    fail(titles[1].second, "The file holds " + std::to_string(titles.size()) + " TAXA blocks, and no LINK of the " +
                               (matrix ? "matrix" : "trees") + " names one of them: only one set of taxa can be read");
}

ReadResult NexusReader::run()
{
    presetTranslation();

    next(); // "#NEXUS", not tested
    // Several TAXA blocks: only the one the matrix (or the trees) links to
    // names the rows; the others are read past.
    const std::string taxaTitle = linkedTaxaTitle();
    std::vector<std::string> skippedTaxa;
    std::string readTaxa; // the title of the TAXA block read, as written
    while (const auto found = nextBlock()) {
        const std::string& block = *found;
        const bool laterMatrix = m_matrixRead && (block == "DATA" || block == "CHARACTERS");
        if (laterMatrix)
            ++m_skippedMatrices;
        if (block == "TAXA" && !taxaTitle.empty()) {
            SkipToSemicolon(m_c);
            const Cursor blockStart = m_c;
            std::string title;
            while (const auto command = nextCommand()) {
                if (*command == "TITLE" && title.empty()) {
                    title = blockTitle();
                } else {
                    SkipToSemicolon(m_c);
                }
            }
            if (exchange::upperAscii(title) != taxaTitle) {
                skippedTaxa.push_back("'" + title + "'");
                continue;
            }
            readTaxa = title;
            m_c = blockStart;
            dataCommands();
        } else if (!laterMatrix && (block == "DATA" || block == "CHARACTERS" || block == "TAXA")) {
            SkipToSemicolon(m_c);
            dataCommands();
        } else if (block == "TREES") {
            // The trees of every TREES block, in order, replace the collection.
            m_draft.treeChange = TreeChange::Replace;
            SkipToSemicolon(m_c);
            treeCommands();
        } else {
            for (;;) {
                const std::string u = next();
                if (atEnd(u) || exchange::sameUpper(u, "END") || exchange::sameUpper(u, "ENDBLOCK"))
                    break;
            }
        }
        SkipToSemicolon(m_c);
    }
    if (!skippedTaxa.empty())
        m_notes.emplace_back(base::MessageKind::Warning,
                             "The TAXA " + std::string(skippedTaxa.size() == 1 ? "block " : "blocks ") +
                                 exchange::listedItems(skippedTaxa, ", ") +
                                 (skippedTaxa.size() == 1 ? " was" : " were") +
                                 " read past: the rows are the taxa of '" + readTaxa + "', the block the " +
                                 (m_matrixRead ? "matrix links" : "trees link") + " to");
    if (m_skippedMatrices > 0)
        m_notes.emplace_back(base::MessageKind::Warning,
                             "The file holds " + std::to_string(m_skippedMatrices + 1) +
                                 " character matrices: only the first was read, the other " +
                                 (m_skippedMatrices == 1 ? std::string("block was")
                                                         : std::to_string(m_skippedMatrices) + " blocks were") +
                                 " skipped");
    if (!m_extraLeaves.empty()) {
        const bool one = m_extraLeaves.size() == 1;
        m_notes.emplace_back(base::MessageKind::Warning,
                             (one ? "The tree leaf " : "The tree leaves ") +
                                 exchange::listedItems(m_extraLeaves, ", ") +
                                 (one ? " is none of the taxa of TAXLABELS: it was added as a row of its own"
                                      : " are none of the taxa of TAXLABELS: they were added as rows of their own"));
    }
    if (m_polymorphism)
        m_notes.emplace_back(base::MessageKind::Error, "Polymorphisms not supported");
    if (m_skippedTrees > 0)
        m_notes.emplace_back(base::MessageKind::Error,
                             "Only binary trees can be read: " + std::to_string(m_skippedTrees) + " tree(s) skipped");
    if (m_brokenTrees > 0)
        m_notes.emplace_back(base::MessageKind::Error, "A tree ends early or holds an empty node: " +
                                                           std::to_string(m_brokenTrees) + " tree(s) skipped");
    return ReadResult::success();
}

void NexusReader::dataCommands()
{
    while (const auto command = nextCommand()) {
        const std::string& up = *command;
        if (up == "DIMENSIONS")
            dimensions();
        else if (up == "CHARLABELS")
            labels(false);
        else if (up == "CHARSTATELABELS")
            charStateLabels();
        else if (up == "TAXLABELS")
            labels(true);
        else if (up == "FORMAT")
            format();
        else if (up == "MATRIX")
            matrix();
        else
            SkipToSemicolon(m_c);
    }
}

void NexusReader::dimensions()
{
    for (std::string t = next(); t != ";" && !atEnd(t); t = next()) {
        const std::string up = exchange::upperAscii(t);
        if (up != "NTAX" && up != "NCHAR")
            continue;
        std::string v = next();
        if (v == "=")
            v = next();
        if (v == ";")
            return;
        const std::size_t at = m_c.tokenStart;
        const int n = exchange::parseIntAt(v, at);
        const auto room = static_cast<std::int64_t>(remaining());
        if (up == "NTAX") {
            exchange::checkCount(n, std::min<std::int64_t>(room, kMaxDataRows), "NTAX", at);
            m_ntax = n;
        } else {
            exchange::checkCount(n, std::min<std::int64_t>(room, kMaxDataColumns), "NCHAR", at);
            m_nchar = n;
        }
    }
}

void NexusReader::format()
{
    std::string t = next();
    while (t != ";" && !atEnd(t)) {
        const std::string up = exchange::upperAscii(t);
        if (up == "MISSING" || up == "GAP" || up == "MATCHCHAR" || up == "DATATYPE") {
            std::string v = next();
            if (v == "=")
                v = next();
            if (v == ";" || atEnd(v))
                return;
            const std::string first(exchange::charAt(v, 0));
            if (up == "MISSING")
                m_missing = first;
            else if (up == "GAP")
                m_gap = first;
            else if (up == "MATCHCHAR")
                m_match = first;
            else if (exchange::sameUpper(v, "CONTINUOUS"))
                m_continuous = true;
            t = next();
        } else if (up == "RESPECTCASE") {
            m_respectCase = true;
            t = next();
        } else if (up == "INTERLEAVE") {
            m_interleaved = true;
            t = next();
            if (t == "=") {
                const std::string v = next();
                if (v == ";" || atEnd(v))
                    return;
                if (exchange::sameUpper(v, "NO"))
                    m_interleaved = false;
                t = next();
            }
        } else {
            t = next();
        }
    }
}

void NexusReader::labels(bool rows)
{
    // Each label with the number of line ends before it and where it starts.
    struct Label {
        std::string text;
        std::size_t line;
        std::size_t at;
        std::size_t end;
    };
    std::vector<Label> found;
    std::size_t line = 0, counted = m_c.pos;
    for (std::string t = next(); t != ";" && !atEnd(t); t = next()) {
        line +=
            static_cast<std::size_t>(std::count(m_c.text.begin() + static_cast<std::ptrdiff_t>(counted),
                                                m_c.text.begin() + static_cast<std::ptrdiff_t>(m_c.tokenStart), '\n'));
        counted = m_c.tokenStart;
        found.push_back({std::move(t), line, m_c.tokenStart, m_c.pos});
    }
    // Some writers put one taxon a line with its blanks unquoted: more words
    // than NTAX on exactly NTAX lines are read a line a label.
    if (rows && m_ntax > 0 && static_cast<int>(found.size()) > m_ntax &&
        found.back().line - found.front().line + 1 == static_cast<std::size_t>(m_ntax)) {
        std::vector<Label> joined;
        for (auto& l : found) {
            if (!joined.empty() && joined.back().line == l.line) {
                joined.back().end = l.end;
                joined.back().text = std::string(m_c.text.substr(joined.back().at, l.end - joined.back().at));
            } else
                joined.push_back(std::move(l));
        }
        if (static_cast<int>(joined.size()) == m_ntax)
            found = std::move(joined);
    }
    int index = 0;
    for (const Label& l : found) {
        const std::string name = exchange::replaceAll(l.text, ' ', '_');
        if (rows) {
            const int row = kFirstDataRow + index;
            exchange::growRows(m_sheet, row + 1, l.at, false);
            // Names equal but for letter case name one taxon.
            if (const auto twin = m_taxonRow.caseTwin(name); twin || !m_taxonRow.add(name, row))
                fail(l.at, "The taxon '" + name + "' comes twice in TAXLABELS" +
                               (twin ? " (as '" + *twin + "': letter case does not tell taxa apart)" : std::string()) +
                               ": each taxon is named once");
            m_sheet.setText(kNameCol, row, name);
            useRow(row);
        } else {
            const int col = kFirstDataCol + index;
            exchange::growColumns(m_sheet, col + 1, l.at);
            m_sheet.setText(col, kNameRow, name);
        }
        ++index;
    }
}

// "1 name / state names, 2 name, ...": the names name their columns; state
// names are read past.
void NexusReader::charStateLabels()
{
    for (;;) {
        const auto index = listIndex("CHARSTATELABELS", 1, kMaxDataColumns);
        if (!index)
            return;
        if (!m_c.eof() && m_c.ch() != '/' && m_c.ch() != ',' && m_c.ch() != ';') {
            const std::string name = next();
            const int col = kFirstDataCol + index->value - 1;
            exchange::growColumns(m_sheet, col + 1, index->at);
            m_sheet.setText(col, kNameRow, name);
            skipBlanksAndComments();
        }
        if (!m_c.eof() && m_c.ch() == '/')
            while (!m_c.eof() && m_c.ch() != ',' && m_c.ch() != ';') {
                if (m_c.ch() == '\'' || m_c.ch() == '[')
                    next(); // a quoted state name or a comment, whole
                else
                    m_c.advance();
            }
        if (!m_c.eof() && m_c.ch() == ',')
            m_c.advance();
    }
}

std::string NexusReader::readState(int row, int col, bool& endOfMatrix)
{
    std::string value;
    if (m_continuous) {
        value = next();
        if (value == ";" || atEnd(value)) {
            endOfMatrix = true;
            return {};
        }
        if (isSymbol(value, m_missing) || isSymbol(value, m_gap))
            return "?";
    } else {
        const std::string_view ch = exchange::charAt(m_c.text, m_c.pos);
        if (ch == ";") {
            m_c.advance();
            endOfMatrix = true;
            return {};
        }
        if (ch == "(" || ch == "{") {
            std::size_t end = m_c.text.find_first_of(")}", m_c.pos + 1);
            end = end == std::string_view::npos ? m_c.text.size() : end + 1;
            value = std::string(m_c.text.substr(m_c.pos, end - m_c.pos));
            m_c.pos = end;
            m_polymorphism = true;
            return value;
        }
        m_c.pos += ch.size();
        if (isSymbol(ch, m_missing) || isSymbol(ch, m_gap))
            return "?";
        value = std::string(ch);
    }
    if (isSymbol(value, m_match) && m_matchRow > 0 && row != m_matchRow)
        return std::string(m_sheet.text(col, m_matchRow));
    return value;
}

void NexusReader::skipMatrixSpace(bool stopAtLineEnd)
{
    while (!m_c.eof()) {
        const char ch = m_c.ch();
        if (ch == '[')
            SkipComment(m_c);
        else if (ch == ' ' || ch == '\t' || (!stopAtLineEnd && (ch == '\n' || ch == '\r')))
            m_c.advance();
        else
            return;
    }
}

void NexusReader::matrix()
{
    if (m_interleaved && m_ntax == 0)
        fail(m_c.pos, "An interleaved matrix needs NTAX above 0");
    const std::string nchar = "NCHAR = " + std::to_string(m_nchar);
    const auto shortRow = [&](const std::string& name, std::size_t count, std::size_t at) {
        fail(at, "The row of '" + name + "' has " + std::to_string(count) + " states where " + nchar +
                     ": the matrix does not match its dimensions");
    };
    const auto longRow = [&](const std::string& name, std::size_t at) {
        fail(at,
             "The row of '" + name + "' has more states than " + nchar + ": the matrix does not match its dimensions");
    };
    // Per taxon: the states read, and where its last piece starts (interleaved).
    struct Taxon {
        std::string name;
        int row = 0;
        int filled = 0;
        std::size_t at = 0;
    };
    std::vector<Taxon> taxa;
    std::unordered_map<std::string, int> byName;
    std::unordered_map<int, std::string> taxonOfRow; // with TAXLABELS: the matrix row name of each row filled
    bool semicolon = false;
    std::vector<std::string> states;
    while (!m_c.eof()) {
        std::string name = rowName();
        while (!atEnd(name) && name != ";" && exchange::charAt(name, 0) == m_match)
            name = rowName();
        if (atEnd(name))
            break;
        if (name == ";") {
            semicolon = true;
            break;
        }
        const std::size_t at = m_c.tokenStart;
        // The taxon of this row: the next one while the taxa are being named
        // (the whole matrix, or the first block of an interleaved one), then
        // in an interleaved matrix the one of this name.
        int i = 0;
        if (!m_interleaved || static_cast<int>(taxa.size()) < m_ntax) {
            if (m_ntax > 0 && static_cast<int>(taxa.size()) == m_ntax)
                fail(at, "The matrix has more rows than NTAX = " + std::to_string(m_ntax) + " ('" + name +
                             "'): the matrix does not match its dimensions");
            if (m_interleaved && !byName.emplace(name, static_cast<int>(taxa.size()) + 1).second)
                fail(at, "'" + name + "' comes again before the first block of the interleaved matrix has its NTAX = " +
                             std::to_string(m_ntax) + " rows");
            // With TAXLABELS a row goes to its taxon's row, so the rows keep
            // the order of TAXLABELS; taxon names match without regard to
            // letter case, and a name not among them is refused.
            int row = static_cast<int>(taxa.size()) + kFirstDataRow;
            bool ownName = true;
            if (!m_taxonRow.empty()) {
                const std::string label = exchange::replaceAll(name, ' ', '_');
                row = m_taxonRow.find(label, true);
                if (row == 0)
                    fail(at, "The matrix row '" + name + "' is none of the taxa of TAXLABELS");
                ownName = m_taxonRow.find(label, false) == row;
                if (const auto [it, added] = taxonOfRow.emplace(row, name); !added)
                    fail(at, "The matrix has two rows of the taxon '" + std::string(m_sheet.text(kNameCol, row)) +
                                 "' ('" + it->second + "' and '" + name + "')");
            }
            taxa.push_back({name, row, 0, at});
            i = static_cast<int>(taxa.size());
            if (i == 1)
                m_matchRow = row;
            exchange::growRows(m_sheet, row + 1, at);
            if (ownName)
                m_sheet.setText(kNameCol, row, name);
            useRow(row);
        } else {
            const auto it = byName.find(name);
            if (it == byName.end())
                fail(at, "'" + name + "' is not one of the " + std::to_string(m_ntax) +
                             " taxa of the first block of the interleaved matrix");
            i = it->second;
        }
        Taxon& taxon = taxa[static_cast<std::size_t>(i - 1)];
        taxon.at = at;
        const int row = taxon.row;
        const int firstCol = kFirstDataCol + taxon.filled;

        // The states: up to NCHAR, or in an interleaved matrix to the line's
        // end; comments between and inside them are skipped.
        states.clear();
        bool end = false;
        for (;;) {
            const bool full = taxon.filled + static_cast<int>(states.size()) >= m_nchar;
            if (full && !m_interleaved)
                break;
            skipMatrixSpace(m_interleaved);
            if (m_c.eof() || (m_interleaved && (m_c.ch() == '\n' || m_c.ch() == '\r')))
                break;
            if (full && m_c.ch() != ';')
                longRow(name, at);
            std::string s = readState(row, firstCol + static_cast<int>(states.size()), end);
            if (end)
                break;
            states.push_back(std::move(s));
        }
        // A run of one-character states going on past NCHAR.
        if (!m_interleaved && !m_continuous && !m_c.eof() && !isBlankSep(m_c.ch()) && m_c.ch() != ';' &&
            m_c.ch() != '[')
            longRow(name, at);
        exchange::growColumns(m_sheet, firstCol + static_cast<int>(states.size()), m_c.pos, dataColumnName);
        m_sheet.setRowTexts(firstCol, row, std::span<const std::string>(states));
        taxon.filled += static_cast<int>(states.size());
        if (!m_interleaved && taxon.filled < m_nchar)
            shortRow(name, static_cast<std::size_t>(taxon.filled), at);
        if (end) {
            semicolon = true;
            break;
        }
    }
    if (m_ntax > 0 && static_cast<int>(taxa.size()) < m_ntax)
        fail(m_c.pos, "The matrix has " + std::to_string(taxa.size()) + " rows where NTAX = " + std::to_string(m_ntax) +
                          ": the matrix does not match its dimensions");
    for (const Taxon& taxon : taxa)
        if (taxon.filled < m_nchar)
            shortRow(taxon.name, static_cast<std::size_t>(taxon.filled), taxon.at);
    if (!semicolon)
        SkipToSemicolon(m_c);
    m_matrixRead = true;
}

// The rows this file has named, by name; the sheet's own row numbers are no names.
void NexusReader::indexRowNames()
{
    m_rowByName.clear();
    for (int r = kFirstDataRow; r <= m_usedRows; ++r)
        m_rowByName.add(std::string(m_sheet.text(kNameCol, r)), r);
    if (m_namedTaxa < 0)
        m_namedTaxa = m_usedRows - kFirstDataRow + 1;
}

void NexusReader::treeCommands()
{
    // Each TREES block has its own TRANSLATE table.
    if (m_translation)
        presetTranslation();
    indexRowNames();
    while (const auto command = nextCommand()) {
        const std::string& up = *command;
        if (up == "TRANSLATE") {
            translate();
        } else if (up == "TREE" || up == "UTREE") {
            // The name may be preceded by "*" (the default tree); read up to "=".
            std::string t = next();
            while (t != "=" && t != ";" && !atEnd(t))
                t = next();
            if (t != "=")
                continue;
            bool semicolon = false;
            numlib::nodeP root = readtreenode(semicolon);
            if (root) {
                auto* tree = new numlib::treeT;
                tree->length = 0;
                tree->root = root;
                m_draft.trees.push_back(tree);
            }
            if (!semicolon)
                SkipToSemicolon(m_c);
        } else {
            SkipToSemicolon(m_c);
        }
    }
}

std::optional<NexusReader::ListIndex> NexusReader::listIndex(const std::string& command, int lo, int hi)
{
    const std::string token = next();
    if (token == ";" || atEnd(token))
        return std::nullopt;
    const std::size_t at = m_c.tokenStart;
    const int value = exchange::parseIntAt(token, at);
    if (value < lo || value > hi)
        fail(at, command + " index " + token + " is outside " + std::to_string(lo) + ".." + std::to_string(hi));
    skipBlanksAndComments();
    return ListIndex{value, at};
}

void NexusReader::translate()
{
    auto& names = *m_draft.translatenames;
    for (;;) {
        const auto index = listIndex("TRANSLATE", 0, 9999);
        if (!index)
            break;
        std::string name;
        if (m_c.eof() || m_c.ch() == '\'') {
            name = next();
        } else {
            // Some writers leave blanks and brackets in names unquoted: an
            // unquoted entry runs to its comma, semicolon or line end;
            // comments in it are no part of the name.
            while (!m_c.eof() && m_c.ch() != ',' && m_c.ch() != ';' && m_c.ch() != '\n' && m_c.ch() != '\r') {
                if (m_c.ch() == '[') {
                    SkipComment(m_c);
                    continue;
                }
                name += m_c.ch();
                m_c.advance();
            }
            while (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
                name.pop_back();
        }
        if (name == ";" || name.empty())
            break;
        names[static_cast<std::size_t>(index->value)] = name;
    }
    m_translation = true;
}

numlib::nodeP NexusReader::newNode(numlib::nodeP parent)
{
    m_treeBytes += treeNodeBytes(m_nchar);
    if (m_treeBytes > m_treeBudget)
        fail(m_c.pos, "The trees of this file are too large to read");
    numlib::nodeP node = numlib::allocnode(0, m_nchar);
    node->parent = parent;
    // A node without ":length" has length 1, except the root: it has no edge.
    node->branchlength = parent ? 1.0 : 0.0;
    node->haslength = false;
    node->sum = 0.0;
    return node;
}

void NexusReader::leaf(numlib::nodeP node, const std::string& token)
{
    std::string name = token;
    if (m_translation) {
        if (const auto v = base::tryParseInteger(token); v && *v >= 0 && *v <= 9999 && token.front() != ' ')
            name = (*m_draft.translatenames)[static_cast<std::size_t>(*v)];
    }
    node->leafname = name;
    // Taxon labels hold "_" for a blank, and so do unquoted words; letter
    // case does not tell taxa apart.
    const std::string keys[] = {name, exchange::replaceAll(name, ' ', '_'), exchange::replaceAll(name, '_', ' ')};
    for (const bool fold : {false, true}) {
        for (const std::string& key : keys)
            if (const int row = m_rowByName.find(key, fold)) {
                node->taxon = row - 2;
                return;
            }
    }
    // A number indexes the taxa this file named before its trees, in their
    // order; past them it is a name like any other.
    if (const auto v = base::tryParseInteger(name); v && *v >= 1 && *v <= m_namedTaxa) {
        node->taxon = *v;
        return;
    }
    // A name that matches no row takes the next row this file has not used;
    // beside TAXLABELS with a warning.
    if (!m_taxonRow.empty())
        m_extraLeaves.push_back("'" + name + "'");
    const int row = m_usedRows + 1;
    exchange::growRows(m_sheet, row + 1, m_c.tokenStart);
    m_sheet.setText(kNameCol, row, name);
    m_rowByName.add(name, row);
    useRow(row);
    node->taxon = row - 2;
}

void NexusReader::skipBlanksAndComments()
{
    for (;;) {
        NonCommentFileCharacter(m_c);
        if (m_c.eof() || !isBlankSep(m_c.ch()))
            return;
        m_c.advance();
    }
}

// The label after an inner node's ")" (a support value or a name) is read
// and not kept.
void NexusReader::skipInnerLabel()
{
    skipBlanksAndComments();
    if (m_c.eof())
        return;
    const char ch = m_c.ch();
    if (ch != ',' && ch != ')' && ch != ';' && ch != ':' && ch != '(')
        next();
}

// ":length" after a node, comments (annotations) and blanks around it allowed.
void NexusReader::readLength(numlib::nodeP node)
{
    skipBlanksAndComments();
    if (m_c.eof() || m_c.ch() != ':')
        return;
    m_c.advance();
    const std::string t = next();
    node->branchlength = exchange::parseRealAt(t, '.', m_c.tokenStart);
    node->haslength = true;
    node->rootedge = !node->parent;
}

numlib::nodeP NexusReader::readtreenode(bool& sawSemicolon)
{
    std::vector<numlib::nodeP> open; // inner nodes waiting for a child or their ")"
    numlib::nodeP root = nullptr;
    auto skip = [&](bool binary) -> numlib::nodeP {
        numlib::disposesubtree(root);
        ++(binary ? m_skippedTrees : m_brokenTrees);
        return nullptr;
    };
    try {
        return readNodes(open, root, sawSemicolon, skip);
    } catch (...) {
        numlib::disposesubtree(root);
        throw;
    }
}

template <typename Skip>
numlib::nodeP NexusReader::readNodes(std::vector<numlib::nodeP>& open, numlib::nodeP& root, bool& sawSemicolon,
                                     Skip& skip)
{
    std::string t = next();
    for (;;) {
        if (t == ";")
            sawSemicolon = true;
        if (t == ";" || t == ")" || t == "=" || atEnd(t)) {
            // "(A)" has one child: not binary; anything else here is no node at all.
            const bool oneChild = t == ")" && !open.empty() && open.back()->left && !open.back()->right;
            return skip(oneChild);
        }
        numlib::nodeP parent = open.empty() ? nullptr : open.back();
        numlib::nodeP node = newNode(parent);
        if (!root)
            root = node;
        else if (!parent->left)
            parent->left = node;
        else
            parent->right = node;
        if (t == "(") {
            if (open.size() >= static_cast<std::size_t>(kMaxTreeDepth))
                fail(m_c.tokenStart, "A tree is nested deeper than " + std::to_string(kMaxTreeDepth) + " levels");
            open.push_back(node);
            t = next();
            continue;
        }
        leaf(node, t);
        readLength(node);
        for (;;) {
            if (open.empty())
                return root;
            numlib::nodeP top = open.back();
            t = next();
            if (!top->right)
                break; // t starts the right child
            if (t != ")") {
                if (t == ";")
                    sawSemicolon = true;
                return skip(!atEnd(t) && t != ";"); // a third child, or the text ends
            }
            open.pop_back();
            skipInnerLabel();
            readLength(top);
        }
    }
}

} // namespace

// Single quotes around names holding a blank or NEXUS punctuation (quotes
// doubled), so that any NEXUS reader takes them as one word.
std::string quoteName(std::string_view name)
{
    const bool plain = !name.empty() && name.find_first_of(" \t\r\n()[]{}/\\,;:=*'\"`+-<>") == std::string_view::npos;
    if (plain)
        return std::string(name);
    std::string out = "'";
    for (char ch : name) {
        out += ch;
        if (ch == '\'')
            out += '\'';
    }
    return out + "'";
}

ReadResult ReadNexusFile(std::string_view bytes, DocumentDraft& draft, const ReadContext& context)
{
    const std::string text = base::decodeText(bytes);
    exchange::Notes notes;
    SheetUpdate update(draft.sheet);
    return exchange::guardedRead(
        text, [&] { return NexusReader(text, draft, notes, context.treeBytes).run(); }, &notes);
}

namespace {

// A matrix cell as one NEXUS word: quoted when it holds a blank or NEXUS
// punctuation; signs, points and letters stay plain so numbers read as numbers.
std::string cellWord(std::string_view cell)
{
    return cell.find_first_of(" \t\r\n()[]{}/\\,;:='\"`") == std::string_view::npos ? std::string(cell)
                                                                                    : quoteName(cell);
}

// Calls visit(taxon) for each leaf of the subtree, without recursion.
template <typename Visit>
void forEachLeaf(const numlib::nodeT* node, Visit visit)
{
    std::vector<const numlib::nodeT*> stack;
    if (node)
        stack.push_back(node);
    while (!stack.empty()) {
        const numlib::nodeT* n = stack.back();
        stack.pop_back();
        if (!n->left)
            visit(n->taxon);
        for (const numlib::nodeT* child : {n->left, n->right})
            if (child)
                stack.push_back(child);
    }
}

// A leaf named in a tree: blanks as "_" where that leaves a plain word (a
// NEXUS reader takes "_" for a blank; a quoted blank some readers drop),
// else quoted.
std::string leafWord(std::string_view name)
{
    std::string word(name);
    std::replace(word.begin(), word.end(), ' ', '_');
    return quoteName(word) == word ? word : quoteName(name);
}

// The FORMAT command of one-character states: the data type their letters
// show (DNA, RNA, protein) and otherwise "standard" with its symbols.
std::string formatCommand(const std::string& states)
{
    auto only = [&](std::string_view allowed) {
        return std::all_of(states.begin(), states.end(), [&](char ch) {
            const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            return allowed.find(up) != std::string_view::npos;
        });
    };
    auto has = [&](char up) {
        return std::any_of(states.begin(), states.end(),
                           [&](char ch) { return std::toupper(static_cast<unsigned char>(ch)) == up; });
    };
    const bool letters = std::any_of(states.begin(), states.end(),
                                     [](char ch) { return std::isalpha(static_cast<unsigned char>(ch)) != 0; });
    if (letters && only("ACGTRYKMSWBDHVN-?"))
        return "  format datatype=dna missing=?;\n";
    if (letters && only("ACGURYKMSWBDHVN-?"))
        return "  format datatype=rna missing=?;\n";
    if (letters && only("ACDEFGHIKLMNPQRSTVWYBZX*-?") &&
        (has('E') || has('F') || has('I') || has('L') || has('P') || has('Q')))
        return "  format datatype=protein missing=?;\n";
    std::vector<std::string_view> symbols;
    for (const std::string_view ch : exchange::splitChars(states))
        if (ch != "-" && ch != "?")
            symbols.push_back(ch);
    std::sort(symbols.begin(), symbols.end());
    std::string list;
    for (const std::string_view ch : symbols)
        list += ch;
    if (list.empty())
        return "  format datatype=standard missing=?;\n";
    // Symbols are letter-case blind unless FORMAT says otherwise: "a" beside
    // "A" needs RESPECTCASE.
    bool cased = false;
    for (const std::string_view ch : symbols)
        cased = cased ||
                (ch.size() == 1 && std::islower(static_cast<unsigned char>(ch[0])) &&
                 list.find(static_cast<char>(std::toupper(static_cast<unsigned char>(ch[0])))) != std::string::npos);
    // Some readers take "." for the match character unless FORMAT names
    // another: a "." state comes with a MATCHCHAR that no cell holds.
    std::string match;
    if (list.find('.') != std::string::npos)
        for (const char c : std::string_view("~^!@&%$"))
            if (list.find(c) == std::string::npos) {
                match = std::string(" matchchar=") + c;
                break;
            }
    return std::string("  format datatype=standard") + (cased ? " respectcase" : "") + " symbols=\"" + list + "\"" +
           match + " missing=?;\n";
}

} // namespace

namespace {

// "{AC}" or "(01)": one-character states in braces or parentheses (blanks
// or commas between them allowed, as "{0,1}"); the states are added to
// `states`. `word`, when given, gets the cell as it is written: the states
// run together in their brackets.
bool isPolymorphism(std::string_view t, std::string& states, std::string* word = nullptr)
{
    if (t.size() < 3 || !((t.front() == '{' && t.back() == '}') || (t.front() == '(' && t.back() == ')')))
        return false;
    std::string inner;
    for (const std::string_view ch : exchange::splitChars(t.substr(1, t.size() - 2))) {
        if (ch == " " || ch == ",")
            continue;
        if (cellWord(ch) != ch)
            return false;
        inner += ch;
    }
    if (inner.empty())
        return false;
    for (const std::string_view ch : exchange::splitChars(inner))
        if (states.find(ch) == std::string::npos)
            states += ch;
    if (word)
        *word = t.front() + inner + t.back();
    return true;
}

} // namespace

std::string nexusText(const Sheet& sheet, const numlib::Forest* forest, int* unwritable)
{
    if (unwritable)
        *unwritable = 0;
    int maxrow = 0, maxcol = 0;
    boundgrid(sheet, maxrow, maxcol);
    const int nchar = maxcol >= kFirstDataCol ? maxcol - 3 : 0;
    // Taxa: the data rows, then rows that a tree uses or that have a name of
    // their own (a tree-only file's taxa have no data).
    int lastRow = std::max(maxrow, kFirstDataRow - 1);
    for (int r = lastRow + 1; r < sheet.rowCount(); ++r) {
        const std::string_view name = sheet.text(kNameCol, r);
        if (!name.empty() && name != dataRowName(r))
            lastRow = r;
    }
    if (forest) {
        int maxTaxon = 0;
        for (const numlib::treeT* tree : *forest)
            if (tree)
                forEachLeaf(tree->root, [&](int taxon) { maxTaxon = std::max(maxTaxon, taxon); });
        lastRow = std::max(lastRow, std::min(maxTaxon + 2, sheet.rowCount() - 1));
    }
    const int ntax = lastRow >= kFirstDataRow ? lastRow - 2 : 0;
    // Discrete states (one character that can stand in a run, or a
    // polymorphism of such) decide the data type; anything else makes the
    // matrix continuous, of blank-separated numbers.
    bool multi = false;
    std::string states;
    for (int c = kFirstDataCol; c <= maxcol && !multi; ++c)
        sheet.forEachText(c, kFirstDataRow, maxrow, [&](int, std::string_view t) {
            if (multi || t.empty())
                return;
            if (exchange::countChars(t) == 1 && cellWord(t) == t) {
                if (states.find(t) == std::string::npos)
                    states += t;
            } else if (!isPolymorphism(t, states)) {
                multi = true;
            }
        });
    // A number as the analyses read it (either decimal separator), with ".".
    std::string normalised;
    const auto continuousWord = [&](std::string_view t) -> std::string {
        if (t == "?" || base::tryParseReal(t, '.'))
            return std::string(t);
        const auto v = cellValue(t, normalised);
        if (v && *v != MISSING && t.find_first_of("0123456789") != std::string_view::npos) {
            std::replace(normalised.begin(), normalised.end(), ',', '.');
            return normalised;
        }
        if (unwritable)
            ++*unwritable;
        return "?";
    };

    std::vector<std::string> names;
    std::size_t width = 0;
    for (int r = kFirstDataRow; r <= lastRow; ++r) {
        names.push_back(quoteName(sheet.text(kNameCol, r)));
        width = std::max(width, exchange::countChars(names.back()));
    }
    std::string out = "#NEXUS\n";
    if (nchar > 0) {
        out += "begin data;\n";
        out += "  dimensions ntax=" + std::to_string(ntax) + " nchar=" + std::to_string(nchar) + ";\n";
        out += multi ? "  format datatype=continuous missing=?;\n" : formatCommand(states);
        bool named = false;
        for (int c = kFirstDataCol; c <= maxcol && !named; ++c)
            named = !isDefaultColumnName(c, sheet.text(c, kNameRow));
        if (named) {
            out += "  charstatelabels";
            for (int c = kFirstDataCol; c <= maxcol; ++c) {
                out += (c - kFirstDataCol) % 6 == 0 ? "\n    " : " ";
                out += std::to_string(c - kFirstDataCol + 1) + " " + quoteName(sheet.text(c, kNameRow));
                out += c < maxcol ? "," : ";\n";
            }
        }
        out += "  matrix\n";
        // One row a line: the name, blanks to a common column, then the states, run
        // together when each is one character and blank-separated otherwise.
        for (int r = kFirstDataRow; r <= lastRow; ++r) {
            const std::string& name = names[static_cast<std::size_t>(r - kFirstDataRow)];
            out += "    " + name + std::string(width + 2 - exchange::countChars(name), ' ');
            for (int c = kFirstDataCol; c <= maxcol; ++c) {
                std::string_view t = sheet.text(c, r);
                if (t.empty())
                    t = "?";
                if (multi && c > kFirstDataCol)
                    out += ' ';
                std::string seen, polymorphism;
                if (multi)
                    out += continuousWord(t);
                else if (t.size() > 1 && isPolymorphism(t, seen, &polymorphism))
                    out += polymorphism;
                else
                    out += t;
            }
            out += '\n';
        }
        out += "  ;\nend;\n";
    } else if (ntax > 0) {
        // No characters: the taxa alone.
        out += "begin taxa;\n  dimensions ntax=" + std::to_string(ntax) + ";\n  taxlabels\n";
        for (const std::string& name : names)
            out += "    " + name + "\n";
        out += "  ;\nend;\n";
    }
    if (forest && !forest->empty()) {
        // Some readers take a TRANSLATE table only when every tree holds each
        // taxon it lists: trees over one set of taxa get a table of those
        // taxa, trees over different sets name their leaves.
        std::vector<bool> leaves;
        bool sameLeaves = true;
        for (std::size_t k = 0; k < forest->size(); ++k) {
            const numlib::treeT* tree = (*forest)[k];
            std::vector<bool> these(static_cast<std::size_t>(ntax) + 1, false);
            forEachLeaf(tree ? tree->root : nullptr, [&](int taxon) {
                if (taxon >= 1 && taxon <= ntax)
                    these[static_cast<std::size_t>(taxon)] = true;
            });
            if (k == 0)
                leaves = std::move(these);
            else
                sameLeaves = sameLeaves && these == leaves;
        }
        std::vector<std::string> labels(static_cast<std::size_t>(ntax) + 1);
        out += "begin trees;\n";
        if (sameLeaves) {
            std::string table;
            int k = 0;
            for (int t = 1; t <= ntax; ++t)
                if (leaves[static_cast<std::size_t>(t)]) {
                    labels[static_cast<std::size_t>(t)] = std::to_string(++k);
                    table +=
                        (k > 1 ? ",\n    " : "    ") + std::to_string(k) + " " + names[static_cast<std::size_t>(t - 1)];
                }
            if (k > 0)
                out += "  translate\n" + table + "\n  ;\n";
        } else {
            for (int t = 1; t <= ntax; ++t)
                labels[static_cast<std::size_t>(t)] = leafWord(sheet.text(kNameCol, t + 2));
        }
        int n = 0;
        for (const numlib::treeT* tree : *forest) {
            out += "  tree ORVO_" + std::to_string(++n) + " = [&U] ";
            writenexusnode(out, tree ? tree->root : nullptr, false, sheet, &labels);
            out += ";\n";
        }
        out += "end;\n";
    }
    return out;
}

int writeNexus(const Document& doc, const std::string& path)
{
    int unwritable = 0;
    if (exchange::writeText(path, nexusText(doc.sheet, doc.mainForest.get(), &unwritable)) != 0)
        return 1;
    if (unwritable > 0)
        base::showWarning(std::to_string(unwritable) + (unwritable == 1 ? " cell is" : " cells are") +
                          " no number in a continuous matrix and " + (unwritable == 1 ? "was" : "were") +
                          " saved as ?");
    return 0;
}

} // namespace shell::nexus
