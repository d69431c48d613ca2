/*
 * Splits the squared distances between rows into two factors, their interaction and a residual,
 * and judges each F by shuffling rows. compute refuses bad input first, then reduces the data to a
 * packed triangle of squared distances and fixed group sizes. One pass over that triangle gives
 * the within-group sums, from which all sums of squares follow. The same pass serves the observed
 * order and each permutation, so only the row order changes between them. report turns a finished
 * result into the table.
 */
#include "multivariate/twowaypermanova.h"

#include "numlib/reportwriter.h"
#include "numlib/teststat.h"

#include <cmath>
#include <limits>

namespace multivariate::twowaypermanova {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The within sums of one assignment: rows u carry the levels of row perm[u].
struct Within {
    double ssr = 0, wa = 0, wb = 0;
};

// Relabels rows through perm instead of moving distances, so D stays untouched. Both factors are
// read at the same permuted row, which keeps label pairs together and lets the counts nA, nB and
// nAB hold for every permutation.
Within within(const std::vector<double>& D, const TarrayI& perm, const Input& in, const TarrayI& nA, const TarrayI& nB,
              const TarrayII& nAB)
{
    Within w;
    const std::int32_t M = in.data.n;
    // t walks the packed triangle in the order (2,1), (3,1), (3,2), (4,1), so the loops must match
    // the layout of D.
    std::size_t t = 0;
    for (std::int32_t u = 2; u <= M; ++u) {
        const auto pu = static_cast<std::size_t>(perm[static_cast<std::size_t>(u)]);
        const std::int32_t au = in.a[pu], bu = in.b[pu];
        for (std::int32_t v = 1; v < u; ++v, ++t) {
            const auto pv = static_cast<std::size_t>(perm[static_cast<std::size_t>(v)]);
            const bool sameA = in.a[pv] == au, sameB = in.b[pv] == bu;
            if (sameA)
                w.wa += D[t] / nA[static_cast<std::size_t>(au)];
            if (sameB)
                w.wb += D[t] / nB[static_cast<std::size_t>(bu)];
            // Two distinct rows share this cell, so its count is at least 2 and an empty cell
            // never divides.
            if (sameA && sameB)
                w.ssr += D[t] / nAB[au][bu];
        }
    }
    return w;
}

struct Fs {
    double fa = 0, fb = 0, fab = 0;
};

} // namespace

std::string check(const Input& in)
{
    if (std::string refusal = distperm::checktwoway(in, 2, kTwoLevels); !refusal.empty())
        return refusal;
    // Keeps the residual degrees of freedom positive: 2 by 3 levels need at least 7 rows. The
    // product is taken in 64 bits so that it cannot overflow.
    if (static_cast<std::int64_t>(in.na) * in.nb >= in.data.n)
        return kNoReplication;
    return {};
}

