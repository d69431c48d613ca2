/*
 * Turns sheet files into a DocumentDraft and a Document back into text, in a form marked by ":" as
 * the first character; an older form marked by "." is only read. In the current form, lines
 * starting with "<" are tags (images, decimals, charts, polygons, widths, trees) and other
 * non-empty lines are sheet rows. Trees come after the rows because their leaves are looked up by
 * row name and their nodes are sized by the widest row read so far. nextoken splits the tag lines,
 * passing a 1-based position from call to call. What orvoText writes has to match what
 * readorvofile expects, in quoting, field order and line breaks.
 */
#include "shell/formats/nativefile.h"

#include "base/format.h"
#include "base/messages.h"
#include "base/textcodec.h"
#include "shell/document/document.h"
#include "shell/document/sheetlayout.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace shell {

namespace {

// The most landmarks a sheet holds: two-dimensional ones, two columns each.
constexpr int kMaxLinkLandmarks = kMaxDataColumns / 2;

bool startsWith(std::string_view s, std::string_view prefix)
{
    // A text shorter than the prefix is cut at its own end and compares unequal, so no length
    // check is needed.
    return s.substr(0, prefix.size()) == prefix;
}

// The first character of the decoded text, or 0 when there is none; 0 equals neither format mark,
// so an empty file belongs to neither format.
char32_t firstCharacter(std::string_view bytes)
{
    const std::string head = sniffText(bytes, 16);
    if (head.empty())
        return 0;
    std::size_t pos = 0;
    return base::decodeUtf8At(head, pos);
}

// A name written as one token: a double quote inside becomes an apostrophe,
// and the name is quoted when it holds a blank or is empty.
std::string tokenText(std::string_view name)
{
    std::string s(name);
    std::replace(s.begin(), s.end(), '"', '\'');
    // nextoken ends an unquoted token at a blank and returns nothing for a missing one. Without
    // quotes, "Homo sapiens" would come back as two tokens, and an empty name would shift the
    // tokens after it.
    if (s.empty() || s.find(' ') != std::string::npos)
        return '"' + s + '"';
    return s;
}

// Like tokenText, but quoted in any case. nextoken leaves quoted tokens untouched, so a "." or ","
// in a title or font name is not exchanged for the decimal separator on reading.
std::string quotedName(std::string_view name)
{
    std::string s(name);
    std::replace(s.begin(), s.end(), '"', '\'');
    return '"' + s + '"';
}

// The leaves' row lookup: the first data row of each name, with a double
// quote read as an apostrophe (as the writer writes names).
class RowNames {
public:
    explicit RowNames(const Sheet& sheet)
    {
        // Runs from the bottom up, so that a higher row overwrites a lower one of the same name
        // and the first row wins.
        for (int r = sheet.rowCount() - 1; r >= kFirstDataRow; --r) {
            std::string name(sheet.text(kNameCol, r));
            std::replace(name.begin(), name.end(), '"', '\'');
            m_rows[std::move(name)] = r;
        }
    }
    // Names that match no row may take the rows from firstFree on: the writer
    // writes no cell lines for taxa beyond the data, so their names come back
    // only with the trees.
    RowNames(Sheet& sheet, int firstFree) : RowNames(static_cast<const Sheet&>(sheet))
    {
        // Only this constructor sets m_sheet. Without it, taxonOf adds no rows and treats an
        // unmatched leaf as a number.
        m_sheet = &sheet;
        m_nextFree = std::max(firstFree, kFirstDataRow);
    }
    // Returns the sheet row, or -1 for an unknown name. The caller has to turn double quotes into
    // apostrophes first, as the keys are stored that way.
    int find(const std::string& name) const
    {
        const auto it = m_rows.find(name);
        return it == m_rows.end() ? -1 : it->second;
    }
    // The data row of a leaf: the row of that name; else an integer leaf is
    // that taxon; else the next free row, which takes the name (a missing
    // name or a stray ">" or ")" is no name and fails as a number).
    int taxonOf(const std::string& token, int line)
    {
        std::string key = token;
        std::replace(key.begin(), key.end(), '"', '\'');
        // Names go before numbers: a leaf "12" is the row named "12" when there is one, and taxon
        // 12 only otherwise.
        if (const int row = find(key); row >= 0)
            return sheetRowToData(row);
        if (!m_sheet || token.empty() || token == ">" || token == ")" || base::tryParseInteger(token))
            return intAt(token, line);
        const int row = m_nextFree++;
        // Rows count from 0, so using row needs a row count of row + 1.
        growSheet(*m_sheet, std::int64_t{row} + 1, m_sheet->colCount(), line);
        // The free row may already be listed under the name it held. That entry goes, or a later
        // leaf with the old name would land on the renamed row; an entry that points to another
        // row of the same name stays.
        const std::string old(m_sheet->text(kNameCol, row));
        if (const auto it = m_rows.find(old); it != m_rows.end() && it->second == row)
            m_rows.erase(it);
        m_sheet->setText(kNameCol, row, token);
        // The sheet keeps the leaf's own spelling while the map takes the apostrophe form, so the
        // next tree with this leaf finds the same row.
        m_rows.emplace(std::move(key), row);
        return sheetRowToData(row);
    }

private:
    std::unordered_map<std::string, int> m_rows;
    Sheet* m_sheet = nullptr;
    int m_nextFree = kFirstDataRow;
};

// Reads ": length" after a token when it follows, past any number of
// blanks; else the length stays.
void readLength(std::string_view s, int& tpos, numlib::nodeP node, int line)
{
    // tpos counts from 1, hence the -1 at each access. When no ":" follows, the skipped blanks do
    // no harm, since nextoken skips blanks itself.
    tpos = std::max(tpos, 1);
    while (static_cast<std::size_t>(tpos) <= s.size() && s[static_cast<std::size_t>(tpos) - 1] == ' ')
        ++tpos;
    if (static_cast<std::size_t>(tpos) <= s.size() && s[static_cast<std::size_t>(tpos) - 1] == ':') {
        ++tpos;
        // nextoken has turned "." or "," into the system's decimal separator, so realAt is given
        // that same separator.
        const std::string token = nextoken(s, tpos, true);
        node->branchlength = realAt(token, line, base::decimalSeparator());
        node->haslength = true;
    }
}

// treeBytes: the memory the nodes of the file's trees take so far, kept
// below budget. Null (nothing kept) for a tree with a node of more than two
// children; a tree whose line ends before a node's ")" is a ReadError.
numlib::nodeP readTree(std::string_view s, int& tpos, numlib::nodeP parent, int numchar, const Sheet& sheet,
                       RowNames& names, int line, std::int64_t& treeBytes, std::int64_t budget)
{
    // Builds the tree without recursion. In "( A : 1 B : 2 ) : 3" the "(" opens the root, A
    // becomes its left child and B its right; with the right child set, the loop below reads ")"
    // and then the root's length 3. The depth limit is taken once, before leaves can add rows to
    // the sheet.
    const int maxDepth = maxTreeDepth(sheet);
    const std::int64_t nodeBytes = treeNodeBytes(numchar);
    numlib::nodeP root = nullptr;
    std::vector<numlib::nodeP> open; // inner nodes whose children are being read
    try {
        for (;;) {
            const std::string token = nextoken(s, tpos, false);
            // Counted before the node is allocated, so a tree over the budget is refused without
            // taking more memory.
            treeBytes += nodeBytes;
            if (treeBytes > budget)
                throw ReadError(line, "The trees of this file are too large to read (" + std::to_string(numchar) +
                                          (numchar == 1 ? " character" : " characters") + " a node)");
            numlib::nodeP node = numlib::allocnode(0, numchar);
            node->parent = open.empty() ? parent : open.back();
            // A node without ": length" has length 1, except the root: it has no edge.
            node->branchlength = node->parent ? 1.0 : 0.0;
            node->haslength = false;
            node->sum = 0.0;
            // The node is linked into the tree before its name or length is read. Those steps can
            // throw, and the cleanup reaches only nodes that hang from root.
            if (open.empty())
                root = node;
            else if (!open.back()->left)
                open.back()->left = node;
            else
                open.back()->right = node;
            if (token == "(") {
                // open holds one entry for each "(" not yet closed, so its size is the depth at
                // this point.
                if (static_cast<int>(open.size()) >= maxDepth)
                    throw ReadError(line, "The tree is nested deeper than the sheet's " + std::to_string(maxDepth) +
                                              " rows allow");
                open.push_back(node);
                continue;
            }
            node->taxon = names.taxonOf(token, line);
            node->leafname = token;
            readLength(s, tpos, node, line);
            // Close the inner nodes whose two subtrees are complete.
            while (!open.empty() && open.back()->right) {
                numlib::nodeP done = open.back();
                open.pop_back();
                const std::string closing = nextoken(s, tpos, false);
                // nextoken gives an empty token at the line's end and ">" at the tag's end; either
                // one here means that the ")" is missing.
                if (closing.empty() || closing == ">")
                    throw ReadError(line, "The tree ends before a node's closing \")\"");
                // The nodes read so far are freed and null tells the caller to skip the tree. tpos
                // stays in the middle of the line, which the caller then drops.
                if (closing != ")") { // a third child
                    numlib::disposesubtree(root);
                    return nullptr;
                }
                readLength(s, tpos, done, line);
            }
            // Reached after the root's own ")" or, for a tree of a single leaf, at once. Text
            // after the root is not looked at.
            if (open.empty())
                return root;
        }
    } catch (...) {
        numlib::disposesubtree(root);
        throw;
    }
}

// Enclosing double quotes removed, doubled ones inside made single.
std::string_view unquote(std::string_view f, std::string& storage)
{
    // The size check keeps a lone double quote from serving as both the opening and the closing
    // one.
    if (f.size() >= 2 && f.front() == '"' && f.back() == '"') {
        f = f.substr(1, f.size() - 2);
        // The result is a view of the input when no quote is left inside, otherwise of storage.
        // The caller must keep both alive and unchanged while it uses the result.
        if (f.find('"') == std::string_view::npos)
            return f;
        storage.clear();
        // For the field "a""b" the inner text a""b comes out as a"b: the first quote of a pair is
        // copied and the second skipped. A single quote inside is kept.
        for (std::size_t i = 0; i < f.size(); ++i) {
            storage += f[i];
            if (f[i] == '"' && i + 1 < f.size() && f[i + 1] == '"')
                ++i;
        }
        return storage;
    }
    return f;
}

// A field starting with "." marks an empty cell, unless a digit follows:
// ".5" is a number as typed and is kept.
bool emptyMark(std::string_view f)
{
    return !f.empty() && f[0] == '.' && !(f.size() > 1 && f[1] >= '0' && f[1] <= '9');
}

// A cell line's field: an empty mark reads as empty, else unquoted.
std::string_view cellField(std::string_view f, std::string& storage)
{
    // The test comes before the quotes are removed: a quoted field starts with a double quote, so
    // a text such as ".x" that was written in quotes is kept and not read as empty.
    if (emptyMark(f))
        return {};
    return unquote(f, storage);
}

// A tag line's tokens up to ">" or the line's end.
template <typename F>
void forTokens(std::string_view s, int tpos, F&& f)
{
    // k numbers the tokens from 1 and serves as the field number in the tag handlers. An empty
    // quoted token before the end is passed on too, so the fields after it keep their numbers.
    for (int k = 1;; ++k) {
        if (tpos < 1 || static_cast<std::size_t>(tpos) > s.size())
            return;
        std::string token = nextoken(s, tpos, true);
        if (token == ">")
            return;
        // Blanks at the end of the line give one last empty token, which is no field.
        if (token.empty() && static_cast<std::size_t>(tpos) > s.size())
            return;
        f(k, token);
    }
}

// Flags are written as "-1" or "0"; a token other than "0" counts as set.
bool checked(const std::string& token)
{
    return token != "0";
}

// Every line the program writes ends with a line break: a last cell line
// without one was cut short (in two-byte text the break has a zero byte).
void refuseCutRow(std::string_view bytes, const std::vector<std::string>& lines)
{
    // In little-endian two-byte text a line feed is stored as the byte 10 and then a zero byte.
    // Without dropping the zero, a complete file would look cut short.
    std::string_view tail = bytes;
    while (!tail.empty() && tail.back() == '\0')
        tail.remove_suffix(1);
    if (!tail.empty() && tail.back() != '\n' && tail.back() != '\r' && !lines.empty() && !lines.back().empty() &&
        lines.back()[0] != '<') {
        // The message names the sheet row, so tag lines and empty lines are left out of the count.
        // The line number passed to ReadError counts them.
        std::int64_t rowOfLine = 0;
        for (const auto& l : lines)
            rowOfLine += !l.empty() && l[0] != '<';
        throw ReadError(static_cast<int>(lines.size()),
                        "The file ends inside row " + std::to_string(rowOfLine) +
                            ": it was cut short and may be incomplete, so it was not opened");
    }
}

} // namespace

