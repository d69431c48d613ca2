/*
 * Turns the selected cells of a sheet into numeric records, either one matrix over a shared row
 * range or separate columns with their own extents. Both readers first find the columns holding
 * text within the selected rows, then parse values through valueOrMissing and cellValue and number
 * the group labels from 1. Each record is built in a local pointer and moved to the caller only at
 * the end, so an early return leaves the caller's pointer empty. Row arrays and values are used
 * from index 1, while name lists start at 0. getgroups_ascolumns regroups a fetched record by
 * label without reading the sheet again.
 */
#include "shell/document/selection.h"

#include "base/format.h"
#include "base/messages.h"
#include "shell/document/sheetlayout.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <utility>

namespace shell {

using numlib::Tcolumn;
using numlib::TcolumnP;
using numlib::Tcolumns;
using numlib::TcolumnsP;
using numlib::Tmyarray;
using numlib::TmyarrayP;

namespace {

bool isBlankOrControl(char c)
{
    // The cast matters where char is signed: bytes from 0x80 up would otherwise be negative and be
    // trimmed as blanks.
    return static_cast<unsigned char>(c) <= 0x20;
}

std::string_view trimmed(std::string_view s)
{
    std::size_t b = 0, e = s.size();
    while (b < e && isBlankOrControl(s[b]))
        ++b;
    while (e > b && isBlankOrControl(s[e - 1]))
        --e;
    // The result is a view into the caller's text and lives no longer than it; a text of blanks
    // only gives an empty view.
    return s.substr(b, e - b);
}

// A row or column in a message: its name, or its number when it has none.
std::string nameOrNumber(std::string_view name, int number)
{
    // A name of blanks only counts as none; any other name is shown untrimmed.
    return trimmed(name).empty() ? std::to_string(number) : std::string(name);
}

std::string invalidValueMessage(const std::string& normalised, std::string_view rowName, std::string_view colName,
                                int c, int r)
{
    std::string m = "Invalid value \"";
    m += normalised;
    m += "\" in row ";
    // Fallback numbers count from the name row and name column, so sheet row kNameRow + 1 is shown
    // as 1.
    m += nameOrNumber(rowName, r - kNameRow);
    m += " column ";
    m += nameOrNumber(colName, c - kNameCol);
    return m;
}

// The value of the cell in column c, row r of the sheet, MISSING when it is
// empty; `buf` holds its normalised text. Not a number: nothing after the
// invalid-value message naming the column `colName`, or MISSING when
// `silent`.
std::optional<double> valueOrMissing(const Sheet& sheet, int c, int r, std::string& buf, std::string_view colName,
                                     bool silent = false)
{
    const std::string_view t = sheet.text(c, r);
    if (t.empty())
        return MISSING;
    // This tests whether a result exists, not its value, so 0 and MISSING both pass. Cells of
    // blanks only also end here, as cellValue gives MISSING for them.
    if (const auto value = cellValue(t, buf))
        return value;
    if (silent)
        return MISSING;
    base::showError(invalidValueMessage(buf, sheet.text(kNameCol, r), colName, c, r));
    return std::nullopt;
}

// Group labels of one group column: trimmed, case kept, numbered from 1 in
// order of first appearance; labels equal without regard to letter case are
// one label, written as first met; the exact text "?" is a missing label.
class LabelNumbers {
public:
    // New labels are appended to the caller's list, which must outlive this object. It should
    // start empty: labels already in it are not in m_index and would never be matched.
    explicit LabelNumbers(StringList& names) : m_names(names) {}

