/*
 * Turns two text formats into rows and columns of a sheet. Each has a test on the first bytes and
 * a public reader that passes a local function to exchange::readSheetText, which runs it on the
 * decoded text. The Arlequin path works on a list of lines: settings are gathered up to "[Data]",
 * then the sample blocks are walked and the sheet grows individual by individual. The TNT path
 * works on a token cursor: it settles the two counts, sizes the sheet once and then fills it row
 * by row.
 */
#include "shell/formats/arlequintnt.h"

#include "base/format.h"
#include "shell/document/sheetlayout.h"
#include "shell/document/sheetnames.h"

#include <algorithm>

namespace shell::arlequintnt {

using exchange::fail;

// For "SampleSize=20" the key has 10 characters and next is 11, so endline(s, 11) starts at the
// "=" and returns "20". Without a separator next is one past the end, which endline answers with
// an empty value.
std::string arltoken(std::string_view s, int& next)
{
    const std::size_t p = s.find_first_of("\t =");
    const std::size_t end = p == std::string_view::npos ? s.size() : p;
    next = static_cast<int>(end) + 1;
    return std::string(s.substr(0, end));
}

std::string endline(std::string_view s, int n)
{
    if (n < 1 || static_cast<std::size_t>(n) > s.size())
        return {};
    std::string_view v = s.substr(static_cast<std::size_t>(n - 1));
    // Without a "#" find returns npos, and the min turns that into the full length.
    v = v.substr(0, std::min(v.find('#'), v.size()));
    v = exchange::trimControls(v);
    // In "DataType = DNA" the separator is the blank, so the "=" is still part of the value. The
    // first trim brings it to the front and the second removes the blank behind it.
    if (!v.empty() && v.front() == '=')
        v = exchange::trimControls(v.substr(1));
    return std::string(v);
}

namespace {

// Resets the existing data columns: type "-" and the grid index as name.
void resetColumns(Sheet& sheet)
{
    for (int c = kFirstDataCol; c < sheet.colCount(); ++c) {
        sheet.setText(c, kTypeRow, kTypeDefault);
        sheet.setText(c, kNameRow, gridIndexName(c));
    }
}

// A single index i moves through the lines for all nested loops, so each loop goes on where the
// inner one stopped. When the lines run out inside a sample, the rows filled so far are kept and
// the read counts as a success.
ReadResult readArlequin(std::string_view text, Sheet& sheet)
{
    const auto lines = exchange::textLines(text);
    std::size_t i = 1; // the first line only identifies the format
    std::string dataType, separator = "WHITESPACE", missing = "?";
    int genotypic = 0;
    // Returns the key and puts the value in the reference argument. A line that is no setting
    // still yields its first word as key, which is how "[Data]" and "[[Samples]]" are recognised
    // below.
    auto keyValue = [&](std::size_t li, std::string& value) {
        const std::string_view s = exchange::trimControls(lines[li].text);
        int next = 0;
        std::string key = arltoken(s, next);
        value = endline(s, next);
        return key;
    };
    std::string value;
    for (; i < lines.size(); ++i) {
        const std::string key = keyValue(i, value);
        if (key == "[Data]")
            break;
        // Unknown keys are passed over and the defaults above stay in force. A MissingData value
        // longer than one character is taken as quoted: for '?' the second character is used,
        // while a bare ? is used as it stands.
        if (key == "DataType")
            dataType = value;
        else if (key == "GenotypicData")
            genotypic = exchange::parseIntAt(value, lines[i].offset);
        else if (key == "LocusSeparator")
            separator = value;
        else if (key == "MissingData" && !value.empty())
            missing = std::string(exchange::charAt(value, value.size() > 1 ? exchange::charLength(value, 0) : 0));
    }
    resetColumns(sheet);
    sheet.setText(kFirstDataCol, kTypeRow, kTypeGroup);

    const bool none = separator == "NONE";
    const bool frequency = dataType == "FREQUENCY";
    int k = 0;
    std::vector<std::string_view> cells;
    // The states of a line: every character ("NONE") or every other one.
    auto states = [&](std::string_view rest, int count) {
        // The views in cells point into the text passed as rest, so that string must live until
        // the row has been written. Positions past the end give empty cells.
        const auto chars = exchange::splitChars(rest);
        cells.clear();
        for (int q = 1; q <= count; ++q) {
            const std::size_t at = static_cast<std::size_t>(none ? q - 1 : 2 * q - 2);
            const std::string_view ch = at < chars.size() ? chars[at] : std::string_view();
            cells.push_back(ch == missing ? std::string_view("?") : ch);
        }
    };
    // Looks for the next "[[Samples]]" line. The sample number s starts again at 0 in each such
    // section, but k keeps counting, so rows of a later section follow those of an earlier one.
    while (i < lines.size()) {
        if (keyValue(i++, value) != "[[Samples]]")
            continue;
        int s = 0;
        int n = 0;
        while (i < lines.size()) {
            const std::size_t li = i++;
            const std::string key = keyValue(li, value);
            if (key == "SampleSize") {
                n = exchange::parseIntAt(value, lines[li].offset);
                // Each individual takes at least one line, so a size above the number of lines
                // left cannot be right and is refused before any row is added.
                const auto room = static_cast<std::int64_t>(lines.size() - i);
                exchange::checkCount(n, std::min<std::int64_t>(room, kMaxDataRows), "SampleSize", lines[li].offset);
            } else if (key == "SampleData") {
                for (int ind = 1; ind <= n; ++ind) {
                    if (i >= lines.size())
                        return ReadResult::success();
                    ++k;
                    // The first individual, k = 1, goes to row 3, below the header rows.
                    const int row = k + 2;
                    exchange::growRows(sheet, row + 1, lines[i].offset);
                    const std::size_t at = lines[i].offset;
                    const std::string_view line = exchange::trimControls(lines[i++].text);
                    int next = 0;
                    const std::string id = arltoken(line, next);
                    const std::string v = endline(line, next);
                    sheet.setText(kNameCol, row, exchange::trimControls(id));
                    sheet.setText(kFirstDataCol, row, std::to_string(s));
                    if (frequency) {
                        exchange::growColumns(sheet, 6, at, gridIndexName);
                        sheet.setText(5, row, v);
                        // Frequency data has a single value per individual and no states, so the
                        // rest of the loop body does not apply.
                        continue;
                    }
                    // The value starts with a word that is not a state. For the line "ind1 1 A C
                    // G" v is "1 A C G", and cutting at the first blank leaves "A C G".
                    const std::size_t cut = v.find_first_of(" \t");
                    const std::string rest =
                        cut == std::string::npos
                            ? std::string()
                            : exchange::upperAscii(exchange::trimControls(std::string_view(v).substr(cut)));
                    const int chars = static_cast<int>(exchange::countChars(rest));
                    // With separators "A C G" has 5 characters and gives L = 3, read at positions
                    // 0, 2 and 4. With "NONE" each character is a locus of its own.
                    const int L = none ? chars : (chars + 1) / 2;
                    exchange::growColumns(sheet, L + 5, at, gridIndexName);
                    states(rest, L);
                    sheet.setRowTexts(5, row, std::span<const std::string_view>(cells));
                    if (genotypic == 1) {
                        if (i >= lines.size())
                            return ReadResult::success();
                        const std::size_t at2 = lines[i].offset;
                        // The second line of a genotype has no name or count in front, so it is
                        // read from position 1. Its states go to the right of the first L: with L
                        // = 3 the lines fill columns 5 to 7 and 8 to 10.
                        const std::string second =
                            exchange::upperAscii(endline(exchange::trimControls(lines[i++].text), 1));
                        exchange::growColumns(sheet, 2 * L + 5, at2, gridIndexName);
                        states(second, L);
                        sheet.setRowTexts(L + 5, row, std::span<const std::string_view>(cells));
                    }
                }
                if (i < lines.size())
                    ++i; // the closing line
                ++s;
            }
            // Another double-bracket heading ends the sample list; the outer loop then goes on
            // from the line after it.
            if (key.starts_with("[["))
                break;
        }
    }
    return ReadResult::success();
}

ReadResult readTnt(std::string_view text, Sheet& sheet)
{
    Cursor c{text};
    if (TntToken(c) != "xread")
        return ReadResult::notApplicable();
    resetColumns(sheet);
    // The token text alone cannot tell the end, since a taxon may be called "EOF"; the start
    // position of the token can.
    auto ended = [&] { return c.tokenStart >= text.size(); };
    std::string first = TntToken(c);
    std::size_t firstAt = c.tokenStart;
    std::string cTok, tTok;
    std::size_t cAt = 0, tAt = 0;
    if (!first.empty() && first.front() == '\'' && !ended()) {
        // A quoted title runs to the token that ends with a quote.
        bool closed = first.size() > 1 && first.back() == '\'';
        while (!closed) {
            const std::string t = TntToken(c);
            if (ended())
                fail(firstAt, "The file ends inside the title");
            closed = t.back() == '\'';
        }
        cTok = TntToken(c);
        cAt = c.tokenStart;
        tTok = TntToken(c);
        tAt = c.tokenStart;
    } else {
        // A one-word title only when the two tokens after it are whole numbers.
        const std::string second = TntToken(c);
        const std::size_t secondAt = c.tokenStart;
        // The third token is read only to look ahead. Without a title, as in "xread 10 5 taxA", it
        // is the first taxon name, so the cursor goes back here and the taxon loop reads it again.
        const std::size_t afterSecond = c.pos;
        const std::string third = TntToken(c);
        const std::size_t thirdAt = c.tokenStart;
        auto whole = [](const std::string& s) { return base::tryParseInteger(s).has_value(); };
        if (whole(second) && whole(third)) {
            cTok = second;
            cAt = secondAt;
            tTok = third;
            tAt = thirdAt;
        } else {
            cTok = first;
            cAt = firstAt;
            tTok = second;
            tAt = secondAt;
            c.pos = afterSecond;
        }
    }
    if (ended())
        fail(c.pos, "The file ends before the numbers of characters and taxa");
    const int nc = exchange::parseIntAt(cTok, cAt);
    const int nt = exchange::parseIntAt(tTok, tAt);
    // Each state takes at least one byte, so the counts and their product are held against the
    // bytes left. The product is formed in 64 bits, and all this comes before the sheet is
    // resized.
    const auto room = static_cast<std::int64_t>(text.size() - c.pos);
    exchange::checkCount(nc, std::min<std::int64_t>(room, kMaxDataColumns), "The number of characters", cAt);
    exchange::checkCount(nt, std::min<std::int64_t>(room, kMaxDataRows), "The number of taxa", tAt);
    exchange::checkCount(std::int64_t{nc} * nt, room, "The number of states", tAt);
    exchange::resizeWithDefaults(sheet, std::int64_t{nt} + 3, std::int64_t{nc} + 4, tAt, dataColumnName);
    // resizeWithDefaults fills in only the columns it adds, so the columns that were there before
    // get their type and name here as well.
    for (int col = kFirstDataCol; col < nc + 4; ++col) {
        sheet.setText(col, kTypeRow, kTypeDefault);
        sheet.setText(col, kNameRow, dataColumnName(col));
    }
    std::vector<std::string_view> cells(static_cast<std::size_t>(nc));
    for (int j = 1; j <= nt; ++j) {
        const std::string name = TntToken(c);
        if (ended())
            break;
        const std::string word = TntToken(c);
        // A taxon whose states are cut off by the end of the text gets "?" in all columns. A short
        // word is filled up with "?" in the same way, and characters beyond nc are ignored.
        const auto chars = ended() ? std::vector<std::string_view>() : exchange::splitChars(word);
        for (int q = 0; q < nc; ++q) {
            const std::string_view ch =
                static_cast<std::size_t>(q) < chars.size() ? chars[static_cast<std::size_t>(q)] : "?";
            cells[static_cast<std::size_t>(q)] = ch == "-" ? std::string_view("?") : ch;
        }
        const std::string_view attrs[] = {kDefaultColor, kDefaultSymbol, name};
        sheet.setRowTexts(kColorCol, j + 2, std::span<const std::string_view>(attrs));
        sheet.setRowTexts(kFirstDataCol, j + 2, std::span<const std::string_view>(cells));
    }
    return ReadResult::success();
}

} // namespace

bool isarlequinFile(std::string_view bytes)
{
    return sniffText(bytes, 256).starts_with("[Profile]");
}

ReadResult readarlequinFile(std::string_view bytes, DocumentDraft& draft, const ReadContext&)
{
    return exchange::readSheetText(bytes, draft, &readArlequin);
}

std::string TntToken(Cursor& c)
{
    auto blank = [](char ch) { return ch == '\t' || ch == '\n' || ch == '\r' || ch == ' '; };
    while (!c.eof() && blank(c.text[c.pos]))
        ++c.pos;
    return c.tokenUntil(blank);
}

bool istntfile(std::string_view bytes)
{
    return sniffText(bytes, 256).starts_with("xread");
}

ReadResult readtntfile(std::string_view bytes, DocumentDraft& draft, const ReadContext&)
{
    return exchange::readSheetText(bytes, draft, &readTnt);
}

} // namespace shell::arlequintnt