// Returns the next token and moves the 1-based tpos past it; at the end of the text it returns an
// empty token. With transdecimal, "." or "," in an unquoted token becomes the system's decimal
// separator, so files written under the other setting still read.
std::string nextoken(std::string_view s, int& tpos, bool transdecimal)
{
    const int n = static_cast<int>(s.size());
    if (tpos < 1)
        tpos = 1;
    while (tpos <= n && s[static_cast<std::size_t>(tpos) - 1] == ' ')
        ++tpos;
    if (tpos > n)
        return {};
    const char c = s[static_cast<std::size_t>(tpos) - 1];
    // A quoted token runs to the next double quote, with no doubling, which is why tokenText and
    // quotedName turn quotes inside names into apostrophes. For "a b" at position 1 the closing
    // quote is at 5, the token is the 3 characters between and tpos becomes 6. Without a closing
    // quote the token runs to the end of the line.
    if (c == '"') {
        int end = tpos + 1;
        while (end <= n && s[static_cast<std::size_t>(end) - 1] != '"')
            ++end;
        std::string token(
            s.substr(static_cast<std::size_t>(tpos), static_cast<std::size_t>(std::min(end, n + 1) - tpos - 1)));
        tpos = std::min(end + 1, n + 1);
        return token;
    }
    // tpos stays on the ">", so further calls return ">" again and a reader cannot run past the
    // end of the tag. This holds only where a token starts with ">"; in "A>" it is part of the
    // token.
    if (c == '>')
        return ">";
    int end = tpos;
    while (end <= n && s[static_cast<std::size_t>(end) - 1] != ' ')
        ++end;
    std::string token(s.substr(static_cast<std::size_t>(tpos) - 1, static_cast<std::size_t>(end - tpos)));
    tpos = end;
    if (transdecimal) {
        if (base::decimalSeparator() == ',')
            std::replace(token.begin(), token.end(), '.', ',');
        else
            std::replace(token.begin(), token.end(), ',', '.');
    }
    return token;
}