    std::int32_t number(std::string_view raw)
    {
        // The raw text is compared, so "?" with a blank beside it goes on as an ordinary label. An
        // empty cell gets the empty label, which is numbered like any other.
        if (raw == "?")
            return MISSING_LABEL;
        const std::string_view label = trimmed(raw);
        // Texts equal without regard to case have the same ASCII letters and
        // digits in the same order (case folding maps ASCII to ASCII and
        // everything else outside it), so those, lower-cased, are the key.
        std::string key;
        key.reserve(label.size());
        for (char c : label)
            if (static_cast<unsigned char>(c) < 0x80)
                key += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
        // Different labels can share a key, as bytes outside ASCII are left out of it: "Ä1" and
        // "Ö1" both give "1". Hence the multimap, with sameText deciding among the few candidates.
        const auto range = m_index.equal_range(key);
        for (auto it = range.first; it != range.second; ++it)
            if (base::sameText(m_names[static_cast<std::size_t>(it->second)], label))
                return it->second + 1;
        m_names.emplace_back(label);
        // The index is taken after the append and is one less than the label number: the first
        // label has index 0 and number 1.
        const auto index = static_cast<std::int32_t>(m_names.size() - 1);
        m_index.emplace(std::move(key), index);
        return index + 1;
    }

private:
    StringList& m_names;
    std::unordered_multimap<std::string, std::int32_t> m_index;
};

// Labels of column col for sheet rows firstRow .. firstRow + nums.size() - 2 into nums[1..].
int fillGroup(const Sheet& sheet, int col, int firstRow, StringList& names, TarrayI& nums)
{
    // The caller must size nums first, since its size sets how many rows are read. A new
    // LabelNumbers for each column restarts the numbering at 1, and names must come in empty for
    // the returned count to be right.
    LabelNumbers labels(names);
    for (std::size_t i = 1; i < nums.size(); ++i)
        nums[i] = labels.number(sheet.text(col, firstRow + static_cast<int>(i) - 1));
    return static_cast<int>(names.size());
}

// Stands in for an absent group column: every row gets label 1, so code that works by group finds
// one group holding all rows.
void fillAll(StringList& names, TarrayI& nums, int& count)
{
    names.assign(1, "All");
    count = 1;
    // Element 0 is left alone; the test for empty keeps the start iterator from passing the end.
    std::fill(nums.begin() + (nums.empty() ? 0 : 1), nums.end(), 1);
}

// Row names, symbols and colours of sheet rows firstRow .. firstRow + numrows - 1.
void fillRows(const Sheet& sheet, int firstRow, int numrows, StringList& rownames, StringList& rowsymbols,
              TarrayCol& rowcolors)
{
    rownames.reserve(static_cast<std::size_t>(numrows));
    rowsymbols.reserve(static_cast<std::size_t>(numrows));
    // Neighbouring rows mostly hold the same colour and symbol texts: look
    // each up only when it differs from the row before.
    std::string_view colorText, symbolText;
    std::uint32_t color = 0;
    std::string_view symbol;
    for (int i = 1; i <= numrows; ++i) {
        const int r = firstRow + i - 1;
        rownames.emplace_back(sheet.text(kNameCol, r));
        const std::string_view st = sheet.text(kSymbolCol, r);
        // The test for the first row is needed: an empty text there equals the initial symbolText,
        // and validsymbol would not be asked what an empty cell means.
        if (i == 1 || st != symbolText) {
            symbolText = st;
            symbol = validsymbol(st);
        }
        rowsymbols.emplace_back(symbol);
        const std::string_view ct = sheet.text(kColorCol, r);
        if (i == 1 || ct != colorText) {
            colorText = ct;
            color = rowColor(ct);
        }
        // Colours are stored at i but names and symbols at i - 1, so rowcolors must already have
        // numrows + 1 elements.
        rowcolors[static_cast<std::size_t>(i)] = color;
    }
}

// The data rows of the selection, clamped to the sheet; empty when first > last.
std::pair<int, int> selectedRows(const Sheet& sheet, const SelectionState& selection)
{
    return {std::max(selection.top(), kFirstDataRow), std::min(selection.bottom(), sheet.rowCount() - 1)};
}

// First and last row of column col holding text in rows top..bottom; false when none.
bool usedSpan(const Sheet& sheet, int col, int top, int bottom, int& first, int& last)
{
    // -1 marks "nothing found yet". The result relies on forEachText visiting rows in ascending
    // order; gaps stay inside the span, so text in rows 5 and 9 alone gives 5..9.
    first = last = -1;
    sheet.forEachText(col, top, bottom, [&](int r, std::string_view) {
        if (first < 0)
            first = r;
        last = r;
    });
    return first >= 0;
}

} // namespace

void changecommas(std::string& s)
{
    const std::string_view t = trimmed(s);
    // t views into s, so a separate string is built before s is overwritten.
    if (t.size() != s.size())
        s = std::string(t);
    const char sep = base::decimalSeparator();
    const char other = sep == ',' ? '.' : ',';
    // With a comma as separator "1.5" becomes "1,5"; with a point "1,5" becomes "1.5".
    const char target = sep == ',' ? ',' : '.';
    for (char& c : s) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
        else if (c == other)
            c = target;
    }
    // Runs after the upper-casing, so "u" becomes "U" and then "2". Longer texts such as "AT" are
    // left as letters.
    if (s.size() == 1) {
        // A lone nucleotide letter becomes its code; U (RNA) codes as T.
        constexpr std::array<std::pair<char, char>, 5> kNucleotideCodes{
            {{'A', '1'}, {'T', '2'}, {'C', '3'}, {'G', '4'}, {'U', '2'}}};
        for (const auto& [letter, code] : kNucleotideCodes) {
            if (s[0] == letter) {
                s[0] = code;
                break;
            }
        }
    }
}

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// "12,000": a comma after a whole part other than 0 and before exactly three
// digits, which files written with thousands separators hold.
bool groupedThousands(std::string_view t)
{
    // Only the first comma is examined. For "12,000" comma is 2 and end stops at 6, so 6 - 2 - 1 =
    // 3 digits follow, and the digits before it are not all zero: true. "1,5" fails on the digit
    // count, "0,125" on the zero whole part, and ",125" has no whole part.
    const std::size_t comma = t.find(',');
    if (comma == std::string_view::npos)
        return false;
    std::size_t end = comma + 1;
    while (end < t.size() && isDigit(t[end]))
        ++end;
    if (end - comma - 1 != 3)
        return false;
    std::size_t start = comma;
    bool nonZero = false;
    while (start > 0 && isDigit(t[start - 1])) {
        --start;
        // All digits of the whole part are checked, so "10,000" counts although the digit next to
        // the comma is 0.
        nonZero = nonZero || t[start] != '0';
    }
    return nonZero;
}

} // namespace

