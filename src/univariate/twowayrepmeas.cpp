/*
 * Turns long-form rows into a two-way repeated-measures ANOVA table. Rows are first checked and
 * copied into plain vectors, then compute() confirms the design is complete, sums the values into
 * marginal totals and combines their squares into sums of squares, and report() lays out the
 * result as HTML. The formulas hold only for a balanced design, so nothing is summed before that
 * check passes. A failed check returns early with its message in error.
 */
#include "univariate/twowayrepmeas.h"

#include "numlib/reportwriter.h"

#include <cmath>

namespace univariate::twowayrepmeas {

Selection repmeasSamples(const numlib::Tmyarray& arr)
{
    Selection sel;
    if (arr.numrows < 4 || arr.numcolumns != 1 || arr.numgroups != 3) {
        sel.error = kLayout;
        return sel;
    }
    Input& in = sel.input;
    // Labels are checked over all rows before any value is, so a selection with both faults
    // reports the unknown label.
    for (int i = 1; i <= arr.numrows; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (arr.group1nums[k] == MISSING_LABEL || arr.group2nums[k] == MISSING_LABEL ||
            arr.group3nums[k] == MISSING_LABEL) {
            sel.error = kUnknownLabel;
            return sel;
        }
    }
    for (int i = 1; i <= arr.numrows; ++i)
        if (arr.arr[i][1] == MISSING) {
            sel.error = kMissingValue;
            return sel;
        }
    // The source arrays count from 1, the vectors filled here from 0; the labels themselves stay
    // 1-based.
    for (int i = 1; i <= arr.numrows; ++i) {
        const auto k = static_cast<std::size_t>(i);
        in.values.push_back(arr.arr[i][1]);
        in.a.push_back(arr.group1nums[k]);
        in.b.push_back(arr.group2nums[k]);
        in.s.push_back(arr.group3nums[k]);
    }
    in.na = arr.numgroups1;
    in.nb = arr.numgroups2;
    in.ns = arr.numgroups3;
    in.aNames = arr.group1names;
    in.bNames = arr.group2names;
    in.dataName = arr.colnames.empty() ? std::string() : arr.colnames[0];
    return sel;
}

namespace {

// With no degrees of freedom, as when a factor has one level, the mean square is NaN instead of a
// division by zero.
Source source(double ss, int df)
{
    return {ss, df > 0 ? ss / df : std::nan(""), df};
}

FTest ftest(const Source& effect, const Source& error)
{
    return twowayanova::ftest(effect.ms, effect.df, error.ms, error.df);
}

// The sum of the squares of v[1..n], in order.
double squares(const std::vector<double>& v, int n)
{
    double sum = 0;
    for (int i = 1; i <= n; ++i)
        sum += v[static_cast<std::size_t>(i)] * v[static_cast<std::size_t>(i)];
    return sum;
}

// The sum of the squares of m[1..rows][1..cols], row by row.
double squares(const TarrayDD& m, int rows, int cols)
{
    double sum = 0;
    for (int i = 1; i <= rows; ++i)
        for (int j = 1; j <= cols; ++j)
            sum += m[i][j] * m[i][j];
    return sum;
}

} // namespace

Result compute(const Input& in)
{
    Result res;
    const int a = in.na, b = in.nb, s = in.ns;
    const auto M = static_cast<int>(in.values.size());
    // Exactly one row for every combination of A level, B level and subject.
    std::vector<int> seen(static_cast<std::size_t>(a) * b * s, 0);
    // The row count equals the number of cells, so if no cell occurs twice, none is empty. The
    // range tests come first in the condition because they guard the index into seen. With a=2,
    // b=3, s=4, the row (2, 1, 3) maps to (1*3+0)*4+2 = 14 of 0..23.
    bool complete = M == a * b * s && a > 0 && b > 0 && s > 0;
    for (int k = 0; complete && k < M; ++k) {
        const auto uk = static_cast<std::size_t>(k);
        const int i = in.a[uk], j = in.b[uk], l = in.s[uk];
        if (i < 1 || i > a || j < 1 || j > b || l < 1 || l > s ||
            seen[(static_cast<std::size_t>(i - 1) * b + (j - 1)) * s + (l - 1)]++ > 0)
            complete = false;
    }
    if (!complete) {
        res.error = kDesign;
        return res;
    }

    // Totals are indexed by label from 1, hence the extra element in each dimension.
    TarrayDD T(a + 1, b + 1), AS(a + 1, s + 1), BS(b + 1, s + 1);
    std::vector<double> At(static_cast<std::size_t>(a) + 1), Bt(static_cast<std::size_t>(b) + 1),
        St(static_cast<std::size_t>(s) + 1);
    double Y = 0.0, sumx = 0.0;
    for (int k = 0; k < M; ++k) {
        const auto uk = static_cast<std::size_t>(k);
        const int i = in.a[uk], j = in.b[uk], l = in.s[uk];
        const double x = in.values[uk];
        T[i][j] += x;
        AS[i][l] += x;
        BS[j][l] += x;
        Y += x * x;
        sumx += x;
    }
    double G = 0.0;
    for (int i = 1; i <= a; ++i) {
        for (int j = 1; j <= b; ++j)
            At[static_cast<std::size_t>(i)] += T[i][j];
        G += At[static_cast<std::size_t>(i)];
    }
    for (int j = 1; j <= b; ++j)
        for (int i = 1; i <= a; ++i)
            Bt[static_cast<std::size_t>(j)] += T[i][j];
    for (int l = 1; l <= s; ++l)
        for (int i = 1; i <= a; ++i)
            St[static_cast<std::size_t>(l)] += AS[i][l];

    // Each term is a sum of squared totals divided by the number of values behind each total: an A
    // total covers b*s values, an A x B cell covers s.
    const double E = G * G / (static_cast<double>(a) * b * s);
    const double bA = squares(At, a) / (static_cast<double>(b) * s);
    const double bB = squares(Bt, b) / (static_cast<double>(a) * s);
    const double bAB = squares(T, a, b) / s;
    const double bS = squares(St, s) / (static_cast<double>(a) * b);
    const double bAS = squares(AS, a, s) / b;
    const double bBS = squares(BS, b, s) / a;

    // Interactions subtract the lower-order terms they contain and add back what was subtracted
    // twice.
    res.A = source(bA - E, a - 1);
    res.B = source(bB - E, b - 1);
    res.AB = source(bAB - bA - bB + E, (a - 1) * (b - 1));
    res.AS = source(bAS - bA - bS + E, (a - 1) * (s - 1));
    res.BS = source(bBS - bB - bS + E, (b - 1) * (s - 1));
    res.ABS = source(Y - bAB - bAS - bBS + bA + bB + bS - E, (a - 1) * (b - 1) * (s - 1));
    // Each effect is tested against its own interaction with subjects, not a pooled error.
    res.fA = ftest(res.A, res.AS);
    res.fB = ftest(res.B, res.BS);
    res.fAB = ftest(res.AB, res.ABS);
    // The total includes variation between subjects, which has no line of its own, so the lines do
    // not add up to it. For a=2, b=3, s=4 their df sum to 20, the total is 23, and subjects
    // account for the other 3.
    res.ssTotal = Y - sumx * sumx / M;
    res.dfTotal = M - 1;

    res.means.r = a;
    res.means.c = b;
    res.means.mean = TarrayDD(a + 1, b + 1);
    // Completeness guarantees exactly s values in every cell.
    for (int i = 1; i <= a; ++i)
        for (int j = 1; j <= b; ++j)
            res.means.mean[i][j] = T[i][j] / s;
    res.means.aNames = in.aNames;
    res.means.bNames = in.bNames;
    res.means.dataName = in.dataName;
    return res;
}

std::string report(const Result& r)
{
    numlib::ReportWriter w;
    w.text("<b>").tab(100).text("Sum of sqrs").tab(200).text("df").tab(250).text("Mean square");
    w.tab(350).text("<i>F</i>").tab(450).text("<i>p</i> (same)</b><br>");
    auto effect = [&w](const char* label, const Source& s, const FTest& f) {
        w.text(label);
        twowayanova::tableline(w, s.ss, s.df, s.ms, &f);
    };
    // Error lines pass a null test, as they have no F or p of their own.
    auto error = [&w](const char* label, const Source& s) {
        w.text(label);
        twowayanova::tableline(w, s.ss, s.df, s.ms, nullptr);
    };
    effect("<b>Factor A:</b>", r.A, r.fA);
    effect("<b>Factor B:</b>", r.B, r.fB);
    effect("<b>A x B:</b>", r.AB, r.fAB);
    error("<b>A x subj:</b>", r.AS);
    error("<b>B x subj:</b>", r.BS);
    error("<b>A x B x sub:</b>", r.ABS);
    w.text("<b>Total:</b>").tab(100).num(r.ssTotal, 6).tab(200).text(std::to_string(r.dfTotal));
    return std::move(w).str();
}

} // namespace univariate::twowayrepmeas
