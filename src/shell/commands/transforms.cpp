/*
 * Reads the selection into numeric records, computes new contents into ColumnOut buffers, and
 * hands these to writeResults, which alone changes the sheet. Column commands pass a per-column
 * function through columnCommand and perColumn, row commands go through rowCommand and perRow, and
 * removeTrend builds its single stretch itself. The records count from 1 while ColumnOut counts
 * from 0, hence the k - 1 and i - 1 in the calls to set.
 */
#include "shell/commands/transforms.h"

#include "base/arrays.h"
#include "base/messages.h"
#include "numlib/descstat.h"
#include "numlib/numcore.h"
#include "shell/document/commandutil.h"
#include "shell/document/document.h"
#include "shell/document/sheetlayout.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

namespace {

// Keep writes the cell's present text back, Value the computed number, Missing a question mark.
// Cells start as Keep, so a calculation only touches those it has a result for.
enum class Out : std::uint8_t { Keep, Value, Missing };

// New contents of one column stretch: rows firstrow .. firstrow + size - 1.
struct ColumnOut {
    int col = 0;
    int firstrow = 0;
    std::vector<double> values;
    std::vector<Out> kinds;

    ColumnOut(int c, int first, std::size_t n) : col(c), firstrow(first), values(n, 0.0), kinds(n, Out::Keep) {}
    void set(std::size_t k, double v)
    {
        values[k] = v;
        kinds[k] = Out::Value;
    }
};

bool allFinite(const std::vector<ColumnOut>& outs)
{
    for (const ColumnOut& o : outs)
        for (std::size_t k = 0; k < o.values.size(); ++k)
            if (o.kinds[k] == Out::Value && !std::isfinite(o.values[k]))
                return false;
    return true;
}

// Checks the results, then writes them in one update, marks the document
// changed and records a snapshot of the used area.
bool writeResults(Document& doc, const std::vector<ColumnOut>& outs)
{
    // Tested before the update is opened, so one infinite or NaN result in one column stops the
    // writing of every column.
    if (!allFinite(outs)) {
        base::showError(numlib::shownErrorText(std::string(kInvalidFloatingPoint)));
        return false;
    }
    Sheet& sheet = doc.sheet;
    {
        SheetUpdate update(sheet);
        std::vector<std::string> texts;
        for (const ColumnOut& o : outs) {
            texts.resize(o.values.size());
            for (std::size_t k = 0; k < o.values.size(); ++k) {
                switch (o.kinds[k]) {
                case Out::Keep:
                    // writeColumn gets one text per row of the stretch, so a kept cell needs its
                    // own text here; texts is reused and may still hold the previous column's
                    // entry.
                    texts[k] = sheet.text(o.col, o.firstrow + static_cast<int>(k));
                    break;
                case Out::Value:
                    texts[k] = realText(o.values[k]);
                    break;
                case Out::Missing:
                    texts[k] = "?";
                    break;
                }
            }
            writeColumn(sheet, o.col, o.firstrow, texts);
        }
    }
    doc.dirtyflag = true;
    doc.undosave(true);
    return true;
}

bool numeric(const numlib::Tcolumn& c)
{
    return c.datatype != kTypeString && c.datatype != kTypeGroup;
}

// Runs f(column, out) for every numeric column of the selection into one stretch each.
template <typename F>
std::vector<ColumnOut> perColumn(const numlib::Tcolumns& cols, F f)
{
    std::vector<ColumnOut> outs;
    for (const auto& c : cols.columnlist) {
        if (!numeric(*c))
            continue;
        // The stretch covers missing cells too. The reference to outs.back() serves only this call
        // of f, because the next emplace_back may move the elements.
        outs.emplace_back(c->colnum, c->firstrow, static_cast<std::size_t>(c->nall));
        f(*c, outs.back());
    }
    return outs;
}

// A column command: the selected columns read, refused with the text
// `refusal` returns (empty when none), else f run on each numeric column and
// the results written.
template <typename Refusal, typename F>
bool columnCommand(Document& doc, Refusal refusal, F f)
{
    numlib::TcolumnsP cols;
    if (!doc.getcolumns(cols))
        return false;
    // The refusal sees the whole selection before anything is computed, so one bad column stops
    // the command for all of them.
    if (const std::string_view error = refusal(*cols); !error.empty()) {
        base::showError(error);
        return false;
    }
    return writeResults(doc, perColumn(*cols, f));
}

std::string_view noRefusal(const numlib::Tcolumns&)
{
    return {};
}

// The same for every data column of a row-wise record.
template <typename F>
std::vector<ColumnOut> perRow(const numlib::Tmyarray& a, F f)
{
    std::vector<ColumnOut> outs;
    for (int j = 1; j <= a.numcolumns; ++j)
        outs.emplace_back(a.datacolnums[static_cast<std::size_t>(j)], a.firstrow, static_cast<std::size_t>(a.numrows));
    std::vector<double> row(static_cast<std::size_t>(a.numcolumns));
    for (int i = 1; i <= a.numrows; ++i) {
        for (int j = 1; j <= a.numcolumns; ++j)
            row[static_cast<std::size_t>(j - 1)] = a.arr[i][j];
        f(row);
        for (int j = 1; j <= a.numcolumns; ++j) {
            const double v = row[static_cast<std::size_t>(j - 1)];
            // A cell is written only if it held a value before and f left one: f can keep a cell
            // by setting MISSING, but cannot fill an empty one.
            if (v != MISSING && a.arr[i][j] != MISSING)
                outs[static_cast<std::size_t>(j - 1)].set(static_cast<std::size_t>(i - 1), v);
        }
    }
    return outs;
}

} // namespace