std::optional<double> cellValue(std::string_view text, std::string& normalised)
{
    normalised.assign(text);
    changecommas(normalised);
    // The original text is tested because changecommas has already turned the commas in the copy
    // into points; "12,000" would go on as "12.000". For the same reason text must not be a view
    // into normalised.
    if (base::decimalSeparator() == '.' && groupedThousands(text)) {
        normalised.assign(trimmed(text)); // shown as typed: the comma is the question
        return std::nullopt;
    }
    if (normalised.empty() || normalised == "?")
        return MISSING;
    return base::tryParseReal(normalised);
}

// Works in two passes: the first finds the shared row range, the second reads every data column
// over it. Columns with text in rows 5..9 and 3..7 give firstrow 3 and numrows 7, and cells
// outside a column's own span read as MISSING. Group and string columns widen the range too.
bool getarray(const Sheet& sheet, const SelectionState& selection, TmyarrayP& arr, bool acceptempty)
{
    arr.reset();
    const auto [top, bottom] = selectedRows(sheet, selection);
    // The extent and the counted columns: only cells that take part count.
    std::vector<int> counted;
    int firstRow = 0, lastRow = -1;
    if (top <= bottom) {
        for (int c : selection.columnsTakingPart(kFirstDataCol, sheet.colCount() - 1)) {
            int f, l;
            if (!usedSpan(sheet, c, top, bottom, f, l))
                continue;
            // The first counted column sets the range outright; taking the minimum with the
            // initial 0 would pull firstRow up to the top of the sheet.
            if (counted.empty()) {
                firstRow = f;
                lastRow = l;
            } else {
                firstRow = std::min(firstRow, f);
                lastRow = std::max(lastRow, l);
            }
            counted.push_back(c);
        }
    }
    if (counted.empty()) {
        base::showError(base::kNoDataSelected);
        return false;
    }

    auto rec = std::make_unique<Tmyarray>();
    rec->firstrow = firstRow;
    rec->firstcol = counted.front();
    rec->numrows = lastRow - firstRow + 1;
    const auto len = static_cast<std::ptrdiff_t>(rec->numrows) + 1;
    const std::array<TarrayI*, 6> nums = {&rec->group1nums, &rec->group2nums, &rec->group3nums,
                                          &rec->group4nums, &rec->group5nums, &rec->group6nums};
    // All six arrays are sized, used or not, because fillGroup and fillAll take the number of rows
    // from the array's size.
    for (TarrayI* n : nums)
        setlength(*n, len);
    setlength(rec->rowcolors, len);
    fillRows(sheet, firstRow, rec->numrows, rec->rownames, rec->rowsymbols, rec->rowcolors);

    std::vector<int> datacols, groupcols;
    for (int c : counted) {
        const std::string_view type = sheet.text(c, kTypeRow);
        if (type == kTypeGroup)
            groupcols.push_back(c);
        else if (type != kTypeString)
            datacols.push_back(c);
    }

    // Values, validated column by column, top to bottom.
    rec->numcolumns = static_cast<int>(datacols.size());
    setlength(rec->arr, len, rec->numcolumns + 1);
    setlength(rec->datacolnums, rec->numcolumns + 1);
    bool anyValid = false;
    std::string buf;
    for (int k = 1; k <= rec->numcolumns; ++k) {
        const int c = datacols[static_cast<std::size_t>(k - 1)];
        rec->colnames.emplace_back(sheet.text(c, kNameRow));
        rec->datatypes.emplace_back(sheet.text(c, kTypeRow));
        rec->datacolnums[static_cast<std::size_t>(k)] = c;
        for (int i = 1; i <= rec->numrows; ++i) {
            const auto v = valueOrMissing(sheet, c, firstRow + i - 1, buf, sheet.text(c, kNameRow));
            // valueOrMissing has already shown the message; returning here drops the half-built
            // record.
            if (!v)
                return false;
            rec->arr[i][k] = *v;
            anyValid = anyValid || *v != MISSING;
        }
    }
    // One number anywhere in the matrix is enough, whereas getcolumns demands one in each data
    // column. Without data columns anyValid stays false, so a selection of groups only needs
    // acceptempty.
    if (!anyValid && !acceptempty) {
        base::showError(kNoValidDataInArray);
        return false;
    }

    // Must come before the loop below, which indexes arrays of exactly six entries by group
    // column.
    if (groupcols.size() > 6) {
        base::showError(kMaxSixGroups);
        return false;
    }
    const std::array<StringList*, 6> names = {&rec->group1names, &rec->group2names, &rec->group3names,
                                              &rec->group4names, &rec->group5names, &rec->group6names};
    const std::array<int*, 6> counts = {&rec->numgroups1, &rec->numgroups2, &rec->numgroups3,
                                        &rec->numgroups4, &rec->numgroups5, &rec->numgroups6};
    const std::array<std::string*, 6> titles = {&rec->group1name, &rec->group2name, &rec->group3name,
                                                &rec->group4name, &rec->group5name, &rec->group6name};
    for (std::size_t m = 0; m < groupcols.size(); ++m) {
        const int c = groupcols[m];
        *titles[m] = std::string(sheet.text(c, kNameRow));
        *counts[m] = fillGroup(sheet, c, firstRow, *names[m], *nums[m]);
    }
    if (groupcols.empty())
        fillAll(rec->group1names, rec->group1nums, rec->numgroups1);
    if (groupcols.size() < 2)
        fillAll(rec->group2names, rec->group2nums, rec->numgroups2);
    // Counts real group columns, so it is 0 when group 1 is only the filled-in "All".
    rec->numgroups = static_cast<int>(groupcols.size());
    arr = std::move(rec);
    return true;
}

