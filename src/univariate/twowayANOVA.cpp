/*
 * Takes the selection's rows, drops the incomplete ones and splits the spread of the values into
 * sums of squares for the two factors, their interaction and the error. twowaySamples turns the
 * 1-based selection into 0-based vectors. compute then numbers the levels, builds cell and margin
 * statistics, derives mean squares and F tests for the chosen model, and ends by calling
 * postHocGrid for crossed models. report and postHocGrid work from the finished Result, so its
 * error has to be checked before either is used. Levels are numbered from 1 throughout, and index
 * 0 of the per-level arrays is left unused.
 */
#include "univariate/twowayANOVA.h"

#include "numlib/distrib.h"
#include "numlib/linalg.h"
#include "numlib/reportwriter.h"
#include "numlib/windowtext.h"
#include "univariate/posthoc.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace univariate::twowayanova {

namespace pw = numlib::pairwise;

// Copies the 1-based rows of the selection into 0-based vectors, so entry k of values, a and b
// comes from row k + 1. If the shape does not fit, the input stays empty and error is set.
Selection twowaySamples(const numlib::Tmyarray& arr)
{
    Selection s;
    if (arr.numrows < 4 || arr.numcolumns != 1 || arr.numgroups != 2) {
        s.error = kLayout;
        return s;
    }
    Input& in = s.input;
    for (int i = 1; i <= arr.numrows; ++i) {
        in.values.push_back(arr.arr[i][1]);
        in.a.push_back(arr.group1nums[static_cast<std::size_t>(i)]);
        in.b.push_back(arr.group2nums[static_cast<std::size_t>(i)]);
    }
    in.aNames = arr.group1names;
    in.bNames = arr.group2names;
    in.aTitle = arr.group1name;
    in.bTitle = arr.group2name;
    // A selection without column names gives an empty data name instead of an out-of-range read.
    in.dataName = arr.colnames.empty() ? std::string() : arr.colnames[0];
    return s;
}

namespace {

bool nested(Model m)
{
    return m == Model::NestedFixed || m == Model::NestedRandom;
}

} // namespace

// With na set, F stays 0 and p stays 1, so callers must look at na before using them. The df
// checks also catch the NaN that meansq returns for a zero df, which the comparison with 0.0 would
// let through.
FTest ftest(double msNum, int df1, double msDen, int df2)
{
    FTest t;
    t.df1 = df1;
    t.df2 = df2;
    if (df1 <= 0 || df2 <= 0 || msDen == 0.0) {
        t.na = true;
        return t;
    }
    t.F = msNum / msDen;
    t.p = posthoc::fprob(t.F, df1, df2);
    return t;
}