// Reads a single tree with a byte count of its own. The sheet is const here, so a leaf that
// matches no row name has to be a taxon number.
numlib::nodeP readtreenodeorvo(std::string_view s, int& tpos, numlib::nodeP parent, int numchar, const Sheet& sheet,
                               int line)
{
    RowNames names(sheet);
    std::int64_t treeBytes = 0;
    return readTree(s, tpos, parent, numchar, sheet, names, line, treeBytes, kMaxTreeBytes);
}

bool isorvofile(std::string_view bytes)
{
    return firstCharacter(bytes) == U':';
}

bool isoldorvofile(std::string_view bytes)
{
    return firstCharacter(bytes) == U'.';
}

ReadResult readorvofile(std::string_view bytes, DocumentDraft& draft, const ReadContext& context)
{
    const std::vector<std::string> lines = base::splitLines(base::decodeText(bytes));
    // Comes before the first change to the sheet, so a file that was cut short leaves the draft as
    // it was.
    refuseCutRow(bytes, lines);
    Sheet& sheet = draft.sheet;
    SheetUpdate update(sheet);

    std::int64_t cellLines = 0;
    for (const auto& l : lines)
        if (!l.empty() && l[0] != '<')
            ++cellLines;
    // Lines fill the sheet from row 1 while rows count from 0, so n lines need n + 1 rows; the
    // sheet gets at least 40.
    const std::int64_t rows = std::max<std::int64_t>(cellLines + 1, 40);
    if (!sizeWithinLimits(rows, sheet.colCount()))
        throw ReadError(0, "Too many rows for the sheet (" + std::to_string(cellLines) + " lines)");
    sheet.setRowCount(static_cast<int>(rows));

    int row = 0;
    int numchar = 0;
    std::int64_t treeBytes = 0;
    int skippedTrees = 0; // not binary
    int skippedLinks = 0; // longer than the landmarks of a sheet
    bool decimalsRead = false;
    bool polygonsRead = false;
    std::optional<RowNames> names;
    std::vector<std::string_view> fields;
    std::vector<std::string> storage;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const std::string_view s = lines[li];
        const int line = static_cast<int>(li) + 1;
        if (s.empty())
            continue;
        if (s[0] != '<') {
            ++row;
            // A new row can change which row a name stands for, so the lookup is dropped and built
            // again at the next tree line.
            names.reset();
            std::string_view rest = s;
            // The writer puts a tab after each cell, the last one included. Splitting at that tab
            // would add an empty field and make the matrix one column too wide.
            while (!rest.empty() && rest.back() == '\t')
                rest.remove_suffix(1);
            fields.clear();
            for (std::size_t p = 0;;) {
                const std::size_t tab = rest.find('\t', p);
                fields.push_back(rest.substr(p, tab == std::string_view::npos ? std::string_view::npos : tab - p));
                if (tab == std::string_view::npos)
                    break;
                p = tab + 1;
            }
            if (rest.empty())
                fields.clear();
            // Fields go to columns from 1 on and data starts at column 4. A line of 5 fields
            // therefore has 2 characters.
            numchar = std::max(numchar, static_cast<int>(fields.size()) - 3);
            growSheet(sheet, sheet.rowCount(), static_cast<std::int64_t>(fields.size()) + 1, line);
            // Fields may become views into storage below, so it has to grow before that: resizing
            // moves the strings and would leave such views dangling.
            if (storage.size() < fields.size())
                storage.resize(fields.size());
            // Data rows are handed over as a whole. In the heading rows an empty field leaves the
            // cell as it is, and so does the name column of row 1.
            if (row >= kFirstDataRow) {
                // An empty field keeps the emptied cell, which fixgrid makes the same default.
                for (std::size_t f = 0; f < fields.size(); ++f)
                    fields[f] = cellField(fields[f], storage[f]);
                sheet.setRowTexts(1, row, fields);
            } else {
                for (std::size_t f = 0; f < fields.size(); ++f) {
                    const int col = static_cast<int>(f) + 1;
                    if (fields[f].empty() || (row == 1 && col == kNameCol))
                        continue;
                    sheet.setText(col, row, cellField(fields[f], storage[f]));
                }
            }
            continue;
        }
        if (startsWith(s, "<image")) {
            // In "<image 3>a.bmp" the digit is at index 7 and the name starts at index 9. The
            // digit is used as the index into imageNames, whose entry 0 is not set here. Lines
            // with another character in that place are ignored.
            const char slot = s.size() >= 8 ? s[7] : '\0';
            if (slot >= '1' && slot <= '8')
                draft.imageNames[static_cast<std::size_t>(slot - '0')] = std::string(s.size() > 9 ? s.substr(9) : "");
        } else if (startsWith(s, "<decimals>")) {
            const std::string_view text = s.substr(10);
            const int k = intAt(text, line);
            if (k < 0 || k > 4)
                throw ReadError(line, "'" + std::string(text) + "' is not a number of decimals from 0 to 4");
            // Stored one higher, because 0 stands for no setting: "<decimals>2" gives 3, and the
            // writer subtracts the 1 again.
            draft.decimals = k + 1;
            decimalsRead = true;
        } else if (startsWith(s, "<colwidths")) {
            forTokens(s, 11, [&](int k, const std::string& token) {
                const int width = intAt(token, line);
                // The first width belongs to column 4, the first data column. Widths past the last
                // possible column are dropped, though they still have to be whole numbers.
                if (k + 3 < kMaxColCount)
                    draft.columnWidths[k + 3] = width;
            });
        } else if (startsWith(s, "<stratchart")) {
            // For the height and the two levels an empty token keeps the default set in
            // StratChartLine; the other numbers have to be present when their token is.
            StratChartLine chart;
            const char sep = base::decimalSeparator();
            forTokens(s, 12, [&](int k, const std::string& token) {
                switch (k) {
                case 1:
                    if (!token.empty())
                        chart.height = intAt(token, line);
                    break;
                case 2:
                    if (!token.empty())
                        chart.bottomlevel = realAt(token, line, sep);
                    break;
                case 3:
                    if (!token.empty())
                        chart.toplevel = realAt(token, line, sep);
                    break;
                case 4:
                    chart.depth = checked(token);
                    break;
                case 5:
                    chart.fontName = token;
                    break;
                case 6:
                    chart.fontSize = realAt(token, line, sep);
                    break;
                case 7:
                    chart.leveltick = intAt(token, line);
                    break;
                default:
                    break;
                }
            });
            // A chart line starts afresh and drops the panels read before it, so panel lines must
            // follow their chart line.
            draft.chart = chart;
            draft.panels.clear();
        } else if (startsWith(s, "<stratpanel")) {
            StratPanelLine panel;
            forTokens(s, 12, [&](int k, const std::string& token) {
                switch (k) {
                case 1:
                    panel.width = token;
                    break;
                case 2:
                    panel.title = token;
                    break;
                case 3:
                    panel.depth = intAt(token, line);
                    break;
                case 4:
                    panel.data = intAt(token, line);
                    break;
                case 5:
                    panel.data2 = intAt(token, line);
                    break;
                case 6:
                    panel.type = intAt(token, line);
                    break;
                case 7:
                    panel.levels = checked(token);
                    break;
                case 8:
                    panel.levelsr = checked(token);
                    break;
                case 9:
                    panel.xstart = token;
                    break;
                default:
                    break;
                }
            });
            draft.panels.push_back(std::move(panel));
        } else if (startsWith(s, "<polygon")) {
            // The first polygon line replaces a list that the draft may already hold; later ones
            // add to it.
            if (!polygonsRead || !draft.landmarkpolygons) {
                draft.landmarkpolygons.emplace();
                polygonsRead = true;
            }
            // A link through more landmarks than a sheet can hold serves no
            // plot: it is left out (and counted) rather than kept.
            auto& polygon = draft.landmarkpolygons->emplace_back();
            bool tooLong = false;
            forTokens(s, 10, [&](int k, const std::string& token) {
                // Once the limit is passed the rest of the line is no longer read as numbers, so a
                // very long line cannot make the list grow.
                tooLong = tooLong || k > kMaxLinkLandmarks;
                if (!tooLong)
                    polygon.push_back(intAt(token, line));
            });
            if (tooLong) {
                draft.landmarkpolygons->pop_back();
                ++skippedLinks;
            }
        } else if (startsWith(s, "<tree")) {
            int tpos = 7;
            nextoken(s, tpos, false); // the tree's number
            nextoken(s, tpos, false); // "="
            // The lookup is kept for the tree lines that follow one another, so a leaf that took a
            // free row in one tree gets the same row in the next. Free rows start after the last
            // cell line.
            if (!names)
                names.emplace(sheet, row + 1);
            auto* tree = new numlib::treeT;
            // The tree joins the draft before its nodes are read, so the draft already holds it if
            // readTree throws.
            draft.trees.push_back(tree);
            tree->length = 0;
            // treeBytes runs on from tree to tree, so the budget covers the whole file. Trees that
            // are skipped afterwards stay in the sum.
            tree->root = readTree(s, tpos, nullptr, numchar, sheet, *names, line, treeBytes, context.treeBytes);
            if (!tree->root) {
                numlib::disposetree(draft.trees.back());
                draft.trees.pop_back();
                ++skippedTrees;
                continue;
            }
            draft.treeChange = TreeChange::Append;
        }
    }
    // A file without a decimals line sets the draft back to 0, the value for which the writer
    // leaves the line out.
    if (!decimalsRead)
        draft.decimals = 0;
    if (skippedTrees > 0)
        base::showError("Only binary trees can be read: " + std::to_string(skippedTrees) + " tree(s) skipped");
    if (skippedLinks > 0)
        base::showWarning("A landmark line or polygon lists more than the " + std::to_string(kMaxLinkLandmarks) +
                          " landmarks a sheet can hold (two columns each): " + std::to_string(skippedLinks) +
                          (skippedLinks == 1 ? " link was" : " links were") + " left out");
    return ReadResult::success();
}

