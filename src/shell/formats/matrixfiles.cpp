#include "shell/formats/matrixfiles.h"

#include "numlib/cellchecks.h"
#include "shell/document/strictnumbers.h"

#include "base/format.h"
#include "base/messages.h"
#include "shell/document/document.h"
#include "shell/document/sheetlayout.h"
#include "shell/document/sheetnames.h"

#include <algorithm>
#include <set>
#include <limits>

namespace shell::matrixfiles {

using exchange::fail;
using exchange::Line;

namespace {

struct Token {
    std::string_view text;
    std::size_t offset;
};

// The first `most` fields of a line: runs of characters other than the
// separators.
std::vector<Token> fields(const Line& line, std::string_view separators,
                          std::size_t most = std::numeric_limits<std::size_t>::max())
{
    std::vector<Token> out;
    const std::string_view s = line.text;
    const auto separator = [&](char c) { return separators.find(c) != std::string_view::npos; };
    std::size_t i = 0;
    while (i < s.size() && out.size() < most) {
        while (i < s.size() && separator(s[i]))
            ++i;
        const std::size_t start = i;
        while (i < s.size() && !separator(s[i]))
            ++i;
        if (i > start)
            out.push_back({s.substr(start, i - start), line.offset + start});
    }
    return out;
}

// Fields of an NTSYS line: runs of characters other than blank and comma.
std::vector<Token> ntsysFields(const Line& line)
{
    return fields(line, " ,");
}

// The lines of an NTSYS file that hold something: comment lines (first
// character a double or single quote) and empty lines are skipped.
class NtsysLines {
public:
    explicit NtsysLines(std::string_view text) : m_lines(exchange::textLines(text)) {}
    const Line* next()
    {
        while (m_i < m_lines.size()) {
            const Line& l = m_lines[m_i++];
            if (l.text.empty() || l.text[0] == '"' || l.text[0] == '\'')
                continue;
            if (exchange::trimSpaces(l.text).empty())
                continue;
            return &l;
        }
        return nullptr;
    }

private:
    std::vector<Line> m_lines;
    std::size_t m_i = 0;
};

// A count with an optional trailing label letter from `letters`.
int countWithLetter(const Token& t, std::string_view letters, char& letter)
{
    std::string_view digits = t.text;
    letter = 0;
    if (!digits.empty()) {
        const char last = static_cast<char>(std::toupper(static_cast<unsigned char>(digits.back())));
        if (letters.find(last) != std::string_view::npos) {
            letter = last;
            digits.remove_suffix(1);
        }
    }
    if (digits.empty())
        fail(t.offset, invalidIntegerText(t.text));
    try {
        return exchange::parseIntAt(digits, t.offset);
    } catch (const exchange::TextFault&) {
        fail(t.offset, invalidIntegerText(t.text));
    }
}

ReadResult doesNotApply()
{
    return ReadResult::notApplicable();
}

ReadResult readNtsys(std::string_view text, Sheet& sheet)
{
    NtsysLines lines(text);
    const Line* header = lines.next();
    if (!header)
        return doesNotApply();
    const auto f = ntsysFields(*header);
    if (f.size() < 3)
        return doesNotApply();
    const int type = exchange::parseIntAt(f[0].text, f[0].offset);
    if (type < 1 || type > 3)
        return doesNotApply();
    char rowLetter = 0, colLetter = 0;
    const int rows = countWithLetter(f[1], "BEL", rowLetter);
    const int cols = countWithLetter(f[2], "L", colLetter);
    int missing = 0;
    if (f.size() >= 5) {
        const int flag = exchange::parseIntAt(f[3].text, f[3].offset);
        const int code = exchange::parseIntAt(f[4].text, f[4].offset);
        missing = flag != 0 ? code : 0;
    } else if (f.size() == 4) {
        missing = exchange::parseIntAt(f[3].text, f[3].offset);
    }
    // Every value needs at least one character of what follows the header.
    const auto room = static_cast<std::int64_t>(text.size() - (header->offset + header->text.size()));
    exchange::checkCount(rows, std::min<std::int64_t>(room, kMaxDataRows), "The row count", f[1].offset);
    exchange::checkCount(cols, std::min<std::int64_t>(room, kMaxDataColumns), "The column count", f[2].offset);
    const bool square = type != 1;
    const std::int64_t values = square ? std::int64_t{rows} * (rows + 1) / 2 : std::int64_t{rows} * cols;
    exchange::checkCount(values, room, "The number of values", f[1].offset);
    const int n = square ? std::max(rows, cols) : 0;
    exchange::resizeWithDefaults(sheet, std::int64_t{square ? n : rows} + 3, std::int64_t{square ? n : cols} + 4,
                                 header->offset);

    auto labelLine = [&](int count, bool forRows) -> bool {
        const Line* l = lines.next();
        if (!l)
            return false;
        const auto labels = ntsysFields(*l);
        if (static_cast<int>(labels.size()) < count)
            return false;
        for (int i = 1; i <= count; ++i) {
            const std::string_view t = labels[static_cast<std::size_t>(i - 1)].text;
            if (forRows || square)
                sheet.setText(kNameCol, i + 2, t);
            if (!forRows || square)
                sheet.setText(i + 3, kNameRow, t);
        }
        return true;
    };
    if (rowLetter == 'L' && !labelLine(rows, true))
        return doesNotApply();
    if (colLetter == 'L' && !labelLine(cols, false))
        return doesNotApply();

    const std::string code = std::to_string(missing);
    std::vector<std::string_view> cells;
    for (int r = 1; r <= rows; ++r) {
        const Line* l = lines.next();
        if (!l)
            return doesNotApply();
        auto tokens = ntsysFields(*l);
        std::size_t k = 0;
        auto take = [&]() -> const Token* {
            while (k >= tokens.size()) {
                const Line* more = lines.next();
                if (!more)
                    return nullptr;
                tokens = ntsysFields(*more);
                k = 0;
            }
            return &tokens[k++];
        };
        if (rowLetter == 'B') {
            const Token* t = take();
            if (!t)
                return doesNotApply();
            sheet.setText(kNameCol, r + 2, t->text);
        }
        const int count = square ? r : cols;
        cells.clear();
        for (int c = 1; c <= count; ++c) {
            const Token* t = take();
            if (!t)
                return doesNotApply();
            cells.push_back(missing != 0 && t->text == code ? std::string_view("?") : t->text);
        }
        // The views point into the text, which outlives the writes.
        sheet.setRowTexts(kFirstDataCol, r + 2, std::span<const std::string_view>(cells));
        if (square)
            for (int c = 1; c <= count; ++c)
                sheet.setText(r + 3, c + 2, cells[static_cast<std::size_t>(c - 1)]);
        if (rowLetter == 'E') {
            const Token* t = take();
            if (!t)
                return doesNotApply();
            sheet.setText(kNameCol, r + 2, t->text);
        }
    }
    return ReadResult::success();
}

// A PHYLIP taxon: its name and its states (views into the text).
struct PhylipTaxon {
    std::string_view name;
    std::vector<std::string_view> states;
    std::size_t at = 0; // where its first line starts
};
struct PhylipLayout {
    std::vector<PhylipTaxon> taxa;
    std::string problem;                            // empty when the layout fits
    std::size_t problemAt = std::string_view::npos; // where it lies, when at a line
    // With surplus: the first taxon whose lines hold more states than the
    // count (from 1; 0 when none), how many, and where its last line starts.
    int longTaxon = 0;
    std::size_t longStates = 0;
    std::size_t longAt = 0;
};

// The states of a piece of line: its characters, blanks and TABs skipped.
void appendStates(std::string_view piece, std::vector<std::string_view>& states)
{
    for (std::string_view ch : exchange::splitChars(piece))
        if (ch != " " && ch != "\t")
            states.push_back(ch);
}

// One reading of the lines after the first: names in the first ten
// characters (strict) or up to the first blank (relaxed); the taxa's first
// lines together and the other lines in blocks of one line a taxon
// (interleaved) or each taxon's lines in turn (sequential). Blanks inside
// sequences are skipped. With `surplus`, a sequential line may hold more
// states than needed and lines may follow the last taxon (neither is read).
PhylipLayout tryPhylip(const std::vector<Line>& rows, int taxa, int chars, bool strict, bool interleaved, bool surplus)
{
    PhylipLayout out;
    out.taxa.resize(static_cast<std::size_t>(taxa));
    auto firstLine = [&](const Line& l, PhylipTaxon& taxon) {
        const auto cs = exchange::splitChars(l.text);
        std::size_t nameBytes = 0;
        if (strict) {
            if (cs.size() >= 10)
                nameBytes = static_cast<std::size_t>(cs[9].data() + cs[9].size() - l.text.data());
            else
                nameBytes = l.text.size();
        } else {
            const std::string_view t = l.text;
            std::size_t p = 0;
            while (p < t.size() && (t[p] == ' ' || t[p] == '\t'))
                ++p;
            while (p < t.size() && t[p] != ' ' && t[p] != '\t')
                ++p;
            nameBytes = p;
        }
        taxon.at = l.offset;
        taxon.name = exchange::trimSpaces(l.text.substr(0, nameBytes));
        appendStates(l.text.substr(nameBytes), taxon.states);
    };
    auto tooFew = [&](int t) {
        return "Taxon " + std::to_string(t) + " has " +
               std::to_string(out.taxa[static_cast<std::size_t>(t - 1)].states.size()) +
               " characters where the first line says " + std::to_string(chars);
    };
    std::size_t k = 0;
    if (interleaved) {
        if (taxa < 1 && !rows.empty()) {
            // No taxa to take the blocks of lines: every line is one too many.
            out.problemAt = rows[0].offset;
            out.problem = "The file has more lines than its " + std::to_string(taxa) + " taxa of " +
                          std::to_string(chars) + " characters";
            return out;
        }
        if (rows.size() < static_cast<std::size_t>(taxa)) {
            out.problem = "The file has " + std::to_string(rows.size()) + " taxa where the first line says " +
                          std::to_string(taxa);
            return out;
        }
        for (int t = 0; t < taxa; ++t)
            firstLine(rows[k++], out.taxa[static_cast<std::size_t>(t)]);
        while (k < rows.size()) {
            for (int t = 0; t < taxa; ++t) {
                if (k >= rows.size()) {
                    out.problemAt = rows.back().offset;
                    out.problem = "The last block of sequences has fewer lines than taxa";
                    return out;
                }
                appendStates(rows[k++].text, out.taxa[static_cast<std::size_t>(t)].states);
            }
        }
    } else {
        for (int t = 0; t < taxa; ++t) {
            if (k >= rows.size()) {
                out.problem =
                    "The file has " + std::to_string(t) + " taxa where the first line says " + std::to_string(taxa);
                return out;
            }
            PhylipTaxon& taxon = out.taxa[static_cast<std::size_t>(t)];
            firstLine(rows[k++], taxon);
            while (static_cast<int>(taxon.states.size()) < chars && k < rows.size())
                appendStates(rows[k++].text, taxon.states);
            if (surplus && static_cast<int>(taxon.states.size()) > chars) {
                if (out.longTaxon == 0) {
                    out.longTaxon = t + 1;
                    out.longStates = taxon.states.size();
                    out.longAt = rows[k - 1].offset;
                }
                taxon.states.resize(static_cast<std::size_t>(chars));
            }
        }
        if (k < rows.size() && !surplus) {
            out.problemAt = rows[k].offset;
            out.problem = "The file has more lines than its " + std::to_string(taxa) + " taxa of " +
                          std::to_string(chars) + " characters";
            return out;
        }
    }
    for (int t = 1; t <= taxa; ++t)
        if (static_cast<int>(out.taxa[static_cast<std::size_t>(t - 1)].states.size()) != chars) {
            out.problemAt = out.taxa[static_cast<std::size_t>(t - 1)].at;
            out.problem = tooFew(t);
            return out;
        }
    return out;
}

// The first reading that fits: strict names before relaxed ones, interleaved
// before sequential; at last strict names with one line a taxon and lines
// after the last taxon not read. A taxon with more states than the count is
// refused at its line. When none fits, a fault naming what the first
// (strict, interleaved) reading found.
PhylipLayout phylipLayout(const std::vector<Line>& lines, int taxa, int chars, std::size_t offset)
{
    std::vector<Line> rows;
    for (std::size_t i = 1; i < lines.size(); ++i)
        if (!exchange::trimSpaces(lines[i].text).empty())
            rows.push_back(lines[i]);
    std::string problem;
    std::size_t problemAt = std::string_view::npos;
    for (const bool strict : {true, false})
        for (const bool interleaved : {true, false}) {
            PhylipLayout l = tryPhylip(rows, taxa, chars, strict, interleaved, false);
            if (l.problem.empty())
                return l;
            if (problem.empty()) {
                problem = l.problem;
                problemAt = l.problemAt;
            }
        }
    PhylipLayout l = tryPhylip(rows, taxa, chars, true, false, true);
    if (l.problem.empty() && l.longTaxon > 0)
        fail(l.longAt, "Taxon " + std::to_string(l.longTaxon) + " (" +
                           std::string(l.taxa[static_cast<std::size_t>(l.longTaxon - 1)].name) + ") has " +
                           std::to_string(l.longStates) + " characters where the first line says " +
                           std::to_string(chars));
    if (l.problem.empty())
        return l;
    if (problem.empty()) {
        problem = l.problem;
        problemAt = l.problemAt;
    }
    fail(problemAt != std::string_view::npos ? problemAt : offset, problem);
}

ReadResult readPhylip(std::string_view text, Sheet& sheet)
{
    const auto lines = exchange::textLines(text);
    if (lines.empty())
        fail(0, invalidIntegerText(""));
    std::vector<Token> head = fields(lines[0], " \t", 2);
    while (head.size() < 2)
        head.push_back({std::string_view(), lines[0].offset + lines[0].text.size()});
    const int taxa = exchange::parseIntAt(head[0].text, head[0].offset);
    const int chars = exchange::parseIntAt(head[1].text, head[1].offset);
    const auto room = static_cast<std::int64_t>(text.size() - (lines[0].offset + lines[0].text.size()));
    exchange::checkCount(taxa, std::min<std::int64_t>(room, kMaxDataRows), "The number of taxa", head[0].offset);
    exchange::checkCount(chars, std::min<std::int64_t>(room, kMaxDataColumns), "The number of characters",
                         head[1].offset);
    exchange::checkCount(std::int64_t{taxa} * chars, room, "The number of states", head[1].offset);
    const PhylipLayout layout = phylipLayout(lines, taxa, chars, head[1].offset);
    const int oldCols = sheet.colCount();
    exchange::resizeWithDefaults(sheet, std::int64_t{taxa} + 3, std::int64_t{chars} + 4, lines[0].offset,
                                 dataColumnName);
    for (int c = kFirstDataCol; c < std::min(oldCols, sheet.colCount()); ++c) {
        sheet.setText(c, kTypeRow, kTypeDefault);
        sheet.setText(c, kNameRow, dataColumnName(c));
    }
    for (int t = 1; t <= taxa; ++t) {
        const PhylipTaxon& taxon = layout.taxa[static_cast<std::size_t>(t - 1)];
        sheet.setText(kNameCol, t + 2, taxon.name);
        sheet.setRowTexts(kFirstDataCol, t + 2, std::span<const std::string_view>(taxon.states));
    }
    return ReadResult::success();
}

// Lines before the first sequence that start with ";" (comments of the
// older FASTA form); the index of the first other line.
std::size_t fastaStart(const std::vector<Line>& lines)
{
    std::size_t i = 0;
    while (i < lines.size() && !lines[i].text.empty() && lines[i].text[0] == ';')
        ++i;
    return i;
}

ReadResult readFasta(std::string_view text, Sheet& sheet)
{
    const auto lines = exchange::textLines(text);
    std::size_t i = fastaStart(lines);
    if (i >= lines.size() || lines[i].text.empty() || lines[i].text[0] != '>')
        return doesNotApply();
    for (int c = kFirstDataCol; c < sheet.colCount(); ++c) {
        sheet.setText(c, kTypeRow, kTypeDefault);
        sheet.setText(c, kNameRow, dataColumnName(c));
    }
    // A row's states, upper-cased, one after another, and where each ends;
    // the limits are checked state by state, so a sequence too long for the
    // sheet is refused at its line without being held whole.
    std::string states;
    std::vector<std::size_t> ends;
    std::vector<std::string_view> cells;
    std::int64_t widest = 0;
    int n = 0;
    std::vector<std::string> unnamed;
    std::set<std::string_view> named; // the names the file gives
    for (std::size_t k = i; k < lines.size(); ++k)
        if (!lines[k].text.empty() && lines[k].text[0] == '>')
            named.insert(exchange::trimControls(lines[k].text.substr(1)));
    while (i < lines.size()) {
        const Line& header = lines[i++];
        const int row = n + 3;
        exchange::growRows(sheet, row + 1, header.offset);
        std::string name(exchange::trimControls(header.text.substr(1)));
        if (name.empty()) {
            // No name: one word (readers take a name's first word for its
            // id) that reads as no number and that the file gives no other record.
            const std::string word = "unnamed_" + std::to_string(n + 1);
            name = word;
            for (int k = 2; named.count(name) > 0; ++k)
                name = word + "_" + std::to_string(k);
            unnamed.push_back(name);
        }
        const std::string_view attrs[] = {kDefaultColor, kDefaultSymbol, name};
        sheet.setRowTexts(kColorCol, row, std::span<const std::string_view>(attrs));
        states.clear();
        ends.clear();
        // The most states a row may have: the columns, and the cells beside the rows so far.
        const std::int64_t room = std::min<std::int64_t>(kMaxDataColumns, kMaxCells / (n + 1));
        std::size_t lastOffset = header.offset;
        for (; i < lines.size() && (lines[i].text.empty() || lines[i].text[0] != '>'); ++i) {
            const Line& l = lines[i];
            lastOffset = l.offset;
            const std::string_view u = l.text;
            for (std::size_t p = 0; p < u.size();) {
                const std::size_t len = exchange::charLength(u, p);
                const auto b = static_cast<unsigned char>(u[p]);
                if (len == 1 && (b <= ' ' || b == 0x7F)) {
                    ++p;
                    continue;
                }
                if (static_cast<std::int64_t>(ends.size()) >= room)
                    fail(l.offset + p, "The sequence of '" + name + "' has more than " + std::to_string(room) +
                                           " sites: the sheet holds at most " + std::to_string(kMaxDataColumns) +
                                           " data columns and " + std::to_string(kMaxCells) + " data cells");
                if (len == 1) {
                    const char up = b >= 'a' && b <= 'z' ? static_cast<char>(b - 32) : static_cast<char>(b);
                    states += up == '-' || up == 'N' ? '?' : up;
                } else {
                    states += u.substr(p, len);
                }
                ends.push_back(states.size());
                p += len;
            }
        }
        widest = std::max<std::int64_t>(widest, static_cast<std::int64_t>(ends.size()));
        if (std::int64_t{n + 1} * widest > kMaxCells)
            fail(header.offset, "The sequences up to '" + name + "' need more than the sheet's " +
                                    std::to_string(kMaxCells) + " data cells");
        cells.clear();
        for (std::size_t k = 0, from = 0; k < ends.size(); from = ends[k++])
            cells.push_back(std::string_view(states).substr(from, ends[k] - from));
        exchange::growColumns(sheet, static_cast<int>(cells.size()) + kFirstDataCol, lastOffset, dataColumnName);
        sheet.setRowTexts(kFirstDataCol, row, std::span<const std::string_view>(cells));
        ++n;
    }
    if (!unnamed.empty()) {
        base::showWarning((unnamed.size() == 1 ? std::string("A sequence has no name (\">\" alone): it was named ")
                                               : std::to_string(unnamed.size()) +
                                                     " sequences have no name (\">\" alone): they were named ") +
                          exchange::listedItems(unnamed, ", "));
    }
    return ReadResult::success();
}

// Names in a blank- and comma-separated line: blanks and commas as "_".
std::string ntsysLabel(std::string_view name)
{
    if (name.empty())
        return "_";
    std::string out(name);
    for (char& ch : out)
        if (ch == ' ' || ch == ',' || ch == '\t' || ch == '\r' || ch == '\n')
            ch = '_';
    return out;
}

} // namespace

ReadResult readntsysfile(std::string_view bytes, DocumentDraft& draft, const ReadContext&)
{
    return exchange::readSheetText(bytes, draft, &readNtsys);
}

ReadResult readphylipfile(std::string_view bytes, DocumentDraft& draft, const ReadContext&)
{
    return exchange::readSheetText(bytes, draft, &readPhylip);
}

bool isfastafile(std::string_view bytes)
{
    // Comment lines (";") before the first sequence are allowed.
    const std::string head = sniffText(bytes, 4096);
    std::vector<Line> lines = exchange::textLines(head);
    const std::size_t first = fastaStart(lines);
    return first < lines.size() && !lines[first].text.empty() && lines[first].text[0] == '>';
}

ReadResult readfastafile(std::string_view bytes, DocumentDraft& draft, const ReadContext&)
{
    return exchange::readSheetText(bytes, draft, &readFasta);
}

std::string ntsysText(const numlib::Tmyarray& arr)
{
    const bool anyMissing = numlib::anymissing(arr.arr, arr.numrows, arr.numcolumns);
    std::string out = "1 " + std::to_string(arr.numrows) + "B " + std::to_string(arr.numcolumns) + "L ";
    out += anyMissing ? "1 -9999\n" : "0\n";
    for (int j = 1; j <= arr.numcolumns; ++j)
        out += ntsysLabel(arr.colnames[static_cast<std::size_t>(j - 1)]) + " ";
    out += "\n";
    for (int i = 1; i <= arr.numrows; ++i) {
        out += ntsysLabel(arr.rownames[static_cast<std::size_t>(i - 1)]) + " ";
        for (int j = 1; j <= arr.numcolumns; ++j) {
            const double v = arr.arr[i][j];
            out += v == MISSING ? std::string("-9999") : base::formatRoundTrip(v, '.');
            out += ' ';
        }
        out += "\n";
    }
    return out;
}

std::string fastaText(const Sheet& sheet, int* unwritable)
{
    if (unwritable)
        *unwritable = 0;
    int maxrow = 0, maxcol = 0;
    boundgrid(sheet, maxrow, maxcol);
    // Column by column over the cells that hold text, so that short rows
    // beside one long one cost only their own cells.
    // An empty cell before a row's last state is a missing state ("?"), so
    // that the states after it keep their places. A cell that is no single
    // state (several characters, a blank or control character, or ">" at a
    // line's start) is written "?" too: the sequences keep one state a column.
    std::vector<std::string> sequences(static_cast<std::size_t>(std::max(maxrow + 1, 0)));
    std::vector<int> lastCol(sequences.size(), kFirstDataCol - 1);
    for (int c = kFirstDataCol; c <= maxcol; ++c)
        sheet.forEachText(c, kFirstDataRow, maxrow, [&](int r, std::string_view t) {
            const auto i = static_cast<std::size_t>(r);
            sequences[i].append(static_cast<std::size_t>(c - lastCol[i] - 1), '?');
            const auto b = static_cast<unsigned char>(t[0]);
            const bool state =
                exchange::charLength(t, 0) == t.size() && b > ' ' && b != 0x7F && !(t == ">" && sequences[i].empty());
            if (state) {
                sequences[i] += t;
            } else {
                sequences[i] += '?';
                if (unwritable)
                    ++*unwritable;
            }
            lastCol[i] = c;
        });
    std::string out;
    for (int r = kFirstDataRow; r <= maxrow; ++r) {
        out += ">";
        out += sheet.text(kNameCol, r);
        out += "\n";
        out += sequences[static_cast<std::size_t>(r)];
        out += "\n";
    }
    return out;
}

int writeNTSYS(const Document& doc, const std::string& path)
{
    return exchange::writeArrayText(doc, path, &ntsysText);
}

int writeFASTA(const Document& doc, const std::string& path)
{
    int unwritable = 0;
    if (exchange::writeText(path, fastaText(doc.sheet, &unwritable)) != 0)
        return 1;
    if (unwritable > 0)
        base::showWarning(std::to_string(unwritable) + (unwritable == 1 ? " cell is" : " cells are") +
                          " no single state and " + (unwritable == 1 ? "was" : "were") + " saved as ?");
    return 0;
}

} // namespace shell::matrixfiles
