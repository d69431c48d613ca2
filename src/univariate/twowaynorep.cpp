/*
 * Analyses a complete table with one value per cell, where the leftover after row and column
 * effects serves as the error. readTable checks and copies the selection, sums gets the sums of
 * squares from totals, compute turns them into F tests, and report prints them. A result with an
 * error yields an empty report.
 */
#include "univariate/twowaynorep.h"

#include "numlib/reportwriter.h"
#include "numlib/rounding.h"
#include "univariate/posthoc.h"

namespace univariate::twowaynorep {

// Stores the values row by row, the order Table::at expects. At a missing cell the table is left
// partly filled, so error must be checked before the table is used.
TableRead readTable(const numlib::Tmyarray& arr, int minRows, int minCols, const char* sizeMessage,
                    const char* missingMessage)
{
    TableRead r;
    if (arr.numrows < minRows || arr.numcolumns < minCols) {
        r.error = sizeMessage;
        return r;
    }
    Table& t = r.table;
    t.rows = arr.numrows;
    t.cols = arr.numcolumns;
    t.x.reserve(static_cast<std::size_t>(t.rows) * static_cast<std::size_t>(t.cols));
    for (int i = 1; i <= t.rows; ++i)
        for (int j = 1; j <= t.cols; ++j) {
            if (arr.arr[i][j] == MISSING) {
                r.error = missingMessage;
                return r;
            }
            t.x.push_back(arr.arr[i][j]);
        }
    t.colnames.assign(arr.colnames.begin(), arr.colnames.end());
    // Cuts or pads with empty names so that there is exactly one name per column.
    t.colnames.resize(static_cast<std::size_t>(t.cols));
    return r;
}

// Needs a table with at least one cell. For rows (1, 2) and (3, 5), G is 11 and C is 30.25, which
// gives total 8.75, rows 6.25, columns 2.25 and error 0.25.
Sums sums(const Table& t)
{
    const double N = static_cast<double>(t.rows) * t.cols;
    double G = 0.0, sq = 0.0, rowsq = 0.0, colsq = 0.0;
    for (int i = 0; i < t.rows; ++i) {
        double rt = 0.0;
        for (int j = 0; j < t.cols; ++j) {
            rt += t.at(i, j);
            sq += t.at(i, j) * t.at(i, j);
        }
        rowsq += rt * rt;
        G += rt;
    }
    for (int j = 0; j < t.cols; ++j) {
        double ct = 0.0;
        for (int i = 0; i < t.rows; ++i)
            ct += t.at(i, j);
        colsq += ct * ct;
    }
    const double C = G * G / N;
    Sums s;
    s.total = sq - C;
    s.rows = rowsq / t.cols - C;
    s.cols = colsq / t.rows - C;
    // Found by subtraction, so it carries the rounding of the other sums and can come out slightly
    // below zero. raw gives zeroError the scale to judge that by.
    s.error = s.total - (s.rows + s.cols);
    s.raw = sq;
    return s;
}

bool zeroError(const Sums& s)
{
    return numlib::roundingonly(s.error, s.raw);
}

// Needs at least two rows and two columns, or a df would be zero. With the sums 6.25, 2.25 and
// 0.25 of a 2 x 2 table, the F ratios are 25 for rows and 9 for columns.
Result compute(const Table& t)
{
    Result r;
    const Sums s = sums(t);
    if (zeroError(s)) {
        r.error = kZeroError;
        return r;
    }
    // Has to be filled before effect is called, which divides by its mean square and uses its df.
    r.error_ = {s.error, 0.0, 0.0, 1.0, (t.rows - 1) * (t.cols - 1)};
    r.error_.ms = s.error / r.error_.df;
    const auto effect = [&r](double ss, int df) {
        Effect e{ss, ss / df, 0.0, 1.0, df};
        e.F = e.ms / r.error_.ms;
        e.p = posthoc::fprob(e.F, df, r.error_.df);
        return e;
    };
    r.rows = effect(s.rows, t.rows - 1);
    r.cols = effect(s.cols, t.cols - 1);
    r.ssTotal = s.total;
    r.dfTotal = t.rows * t.cols - 1;
    return r;
}

std::string report(const Result& r)
{
    if (!r.error.empty())
        return {};
    numlib::ReportWriter w;
    w.text("<b>Test for equal means</b><br><br>");
    w.text("<b>").tab(100).text("Sum of sqrs").tab(200).text("df").tab(250).text("Mean square");
    w.tab(350).text("<i>F</i>").tab(450).text("<i>p</i> (same)</b><br>");
    // The error line has no F or p, since it is the denominator of the other two tests.
    const auto line = [&w](const char* label, const Effect& e, bool test) {
        w.text(label).tab(100).num(e.ss, 6).tab(200).text(std::to_string(e.df)).tab(250).num(e.ms, 6);
        if (test)
            w.tab(350).num(e.F, 4).tab(450).num(e.p, 4);
        w.br();
    };
    line("<b>Rows:</b>", r.rows, true);
    line("<b>Columns:</b>", r.cols, true);
    line("<b>Error:</b>", r.error_, false);
    w.text("<b>Total:</b>").tab(100).num(r.ssTotal, 6).tab(200).text(std::to_string(r.dfTotal)).br().br();
    return std::move(w).str();
}

} // namespace univariate::twowaynorep