ReadResult readoldorvofile(std::string_view bytes, DocumentDraft& draft, const ReadContext&)
{
    static constexpr std::string_view kSymbols[16] = {
        "Dot", "Plus",        "Square", "X",    "Triangle",    "O",           "Diamond",       "Dash",
        "Bar", "Fill square", "Star",   "Oval", "Fill triang", "Inv. triang", "Fill inv. tri", "Fill diamond"};
    static constexpr std::string_view kColors[16] = {"Black",  "Red",   "Blue",    "Green",   "Aqua", "Purple",
                                                     "Lime",   "Olive", "Maroon",  "Fuchsia", "Navy", "Teal",
                                                     "Yellow", "Gray",  "SkyBlue", "Silver"};
    static constexpr std::string_view kTypes[5] = {"-", "Ordinal", "Nominal", "Binary", "String"};
    constexpr std::size_t kMaxName = 256;

    const std::vector<std::string> lines = base::splitLines(base::decodeText(bytes));
    refuseCutRow(bytes, lines);
    Sheet& sheet = draft.sheet;
    SheetUpdate update(sheet);
    // Line n goes to row n + 1, as the heading line belongs to row 2. With rows counted from 0,
    // the last of n lines needs n + 2 rows.
    const std::int64_t rows = static_cast<std::int64_t>(lines.size()) + 2;
    if (!sizeWithinLimits(rows, sheet.colCount()))
        throw ReadError(0, "Too many rows for the sheet (" + std::to_string(lines.size()) + " lines)");
    sheet.setRowCount(static_cast<int>(rows));

    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    std::string text;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const std::string_view s = lines[li];
        const int line = static_cast<int>(li) + 1;
        const int row = line + 1;
        std::size_t p = 0;
        for (int j = 0;; ++j) {
            while (p < s.size() && (s[p] == ' ' || s[p] == '\t'))
                ++p;
            if (p >= s.size())
                break;
            std::size_t end;
            // A quoted field may hold blanks and ends only at a tab; an unquoted one ends at a
            // blank or a tab.
            if (s[p] == '"') {
                end = s.find('\t', p);
                if (end == std::string_view::npos)
                    end = s.size();
            } else {
                end = p;
                while (end < s.size() && s[end] != ' ' && s[end] != '\t')
                    ++end;
            }
            std::string_view field = s.substr(p, end - p);
            p = end;
            // The first field of the first line is the "." that marks the format, not a cell.
            if (line == 1 && j == 0)
                continue;
            const int col = j + 3;
            growSheet(sheet, sheet.rowCount(), static_cast<std::int64_t>(col) + 1, line);
            if (emptyMark(field)) {
                sheet.setText(col, row, "");
                continue;
            }
            if (line == 1) {
                // A heading may carry its column type in front: "_2_len" sets the type Nominal and
                // leaves "len". The three characters are cut off for digits from 5 to 9 as well,
                // which set no type.
                if (field.size() >= 3 && field[0] == '_' && isDigit(field[1])) {
                    const int t = field[1] - '0';
                    if (t < 5)
                        sheet.setText(col, kTypeRow, kTypes[t]);
                    field = field.substr(3).substr(0, kMaxName);
                }
            } else if (j == 0 && field.size() >= 3 && field[0] == '_' && isDigit(field[1])) {
                std::size_t k = 2;
                int n = field[1] - '0';
                // A second digit counts only when a character follows it, so that cutting off k +
                // 1 characters stays within the field. "_12" alone is read as number 1 with an
                // empty name.
                if (isDigit(field[2]) && field.size() >= 4) {
                    n = n * 10 + (field[2] - '0');
                    k = 3;
                }
                if (n < 16) {
                    sheet.setText(kSymbolCol, row, kSymbols[n]);
                    sheet.setText(kColorCol, row, kColors[n]);
                }
                field = field.substr(k + 1).substr(0, kMaxName);
            }
            // A quoted field runs up to the tab and can end in blanks. They have to go first,
            // since unquote looks for the closing quote at the very end.
            while (!field.empty() && (field.back() == ' ' || field.back() == '\t'))
                field.remove_suffix(1);
            sheet.setText(col, row, unquote(field, text));
        }
    }
    return ReadResult::success();
}