// The record's row range spans the whole selection's used rows, while each column keeps its own
// first and nall. Group labels follow the record's range, so a value must be matched to its label
// by sheet row, not by index.
bool getcolumns(const Sheet& sheet, const SelectionState& selection, TcolumnsP& columns, bool silent,
                RowDetails details)
{
    const bool rows = details == RowDetails::Fill;
    columns.reset();
    int toprow, botrow, leftcol, rightcol;
    if (boundselected(sheet, selection, toprow, botrow, leftcol, rightcol) == 0) {
        base::showError(kNoDataColumnsSelected);
        return false;
    }
    auto rec = std::make_unique<Tcolumns>();
    rec->firstrow = toprow;
    rec->firstcol = leftcol;
    rec->numrows = botrow - toprow + 1;
    if (rows) {
        const auto len = static_cast<std::ptrdiff_t>(rec->numrows) + 1;
        setlength(rec->group1nums, len);
        setlength(rec->group2nums, len);
        setlength(rec->rowcolors, len);
        fillRows(sheet, toprow, rec->numrows, rec->rownames, rec->rowsymbols, rec->rowcolors);
    }

    const auto [top, bottom] = selectedRows(sheet, selection);
    std::vector<int> groupcols;
    std::string buf;
    for (int c : selection.columnsTakingPart(kFirstDataCol, sheet.colCount() - 1)) {
        int first, last;
        if (!usedSpan(sheet, c, top, bottom, first, last))
            continue;
        const std::string_view type = sheet.text(c, kTypeRow);
        if (type == kTypeGroup) {
            groupcols.push_back(c);
            continue;
        }
        ++rec->numcolumns;
        auto col = std::make_unique<Tcolumn>();
        col->name = std::string(sheet.text(c, kNameRow));
        col->datatype = std::string(type);
        col->colnum = c;
        col->firstrow = first;
        col->nall = last - first + 1;
        if (type == kTypeString) {
            col->strings = std::make_unique<StringList>();
            col->strings->reserve(static_cast<std::size_t>(col->nall));
            for (int r = first; r <= last; ++r)
                col->strings->emplace_back(sheet.text(c, r));
            // Texts have no missing state here: empty cells within the span are counted in n as
            // well.
            col->n = col->nall;
        } else {
            // A column with text in rows 5..9 has nall 5 and a vec of 6 elements, with values at
            // 1..5.
            setlength(col->vec, col->nall + 1);
            int valid = 0;
            for (int k = 1; k <= col->nall; ++k) {
                const auto v = valueOrMissing(sheet, c, first + k - 1, buf, col->name, silent);
                if (!v)
                    return false;
                col->vec[static_cast<std::size_t>(k)] = *v;
                if (*v != MISSING)
                    ++valid;
            }
            // Applies with silent too: a column whose cells are all invalid then reads as all
            // missing and is still refused with a message.
            if (valid == 0) {
                base::showError(std::string(kNoValidDataInColumn) + nameOrNumber(col->name, c - kNameCol));
                return false;
            }
            col->n = valid;
        }
        rec->columnlist.push_back(std::move(col));
    }

    // Checked even when row details are skipped, so that both modes fail on the same selections.
    if (groupcols.size() > 2) {
        base::showError(kMaxTwoGroups);
        return false;
    }
    if (rows) {
        // Labels are read from toprow, not from the group column's own first row;
        // getgroups_ascolumns relies on label i belonging to sheet row firstrow + i - 1.
        if (groupcols.size() >= 1)
            rec->numgroups1 = fillGroup(sheet, groupcols[0], toprow, rec->group1names, rec->group1nums);
        else
            fillAll(rec->group1names, rec->group1nums, rec->numgroups1);
        if (groupcols.size() >= 2)
            rec->numgroups2 = fillGroup(sheet, groupcols[1], toprow, rec->group2names, rec->group2nums);
        else
            fillAll(rec->group2names, rec->group2nums, rec->numgroups2);
    }
    rec->numgroups = static_cast<int>(groupcols.size());
    columns = std::move(rec);
    return true;
}