namespace {

// NaN marks a mean square that does not exist. tableline prints NA for it because it tests the df,
// not the value.
double meansq(double ss, int df)
{
    return df > 0 ? ss / df : std::nan("");
}

// Regression sum of squares about the grand mean of the effect-coded model:
// the r - 1 A columns, the c - 1 B columns and, with interaction, their products.
bool regressionSS(const std::vector<double>& y, const std::vector<int>& ai, const std::vector<int>& bj, int r, int c,
                  bool interaction, double G, double& ssr)
{
    // One intercept, r - 1 columns for A and c - 1 for B make r + c - 1. A 2 x 3 design has 4
    // columns, or 6 with interaction, which is one per cell.
    const int p = r + c - 1 + (interaction ? (r - 1) * (c - 1) : 0);
    auto row = [&](std::size_t k, std::vector<double>& x) {
        x.assign(static_cast<std::size_t>(p) + 1, 0.0);
        x[1] = 1.0;
        // Effect coding: the last level gets -1 in its factor's columns, so a factor's effects sum
        // to zero. With three levels, the codes are (1, 0), (0, 1) and (-1, -1).
        auto code = [](int level, int l, int last) { return level == l ? 1.0 : (level == last ? -1.0 : 0.0); };
        for (int l = 1; l < r; ++l)
            x[static_cast<std::size_t>(l) + 1] = code(ai[k], l, r);
        for (int l = 1; l < c; ++l)
            x[static_cast<std::size_t>(r + l)] = code(bj[k], l, c);
        if (interaction) {
            // Columns 2 to r hold A and r + 1 to r + c - 1 hold B, so the products start at r + c.
            // For a 2 x 3 design A is column 2, B columns 3 and 4, and the products columns 5 and
            // 6.
            int col = r + c;
            for (int la = 1; la < r; ++la)
                for (int lb = 1; lb < c; ++lb)
                    x[static_cast<std::size_t>(col++)] =
                        x[static_cast<std::size_t>(la) + 1] * x[static_cast<std::size_t>(r + lb)];
        }
    };
    // Normal equations, 1-based like the design row. Both arrays are accumulated into, so they
    // have to start at zero.
    TarrayDD xtx(p + 1, p + 1), xty(p + 1, 2);
    std::vector<double> x;
    for (std::size_t k = 0; k < y.size(); ++k) {
        row(k, x);
        for (int i = 1; i <= p; ++i) {
            xty[i][1] += x[static_cast<std::size_t>(i)] * y[k];
            for (int j = 1; j <= p; ++j)
                xtx[i][j] += x[static_cast<std::size_t>(i)] * x[static_cast<std::size_t>(j)];
        }
    }
    int err = 0;
    // The solution replaces the right-hand side: after this call column 1 of xty holds the
    // coefficients used for the fitted values below. On an error ssr is left untouched and the
    // caller must not use it.
    numlib::gaussjordan(xtx, p, xty, 1, err, true);
    if (err != 0)
        return false;
    ssr = 0.0;
    for (std::size_t k = 0; k < y.size(); ++k) {
        row(k, x);
        double fit = 0.0;
        for (int i = 1; i <= p; ++i)
            fit += x[static_cast<std::size_t>(i)] * xty[i][1];
        ssr += (fit - G) * (fit - G);
    }
    return true;
}

// Level l has name l - 1. A level outside the list gives an empty name.
std::string nameOf(const std::vector<std::string>& names, int level)
{
    return level >= 1 && static_cast<std::size_t>(level) <= names.size() ? names[static_cast<std::size_t>(level) - 1]
                                                                         : std::string();
}

} // namespace

// Looks up the smaller dimension by row and the larger by column, so the order of the factors does
// not matter and the zeros below the diagonal are not reached. A 4 x 3 design reads table[1][2],
// which is 8 instead of its 12 cells. Designs outside the table fall back to the full cell count,
// for example 16 for 2 x 8.
int kprime(int r, int c)
{
    static constexpr int table[6][6] = {{3, 5, 6, 8, 9, 10},   {0, 7, 8, 10, 12, 13}, {0, 0, 10, 12, 14, 16},
                                        {0, 0, 0, 15, 17, 19}, {0, 0, 0, 0, 19, 22},  {0, 0, 0, 0, 0, 25}};
    const int m = std::min(r, c), L = std::max(r, c);
    if (m < 2 || L > 7)
        return r * c;
    return table[m - 2][L - 2];
}

