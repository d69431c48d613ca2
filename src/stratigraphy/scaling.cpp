/*
 * Places a ranked sequence of events on a distance scale. scale() counts how often one event
 * precedes another, turns the frequencies into normal scores, averages them into distances between
 * neighbours and sorts by cumulative distance, repeating until the order holds or the pass limit
 * is reached. The matrix z carries two things at once: scores above the diagonal and, below it,
 * the frequencies needed to weight the scores and to recover the counts. So compute_z(), dist(),
 * wdist(), ORDER() and REORD() depend on being called in the sequence scale() uses.
 */
#include "stratigraphy/scaling.h"

#include "base/index.h"
#include "numlib/distrib.h"
#include "stratigraphy/ranking.h"

#include <cmath>
#include <utility>

namespace stratigraphy::scaling {

namespace {

using base::at;

constexpr double kTwoPi = 6.283185308;

// The score 9 that compute_z() gives a pair without data falls outside, so such pairs drop out of
// both scans.
bool outside(double v)
{
    return v < -3 || v > 3;
}

// The weight of a normal score J whose pair has the lower entry C; with
// `adjust` the saturated score is replaced first.
double weight(double& J, double C, bool adjust, double G)
{
    double K = 0, n = 0;
    if (adjust) {
        // For a saturated score the lower entry is G times the pair's total, so n is that total
        // again. A total of 5 gives K = 4.5 / 5 = 0.9, and J becomes the finite score of 0.9. J is
        // a reference, so the caller goes on with the new score.
        n = C / G;
        K = (n - 0.5) / n;
        J = numlib::normquantile_shifted(K);
    } else {
        // Otherwise the lower entry is the opposite frequency: 3 out of 4 leaves C = 1 and K =
        // 0.75, so n is again about 4.
        K = ZTOF(J);
        n = C / (1 - K);
    }
    return n * std::exp(-J * J) / (kTwoPi * K * (1 - K));
}

} // namespace

double ZTOF(double Z)
{
    return numlib::normcdfpoly(Z);
}

// Counts the pairs in ranked order: row and column i stand for the event at position i, not for
// event i.
void compute_s_again(ScaleState& sc, const TarrayDD& events, int M, const std::vector<double>& rank, int mc2)
{
    sc.s = ranking::pairfrequencies(
        events, M, sc.N, [&rank](int i) { return static_cast<int>(rank[at(i)]); }, mc2);
}

// Expects frequencies in z and replaces the upper half with scores. Frequencies of 0 and 1 have no
// finite score, so they get -AAA or AAA, and the lower entry is set to hold the total l in a form
// that weight() and REORD() can undo.
void compute_z(ScaleState& sc, double AAA)
{
    const double d = ZTOF(-AAA), e = ZTOF(AAA);
    for (int i = 1; i <= sc.N; ++i)
        for (int j = i + 1; j <= sc.N; ++j) {
            const double f = sc.z[i][j], l = f + sc.z[j][i];
            if (l == 0) {
                sc.z[i][j] = 9;
            } else if (f / l == 1) {
                sc.z[i][j] = AAA;
                sc.z[j][i] = d * l;
            } else if (f / l == 0) {
                sc.z[i][j] = -AAA;
                sc.z[j][i] = e * l;
            } else {
                sc.z[i][j] = numlib::normquantile_shifted(f / l);
            }
        }
}

// Counts, for each interval, the comparisons that support it. wdist() reads the counts from mpair,
// so this must run first on the same z.
void dist(ScaleState& sc, double AAA)
{
    const int N = sc.N;
    sc.mpair.assign(at(N + 1), 0);
    // One scan over pairs (a, b) = score(k): counts usable pairs, a run of
    // five saturated pairs ending it; an unfinished run is not counted.
    const auto scan = [AAA](int& count, auto&& pairs) {
        int run = 0;
        pairs([&](double a, double b) {
            if (outside(a) || outside(b))
                return true;
            run = a == AAA && b == AAA ? run + 1 : 0;
            ++count;
            if (run == 5) {
                count -= 5;
                return false;
            }
            return true;
        });
        // A run of five was already taken off inside the scan, so only shorter runs are subtracted
        // here.
        if (run >= 1 && run <= 4)
            count -= run;
    };
    for (int i = 1; i <= N - 1; ++i) {
        int count = 0;
        scan(count, [&](auto&& visit) {
            // Both scans start next to the interval and move outwards, so a long saturated run
            // cuts off the more distant events.
            for (int l = i - 1; l >= 1; --l)
                if (!visit(sc.z[l][i], sc.z[l][i + 1]))
                    break;
        });
        if (sc.z[i][i + 1] >= -AAA && sc.z[i][i + 1] <= AAA)
            ++count;
        scan(count, [&](auto&& visit) {
            for (int k = i + 2; k <= N; ++k)
                if (!visit(sc.z[i][k], sc.z[i + 1][k]))
                    break;
        });
        sc.mpair[at(i)] = count;
    }
}

// Estimates each distance as a weighted mean of one direct score and the differences seen from the
// other events, then sums them into qdar. JIRCOD must be the order z stands in; it is copied to
// ircode for ORDER() to rearrange.
void wdist(ScaleState& sc, const std::vector<int>& JIRCOD, double AAA)
{
    const int N = sc.N;
    sc.ircode = JIRCOD;
    const double G = ZTOF(-AAA);
    sc.qdar.assign(at(N + 2), 0.0);
    sc.st.assign(at(N + 1), 0.0);
    sc.wgt.assign(at(N + 1), 0.0);
    sc.ssize.assign(at(N + 1), 0);
    for (int L = 1; L <= N - 1; ++L) {
        double T = 0, S1 = 0, S2 = 0;
        // One pair of scores with their lower entries; false ends the scan.
        int run = 0;
        const auto pair = [&](double J1, double C1, double J2, double C2, bool forward) {
            if (outside(J1) || outside(J2))
                return true;
            // A saturated score is adjusted only when the two differ. Two equal ones would give a
            // difference of 0 either way.
            const bool differ = J2 - J1 != 0;
            const double stored1 = J1;
            double a = J1, b = J2;
            const double w1 = weight(a, C1, differ && J1 == AAA, G);
            const double w2 = weight(b, C2, differ && J2 == AAA, G);
            // The variances of the two scores add up in their difference, so the weights combine
            // as reciprocals: 2 and 2 give 1.
            const double W = w1 * w2 / (w1 + w2);
            run = J1 == AAA && J2 == AAA ? run + 1 : 0;
            if (run == 5)
                return false;
            // Seen from a later event the nearer score is subtracted from the farther one, and
            // from an earlier event the order turns round, so both estimate the step from L to L +
            // 1. Scores 1.2 and 0.5 against a later event give 0.7.
            const double d = forward ? a - b : b - a;
            S1 += d * W;
            S2 += d * d * W;
            // Two saturated scores tell nothing about the distance. Leaving their weight out of T
            // keeps them from pulling the mean towards 0.
            if (!(d * W == 0 && stored1 == AAA))
                T += W;
            return true;
        };
        run = 0;
        for (int M = L - 1; M >= 1; --M)
            if (!pair(sc.z[M][L], sc.z[L][M], sc.z[M][L + 1], sc.z[L + 1][M], false))
                break;
        // A copy, because weight() may replace a saturated score and z must keep the original.
        double J = sc.z[L][L + 1];
        if (J >= -AAA && J <= AAA) {
            const double w = weight(J, sc.z[L + 1][L], J == AAA, G);
            T += w;
            S1 += w * J;
            S2 += w * J * J;
        }
        run = 0;
        for (int K = L + 2; K <= N; ++K)
            if (!pair(sc.z[L][K], sc.z[K][L], sc.z[L + 1][K], sc.z[K][L + 1], true))
                break;
        // With no usable weight the distance is 0, so both events share a cumulative distance.
        const double D = T == 0 ? 0 : S1 / T;
        const int mp = sc.mpair[at(L)];
        const double den = (mp - 1) * T;
        const double variance = den != 0 ? (S2 - D * D * T) / den : 0;
        // Two constants stand in for a deviation that cannot be computed. The second test comes
        // last, so a single comparison or a zero denominator wins over a negative variance.
        double sd = variance < 0 ? kNegativeVariance : std::sqrt(variance);
        if (den == 0 || mp == 1)
            sd = kNoVariance;
        sc.qdar[at(L + 1)] = sc.qdar[at(L)] + D;
        sc.st[at(L)] = sd;
        sc.wgt[at(L)] = T;
        sc.ssize[at(L)] = mp;
    }
}

// Sorts by cumulative distance, which is needed because a step can be negative. temporder records
// where each entry came from: distances 0, 0.8, 0.5 give 1, 3, 2. Equal distances keep their
// order.
void ORDER(ScaleState& sc)
{
    const int N = sc.N;
    sc.temporder.assign(at(N + 1), 0);
    for (int p = 1; p <= N; ++p)
        sc.temporder[at(p)] = p;
    sc.qdar[1] = 0;
    for (bool moved = true; moved;) {
        moved = false;
        for (int p = 1; p <= N - 1; ++p)
            if (sc.qdar[at(p)] > sc.qdar[at(p + 1)]) {
                std::swap(sc.qdar[at(p)], sc.qdar[at(p + 1)]);
                std::swap(sc.ircode[at(p)], sc.ircode[at(p + 1)]);
                std::swap(sc.temporder[at(p)], sc.temporder[at(p + 1)]);
                moved = true;
            }
    }
}

// Undoes compute_z() and then moves rows and columns into the new order, so z holds frequencies
// again and compute_z() can run on it. It relies on the temporder of the last ORDER().
void REORD(ScaleState& sc, double AAA)
{
    const int N = sc.N;
    const double d = ZTOF(-AAA), e = ZTOF(AAA);
    for (int i = 1; i <= N; ++i)
        for (int j = i + 1; j <= N; ++j) {
            const double f = sc.z[i][j];
            if (f >= 3) {
                sc.z[i][j] = sc.z[j][i] = 0;
            } else if (f == AAA) {
                sc.z[i][j] = sc.z[j][i] / d;
                sc.z[j][i] = 0;
            } else if (f == -AAA) {
                sc.z[j][i] = sc.z[j][i] / e;
                sc.z[i][j] = 0;
            } else {
                // Recovers the upper frequency from the lower one and the score: 1 with a score of
                // 0.75 gives 1 * 0.75 / 0.25 = 3.
                sc.z[i][j] = sc.z[j][i] * ZTOF(f) / (1 - ZTOF(f));
            }
        }
    // The rearrangement reads from a copy, since cells written early are needed later as sources.
    TarrayDD old = sc.z;
    for (int p = 1; p <= N; ++p)
        for (int q = 1; q <= N; ++q)
            sc.z[p][q] = old[sc.temporder[at(p)]][sc.temporder[at(q)]];
}

ScaleState scale(const TarrayDD& events, int M, const std::vector<double>& rank, int N, int mc2)
{
    ScaleState sc;
    sc.N = N;
    compute_s_again(sc, events, M, rank, mc2);
    sc.z = sc.s;
    compute_z(sc, kAAA);
    sc.ircode.assign(at(N + 1), 0);
    for (int p = 1; p <= N; ++p)
        sc.ircode[at(p)] = static_cast<int>(rank[at(p)]);
    sc.jircod = sc.ircode;
    dist(sc, kAAA);
    wdist(sc, sc.jircod, kAAA);
    ORDER(sc);
    int v = 1;
    for (;; ++v) {
        // jircod is the order before the last sort and ircode the one after it. Equal orders mean
        // the sort moved nothing; the pass limit ends sequences that keep changing.
        bool converged = sc.jircod == sc.ircode || v == kMaxPasses;
        if (!converged) {
            REORD(sc, kAAA);
            sc.jircod = sc.ircode;
            compute_z(sc, kAAA);
        }
        // The closing pass also runs these three, on an unchanged z. At the pass limit it
        // therefore starts from the order before the last sort and may move events again.
        dist(sc, kAAA);
        wdist(sc, sc.jircod, kAAA);
        ORDER(sc);
        if (converged)
            break;
    }
    sc.passes = v;
    // Intervals whose ends the last sort moved keep values of the order before.
    sc.stale.assign(at(N + 1), false);
    // With temporder 1, 2, 4, 3 the intervals 2 and 3 are marked and interval 1 is not.
    for (int p = 1; p <= N - 1; ++p)
        sc.stale[at(p)] = sc.temporder[at(p)] != p || sc.temporder[at(p + 1)] != p + 1;
    return sc;
}

} // namespace stratigraphy::scaling