// Takes ownership of the record. A single column without a group column comes back as one sample
// named "All". The record must have been read with RowDetails::Fill, since without labels no value
// finds a sample.
TcolumnsP samplesAsColumns(TcolumnsP fetched)
{
    if (!fetched || fetched->columnlist.size() != 1)
        return fetched;
    TcolumnsP columns;
    getgroups_ascolumns(fetched, columns);
    return columns;
}

// The two arguments must be different pointers, as destcols is emptied before srcols is read.
void getgroups_ascolumns(const TcolumnsP& srcols, TcolumnsP& destcols)
{
    destcols.reset();
    if (!srcols)
        return;
    auto rec = std::make_unique<Tcolumns>();
    rec->firstrow = srcols->firstrow;
    rec->firstcol = srcols->firstcol;
    rec->numrows = srcols->numrows;
    rec->numcolumns = srcols->numgroups1;
    setlength(rec->rowcolors, static_cast<std::ptrdiff_t>(rec->numrows) + 1);
    const Tcolumn* source = srcols->columnlist.empty() ? nullptr : srcols->columnlist.front().get();
    // A column is made for every label, even one that receives no values, because label g is later
    // looked up at position g - 1.
    for (int g = 1; g <= srcols->numgroups1; ++g) {
        auto col = std::make_unique<Tcolumn>();
        if (static_cast<std::size_t>(g - 1) < srcols->group1names.size())
            col->name = srcols->group1names[static_cast<std::size_t>(g - 1)];
        col->datatype = std::string(kTypeDefault);
        col->colnum = g;
        // Values are packed one after another, so an index in a new column no longer tells the
        // sheet row it came from.
        col->firstrow = srcols->firstrow;
        // Fills the unused element 0, so the first value appended lands at index 1.
        col->vec.push_back(0.0);
        rec->columnlist.push_back(std::move(col));
    }
    if (source) {
        // Element k of the source lies in sheet row f + k - 1; its label is the
        // group's label of that row (record row f + k - firstrow).
        const int elements = std::min<int>(source->nall, static_cast<int>(source->vec.size()) - 1);
        for (int k = 1; k <= elements; ++k) {
            // With the record starting at row 3 and the column at row 5, element 1 gives 5 + 1 - 3
            // = 3, the record's third row, which is sheet row 5.
            const int i = source->firstrow + k - srcols->firstrow;
            if (i < 1 || i > srcols->numrows || static_cast<std::size_t>(i) >= srcols->group1nums.size())
                continue;
            const std::int32_t g = srcols->group1nums[static_cast<std::size_t>(i)];
            if (g < 1 || g > srcols->numgroups1)
                continue;
            Tcolumn& col = *rec->columnlist[static_cast<std::size_t>(g - 1)];
            const double v = source->vec[static_cast<std::size_t>(k)];
            col.vec.push_back(v);
            // Missing values are kept and counted in nall, but only numbers count in n.
            ++col.nall;
            if (v != MISSING)
                ++col.n;
        }
    }
    destcols = std::move(rec);
}

void freearray(TmyarrayP& arr)
{
    arr.reset();
}

void freecolumns(TcolumnsP& columns)
{
    columns.reset();
}

std::string stringcolumnerror(const numlib::Tcolumns& columns)
{
    return numlib::textcolumnrefusal(columns);
}

std::string nonumberserror(const numlib::Tcolumns& columns)
{
    // The search ends at the first number found. The size test in the inner loop keeps a vec
    // shorter than nall from being read past its end.
    for (const auto& c : columns.columnlist)
        if (c && c->datatype != kTypeString && !c->strings)
            for (int i = 1; i <= c->nall && static_cast<std::size_t>(i) < c->vec.size(); ++i)
                if (c->vec[static_cast<std::size_t>(i)] != MISSING)
                    return {};
    return std::string(kNoNumbers);
}

} // namespace shell