Result compute(const Input& in, const Options& options, const base::ProgressCallback& progress)
{
    Result r;
    r.error = distperm::refusal(check(in), options.permutations);
    if (!r.error.empty())
        return r;
    const std::int32_t M = in.data.n, a = in.na, b = in.nb, N = options.permutations;
    r.N = N;
    numlib::SymmetricDistances cmat;
    if (!distperm::distances(in.data, {}, cmat)) {
        r.error = distperm::kDistanceError;
        return r;
    }
    const std::vector<double> D = distperm::squaredtriangle(cmat, M);
    cmat = {};
    TarrayI nA(static_cast<std::size_t>(a) + 1, 0), nB(static_cast<std::size_t>(b) + 1, 0);
    TarrayII nAB(a + 1, b + 1);
    for (std::int32_t i = 1; i <= M; ++i) {
        const std::int32_t ai = in.a[static_cast<std::size_t>(i)], bi = in.b[static_cast<std::size_t>(i)];
        ++nA[static_cast<std::size_t>(ai)];
        ++nB[static_cast<std::size_t>(bi)];
        ++nAB[ai][bi];
    }
    double total = 0;
    for (double d : D)
        total += d;
    // Relabelling leaves this total unchanged, so it is computed once. fs reads it from r, as it
    // does the degrees of freedom, so these must be set before fs runs.
    r.sst = total / M;
    r.dft = M - 1;
    r.dfa = a - 1;
    r.dfb = b - 1;
    r.dfab = (a - 1) * (b - 1);
    r.dfr = M - a * b;
    // The identity order, which yields the observed statistics; slot 0 is filler for the 1-based
    // rows.
    TarrayI perm(static_cast<std::size_t>(M) + 1);
    for (std::int32_t i = 0; i <= M; ++i)
        perm[static_cast<std::size_t>(i)] = i;
    // With sst 10, wa 6, wb 7 and ssr 2, ssa is 4, ssb is 3 and the interaction keeps 1. Only the
    // observed call passes a result to fill; permutations pass null and leave r alone.
    const auto fs = [&](const Within& w, Result* into) {
        const double ssa = r.sst - w.wa, ssb = r.sst - w.wb;
        const double ssab = r.sst - ssa - ssb - w.ssr;
        const double msr = w.ssr / r.dfr;
        const double msa = ssa / r.dfa, msb = ssb / r.dfb, msab = ssab / r.dfab;
        if (into) {
            into->ssa = ssa;
            into->ssb = ssb;
            into->ssab = ssab;
            into->ssr = w.ssr;
            into->msa = msa;
            into->msb = msb;
            into->msab = msab;
            into->msr = msr;
        }
        return Fs{msa / msr, msb / msr, msab / msr};
    };
    const Fs observed = fs(within(D, perm, in, nA, nB, nAB), &r);
    // No residual spread leaves F undefined, so the quotients from fs are dropped and no
    // permutation is drawn.
    if (r.msr == 0) {
        r.fa = r.fb = r.fab = r.pa = r.pb = r.pab = kNaN;
    } else {
        r.fa = observed.fa;
        r.fb = observed.fb;
        r.fab = observed.fab;
        std::int64_t ca = 0, cb = 0, cab = 0;
        distperm::Progress steps(progress, N);
        // Three marks a permutation: which of the F values reach the observed.
        std::vector<char> hits(3 * static_cast<std::size_t>(N), 0);
        distperm::eachPermutation(
            N, perm, [M](TarrayI& p) { distperm::fisheryates(p, M); },
            [&](std::int32_t i, const TarrayI& p) {
                const Fs f = fs(within(D, p, in, nA, nB, nAB), nullptr);
                // Each permutation writes only its own three slots, so no counter is shared
                // between calls; the totals are added up afterwards.
                char* h = hits.data() + 3 * static_cast<std::size_t>(i);
                h[0] = distperm::atleast(f.fa, r.fa) ? 1 : 0;
                h[1] = distperm::atleast(f.fb, r.fb) ? 1 : 0;
                h[2] = distperm::atleast(f.fab, r.fab) ? 1 : 0;
            },
            steps);
        for (std::size_t i = 0; i < hits.size(); i += 3) {
            ca += hits[i];
            cb += hits[i + 1];
            cab += hits[i + 2];
        }
        r.pa = numlib::montecarlop(ca, N);
        r.pb = numlib::montecarlop(cb, N);
        r.pab = numlib::montecarlop(cab, N);
    }

    return r;
}

std::string report(const Result& r, const Input& in)
{
    numlib::ReportWriter w;
    w.text("<b>Two-way PERMANOVA</b><br><br><b>Permutation <i>N</i>:</b>").tab(100).num(r.N);
    w.text("<br><br>");
    w.text("<b>Source<ind x=\"100\">Sum of sqrs<ind x=\"180\">df<ind x=\"220\">");
    w.text("Mean square<ind x=\"320\"><i>F</i><ind x=\"400\"><i>p</i></b><br>");
    // Leaves the line open after the degrees of freedom, since the residual row adds only a mean
    // square and the total row nothing.
    const auto row = [&](const std::string& label, double ss, int ssDigits, std::int32_t df) {
        w.text("<b>").plain(label).text("</b>").tab(100).num(ss, ssDigits).tab(180).text(std::to_string(df));
    };
    row(in.nameA, r.ssa, 6, r.dfa);
    w.tab(220).num(r.msa, 5).tab(320).num(r.fa, 5).tab(400).num(r.pa, 5).br();
    row(in.nameB, r.ssb, 6, r.dfb);
    w.tab(220).num(r.msb, 5).tab(320).num(r.fb, 5).tab(400).num(r.pb, 6).br();
    row("Interaction", r.ssab, 6, r.dfab);
    w.tab(220).num(r.msab, 5).tab(320).num(r.fab, 5).tab(400).num(r.pab, 5).br();
    row("Residual", r.ssr, 6, r.dfr);
    w.tab(220).num(r.msr, 5).br();
    row("Total", r.sst, 5, r.dft);
    w.br();
    return std::move(w).str();
}

} // namespace multivariate::twowaypermanova