// A file that cannot be opened or is too large gives false, the same as one of another format.
bool isorvofileAt(const std::string& path)
{
    std::string bytes;
    return readDataFile(path, bytes) == FileLoad::Ok && isorvofile(bytes);
}

ReadResult readorvofileAt(const std::string& path, DocumentDraft& draft)
{
    std::string bytes;
    switch (readDataFile(path, bytes)) {
    case FileLoad::CannotOpen:
        return ReadResult::failure(0, cannotOpenText(path));
    case FileLoad::TooLarge:
        return ReadResult::failure(0, tooLargeText(path));
    case FileLoad::Ok:
        break;
    }
    ReadContext context;
    context.path = path;
    return runReader(&readorvofile, bytes, draft, context);
}

// --- Writing --------------------------------------------------------------------------------------

void writenexusnode(std::string& out, const numlib::nodeT* node, bool blank, const Sheet& sheet,
                    const std::vector<std::string>* leafLabels)
{
    if (!node)
        return;
    // blank picks the form: with it, blank-separated tokens, row names and the system's decimal
    // separator, as in "( A : 1  B : 2 ) "; without it Newick text with ".", as in "(1:1,2:2)".
    const char sep = blank ? base::decimalSeparator() : '.';
    auto length = [&](const numlib::nodeT* n) {
        // A node read without a length is written without one; a Newick root
        // has a length only when one was read or computed.
        if (!n->haslength || (!blank && n == node && n->branchlength == 0 && !n->rootedge))
            return;
        out += blank ? ": " : ":";
        out += base::formatRoundTrip(n->branchlength, sep);
        if (blank)
            out += ' ';
    };
    // Depth-first without recursion: a node is entered, then written after its
    // left subtree (the separator) and after its right one (closing and length).
    struct Step {
        const numlib::nodeT* node;
        int stage;
    };
    std::vector<Step> stack{{node, 0}};
    while (!stack.empty()) {
        // st refers into the stack, and push_back can move the stack's memory. The stage is
        // therefore set before the push, and the node pointer is held in a copy.
        Step& st = stack.back();
        const numlib::nodeT* n = st.node;
        // A node without a left child counts as a leaf. One with a left child only still gets its
        // separator and its closing bracket.
        if (!n->left) {
            if (blank) {
                // A leaf numbered beyond the sheet (read from a file as a bare
                // number) has no name cell.
                const bool inSheet = n->taxon >= 1 && n->taxon < sheet.rowCount() - 2;
                // A taxon is valid while its sheet row exists: with 40 rows the last row is 39,
                // which is taxon 37.
                out += tokenText(inSheet ? sheet.text(kNameCol, dataRowToSheet(n->taxon)) : std::string_view()) + ' ';
            } else if (leafLabels && n->taxon >= 0 && static_cast<std::size_t>(n->taxon) < leafLabels->size() &&
                       !(*leafLabels)[static_cast<std::size_t>(n->taxon)].empty()) {
                out += (*leafLabels)[static_cast<std::size_t>(n->taxon)];
            } else {
                // Used without labels, for a taxon outside the label list and for an empty label.
                out += std::to_string(n->taxon);
            }
            length(n);
            stack.pop_back();
            continue;
        }
        if (st.stage == 0) {
            out += blank ? "( " : "(";
            st.stage = 1;
            stack.push_back({n->left, 0});
        } else if (st.stage == 1) {
            out += blank ? " " : ",";
            st.stage = 2;
            if (n->right)
                stack.push_back({n->right, 0});
        } else {
            out += blank ? ") " : ")";
            length(n);
            stack.pop_back();
        }
    }
}

