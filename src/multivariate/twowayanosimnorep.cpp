/*
 * Tests each factor of a two-way layout without replicates by how well its levels' distance ranks
 * agree across the levels of the other factor. testfactor builds one ranked block per fixed level,
 * takes their agreement as the observed value, then compares it with N sets of reordered blocks.
 * Blocks whose ranks can be reread take a short path; the others have their distances computed
 * again. In both, the first callback of eachReplicate draws the random numbers, the second
 * evaluates a replicate and the third reports in order. compute needs check to pass first, because
 * the blocks rely on one row per combination.
 */
#include "multivariate/twowayanosimnorep.h"

#include "base/messages.h"
#include "numlib/distances.h"
#include "numlib/mixeddist.h"
#include "numlib/replicates.h"
#include "numlib/reportwriter.h"
#include "numlib/teststat.h"

#include <optional>
#include <string_view>
#include <utility>

namespace multivariate::twowayanosimnorep {

namespace {

// rows[y - 1][x - 1]: the selection row with X level x and Y level y.
std::vector<std::vector<std::int32_t>> designrows(const Input& in, const TarrayI& x, const TarrayI& y, std::int32_t LX,
                                                  std::int32_t LY)
{
    // The zeros are placeholders, not rows; check has ensured that each combination occurs once,
    // so the loop overwrites them all.
    std::vector<std::vector<std::int32_t>> rows(static_cast<std::size_t>(LY),
                                                std::vector<std::int32_t>(static_cast<std::size_t>(LX), 0));
    for (std::int32_t i = 1; i <= in.data.n; ++i)
        rows[static_cast<std::size_t>(y[static_cast<std::size_t>(i)] - 1)]
            [static_cast<std::size_t>(x[static_cast<std::size_t>(i)] - 1)] = i;
    return rows;
}

// Compares exactly, without a tolerance: a single pair that differs sends the test down the path
// that computes distances again.
bool symmetric(const TarrayDD& d, std::int32_t n)
{
    for (std::int32_t i = 2; i <= n; ++i)
        for (std::int32_t j = 1; j < i; ++j)
            if (d[i][j] != d[j][i])
                return false;
    return true;
}

// Whether the distances of `data` draw random numbers: "Raup-Crick", and
// "Mixed" with it chosen for a kind of column present.
bool drawsnumbers(const distperm::Data& data)
{
    if (data.index == numlib::kRaupCrick)
        return true;
    // A choice made for a kind of column that the selection lacks has no effect, so the counts are
    // consulted along with the names.
    if (data.index != numlib::kMixed)
        return false;
    const numlib::MixedChoices& choices = data.mixed;
    const numlib::MixedCounts counts = numlib::countmixedtypes(data.datatypes);
    constexpr std::string_view kRaupCrickName = "Raup-Crick";
    return (counts.numcont > 0 &&
            numlib::kMixedContinuousNames[static_cast<std::size_t>(choices.cont)] == kRaupCrickName) ||
           (counts.numbin > 0 && numlib::kMixedBinaryNames[static_cast<std::size_t>(choices.binary)] == kRaupCrickName);
}

// The test of factor X across the levels of Y: rho-bar and p, or false with
// the error set.
bool testfactor(const Input& in, const TarrayI& x, const TarrayI& y, std::int32_t LX, std::int32_t LY, std::int32_t N,
                distperm::Progress& steps, double& rho, double& p, std::string& error)
{
    const auto rows = designrows(in, x, y, LX, LY);
    std::vector<std::vector<double>> Q(static_cast<std::size_t>(LY));
    // Blocks ranked once, when a permutation only reorders them.
    bool fast = reorderable(in.data.index);
    std::vector<TarrayDD> squares(static_cast<std::size_t>(LY));
    for (std::int32_t yl = 1; yl <= LY; ++yl) {
        const auto& levelRows = rows[static_cast<std::size_t>(yl - 1)];
        TarrayDD d;
        if (!distperm::distances(in.data, levelRows, d)) {
            error = distperm::kDistanceError;
            return false;
        }
        // Symmetry has to be judged before the mirroring below, which would make any block look
        // symmetric.
        fast = fast && symmetric(d, LX);
        numlib::rankdistances(d, LX);
        Q[static_cast<std::size_t>(yl - 1)] = distperm::lowertriangle(d, LX);
        // The upper triangle gets the ranks too, because reorderedtriangle may ask for a pair with
        // the smaller level first.
        for (std::int32_t i = 2; i <= LX; ++i)
            for (std::int32_t j = 1; j < i; ++j)
                d[j][i] = d[i][j];
        squares[static_cast<std::size_t>(yl - 1)] = std::move(d);
    }
    rho = agreement(Q);

    // Starts as the identity with entry 0 unused. Later draws shuffle the order left by the one
    // before, which is still uniform.
    TarrayI pi(static_cast<std::size_t>(LX) + 1);
    for (std::int32_t i = 0; i <= LX; ++i)
        pi[static_cast<std::size_t>(i)] = i;
    std::int64_t count = 0;
    if (fast) {
        // Each block's level order drawn anew and uniformly, independent of
        // the other blocks and of the permutation before, in the serial
        // order; the blocks reordered and compared on every core.
        std::vector<char> hits(static_cast<std::size_t>(N), 0);
        // The count of permutations already passed to the progress; the last callback catches up
        // from here to `done`.
        std::int32_t reported = 0;
        numlib::eachReplicate(
            N, LX * LY,
            [&](double* v) {
                // The replicate buffer is 1-based and holds one level order after another: with LX
                // = 4 the second block's order lies in v[5] to v[8].
                for (std::int32_t yl = 1; yl <= LY; ++yl) {
                    distperm::fisheryates(pi, LX);
                    std::copy(pi.begin() + 1, pi.end(), v + 1 + static_cast<std::ptrdiff_t>(yl - 1) * LX);
                }
            },
            [&](std::int32_t r, double* v) {
                // Kept per thread so that replicates reuse the memory; what an earlier replicate
                // left in them is overwritten before it is read.
                thread_local std::vector<std::vector<double>> q;
                thread_local TarrayI order, inv;
                q.resize(static_cast<std::size_t>(LY));
                order.assign(static_cast<std::size_t>(LX) + 1, 0);
                for (std::int32_t yl = 1; yl <= LY; ++yl) {
                    for (std::int32_t x = 1; x <= LX; ++x)
                        order[static_cast<std::size_t>(x)] =
                            static_cast<std::int32_t>(v[static_cast<std::ptrdiff_t>(yl - 1) * LX + x]);
                    inv.assign(static_cast<std::size_t>(LX) + 1, 0);
                    reorderedtriangle(squares[static_cast<std::size_t>(yl - 1)], order, LX, inv,
                                      q[static_cast<std::size_t>(yl - 1)]);
                }
                // A replicate writes only its own element, so no lock is needed. The elements are
                // char because the packed bits of a vector<bool> would share bytes between
                // threads.
                hits[static_cast<std::size_t>(r)] = distperm::atleast(agreement(q), rho) ? 1 : 0;
            },
            [&](std::int64_t done, std::int64_t) {
                for (; reported < done; ++reported)
                    steps.step();
                return true;
            });
        for (const char h : hits)
            count += h;
        p = numlib::montecarlop(count, N);
        return true;
    }
    // The level orders drawn as above, in the serial order on the calling thread. An
    // index that draws numbers of its own computes each permutation's blocks
    // there too, in that order, and only their ranks and agreement run on
    // every core; otherwise the blocks are computed on every core, their
    // messages kept and shown afterwards in the serial order. The run stops,
    // as the serial loop did, at the first permutation whose distances fail.
    const bool draws = drawsnumbers(in.data);
    const std::size_t block = static_cast<std::size_t>(LX) * static_cast<std::size_t>(LX);
    // When the distances are drawn serially the buffer carries a status and LY full squares,
    // otherwise just the level orders: for LX = 4 and LY = 3 that is 49 values against 12.
    const std::int32_t width = draws ? 1 + static_cast<std::int32_t>(block) * LY : LX * LY;
    // kNotDrawn marks the permutations after a failed one, whose blocks were never computed.
    enum Outcome : char { kBelow, kHit, kFailed, kNotDrawn };
    std::vector<char> outcome(static_cast<std::size_t>(N), kBelow);
    std::vector<std::vector<std::pair<base::MessageKind, std::string>>> messages(draws ? 0
                                                                                       : static_cast<std::size_t>(N));
    // Set by the drawing callback at the first failure; from then on it takes no more random
    // numbers and computes no more distances.
    bool stopped = false;
    std::int32_t reported = 0;
    numlib::eachReplicate(
        N, width,
        [&](double* v) {
            if (!draws) {
                for (std::int32_t yl = 1; yl <= LY; ++yl) {
                    distperm::fisheryates(pi, LX);
                    std::copy(pi.begin() + 1, pi.end(), v + 1 + static_cast<std::ptrdiff_t>(yl - 1) * LX);
                }
                return;
            }
            // The first slot carries the status to the evaluating callback; the small enum values
            // survive the trip through double exactly.
            v[1] = stopped ? kNotDrawn : kBelow;
            for (std::int32_t yl = 1; yl <= LY && !stopped; ++yl) {
                distperm::fisheryates(pi, LX);
                TarrayDD d;
                // The shuffle and the distances both take random numbers, so their alternation,
                // level by level, is part of the serial order and must stay as it is.
                if (!distperm::distances(in.data, positionrows(rows[static_cast<std::size_t>(yl - 1)], pi), d)) {
                    v[1] = kFailed;
                    stopped = true;
                    break;
                }
                // The squares start at v[2], so d[i][j] of the first block is v[1 + (i - 1) * LX +
                // j]: with LX = 4, d[2][3] is v[8].
                double* out = v + 2 + static_cast<std::ptrdiff_t>(yl - 1) * static_cast<std::ptrdiff_t>(block);
                for (std::int32_t i = 1; i <= LX; ++i)
                    std::copy_n(&d[i][1], LX, out + static_cast<std::ptrdiff_t>(i - 1) * LX);
            }
        },
        [&](std::int32_t r, double* v) {
            thread_local std::vector<std::vector<double>> q;
            thread_local TarrayI order;
            q.resize(static_cast<std::size_t>(LY));
            char& o = outcome[static_cast<std::size_t>(r)];
            if (draws) {
                o = static_cast<char>(v[1]);
                // A failed or undrawn replicate has incomplete squares in its buffer, so they must
                // not be ranked.
                if (o != kBelow)
                    return;
                TarrayDD d(LX + 1, LX + 1);
                for (std::int32_t yl = 1; yl <= LY; ++yl) {
                    const double* cells =
                        v + 2 + static_cast<std::ptrdiff_t>(yl - 1) * static_cast<std::ptrdiff_t>(block);
                    for (std::int32_t i = 1; i <= LX; ++i)
                        std::copy_n(cells + static_cast<std::ptrdiff_t>(i - 1) * LX, LX, &d[i][1]);
                    // The buffer brought raw distances; ranking needs no random numbers and can
                    // therefore run here on any thread.
                    numlib::rankdistances(d, LX);
                    q[static_cast<std::size_t>(yl - 1)] = distperm::lowertriangle(d, LX);
                }
            } else {
                order.assign(static_cast<std::size_t>(LX) + 1, 0);
                base::RecordingSink sink;
                {
                    base::ScopedMessageSink scope(sink);
                    // Stops at the first level that fails, since a replicate without all its
                    // blocks has no agreement.
                    for (std::int32_t yl = 1; yl <= LY && o != kFailed; ++yl) {
                        for (std::int32_t x = 1; x <= LX; ++x)
                            order[static_cast<std::size_t>(x)] =
                                static_cast<std::int32_t>(v[static_cast<std::ptrdiff_t>(yl - 1) * LX + x]);
                        if (!rankedtriangle(in.data, positionrows(rows[static_cast<std::size_t>(yl - 1)], order),
                                            q[static_cast<std::size_t>(yl - 1)]))
                            o = kFailed;
                    }
                }
                // Moved out only after the inner scope has closed, when the sink is no longer
                // installed; each replicate fills its own entry.
                messages[static_cast<std::size_t>(r)] = std::move(sink.messages);
                if (o == kFailed)
                    return;
            }
            o = distperm::atleast(agreement(q), rho) ? kHit : kBelow;
        },
        [&](std::int64_t done, std::int64_t) {
            // Replicates may finish in any order, but they are taken here by index. A
            // permutation's messages are shown before its outcome is judged, so those of a failing
            // one still appear, while later ones are dropped.
            for (; reported < done; ++reported) {
                const auto k = static_cast<std::size_t>(reported);
                if (!draws)
                    for (const auto& [kind, text] : messages[k])
                        base::showMessage(kind, text);
                if (outcome[k] == kFailed || outcome[k] == kNotDrawn) {
                    error = distperm::kDistanceError;
                    return false;
                }
                count += outcome[k] == kHit ? 1 : 0;
                steps.step();
            }
            return true;
        });
    // The run ended early and count covers only part of the permutations, so no p is formed.
    if (!error.empty())
        return false;
    p = numlib::montecarlop(count, N);
    return true;
}

} // namespace

std::string check(const Input& in)
{
    if (std::string refusal = distperm::checktwoway(in, 3, kThreeLevels); !refusal.empty())
        return refusal;
    // Multiplied in 64 bits so that large level counts cannot overflow.
    if (static_cast<std::int64_t>(in.na) * in.nb != in.data.n)
        return kOneRowEach;
    // The count alone lets a repeated combination stand in for a missing one.
    TarrayII seen(in.na + 1, in.nb + 1);
    // Nine rows in a 3 by 3 design pass the count even if (1, 1) occurs twice and (3, 3) is
    // missing; the second (1, 1) is caught here.
    for (std::int32_t i = 1; i <= in.data.n; ++i)
        if (++seen[in.a[static_cast<std::size_t>(i)]][in.b[static_cast<std::size_t>(i)]] > 1)
            return kOneRowEach;
    return {};
}

// The ranks 1, 2, 3 against 1, 3, 2 give ss = 2 and denom = 24, hence 1 - 12 / 24 = 0.5; against
// 3, 2, 1 they give ss = 8 and -1. K must be at least 2, or denom is 0; three levels of the tested
// factor already give K = 3. The columns must be equally long.
double agreement(const std::vector<std::vector<double>>& Q)
{
    const std::size_t L = Q.size();
    // With fewer than two columns there are no pairs, and the mean would divide by 0.
    if (L < 2)
        return 0;
    const double K = static_cast<double>(Q[0].size());
    const double denom = K * (K * K - 1);
    double sum = 0;
    for (std::size_t y1 = 1; y1 < L; ++y1)
        for (std::size_t y2 = 0; y2 < y1; ++y2) {
            const double* u = Q[y1].data();
            const double* v = Q[y2].data();
            double ss = 0;
            for (std::size_t k = 0; k < Q[y1].size(); ++k)
                ss += (u[k] - v[k]) * (u[k] - v[k]);
            sum += 1 - 6 * ss / denom;
        }
    return sum / (static_cast<double>(L) * static_cast<double>(L - 1) / 2);
}

bool reorderable(std::int32_t index)
{
    return index != numlib::kMahalanobis && index != numlib::kRaupCrick && index != numlib::kMixed;
}

// Rows 7, 4, 9 with pi = 2, 3, 1 become 9, 7, 4: level 1 goes to position 2, level 2 to position 3
// and level 3 to position 1. pi must hold each of 1 to the block's size once, or a position would
// keep the value 0, which is no row.
std::vector<std::int32_t> positionrows(const std::vector<std::int32_t>& levelRows, const TarrayI& pi)
{
    std::vector<std::int32_t> rows(levelRows.size());
    for (std::size_t x = 1; x <= levelRows.size(); ++x)
        rows[static_cast<std::size_t>(pi[x] - 1)] = levelRows[x - 1];
    return rows;
}

// On failure `ranks` keeps its former content, so the caller must not use it.
bool rankedtriangle(const distperm::Data& data, const std::vector<std::int32_t>& rows, std::vector<double>& ranks)
{
    TarrayDD d;
    if (!distperm::distances(data, rows, d))
        return false;
    const auto n = static_cast<std::int32_t>(rows.size());
    numlib::rankdistances(d, n);
    ranks = distperm::lowertriangle(d, n);
    return true;
}

// Turns pi round, so that inverse[p] is the level at position p, and then walks the triangle by
// position. For L = 3 and pi = 2, 3, 1 the inverse is 3, 1, 2, and the entries read are
// square[1][3], square[2][3] and square[2][1]. The first two lie above the diagonal, which is why
// the square has to be mirrored. The order of the entries matches lowertriangle, as agreement
// compares them by place.
void reorderedtriangle(const TarrayDD& square, const TarrayI& pi, std::int32_t L, TarrayI& inverse,
                       std::vector<double>& ranks)
{
    for (std::int32_t x = 1; x <= L; ++x)
        inverse[static_cast<std::size_t>(pi[static_cast<std::size_t>(x)])] = x;
    ranks.resize(static_cast<std::size_t>(L) * static_cast<std::size_t>(L - 1) / 2);
    std::size_t e = 0;
    for (std::int32_t p = 2; p <= L; ++p) {
        const auto* row = square[inverse[static_cast<std::size_t>(p)]].data();
        for (std::int32_t q = 1; q < p; ++q)
            ranks[e++] = row[inverse[static_cast<std::size_t>(q)]];
    }
}

Result compute(const Input& in, const Options& options, const base::ProgressCallback& progress)
{
    Result r;
    r.error = distperm::refusal(check(in), options.permutations);
    if (!r.error.empty())
        return r;
    const std::int32_t N = options.permutations;
    r.N = N;
    // One step covers a permutation of all blocks together, so the two factors need 2N: 19998 for
    // N = 9999.
    distperm::Progress steps(progress, 2 * static_cast<std::int64_t>(N));
    // B is the same test with labels and level counts exchanged; it is skipped when A fails, and
    // its figures then keep their defaults.
    if (testfactor(in, in.a, in.b, in.na, in.nb, N, steps, r.rhoA, r.pA, r.error))
        testfactor(in, in.b, in.a, in.nb, in.na, N, steps, r.rhoB, r.pB, r.error);
    return r;
}

std::string report(const Result& r, const Input& in)
{
    numlib::ReportWriter w;
    w.text("<b>Two-way ANOSIM without replicates</b><br><br><b>Permutation <i>N</i>:</b>").tab(150);
    w.num(r.N).text("<br><br><b>Factor ").plain(in.nameA).text("</b><br>");
    w.text("<b><i>R</i>:</b>").tab(150).num(r.rhoA, 5).br();
    w.text("<b><i>p</i> (same):</b>").tab(150).num(r.pA, 5).text("<br><br><b>Factor ").plain(in.nameB).text("</b><br>");
    w.text("<b><i>R</i>:</b>").tab(150).num(r.rhoB, 5).br();
    w.text("<b><i>p</i> (same):</b>").tab(150).num(r.pB, 5).text("<br><br>");
    return std::move(w).str();
}

} // namespace multivariate::twowayanosimnorep