// Works in a fixed order: filter rows, number levels, fill cells, sums of squares, degrees of
// freedom, F tests, then the copies for display. The checks for empty cells, replication and zero
// variance each come before the divisions that depend on them, so moving a step up can bring in a
// division by zero.
Result compute(const Input& in, const Options& options)
{
    Result res;
    res.model = options.model;
    const bool isNested = nested(options.model);

    // The used rows: data value present, both labels known.
    std::vector<double> y;
    std::vector<int> ai, bl;
    for (std::size_t k = 0; k < in.values.size(); ++k) {
        // A row is dropped whole, which keeps y, ai and bl aligned by index.
        if (in.values[k] == MISSING || in.a[k] == MISSING_LABEL || in.b[k] == MISSING_LABEL)
            continue;
        y.push_back(in.values[k]);
        ai.push_back(in.a[k]);
        bl.push_back(in.b[k]);
    }
    const int M = static_cast<int>(y.size());
    // The highest label in use sets the number of levels. In a crossed design, a lower label whose
    // rows were all dropped still counts as a level, and ends in the empty groups error.
    int r = 0, c = 0;
    for (int k = 0; k < M; ++k) {
        r = std::max(r, ai[static_cast<std::size_t>(k)]);
        c = std::max(c, bl[static_cast<std::size_t>(k)]);
    }
    std::vector<int> bj = bl;
    std::vector<std::string> bNames = in.bNames;
    // In a nested design, a B label has meaning only inside its A level. If A level 1 holds labels
    // 1 and 2 and level 2 holds 3 and 4, both become 1 and 2, giving c = 2 instead of 4 with half
    // the cells empty.
    if (isNested) {
        // Within each A level its B labels are numbered by first appearance.
        std::vector<std::map<int, int>> within(static_cast<std::size_t>(r) + 1);
        std::vector<int> firstLabels;
        for (int k = 0; k < M; ++k) {
            auto& m = within[static_cast<std::size_t>(ai[static_cast<std::size_t>(k)])];
            const int label = bl[static_cast<std::size_t>(k)];
            auto it = m.find(label);
            if (it == m.end()) {
                // The size is read before the insertion, so the first label of a level gets number
                // 1.
                it = m.emplace(label, static_cast<int>(m.size()) + 1).first;
                // The B names shown for a nested result are those met in the first A level,
                // although the other levels may use different labels.
                if (ai[static_cast<std::size_t>(k)] == 1)
                    firstLabels.push_back(label);
            }
            bj[static_cast<std::size_t>(k)] = it->second;
        }
        // Each A level must have as many B levels as the first. The size test covers a run with no
        // usable rows, where within holds just its unused entry 0.
        c = static_cast<int>(within.size() > 1 ? within[1].size() : 0);
        for (int i = 1; i <= r; ++i)
            if (static_cast<int>(within[static_cast<std::size_t>(i)].size()) != c) {
                res.error = kEmptyGroups;
                return res;
            }
        bNames.clear();
        for (int label : firstLabels)
            bNames.push_back(nameOf(in.bNames, label));
    }
    if (M == 0 || r == 0 || c == 0) {
        res.error = kEmptyGroups;
        return res;
    }

    // Cells and margins.
    std::vector<std::vector<int>> n(static_cast<std::size_t>(r) + 1, std::vector<int>(static_cast<std::size_t>(c) + 1));
    TarrayDD sum(r + 1, c + 1), mean(r + 1, c + 1);
    std::vector<double> aSum(static_cast<std::size_t>(r) + 1), bSum(static_cast<std::size_t>(c) + 1);
    std::vector<int> aN(static_cast<std::size_t>(r) + 1), bN(static_cast<std::size_t>(c) + 1);
    double total = 0.0;
    for (int k = 0; k < M; ++k) {
        const int i = ai[static_cast<std::size_t>(k)], j = bj[static_cast<std::size_t>(k)];
        const double v = y[static_cast<std::size_t>(k)];
        ++n[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
        sum[i][j] += v;
        aSum[static_cast<std::size_t>(i)] += v;
        ++aN[static_cast<std::size_t>(i)];
        bSum[static_cast<std::size_t>(j)] += v;
        ++bN[static_cast<std::size_t>(j)];
        total += v;
    }
    bool balanced = true;
    for (int i = 1; i <= r; ++i)
        for (int j = 1; j <= c; ++j) {
            const int nij = n[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
            // This check comes before the division and guarantees at least one value per cell, so
            // the margin counts used as divisors below are positive too.
            if (nij == 0) {
                res.error = kEmptyGroups;
                return res;
            }
            mean[i][j] = sum[i][j] / nij;
            if (nij != n[1][1])
                balanced = false;
        }
    // The mean over all values, not over cell means, so larger cells weigh more in an unbalanced
    // design. The level means are weighted in the same way.
    const double G = total / M;
    std::vector<double> aMean(static_cast<std::size_t>(r) + 1), bMean(static_cast<std::size_t>(c) + 1);
    for (int i = 1; i <= r; ++i)
        aMean[static_cast<std::size_t>(i)] = aSum[static_cast<std::size_t>(i)] / aN[static_cast<std::size_t>(i)];
    for (int j = 1; j <= c; ++j)
        bMean[static_cast<std::size_t>(j)] = bSum[static_cast<std::size_t>(j)] / bN[static_cast<std::size_t>(j)];

    // Sums of squares.
    double ssT = 0.0, ssW = 0.0;
    for (int k = 0; k < M; ++k) {
        const double v = y[static_cast<std::size_t>(k)];
        const double d = v - mean[ai[static_cast<std::size_t>(k)]][bj[static_cast<std::size_t>(k)]];
        ssT += (v - G) * (v - G);
        ssW += d * d;
    }
    // The part of the total explained by the cell means, which is then shared out between A, B and
    // the interaction.
    const double ssCells = ssT - ssW;
    double ssA = 0.0, ssB = 0.0;
    for (int i = 1; i <= r; ++i) {
        const double d = aMean[static_cast<std::size_t>(i)] - G;
        ssA += aN[static_cast<std::size_t>(i)] * d * d;
    }
    // B within A is measured from the mean of its own A level and pooled over the A levels.
    // Together with A this uses up the sum of squares between cells, even with unequal counts, so
    // a nested design needs no regression.
    if (isNested) {
        for (int i = 1; i <= r; ++i)
            for (int j = 1; j <= c; ++j) {
                const double d = mean[i][j] - aMean[static_cast<std::size_t>(i)];
                ssB += n[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] * d * d;
            }
    } else {
        for (int j = 1; j <= c; ++j) {
            const double d = bMean[static_cast<std::size_t>(j)] - G;
            ssB += bN[static_cast<std::size_t>(j)] * d * d;
        }
    }
    double ssAB = ssCells - ssA - ssB;
    // With unequal counts the marginal sums of A and B overlap. A marginal sum equals the
    // regression on that factor alone, so taking B's from the additive model leaves what A adds
    // after B, and the reverse. With 30 for the additive model and margins of 20 for A and 15 for
    // B, A gets 15 and B gets 10.
    if (!isNested && !balanced) {
        double ssrAdd = 0.0, ssrFull = 0.0;
        if (!regressionSS(y, ai, bj, r, c, false, G, ssrAdd) || !regressionSS(y, ai, bj, r, c, true, G, ssrFull)) {
            res.error = kNotInvertible;
            return res;
        }
        // Saved first because ssA is overwritten before the formula for ssB needs its marginal
        // value.
        const double margA = ssA, margB = ssB;
        ssA = ssrAdd - margB;
        ssB = ssrAdd - margA;
        ssAB = ssrFull - ssrAdd;
    }

    res.M = M;
    res.r = r;
    res.c = c;
    res.balanced = balanced;
    res.dfT = M - 1;
    // The df add up to the total. A 2 x 3 design with 12 values has 1 + 2 + 2 + 6 = 11 crossed,
    // and 1 + 4 + 6 = 11 nested.
    res.dfW = M - r * c;
    res.dfA = r - 1;
    res.dfB = isNested ? r * (c - 1) : c - 1;
    res.dfAB = (r - 1) * (c - 1);
    // No cell is empty at this point, so zero means exactly one value per cell and nothing left to
    // estimate the error from.
    if (res.dfW <= 0) {
        res.error = kNoReplication;
        return res;
    }
    res.ssA = ssA;
    res.ssB = ssB;
    res.ssAB = ssAB;
    res.ssW = ssW;
    res.ssT = ssT;
    res.msA = meansq(ssA, res.dfA);
    res.msB = meansq(ssB, res.dfB);
    res.msAB = meansq(ssAB, res.dfAB);
    res.msW = ssW / res.dfW;
    // The within mean square divides F ratios here and sits under the root in the post hoc Q, so a
    // zero has to stop the run.
    if (res.msW == 0.0) {
        res.error = kZeroVariance;
        return res;
    }
    // The model decides the denominator. Fixed effects are tested against the error, crossed
    // random effects against the interaction, and the A factor of a random nested design against B
    // within A, whose own test uses the error.
    switch (options.model) {
    case Model::Fixed:
    case Model::NestedFixed:
        res.fA = ftest(res.msA, res.dfA, res.msW, res.dfW);
        res.fB = ftest(res.msB, res.dfB, res.msW, res.dfW);
        break;
    case Model::Random:
        res.fA = ftest(res.msA, res.dfA, res.msAB, res.dfAB);
        res.fB = ftest(res.msB, res.dfB, res.msAB, res.dfAB);
        break;
    case Model::NestedRandom:
        res.fA = ftest(res.msA, res.dfA, res.msB, res.dfB);
        res.fB = ftest(res.msB, res.dfB, res.msW, res.dfW);
        break;
    }
    res.fAB = ftest(res.msAB, res.dfAB, res.msW, res.dfW);
    // Solves the expected mean squares for the variances, which needs one common cell count cn.
    // With msA 50, msAB 20, msW 8, c 3 and cn 4, varAB is 12 / 4 = 3 and varA is (50 - 8 - 12) /
    // 12 = 2.5. An estimate is negative when its mean square is below the one it is compared with,
    // and it is kept that way.
    if (options.model == Model::Random && balanced) {
        const double cn = n[1][1];
        res.components = true;
        res.varE = res.msW;
        res.varAB = (res.msAB - res.msW) / cn;
        res.varA = (res.msA - res.msW - cn * res.varAB) / (c * cn);
        res.varB = (res.msB - res.msW - cn * res.varAB) / (r * cn);
    }
    res.n = n;
    res.means.r = r;
    res.means.c = c;
    res.means.mean = mean;
    res.means.aNames.clear();
    for (int i = 1; i <= r; ++i)
        res.means.aNames.push_back(nameOf(in.aNames, i));
    res.means.bNames.clear();
    for (int j = 1; j <= c; ++j)
        res.means.bNames.push_back(nameOf(bNames, j));
    res.means.dataName = in.dataName;
    res.aMean = aMean;
    res.bMean = bMean;
    res.aN = aN;
    res.bN = bN;
    // Must stay last: the grid reads msW, dfW, the means, counts and names from res.
    if (!isNested)
        res.posthoc = postHocGrid(res, options.posthoc);
    return res;
}

// The caller writes the label first. A null f, as for the within line, leaves the F and p columns
// empty.
void tableline(numlib::ReportWriter& w, double ss, int df, double ms, const FTest* f)
{
    w.tab(100).num(ss, 6).tab(200).text(std::to_string(df)).tab(250);
    if (df > 0)
        w.num(ms, 6);
    else
        w.text("NA");
    if (f) {
        w.tab(350);
        if (f->na)
            w.text("NA").tab(450).text("NA");
        else
            w.num(f->F, 4).tab(450).num(f->p, 4);
    }
    w.br();
}

// The titles are indexed by the value of Model, so both must keep the same order.
std::string report(const Result& r, const Input& in)
{
    static constexpr const char* titles[] = {"<b>FIXED-EFFECTS TWO-WAY ANOVA", "<b>RANDOM-EFFECTS TWO-WAY ANOVA",
                                             "<b>FIXED-EFFECTS NESTED ANOVA", "<b>RANDOM-EFFECTS NESTED ANOVA"};
    const std::string A = numlib::reporttext(in.aTitle), B = numlib::reporttext(in.bTitle);
    numlib::ReportWriter w;
    w.text(titles[static_cast<int>(r.model)]);
    if (!r.balanced)
        w.text(" (unbalanced, Model II)");
    w.text("</b><br><br>");
    w.text("<b>").tab(100).text("Sum of sqrs").tab(200).text("df").tab(250).text("Mean square");
    w.tab(350).text("<i>F</i>").tab(450).text("<i>p</i> (same)</b><br>");
    w.text("<b>").text(A).text(":</b>");
    tableline(w, r.ssA, r.dfA, r.msA, &r.fA);
    w.text("<b>").text(B);
    // Nested designs label the second factor as B(A) and have no interaction line.
    if (nested(r.model))
        w.text("(").text(A).text(")");
    w.text(":</b>");
    tableline(w, r.ssB, r.dfB, r.msB, &r.fB);
    if (!nested(r.model)) {
        w.text("<b>Interaction:</b>");
        tableline(w, r.ssAB, r.dfAB, r.msAB, &r.fAB);
    }
    w.text("<b>Within:</b>");
    tableline(w, r.ssW, r.dfW, r.msW, nullptr);
    w.text("<b>Total:</b>").tab(100).num(r.ssT, 6).tab(200).text(std::to_string(r.dfT)).br();
    if (r.model == Model::Random) {
        // The variance components are filled in for balanced random designs, so other cases must
        // not print them.
        if (r.balanced) {
            w.text("<br><b>Components of variance:</b><br>");
            w.text("<b>Var(").text(A).text("):</b>").tab(150).num(r.varA, 6).br();
            w.text("<b>Var(").text(B).text("):</b>").tab(150).num(r.varB, 6).br();
            w.text("<b>Var(").text(A).text(" x ").text(B).text("):</b>").tab(150).num(r.varAB, 6).br();
            w.text("<b>Var(error):</b>").tab(150).num(r.varE, 6).br();
        } else {
            w.text("<br>Unbalanced design (unequal N), components of variance not available<br>");
        }
    }
    return std::move(w).str();
}

// Compares pairs of means with Tukey's Q. In the factor modes the result is a square table of
// level against level, and in the interactions mode a list with one pair per row.
PostHocGrid postHocGrid(const Result& r, PostHoc mode)
{
    PostHocGrid g;
    g.shown = true;
    const double msW = r.msW;
    const double dfW = r.dfW;
    // The geometric mean of the two counts stands in for a common group size. Means 10 and 7 with
    // msW 4 and counts of 4 give Q = 3 / sqrt(4 / 4) = 3, while counts of 4 and 9 act like a size
    // of 6.
    auto qOf = [msW](double m1, double m2, double n1, double n2) {
        return std::fabs(m1 - m2) / std::sqrt(msW / std::sqrt(n1 * n2));
    };
    // Upper tail of the studentized range for k means, so a larger Q gives a smaller p.
    auto pOf = [dfW](double Q, int k) { return 1.0 - numlib::tukeyprob(Q, 1.0, k, dfW); };
    if (mode != PostHoc::Interactions) {
        const bool byA = mode == PostHoc::FactorAP || mode == PostHoc::FactorAQ;
        const bool showP = mode == PostHoc::FactorAP || mode == PostHoc::FactorBP;
        const int K = byA ? r.r : r.c;
        const std::vector<std::string>& names = byA ? r.means.aNames : r.means.bNames;
        const std::vector<double>& m = byA ? r.aMean : r.bMean;
        const std::vector<int>& cnt = byA ? r.aN : r.bN;
        // Row 0 and column 0 take the level names. The diagonal keeps its default empty, plain
        // cells.
        g.cells.assign(static_cast<std::size_t>(K) + 1, std::vector<GridCell>(static_cast<std::size_t>(K) + 1));
        for (int i = 1; i <= K; ++i) {
            g.cells[0][static_cast<std::size_t>(i)].text = names[static_cast<std::size_t>(i) - 1];
            g.cells[static_cast<std::size_t>(i)][0].text = names[static_cast<std::size_t>(i) - 1];
        }
        for (int i = 1; i <= K; ++i)
            for (int j = i + 1; j <= K; ++j) {
                const auto si = static_cast<std::size_t>(i), sj = static_cast<std::size_t>(j);
                const double Q = qOf(m[si], m[sj], cnt[si], cnt[sj]);
                const double p = pOf(Q, K);
                const std::string text = numlib::num(showP ? p : Q, 4);
                // The colour follows p even when the cell shows Q.
                const std::uint32_t colour = p < 0.05 ? pw::kSignificant : pw::kPlain;
                // The pair is computed once and written on both sides of the diagonal.
                g.cells[sj][si] = {text, colour};
                g.cells[si][sj] = {text, colour};
            }
        return g;
    }
    g.fixedColumn = false;
    // The adjusted number of means is used here instead of r * c, since not all pairs of cells are
    // compared.
    g.kprime = kprime(r.r, r.c);
    g.cells.push_back({{""}, {""}, {"Q"}, {"p"}});
    auto cellName = [&](int a, int b) {
        return r.means.aNames[static_cast<std::size_t>(a) - 1] + "-" + r.means.bNames[static_cast<std::size_t>(b) - 1];
    };
    for (int a = 1; a <= r.r; ++a)
        for (int b = 1; b <= r.c; ++b)
            for (int a2 = 1; a2 <= r.r; ++a2)
                for (int b2 = 1; b2 <= r.c; ++b2) {
                    // Keeps pairs that share a level of one factor and differ in the other, each
                    // taken once. A 2 x 2 design gives 4 of its 6 pairs, because the two diagonal
                    // ones would mix both effects.
                    if (!((a2 == a && b2 > b) || (b2 == b && a2 > a)))
                        continue;
                    const double Q = qOf(r.means.mean[a][b], r.means.mean[a2][b2],
                                         r.n[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)],
                                         r.n[static_cast<std::size_t>(a2)][static_cast<std::size_t>(b2)]);
                    const double p = pOf(Q, g.kprime);
                    g.cells.push_back({{cellName(a, b)},
                                       {cellName(a2, b2)},
                                       {numlib::num(Q, 4)},
                                       {numlib::num(p, 4), p < 0.05 ? pw::kSignificant : pw::kPlain}});
                }
    return g;
}

} // namespace univariate::twowayanova
