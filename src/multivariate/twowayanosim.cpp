/*
 * Tests each factor of a crossed two-way design by ANOSIM within the levels of the other and
 * writes the report. For each fixed level testfactor ranks the distances once, takes the observed
 * R and adds the R of N relabellings into one sum per permutation, shared by the levels. Dividing
 * by the number of levels turns both into means, and comparing them gives p. compute runs check
 * first and tests B only if A succeeded; a failure leaves its text in the result's error.
 */
#include "multivariate/twowayanosim.h"

#include "multivariate/anosim.h"
#include "numlib/reportwriter.h"
#include "numlib/teststat.h"

#include <algorithm>

namespace multivariate::twowayanosim {

namespace {

// Tests factor X (labels x) within the L levels of factor Y (labels y);
// false with the error set when a level cannot be tested.
bool testfactor(const Input& in, const TarrayI& x, const TarrayI& y, std::int32_t L, const char* oneRow, std::int32_t N,
                distperm::Progress& steps, FactorTest& out, std::string& error)
{
    const std::int32_t M = in.data.n;
    // S[j] sums, over the levels, the R found under permutation j; j runs from 1, so entry 0 stays
    // unused.
    std::vector<double> S(static_cast<std::size_t>(N) + 1, 0.0);
    double R = 0;
    for (std::int32_t level = 1; level <= L; ++level) {
        std::vector<std::int32_t> rows;
        for (std::int32_t i = 1; i <= M; ++i)
            if (y[static_cast<std::size_t>(i)] == level)
                rows.push_back(i);
        const auto s = static_cast<std::int32_t>(rows.size());
        if (s == 1) {
            error = oneRow;
            return false;
        }
        TarrayDD d;
        if (!distperm::distances(in.data, rows, d)) {
            error = distperm::kDistanceError;
            return false;
        }
        numlib::rankdistances(d, s);
        const std::vector<double> ranks = distperm::lowertriangle(d, s);
        TarrayI labels = distperm::labelsat(x, rows);
        const anosim::Counts c = anosim::counts(ranks, labels, s);
        const double T = c.T;
        Level lv;
        lv.s = s;
        lv.nW = c.nW;
        lv.nB = c.nB;
        // Without pairs of both kinds the level has no ANOSIM R.
        if (lv.nB == 0 || lv.nW == 0) {
            // A level of two rows has a single pair, so one of the two counts is 0 and the whole
            // test ends here.
            error = kInsufficient;
            return false;
        }
        lv.R = anosim::statistic(ranks, labels, s, lv.nW, lv.nB, T);
        R += lv.R;
        // Relabelling only moves labels among the s rows, so the ranks, both pair counts and T are
        // taken once and reused.
        distperm::eachPermutation(
            N, labels, [s](TarrayI& l) { distperm::fisheryates(l, s); },
            [&](std::int32_t j, const TarrayI& l) {
                S[static_cast<std::size_t>(j) + 1] += anosim::statistic(ranks, l, s, lv.nW, lv.nB, T);
            },
            steps);
        out.levels.push_back(lv);
    }
    // Levels weigh equally whatever their row counts: R of 0.5 and 0.9 give 0.7. The permuted
    // means below are capped at 1 in the same way, so rounding above 1 cannot decide a comparison.
    out.R = std::min(1.0, R / L);
    std::int64_t count = 0;
    for (std::int32_t j = 1; j <= N; ++j)
        count += distperm::atleast(std::min(1.0, S[static_cast<std::size_t>(j)] / L), out.R);
    out.p = numlib::montecarlop(count, N);
    return true;
}

} // namespace

std::string check(const Input& in)
{
    return distperm::checktwoway(in, 2, kTwoLevels);
}

Result compute(const Input& in, const Options& options, const base::ProgressCallback& progress)
{
    Result r;
    r.error = distperm::refusal(check(in), options.permutations);
    if (!r.error.empty())
        return r;
    const std::int32_t N = options.permutations;
    r.N = N;
    // A runs N permutations in each of the nb levels, B in each of the na: with N = 9999, na = 3
    // and nb = 2 that is 49995 steps.
    distperm::Progress steps(progress, static_cast<std::int64_t>(N) * (in.na + in.nb));
    if (testfactor(in, in.a, in.b, in.nb, kOneRowB, N, steps, r.A, r.error))
        testfactor(in, in.b, in.a, in.na, kOneRowA, N, steps, r.B, r.error);
    return r;
}

std::string report(const Result& r, const Input& in)
{
    numlib::ReportWriter w;
    w.text("<b>Two-way ANOSIM</b><br><br><b>Permutation <i>N</i>:</b>").tab(150).num(r.N);
    w.text("<br><br><b>Factor ").plain(in.nameA).text("</b><br>");
    w.text("<b><i>R</i>:</b>").tab(150).num(r.A.R, 5).br();
    w.text("<b><i>p</i> (same):</b>")
        .tab(150)
        .num(r.A.p, 5)
        .text("<br><br><b>Factor ")
        .plain(in.nameB)
        .text("</b><br>");
    w.text("<b><i>R</i>:</b>").tab(150).num(r.B.R, 5).br();
    w.text("<b><i>p</i> (same):</b>").tab(150).num(r.B.p, 5).br();
    return std::move(w).str();
}

} // namespace multivariate::twowayanosim