// Writes one cell and the tab after it; returns true when a tab or line break had to become a
// blank. With a leading double quote, the text "a" is written as """a""", which unquote turns back
// into "a" with its quotes. A quote further inside an unquoted cell, as in 5", stays single.
bool appendNativeCell(std::string& out, std::string_view t)
{
    bool changed = false;
    // A leading "." would read as an empty cell, "<" as a tag line, '"' as quoting.
    const bool quote = !t.empty() && (t[0] == '.' || t[0] == '"' || t[0] == '<');
    if (quote)
        out += '"';
    for (char ch : t) {
        if (ch == '\t' || ch == '\r' || ch == '\n') {
            out += ' ';
            changed = true;
        } else if (ch == '"' && quote)
            out += "\"\"";
        else
            out += ch;
    }
    if (quote)
        out += '"';
    out += '\t';
    return changed;
}

std::string breaksSavedText(int cells)
{
    return "Tabs and line breaks in " + std::to_string(cells) + (cells == 1 ? " cell were" : " cells were") +
           " saved as blanks";
}

std::string orvoText(const Document& doc, int* changedCells)
{
    int changed = 0;
    const Sheet& sheet = doc.sheet;
    const char sep = base::decimalSeparator();
    int maxrow = 0, maxcol = 0;
    boundwritten(sheet, maxrow, maxcol);
    // The first cell line is always written, so that the file reopens as native.
    const int lastRow = std::max(maxrow, 1);
    // At least one column is written, so that a row without text still holds a tab. The reader
    // skips empty lines, and a skipped row would move the rows below it up.
    const int lastCol = std::max(maxcol, 1);
    std::string out;
    out.reserve(static_cast<std::size_t>(lastRow) * static_cast<std::size_t>(lastCol) * 8);
    for (int r = 1; r <= lastRow; ++r) {
        for (int c = 1; c <= lastCol; ++c) {
            if (r == 1 && c == 1) {
                out += ":\t";
                continue;
            }
            changed += appendNativeCell(out, sheet.text(c, r)) ? 1 : 0;
        }
        // refuseCutRow depends on this break: a last cell line without one is taken as cut short.
        out += '\n';
    }
    if (changedCells)
        *changedCells = changed;
    for (int k = 1; k <= 8; ++k) {
        const std::string& name = doc.symbitmapnames[static_cast<std::size_t>(k)];
        if (!name.empty())
            out += "<image " + std::to_string(k) + ">" + name + "\n";
    }
    if (doc.decimals != 0)
        out += "<decimals>" + std::to_string(doc.decimals - 1) + "\n";
    const StratChartRecord chart = doc.chartForWriting();
    // The chart line is written only together with panels and ahead of them, since reading a chart
    // line clears the panels. The tokens are in the order of the numbered cases in readorvofile; a
    // new one can only go at the end.
    if (!chart.panels.empty()) {
        out += "<stratchart " + std::to_string(chart.chartheight) + " " +
               base::formatRoundTrip(chart.bottomlevel, sep) + " " + base::formatRoundTrip(chart.toplevel, sep) + " " +
               (chart.depth ? "-1" : "0") + " " + quotedName(chart.fontName) + " " +
               base::formatGeneral(chart.fontSize, 15, 0, sep) + " " + std::to_string(chart.leveltick) + " >\n";
        for (const auto& p : chart.panels)
            out += "<stratpanel " + tokenText(p.width) + " " + quotedName(p.title) + " " + std::to_string(p.depth) +
                   " " + std::to_string(p.data) + " " + std::to_string(p.data2) + " " + std::to_string(p.type) + " " +
                   (p.levels ? "-1" : "0") + " " + (p.levelsr ? "-1" : "0") + " " + tokenText(p.xstart) + "  >\n";
    }
    for (const auto& polygon : doc.landmarkpolygons) {
        out += "<polygon ";
        for (int v : polygon)
            out += std::to_string(v) + " ";
        out += ">\n";
    }
    // When one width differs from the default, the widths of the data columns are written from the
    // first on, because the reader assigns them by position. They are cut to whole numbers, since
    // they are read with intAt.
    bool widths = false;
    for (int c = kFirstDataCol; c <= maxcol; ++c)
        widths = widths || doc.columnWidth(c) != kDefaultColumnWidth;
    if (widths) {
        out += "<colwidths ";
        for (int c = kFirstDataCol; c <= maxcol; ++c)
            out += std::to_string(static_cast<long long>(std::trunc(doc.columnWidth(c)))) + " ";
        out += ">\n";
    }
    // Null entries are passed over without using up a number. The reader ignores the number and
    // keeps the trees in the order of their lines.
    if (doc.mainForest) {
        int number = 0;
        for (const numlib::treeT* tree : *doc.mainForest) {
            if (!tree)
                continue;
            out += "<tree " + std::to_string(++number) + " = ";
            writenexusnode(out, tree->root, true, sheet);
            out += " >\n";
        }
    }
    return out;
}

int writeOrvo(const Document& doc, const std::string& path)
{
    int changed = 0;
    const std::string text = orvoText(doc, &changed);
    if (writeFileReplacing(path, base::encodeForFile(text)) != 0)
        return 1;
    // The warning about changed cells comes only after the file has been written; a failed write
    // returns 1 without it.
    if (changed > 0)
        base::showWarning(breaksSavedText(changed));
    return 0;
}

} // namespace shell