bool logTransform(Document& doc)
{
    // Runs as the refusal, so the logarithm below meets only positive values: 10, missing, 100
    // passes and becomes 1, untouched, 2.
    const auto nonPositive = [](const numlib::Tcolumns& cols) -> std::string_view {
        for (const auto& c : cols.columnlist) {
            if (!numeric(*c))
                continue;
            for (int k = 1; k <= c->nall; ++k) {
                const double x = c->vec[static_cast<std::size_t>(k)];
                if (x != MISSING && x <= 0)
                    return kLogNonPositive;
            }
        }
        return {};
    };
    return columnCommand(doc, nonPositive, [](const numlib::Tcolumn& c, ColumnOut& out) {
        for (int k = 1; k <= c.nall; ++k)
            if (const double x = c.vec[static_cast<std::size_t>(k)]; x != MISSING)
                out.set(static_cast<std::size_t>(k - 1), std::log10(x));
    });
}

bool subtractMean(Document& doc)
{
    return columnCommand(doc, noRefusal, [](const numlib::Tcolumn& c, ColumnOut& out) {
        double sum = 0;
        int n = 0;
        for (int k = 1; k <= c.nall; ++k)
            if (const double x = c.vec[static_cast<std::size_t>(k)]; x != MISSING) {
                sum += x;
                ++n;
            }
        // A column without values has n = 0; the mean of 0 avoids the division, and the second
        // loop then sets nothing. For 2, missing, 4 the mean is 3 and the cells become -1,
        // untouched, 1.
        const double mean = n > 0 ? sum / n : 0.0;
        for (int k = 1; k <= c.nall; ++k)
            if (const double x = c.vec[static_cast<std::size_t>(k)]; x != MISSING)
                out.set(static_cast<std::size_t>(k - 1), x - mean);
    });
}

