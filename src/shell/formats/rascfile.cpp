/*
 * Converts between a sheet and a set of three texts: a dictionary of events, the order of events
 * in each well and the depths. On reading, readrascfile decodes the three files and readSet goes
 * through them in a fixed order: the dictionary numbers the events, a first pass of the order file
 * finds the wells, the depth file gives each well its list of depths, and a second pass pairs
 * events with depths. On writing, rascTexts does the reverse from checked cells, sorting each
 * well's events by depth, and writeRASC saves the result. Both directions share the field widths
 * and the sign rule, so they must change together.
 */
#include "shell/formats/rascfile.h"

#include "base/format.h"
#include "base/textcodec.h"
#include "numlib/descstat.h"
#include "shell/document/document.h"
#include "shell/document/sheetlayout.h"
#include "shell/document/strictnumbers.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

namespace shell::rasc {

using exchange::failLine;
using exchange::Line;

namespace {

// Event names, well names and the depth file's lookups all pass through here, so names compare in
// one form. rascTexts turns every underscore back into a blank.
std::string underscored(std::string_view s)
{
    return exchange::replaceAll(exchange::trimRightBlanks(s), ' ', '_');
}

// A file's lines with its name for messages.
struct TextFile {
    std::string name;
    std::string text;
    std::vector<Line> lines;
};

TextFile load(const std::string& path, std::string_view bytes)
{
    TextFile f{exchange::fileNamePart(path), base::decodeText(bytes), {}};
    f.lines = exchange::textLines(f.text);
    return f;
}

// line counts from 0 and the message from 1. A caller that ran off the end passes the number of
// lines, so the message names the line after the last.
[[noreturn]] void failIn(const TextFile& f, std::size_t line, const std::string& message)
{
    failLine(0, f.name + ", line " + std::to_string(line + 1) + ": " + message);
}

// Depth text to real with either separator.
double depthValue(const TextFile& f, std::size_t line, std::string_view field)
{
    const char sep = base::decimalSeparator();
    // The separator not in use is swapped for the one in use: where it is a comma, "0012.50" is
    // parsed as "0012,50".
    const std::string t = exchange::replaceAll(exchange::trimBlanks(field), sep == ',' ? '.' : ',', sep);
    const auto v = base::tryParseReal(t, sep);
    if (!v)
        failIn(f, line, invalidRealText(field));
    return *v;
}

// Field f (0-based) of an event line: 4 characters, empty beyond the line.
std::string_view eventField(std::string_view line, int f)
{
    // Field 2 starts at byte 8, so a line of 8 bytes holds only fields 0 and 1 and gives an empty
    // view for field 2.
    const std::size_t at = static_cast<std::size_t>(f) * 4;
    return at < line.size() ? line.substr(at, 4) : std::string_view();
}

// The first pass of the order file fills in both line indices, counted from 0, and the second pass
// reads from firstLine to endLine inclusive.
struct Well {
    std::string name;
    std::size_t firstLine; // first event line in the order file
    std::size_t endLine;   // the line holding -999
};

// Event numbers run from 1 to K and wells from 1 to W; event k goes to column k + 3 and well w to
// row w + 2. Malformed content leaves through failIn, which does not return.
ReadResult readSet(const TextFile& dat, const TextFile& dic, const TextFile& dep, Sheet& sheet)
{
    // Dictionary: one event per line up to LAST.
    StringList events;
    {
        std::size_t i = 0;
        for (; i < dic.lines.size(); ++i) {
            const std::string_view l = exchange::trimRightBlanks(dic.lines[i].text);
            if (l == "LAST")
                break;
            // An event's number is its place in the dictionary, so a blank line still counts, as
            // an event with an empty name. Dropping it would shift the number of every event after
            // it.
            events.push_back(underscored(exchange::firstChars(dic.lines[i].text, 40)));
        }
        if (i == dic.lines.size())
            failIn(dic, i, "the file ends without its line LAST");
    }
    const int K = static_cast<int>(events.size());

    // Order file, first pass: wells and their event lines.
    std::vector<Well> wells;
    {
        std::size_t i = 0;
        // This pass only looks for the ends of the wells; the event numbers are checked in the
        // second pass, once the depths are known.
        for (;;) {
            if (i >= dat.lines.size())
                failIn(dat, i, "the file ends without its line LAST");
            const std::string_view l = exchange::trimRightBlanks(dat.lines[i].text);
            if (l == "LAST")
                break;
            // Each turn starts at a well's name line. endLine is a placeholder until the search
            // below has found -999.
            Well w{underscored(l), i + 1, 0};
            std::size_t j = i + 1;
            for (;; ++j) {
                if (j >= dat.lines.size())
                    failIn(dat, j, "the events of well " + w.name + " end without -999");
                bool end = false;
                for (int f = 0; f < 20 && !end; ++f)
                    end = exchange::trimBlanks(eventField(dat.lines[j].text, f)) == "-999";
                if (end)
                    break;
            }
            w.endLine = j;
            wells.push_back(std::move(w));
            // Whatever follows -999 on its line is ignored: the next well's name, or LAST, is
            // expected on the line after it.
            i = j + 1;
        }
    }
    const int W = static_cast<int>(wells.size());
    // Counts include row and column 0: 2 wells and 5 events fill rows 3 and 4 and columns 4 to 8,
    // so the sheet needs 5 rows and 9 columns.
    exchange::growRows(sheet, W + 3, 0);
    exchange::growColumns(sheet, K + 4, 0);
    for (int k = 1; k <= K; ++k) {
        const std::string& n = events[static_cast<std::size_t>(k - 1)];
        sheet.setText(k + 3, kHeaderRow, n);
        sheet.setText(k + 3, kTypeRow, kTypeDefault);
        sheet.setText(k + 3, kNameRow, n);
    }
    std::unordered_map<std::string, int> rowOf;
    for (int w = 1; w <= W; ++w) {
        const std::string& n = wells[static_cast<std::size_t>(w - 1)].name;
        // The order follows the columns from kHeaderCol on: header, colour, symbol, name.
        const std::string_view attrs[] = {n, kDefaultColor, kDefaultSymbol, n};
        sheet.setRowTexts(kHeaderCol, w + 2, std::span<const std::string_view>(attrs));
        // emplace keeps the first entry, so with a repeated well name the depths go to the first
        // row of that name.
        rowOf.emplace(n, w + 2);
    }

    // Depth file: the distinct depths of each well, in order.
    std::vector<std::vector<double>> depths(static_cast<std::size_t>(W));
    {
        std::size_t i = 0;
        auto lineAt = [&](std::size_t k) -> std::string_view {
            if (k >= dep.lines.size())
                failIn(dep, k, "the file ends without its line LAST");
            return dep.lines[k].text;
        };
        // The comparison is in underscored form, so the heading matches whether it is written with
        // blanks, as rascTexts does, or with underscores.
        const bool decimal = underscored(lineAt(0)) == "DECIMAL_DEPTH_FILE";
        if (decimal)
            i = 1;
        for (;;) {
            const std::string name = underscored(lineAt(i));
            if (name == "LAST")
                break;
            // A well that is only in the order file is not noticed here: its list stays empty, and
            // its first event fails in the second pass.
            const auto it = rowOf.find(name);
            if (it == rowOf.end())
                return exchange::notApplicable("Could not find well " + name + " in depth file");
            auto& list = depths[static_cast<std::size_t>(it->second - 3)];
            // A second block for the same well replaces the first one's depths instead of adding
            // to them.
            list.clear();
            // Skips the name and the lines between it and the depths: two in the decimal form,
            // which rascTexts writes, and one in the other.
            i += decimal ? 3 : 2;
            for (;; ++i) {
                const std::string_view l = exchange::trimRightBlanks(lineAt(i));
                const std::size_t len = exchange::countChars(l);
                int count = 0;
                // A full decimal line has 9 fields of 7 characters and 8 commas, 71 in all. A
                // shorter one must end in a comma, so "0012.50,0100.00," has 16 characters and
                // gives 16 / 8 = 2 depths. The other form has 13 fields, one every 6 characters,
                // hence 78.
                if (decimal)
                    count = len == 71 ? 9 : (!l.empty() && l.back() == ',' ? static_cast<int>(len / 8) : -1);
                else
                    count = len >= 78 ? 13 : -1;
                // A line that is no depth line ends the block. i stays on it, so the outer loop
                // reads it as the next well's name or as LAST.
                if (count < 0)
                    break;
                for (int j = 0; j < count; ++j) {
                    std::string_view field;
                    if (decimal) {
                        field = l.substr(static_cast<std::size_t>(j) * 8, 7);
                    } else {
                        field = l.substr(static_cast<std::size_t>(j) * 6, 5);
                        // Only the form without decimals skips zeros as unused fields; in the
                        // decimal form "0000.00" is kept as a depth and takes a place in the list.
                        if (field == "00000")
                            continue;
                    }
                    list.push_back(depthValue(dep, i, field));
                    if (static_cast<int>(list.size()) > K)
                        failIn(dep, i, "well " + name + " has more depths than the dictionary has events");
                }
            }
        }
    }

    // Order file, second pass: each event gets the depth of its place.
    const char sep = base::decimalSeparator();
    std::vector<std::string> cells;
    for (int w = 1; w <= W; ++w) {
        const Well& well = wells[static_cast<std::size_t>(w - 1)];
        const auto& list = depths[static_cast<std::size_t>(w - 1)];
        // Events the well does not mention keep "0", the mark for absent.
        cells.assign(static_cast<std::size_t>(K), "0");
        // Counts the depths used so far. A positive event moves on to the next depth, a negative
        // one shares the current one: with depths 10 and 20, the fields 1, -3, 2, -999 put events
        // 1 and 3 at 10 and event 2 at 20.
        int d = 0;
        bool end = false;
        for (std::size_t j = well.firstLine; j <= well.endLine && !end; ++j) {
            for (int f = 0; f < 20; ++f) {
                const std::string_view field = eventField(dat.lines[j].text, f);
                const std::string_view t = exchange::trimBlanks(field);
                if (t == "-999") {
                    end = true;
                    break;
                }
                const auto e = base::tryParseInteger(t);
                // A blank field before -999 is an error too, so a line without -999 must fill all
                // 20 fields.
                if (!e || t.empty())
                    failIn(dat, j, invalidIntegerText(field));
                if (*e > 0)
                    ++d;
                const int ev = *e < 0 ? -*e : *e;
                // Also refuses event 0, and keeps the index into cells within 0 to K - 1.
                if (ev < 1 || ev > K)
                    failIn(dat, j, "event " + std::string(t) + " is not in the dictionary");
                if (d == 0)
                    failIn(dat, j,
                           "the first event of well " + well.name + " is marked as lying at the depth before it");
                if (d > static_cast<int>(list.size()))
                    failIn(dat, j, "well " + well.name + " has more event depths than the depth file gives");
                // If a well names an event twice, the later depth replaces the earlier. The text
                // uses the current decimal separator, which rascTexts expects when it parses the
                // cell.
                cells[static_cast<std::size_t>(ev - 1)] =
                    base::formatGeneral(list[static_cast<std::size_t>(d - 1)], 15, 0, sep);
            }
        }
        sheet.setRowTexts(kFirstDataCol, w + 2, std::span<const std::string>(cells));
    }
    return ReadResult::success();
}

} // namespace

// Looks only at the end of the text, and decodes the whole of it only for UTF-16, where each
// letter takes two bytes and a comparison of bytes would not find "LAST".
bool israscFile(std::string_view bytes)
{
    const auto enc = base::detectEncoding(bytes.substr(0, std::min<std::size_t>(bytes.size(), 4)));
    if (enc == base::TextEncoding::Utf16LE || enc == base::TextEncoding::Utf16BE) {
        const auto lines = base::splitLines(base::decodeText(bytes));
        return !lines.empty() && lines.back() == "LAST";
    }
    // "LAST" is the same in every byte encoding read here: look at the end.
    std::string_view s = bytes;
    // CR LF is tested first, since removing the LF alone would leave a CR behind. Just one line
    // end is removed, so a blank line after LAST makes the answer false.
    if (s.ends_with("\r\n"))
        s.remove_suffix(2);
    else if (s.ends_with("\n") || s.ends_with("\r"))
        s.remove_suffix(1);
    if (!s.ends_with("LAST"))
        return false;
    s.remove_suffix(4);
    // LAST must be a whole line: a line end, the start of the text or a UTF-8 byte-order mark has
    // to precede it. A last line "BLAST" is refused.
    return s.empty() || s.back() == '\n' || s.back() == '\r' || s == "\xEF\xBB\xBF";
}

ReadResult readrascfile(std::string_view bytes, DocumentDraft& draft, const ReadContext& context)
{
    const std::string depPath = exchange::replaceExtension(context.path, ".dep");
    const std::string dicPath = exchange::replaceExtension(context.path, ".dic");
    std::string depBytes, dicBytes;
    if (!exchange::readCompanion(context, depPath, depBytes) || !exchange::readCompanion(context, dicPath, dicBytes))
        return ReadResult::notApplicable();
    // readSet works on views of these lines, so the three objects have to outlive the call below.
    const TextFile dat = load(context.path, bytes);
    const TextFile dic = load(dicPath, dicBytes);
    const TextFile dep = load(depPath, depBytes);
    SheetUpdate update(draft.sheet);
    return exchange::guardedRead(dat.text, [&] { return readSet(dat, dic, dep, draft.sheet); });
}

// Stops at the first error. The texts may then be half built, so a caller must test error before
// using them.
RascTexts rascTexts(const Sheet& sheet)
{
    RascTexts out;
    int maxrow = 0, maxcol = 0;
    boundgrid(sheet, maxrow, maxcol);
    const char sep = base::decimalSeparator();
    // Data starts in row 3 and column 4: a last used row of 5 gives 3 wells. Without data the
    // count is 0 and the loops below do nothing.
    const int nrows = maxrow >= kFirstDataRow ? maxrow - 2 : 0;
    const int ncols = maxcol >= kFirstDataCol ? maxcol - 3 : 0;
    auto spaced = [](std::string_view s) { return exchange::replaceAll(s, '_', ' '); };

    // Every cell first: a depth that the fixed fields can hold.
    std::vector<double> values(static_cast<std::size_t>(nrows) * static_cast<std::size_t>(ncols));
    for (int r = 0; r < nrows; ++r)
        for (int c = 0; c < ncols; ++c) {
            const std::string_view t = sheet.text(c + kFirstDataCol, r + kFirstDataRow);
            const auto v = base::tryParseReal(t, sep);
            const std::string where = " in row " + std::string(sheet.text(kNameCol, r + kFirstDataRow)) + " column " +
                                      std::string(sheet.text(c + kFirstDataCol, kNameRow));
            // An empty cell is refused; an absent event has to be written as 0.
            if (!v || t.empty()) {
                out.error = "'" + std::string(t) + "' is not a valid floating point value" + where;
                return out;
            }
            // The rounded text is measured, not the number: 9999.996 is below 10000 but becomes
            // "10000.00", 8 characters, and is refused.
            if (*v < 0 || base::formatFixed(*v, 2, '.').size() > 7) {
                out.error = "The depth " + std::string(t) + where + " is outside 0 to 9999.99";
                return out;
            }
            values[static_cast<std::size_t>(r) * static_cast<std::size_t>(ncols) + static_cast<std::size_t>(c)] = *v;
        }

    // Line order gives the events their numbers, so column 4 is event 1, in step with the c + 1
    // stored below.
    for (int c = kFirstDataCol; c <= maxcol; ++c)
        out.dic += spaced(sheet.text(c, kNameRow)) + "\n";
    out.dic += "LAST\n";
    out.dep = "DECIMAL DEPTH FILE\n";
    for (int r = 0; r < nrows; ++r) {
        const std::string name = spaced(sheet.text(kNameCol, r + kFirstDataRow));
        out.dat += name + "\n";
        out.dep += name + "\nM000.000000.0\nAUTHOR none\n";
        // Both arrays start with an unused slot 0; the entries are 1 to n, hence the size less one
        // below.
        TarrayE depth(1), event(1);
        for (int c = 0; c < ncols; ++c) {
            const double v =
                values[static_cast<std::size_t>(r) * static_cast<std::size_t>(ncols) + static_cast<std::size_t>(c)];
            // 0 marks an absent event, which goes into neither the order nor the depths.
            if (v != 0) {
                depth.push_back(v);
                event.push_back(c + 1);
            }
        }
        const int n = static_cast<int>(depth.size()) - 1;
        if (n > 1)
            numlib::heapsortpair(n, depth, event);
        int fields = 0;
        auto field = [&](int value) {
            char buf[16];
            std::snprintf(buf, sizeof buf, "%4d", value);
            // %4d widens a long number rather than cutting it. Event 1000 fits, but "-1000" does
            // not, so such an event can be written only as the first at its depth.
            if (std::string_view(buf).size() > 4) {
                out.error = "Event " + std::to_string(value < 0 ? -value : value) +
                            " does not fit the order file's 4-character fields";
                return;
            }
            out.dat += buf;
            if (++fields % 20 == 0)
                out.dat += "\n";
        };
        int values9 = 0;
        for (int i = 1; i <= n; ++i) {
            // Sorting has put equal depths side by side. Depths 20, 10, 10 for events 1, 2, 3 give
            // one of the tied events, the other one negated, then 1, with the depths 10 and 20
            // written once each. Unrounded values are compared, so 10.001 and 10.002 stay two
            // depths though both are written "0010.00".
            const bool same = i > 1 && depth[static_cast<std::size_t>(i)] == depth[static_cast<std::size_t>(i - 1)];
            field(same ? -static_cast<int>(event[static_cast<std::size_t>(i)])
                       : static_cast<int>(event[static_cast<std::size_t>(i)]));
            if (!out.error.empty())
                return out;
            if (same)
                continue;
            std::string d = base::formatFixed(depth[static_cast<std::size_t>(i)], 2, '.');
            // The reader cuts at fixed places, so 12.5 must become "0012.50".
            if (d.size() < 7)
                d.insert(0, 7 - d.size(), '0');
            if (values9 > 0)
                out.dep += ",";
            out.dep += d;
            // The ninth depth gets no comma after it, which gives the 71 characters the reader
            // takes for a full line.
            if (++values9 == 9) {
                out.dep += "\n";
                values9 = 0;
            }
        }
        // The final comma is what marks a shorter line as depths; without it the reader would take
        // the line for a well's name.
        if (values9 > 0)
            out.dep += ",\n";
        field(-999);
        // With 19 events -999 is the twentieth field and the line has already been ended. Another
        // line end would leave a blank line, to be read as a well's name.
        if (fields % 20 != 0)
            out.dat += "\n";
    }
    out.dat += "LAST\n";
    out.dep += "LAST\n";
    return out;
}

int writeRASC(const Document& doc, const std::string& basePath)
{
    const RascTexts t = rascTexts(doc.sheet);
    if (!t.error.empty()) {
        base::showError(t.error);
        return 1;
    }
    // The texts must stand in the order of kSetExtensions: dictionary, order, depths.
    return exchange::writeTexts({{basePath + kSetExtensions[0], t.dic},
                                 {basePath + kSetExtensions[1], t.dat},
                                 {basePath + kSetExtensions[2], t.dep}});
}

} // namespace shell::rasc
