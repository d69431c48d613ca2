/*
 * Resamples an unevenly spaced series on an even grid and returns the outcome as cell texts. The
 * selection passes through prepare, which yields a Series sorted by position; compute then checks
 * that the result fits the sheet, walks the grid upwards from the first position and calls
 * interpolate for each value column. Only the positions are sorted: the values keep their row
 * order and are reached through index. The arrays count from 1, leaving slot 0 unused. The sheet
 * is only read here, and problems come back as an error text.
 */
#include "shell/datatools/reginterpol.h"

#include "base/format.h"
#include "base/index.h"
#include "base/refusals.h"
#include "numlib/descstat.h"
#include "numlib/numcore.h"
#include "shell/document/sheetlayout.h"

#include <cmath>
#include <numbers>

namespace reginterpol {

using base::at;

Series prepare(const numlib::Tmyarray& arr)
{
    Series s;
    s.N = arr.numcolumns;
    if (s.N < 2) {
        s.error = kTwoColumns;
        return s;
    }
    s.firstrow = arr.firstrow;
    s.blockRows = arr.numrows;
    s.datacolnums = arr.datacolnums;
    // Rows without a position take no part: a mean position would invent a sample point.
    std::vector<int> rows;
    for (int i = 1; i <= arr.numrows; ++i)
        if (arr.arr[i][1] != MISSING)
            rows.push_back(i);
    s.M = static_cast<int>(rows.size());
    // Two positions are the least that give a spacing; meandt below divides by M - 1.
    if (s.M < 2) {
        s.error = base::kTwoRowsRequired;
        return s;
    }
    s.values = TarrayDD(at(s.M) + 1, at(s.N) + 1);
    for (int k = 1; k <= s.M; ++k)
        for (int j = 1; j <= s.N; ++j)
            s.values[k][j] = arr.arr[rows[at(k - 1)]][j];
    // Runs on the kept rows only, so dropped rows do not affect the means. With rows (1, 2),
    // (missing, 9) and (3, missing), the gap becomes 2, not 5.5.
    numlib::fillmissingmean(s.values);
    // A column whose values all lie in rows without a position has nothing to interpolate.
    for (int j = 2; j <= s.N; ++j)
        if (s.values[1][j] == MISSING) {
            // Testing row 1 is enough: a column with any value has had its gaps filled, so one
            // still missing there has no value at all.
            s.error = kMissingValues;
            return s;
        }

    setlength(s.xvals, static_cast<std::ptrdiff_t>(s.M) + 1);
    TarrayE order(at(s.M) + 1, 0.0);
    for (int k = 1; k <= s.M; ++k) {
        s.xvals[at(k)] = s.values[k][1];
        order[at(k)] = k;
    }
    // Carries the row numbers along with the positions: 5, 1, 3 becomes 1, 3, 5 with order 2, 3,
    // 1. These numbers refer to rows of values, where rows without a position are already left
    // out.
    numlib::heapsortpair(s.M, s.xvals, order);
    s.index.assign(at(s.M) + 1, 0);
    for (int k = 1; k <= s.M; ++k) {
        s.index[at(k)] = static_cast<int>(order[at(k)]);
        // After sorting, equal positions are neighbours. They must be refused, as linear and
        // quadratic interpolation divide by the gaps.
        if (k > 1 && s.xvals[at(k)] == s.xvals[at(k - 1)]) {
            s.error = kDistinct;
            return s;
        }
    }
    s.meandt = (s.xvals[at(s.M)] - s.xvals[1]) / (s.M - 1);
    return s;
}

// X lies between positions i = L - 1 and L, so L must be at least 2; compute sees to that.
double interpolate(const Series& s, Method method, double X, int L, int m, double newdt)
{
    const TarrayE& x = s.xvals;
    const int M = s.M;
    const auto y = [&](int k) { return s.values[s.index[at(k)]][m]; };
    const int i = L - 1;
    switch (method) {
    case Method::Nearest:
        if (X >= x[at(M)])
            return y(M);
        // A tie goes to the right-hand position: X = 2 between 1 and 3 takes the value at 3.
        return std::fabs(x[at(i + 1)] - X) <= std::fabs(x[at(i)] - X) ? y(i + 1) : y(i);
    case Method::Linear:
        return y(i) + (y(i + 1) - y(i)) * (X - x[at(i)]) / (x[at(i + 1)] - x[at(i)]);
    case Method::Quadratic: {
        // Three neighbouring positions starting at a must enclose the interval. At either end
        // there is one choice; elsewhere the nearer outer position joins. For positions 0, 1, 3, 4
        // and X = 1.5, 0 is nearer than 4, so a = 1.
        int a;
        if (i == 1)
            a = 1;
        else if (i == M - 1)
            a = M - 2;
        else
            a = std::fabs(x[at(i - 1)] - X) < std::fabs(x[at(i + 2)] - X) ? i - 1 : i;
        const double xa = x[at(a)], xb = x[at(a + 1)], xc = x[at(a + 2)];
        const double ya = y(a), yb = y(a + 1), yc = y(a + 2);
        const double sr = (yc - yb) / (xc - xb);
        const double sl = (ya - yb) / (xa - xb);
        const double t = (sr - sl) / (xc - xa);
        // Slope of the parabola at xb. Both forms agree in exact arithmetic; the one used comes
        // from the wider gap. Points (0, 0), (1, 1), (3, 9) give sr = 4, sl = 1, t = 1 and slope =
        // 2, hence 4 at X = 2.
        const double slope = xc + xa >= 2.0 * xb ? sr - t * (xc - xb) : (yb - ya) / (xb - xa) + t * (xb - xa);
        return yb + (X - xb) * (slope + t * (X - xb));
    }
    case Method::Antialiasing: {
        // The coarser of the two spacings sets the sinc's width, so thinning the series also
        // smooths out detail the new grid cannot carry.
        const double f = std::numbers::pi / std::max(newdt, s.meandt);
        double sum = 0.0;
        for (int e = 1; e <= 50; ++e) {
            const int k = L + e - 26;
            if (k <= 1 || k >= M)
                continue;
            // Here arg would be 0 and the quotient 0/0; its limit, 1, is used as the weight.
            if (x[at(k)] == X) {
                sum += y(k);
            } else {
                // Hamming window over the 50 terms, by count and not by distance: 0.08 at e = 1
                // and e = 50, close to 1 in the middle.
                const double w = 0.54 - 0.46 * std::cos(2.0 * std::numbers::pi * (e - 1) / 49.0);
                const double arg = f * (x[at(k)] - X);
                sum += y(k) * w * std::sin(arg) / arg;
            }
        }
        // A widened sinc takes in more samples, so the sum is scaled back: spacing 2 on a mean of
        // 1 halves it.
        return newdt > s.meandt ? sum * s.meandt / newdt : sum;
    }
    }
    return 0.0;
}

// Positions from 0 to 10 at spacing 3 give 3.33, hence 4 points: 0, 3, 6, 9. The negated
// comparison also catches NaN, and its bound lies below the 64-bit maximum, so the cast and the
// added 1 cannot overflow.
std::int64_t pointsForSpacing(const Series& s, double newdt)
{
    const double span = (s.xvals[at(s.M)] - s.xvals[1]) / newdt;
    // Beyond any sheet: the caller refuses it as too many rows.
    if (!(span < 4e18))
        return INT64_MAX;
    return static_cast<std::int64_t>(span) + 1;
}

Output compute(const Series& s, Method method, std::int64_t newM, double newdt, const shell::Sheet& sheet)
{
    Output out;
    // Either number may have been derived from the other, so both are checked here. The negated
    // test on newdt sends NaN to the refusal as well.
    out.error = kNewN.refusal(newM);
    if (out.error.empty() && !(newdt > 0.0))
        out.error = kNewSpacing.refusal(newdt);
    if (!out.error.empty())
        return out;
    // The parabola reads three positions; with two, interpolate would index past the end.
    if (method == Method::Quadratic && s.M < 3) {
        out.error = kQuadraticRows;
        return out;
    }
    // The count is checked before it is added to: it may be INT64_MAX.
    if (newM > shell::kMaxDataRows) {
        out.error = kTooManyRows;
        return out;
    }
    // Leaves one spare row below the result: 10 points from row 3 fill rows 3 to 12, and the count
    // needed is 14 because grid rows start at 0.
    const std::int64_t needed = static_cast<std::int64_t>(s.firstrow) + newM + 1;
    if (needed > shell::kMaxRowCount ||
        (needed > sheet.rowCount() && !shell::sizeWithinLimits(needed, sheet.colCount()))) {
        out.error = kTooManyRows;
        return out;
    }
    const int points = static_cast<int>(newM);
    // The cells below the block that the result reaches must be empty.
    for (int j = 1; j <= s.N; ++j) {
        const int col = s.datacolnums[at(j)];
        bool filled = false;
        // A block of 5 rows from row 3 and 8 points means rows 8 to 10 are examined.
        sheet.forEachText(col, s.firstrow + s.blockRows, s.firstrow + points - 1,
                          [&filled](int, std::string_view) { filled = true; });
        if (filled) {
            out.error = kNoRoom;
            return out;
        }
    }

    out.rowCount = std::max(sheet.rowCount(), static_cast<int>(needed));
    const std::size_t perColumn = static_cast<std::size_t>(std::max(points, s.blockRows));
    out.cells.reserve(perColumn * static_cast<std::size_t>(s.N) +
                      3 * static_cast<std::size_t>(out.rowCount - sheet.rowCount()));
    const auto put = [&out](int col, int row, std::string text) { out.cells.push_back({col, row, std::move(text)}); };
    const TarrayE& x = s.xvals;
    double X = x[1];
    int L = 1;
    for (int j = 1; j <= points; ++j) {
        if (j > 1)
            X += newdt;
        // X only grows, so L never moves back and the positions are passed once. For 1, 2, 4 and
        // spacing 1.5, X = 1, 2.5, 4 gives L = 2, 3, 3.
        while (L < s.M && !(x[at(L)] > X))
            ++L;
        if (L == 1)
            L = 2; // only before the first position, which the grid never reaches
        const int row = s.firstrow + j - 1;
        put(s.datacolnums[1], row, base::formatGeneral(X, 5, 2));
        for (int m = 2; m <= s.N; ++m) {
            const double v = interpolate(s, method, X, L, m, newdt);
            // One value that is not finite discards everything gathered so far, so no partial
            // result is returned.
            if (!std::isfinite(v))
                return {{}, 0, numlib::kInvalidOperation};
            put(s.datacolnums[at(m)], row, base::formatDefault(v));
        }
    }
    // Rows of the old block beyond the new length are emptied.
    for (int row = s.firstrow + points; row < s.firstrow + s.blockRows; ++row)
        for (int m = 1; m <= s.N; ++m)
            put(s.datacolnums[at(m)], row, {});
    // Runs only if the sheet has to grow, and covers the spare last row too.
    for (int row = sheet.rowCount(); row < out.rowCount; ++row) {
        put(shell::kColorCol, row, std::string(shell::kDefaultColor));
        put(shell::kSymbolCol, row, std::string(shell::kDefaultSymbol));
        put(shell::kNameCol, row, std::to_string(shell::sheetRowToData(row)));
    }
    return out;
}

} // namespace reginterpol