bool removeTrend(Document& doc)
{
    numlib::TcolumnsP cols;
    if (!doc.getcolumns(cols))
        return false;
    const int ncols = cols->numcolumns;
    if (ncols < 1 || ncols > 2) {
        base::showError(kOneOrTwoColumns);
        return false;
    }
    const int N = cols->numrows;
    if (N <= 2) {
        base::showError(kMoreThanTwoValues);
        return false;
    }
    // A column's value in selection row i: missing outside its own filled range.
    auto valueAt = [&](const numlib::Tcolumn& c, int i) {
        // Turns a selection row into the column's own index. With the selection starting at row 2
        // and the column at row 4, i = 1 gives k = -1, hence missing, and i = 3 gives k = 1, its
        // first value.
        const int k = cols->firstrow + i - 1 - c.firstrow + 1;
        if (!numeric(c) || k < 1 || k > c.nall)
            return MISSING;
        return c.vec[static_cast<std::size_t>(k)];
    };
    // The last selected column is fitted and overwritten. When it is the only one, x is the row
    // position 1..N, so the slope is per row.
    const numlib::Tcolumn& ycol = *cols->columnlist.back();
    TarrayE x(static_cast<std::size_t>(N) + 1, 0.0), y(static_cast<std::size_t>(N) + 1, 0.0);
    for (int i = 1; i <= N; ++i) {
        x[static_cast<std::size_t>(i)] = ncols == 1 ? i : valueAt(*cols->columnlist.front(), i);
        y[static_cast<std::size_t>(i)] = valueAt(ycol, i);
    }
    if (numlib::stdevvec(x) == 0) {
        base::showError(kZeroVariationX);
        return false;
    }
    if (numlib::stdevvec(y) == 0) {
        base::showError(kZeroVarianceY);
        return false;
    }
    const TarrayE sig(static_cast<std::size_t>(N) + 1, 1.0);
    double a = 0, b = 0, siga = 0, sigb = 0, chi2 = 0, q = 0;
    bool failed = false;
    numlib::linefit(x, y, N, sig, 0, a, b, siga, sigb, chi2, q, false, failed);
    std::vector<ColumnOut> outs;
    if (!failed) {
        outs.emplace_back(ycol.colnum, cols->firstrow, static_cast<std::size_t>(N));
        ColumnOut& out = outs.back();
        for (int i = 1; i <= N; ++i) {
            const double xi = x[static_cast<std::size_t>(i)], yi = y[static_cast<std::size_t>(i)];
            // Without x there is no residual, so the cell becomes a question mark even if y held a
            // value. Otherwise b = 2, a = 1, x = 3 and y = 10 leave 10 - 7 = 3.
            if (xi == MISSING || yi == MISSING)
                out.kinds[static_cast<std::size_t>(i - 1)] = Out::Missing;
            else
                out.set(static_cast<std::size_t>(i - 1), yi - (b * xi + a));
        }
    }
    return writeResults(doc, outs);
}

bool convertToRanks(Document& doc)
{
    return columnCommand(doc, noRefusal, [](const numlib::Tcolumn& c, ColumnOut& out) {
        // Both arrays start with a dummy entry because the values are counted from 1. rows
        // remembers each value's 0-based position in the stretch.
        TarrayE values(1, 0.0), rows(1, 0.0);
        for (int k = 1; k <= c.nall; ++k)
            if (const double x = c.vec[static_cast<std::size_t>(k)]; x != MISSING) {
                values.push_back(x);
                rows.push_back(k - 1);
            }
        const auto m = static_cast<std::int32_t>(values.size() - 1);
        // The sort carries rows along, rankties turns the sorted values into ranks, and the loop
        // puts each rank back in its place. For 30, missing, 10, 10 the sorted rows are 2, 3, 0
        // and the ranks 1.5, 1.5, 3, so row 0 gets 3.
        numlib::heapsortpair(m, values, rows);
        double s = 0;
        numlib::rankties(m, values, s);
        for (std::int32_t i = 1; i <= m; ++i)
            out.set(static_cast<std::size_t>(rows[static_cast<std::size_t>(i)]), values[static_cast<std::size_t>(i)]);
    });
}

namespace {

// Rows whose sum (of squares) overflows cannot be transformed.
bool rowCommand(Document& doc, bool percentage)
{
    numlib::TmyarrayP arr;
    if (!doc.getarray(arr, false))
        return false;
    bool overflow = false;
    const auto outs = perRow(*arr, [&](std::vector<double>& row) {
        double s = 0;
        for (double v : row)
            if (v != MISSING)
                s += percentage ? v : v * v;
        if (!std::isfinite(s))
            overflow = true;
        // A sum of 0 gives no divisor; for percentages 5 and -5 also lead here. Filling the row
        // with MISSING makes perRow keep its cells.
        if (s == 0 || !std::isfinite(s)) {
            std::fill(row.begin(), row.end(), MISSING);
            return;
        }
        // As percentages 1, 1, 2 have the sum 4 and become 25, 25, 50. Normalizing 3, 4 gives s =
        // 25, the length 5 and the results 0.6, 0.8.
        const double d = percentage ? s : std::sqrt(s);
        for (double& v : row)
            if (v != MISSING)
                v = percentage ? v * 100 / d : v / d;
    });
    if (overflow) {
        base::showError(numlib::shownErrorText(std::string(kInvalidFloatingPoint)));
        return false;
    }
    return writeResults(doc, outs);
}

} // namespace

bool rowPercentage(Document& doc)
{
    return rowCommand(doc, true);
}

bool rowNormalize(Document& doc)
{
    return rowCommand(doc, false);
}

} // namespace shell
