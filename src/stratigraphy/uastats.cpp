/*
 * Computes quality figures from a UaState by passes over its level lists, pair tables,
 * associations and cliques. The functions do not depend on each other and keep nothing between
 * calls; the state is only read, and sortContradictions alone changes its argument. For
 * cooccurrences and diachronism a section is a run of neighbouring levels with the same section
 * number, while localities goes by the number itself. Taxa count from 1 to N, so per-taxon tables
 * have N + 1 entries and entry 0 carries no meaning.
 */
#include "stratigraphy/uastats.h"

#include <algorithm>

namespace stratigraphy::uastats {

using unitary::ix;

namespace {

// A taxon's highest and lowest positions in one run of horizons.
struct Span {
    int taxon = 0, lo = 0, hi = 0;
};

// The runs of consecutive items with the same section: [first, last) bounds.
template <typename List>
std::vector<std::pair<std::size_t, std::size_t>> runsOf(const List& list)
{
    // Only neighbours are compared, so a section split by another one gives two runs: sections 1 1
    // 2 1 yield [0,2), [2,3) and [3,4). Callers that mean whole sections need each section's items
    // to stand together.
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    for (std::size_t j = 0; j < list.size();) {
        std::size_t k = j + 1;
        while (k < list.size() && list[k].section == list[j].section)
            ++k;
        runs.emplace_back(j, k);
        j = k;
    }
    return runs;
}

} // namespace

std::vector<Cooccurrence> cooccurrences(const UaState& s, int N)
{
    // Every taxon's span in every run, found in one pass.
    std::vector<std::vector<Span>> runSpans;
    // Index of a taxon's span in the current run's list, -1 while the taxon has not been met
    // there. After each run just the entries it used are set back, which spares a full clear.
    std::vector<int> slot(ix(N + 1), -1);
    for (const auto& [first, last] : runsOf(s.BGB)) {
        std::vector<Span> spans;
        for (std::size_t j = first; j < last; ++j)
            for (int t = 1; t <= N; ++t)
                if (s.BGB[j].taxa.contains(t)) {
                    const int p = static_cast<int>(j);
                    if (slot[ix(t)] < 0) {
                        slot[ix(t)] = static_cast<int>(spans.size());
                        spans.push_back({t, p, p});
                    } else {
                        Span& sp = spans[ix(slot[ix(t)])];
                        sp.lo = std::min(sp.lo, p);
                        sp.hi = std::max(sp.hi, p);
                    }
                }
        for (const Span& sp : spans)
            slot[ix(sp.taxon)] = -1;
        // Ascending taxon order lets the pair loop below stop at the first partner that is not
        // less than t1.
        std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.taxon < b.taxon; });
        runSpans.push_back(std::move(spans));
    }
    // The runs holding each taxon, with its span there.
    std::vector<std::vector<std::pair<std::size_t, Span>>> byTaxon(ix(N + 1));
    for (std::size_t r = 0; r < runSpans.size(); ++r)
        for (const Span& sp : runSpans[r])
            byTaxon[ix(sp.taxon)].emplace_back(r, sp);

    // One row of the pair tables at a time.
    std::vector<Cooccurrence> rows;
    std::vector<int> co(ix(N + 1)), su(ix(N + 1)), fad(ix(N + 1));
    for (int t1 = 1; t1 <= N; ++t1) {
        std::fill(co.begin(), co.begin() + t1, 0);
        std::fill(su.begin(), su.begin() + t1, 0);
        std::fill(fad.begin(), fad.begin() + t1, 0);
        for (const auto& [r, a] : byTaxon[ix(t1)])
            for (const Span& b : runSpans[r]) {
                if (b.taxon >= t1)
                    break;
                const auto t2 = ix(b.taxon);
                // Overlapping spans count as one co-occurrence per run, even if no single horizon
                // holds both taxa: 3..7 and 5..9 meet, 3..4 and 5..9 do not. The second test is
                // the exact opposite, so a run with both taxa adds to one counter or the other.
                if (a.lo <= b.hi && b.lo <= a.hi) {
                    ++co[t2];
                    fad[t2] = a.hi + 1;
                }
                // Superposed in this section: the ranges do not meet.
                if (a.hi < b.lo || b.hi < a.lo)
                    ++su[t2];
            }
        for (int t2 = 1; t2 < t1; ++t2) {
            if (co[ix(t2)] <= 0)
                continue;
            Cooccurrence c;
            c.taxon1 = t1;
            c.taxon2 = t2;
            c.cooccurrences = co[ix(t2)];
            // A pair with BGDOrig 0 is left without a value, which differs from a count of 0.
            if (s.BGDOrig[t1][t2] != 0)
                c.superpositions = su[ix(t2)];
            // fad keeps the last run in which the pair met, so it is meaningful just when there
            // was one such run. It is stored plus 1; taking 1 off gives back the 0-based index
            // into BGB.
            if (c.cooccurrences == 1)
                c.firstAppearance = fad[ix(t2)] - 1;
            rows.push_back(c);
        }
    }
    return rows;
}

std::vector<int> localities(const UaState& s, int N)
{
    // The taxa of every section 1..S, from its levels wherever they stand.
    std::vector<unitary::setofbyte16> held(ix(std::max(s.numsections, 0) + 1));
    // Collecting a section's taxa in one set makes a taxon found in several of its levels count
    // once. Levels with a section number outside 1..numsections are passed over.
    for (const auto& l : s.BGA)
        if (l.section >= 1 && l.section <= s.numsections)
            unitary::addtoset(held[ix(l.section)], l.taxa);
    std::vector<int> count(ix(N + 1), 0);
    for (int sec = 1; sec <= s.numsections; ++sec)
        for (int t = 1; t <= N; ++t)
            count[ix(t)] += held[ix(sec)].contains(t) ? 1 : 0;
    return count;
}

std::vector<Diachronism> diachronism(const UaState& s, int N)
{
    std::vector<Diachronism> out(ix(N + 1));
    for (int t = 1; t <= N; ++t) {
        Diachronism& d = out[ix(t)];
        // The start values lose to real pairs, provided association numbers stay below 99999. That
        // number left in fadMin.ua1 also marks a taxon that was never met, which sets present at
        // the end.
        d.fadMin = {99999, 99999, 0};
        d.fadMax = {0, 0, 0};
        d.ladMin = {99999, 0, 0};
        d.ladMax = {0, 0, 0};
    }
    // On a tie the narrower interval wins in both orders: (2,3) is below (2,5), and (4,6) is above
    // (2,6).
    const auto below = [](const UaPair& a, const UaPair& b) {
        return a.ua1 < b.ua1 || (a.ua1 == b.ua1 && a.ua2 < b.ua2);
    };
    const auto above = [](const UaPair& a, const UaPair& b) {
        return a.ua2 > b.ua2 || (a.ua2 == b.ua2 && a.ua1 > b.ua1);
    };
    std::vector<const unitary::levelT*> lowest(ix(N + 1)), highest(ix(N + 1));
    for (const auto& [first, last] : runsOf(s.BGA)) {
        std::fill(lowest.begin(), lowest.end(), nullptr);
        std::fill(highest.begin(), highest.end(), nullptr);
        for (std::size_t j = first; j < last; ++j) {
            const unitary::levelT& l = s.BGA[j];
            // Skipping these levels before the search makes a first appearance the taxon's lowest
            // correlated level, which need not be its lowest level.
            if (l.ua1 == unitary::kNoFirstUa)
                continue;
            for (int t = 1; t <= N; ++t) {
                if (!l.taxa.contains(t))
                    continue;
                // A greater level number lies deeper, and of equal levels the first met is kept.
                // Both pointers are set at the taxon's first level, so testing lowest alone is
                // enough afterwards.
                if (!lowest[ix(t)] || l.level > lowest[ix(t)]->level)
                    lowest[ix(t)] = &l;
                if (!highest[ix(t)] || l.level < highest[ix(t)]->level)
                    highest[ix(t)] = &l;
            }
        }
        for (int t = 1; t <= N; ++t) {
            if (!lowest[ix(t)])
                continue;
            Diachronism& d = out[ix(t)];
            const UaPair f{lowest[ix(t)]->ua1, lowest[ix(t)]->ua2, lowest[ix(t)]->section};
            const UaPair l{highest[ix(t)]->ua1, highest[ix(t)]->ua2, highest[ix(t)]->section};
            if (below(f, d.fadMin))
                d.fadMin = f;
            if (above(f, d.fadMax))
                d.fadMax = f;
            if (below(l, d.ladMin))
                d.ladMin = l;
            if (above(l, d.ladMax))
                d.ladMax = l;
        }
    }
    for (int t = 1; t <= N; ++t) {
        Diachronism& d = out[ix(t)];
        d.present = d.fadMin.ua1 != 99999;
        // The spread is the gap between the extreme intervals: fadMin (2,3) and fadMax (6,8) give
        // 6 - 3 = 3, while the overlapping (2,5) and (4,6) give -1, raised to 0. An absent taxon
        // also ends at 0 through its start values.
        d.da = std::max(d.fadMax.ua1 - d.fadMin.ua2, 0);
        d.dd = std::max(d.ladMax.ua1 - d.ladMin.ua2, 0);
    }
    return out;
}

std::vector<CliqueLoad> cliqueLoads(const UaState& s, int N, const std::vector<std::int64_t>& zPerTaxon)
{
    const int U = static_cast<int>(s.BGI.size());
    // The taxa each association holds in a level correlated with it alone.
    std::vector<unitary::setofbyte16> alone(ix(U + 1));
    for (const auto& l : s.BGA)
        if (l.ua1 == l.ua2 && l.ua1 >= 1 && l.ua1 <= U)
            unitary::addtoset(alone[ix(l.ua1)], l.taxa);
    std::vector<std::int64_t> d(ix(N + 1), 0), v(ix(N + 1), 0);
    // A discontinuity is an association that contains the taxon although no level correlated with
    // that association alone holds it.
    for (int u = 1; u <= U; ++u)
        for (int t = 1; t <= N; ++t)
            if (s.BGI[ix(u - 1)].taxa.contains(t) && !alone[ix(u)].contains(t))
                ++d[ix(t)];
    // The same test as in virtualEdges. A pair counts for both of its taxa, so a clique holding
    // the two ends gets 2 from it in v.
    for (int a = 1; a <= N; ++a)
        for (int b = 1; b < a; ++b)
            if (s.BGDOrig[a][b] > 0 && s.revers[a][b]) {
                ++v[ix(a)];
                ++v[ix(b)];
            }
    std::vector<CliqueLoad> out(s.BGE.size());
    for (const auto& c : s.contralist) {
        const int p = c.ibelowj, q = c.jbelowi;
        if (p <= 0 || q <= 0)
            continue;
        // Balanced contradictions weigh most: counts 4 and 4 add 4, counts 2 and 4 add 2 * 2 / 4 =
        // 1. Double keeps the division from truncating, and both cliques receive the full amount.
        const double lo = std::min(p, q), hi = std::max(p, q);
        for (int k : {c.cliq1, c.cliq2})
            if (k >= 1 && k <= static_cast<int>(out.size()))
                out[ix(k - 1)].c += lo * lo / hi;
    }
    for (std::size_t k = 0; k < s.BGE.size(); ++k) {
        CliqueLoad& load = out[k];
        for (int t = 1; t <= N; ++t)
            if (s.BGE[k].taxa.contains(t)) {
                ++load.taxa;
                // Taxa beyond the end of zPerTaxon count as 0, so a short or empty vector is
                // accepted.
                load.z += ix(t) < zPerTaxon.size() ? zPerTaxon[ix(t)] : 0;
                load.d += d[ix(t)];
                load.v += v[ix(t)];
            }
    }
    return out;
}

void sortContradictions(std::vector<unitary::contraT>& list)
{
    for (auto& c : list) {
        // Handled apart to avoid dividing by zero; such one-sided entries rank with the evenly
        // split ones. Other quotients are folded to at most 1: 6 against 3 gives 2, then 0.5, the
        // same as 3 against 6.
        if (c.ibelowj == 0 || c.jbelowi == 0) {
            c.ratio = 1.0;
        } else {
            c.ratio = static_cast<double>(c.ibelowj) / c.jbelowi;
            if (c.ratio > 1.0)
                c.ratio = 1.0 / c.ratio;
        }
    }
    std::stable_sort(list.begin(), list.end(),
                     [](const unitary::contraT& a, const unitary::contraT& b) { return a.ratio > b.ratio; });
}

std::vector<VirtualEdge> virtualEdges(const UaState& s, int N)
{
    std::vector<VirtualEdge> out;
    // Only the half of the tables with a > b is read, so a pair is listed once, with the BGDOrig
    // entry of that orientation as its frequency.
    for (int a = 1; a <= N; ++a)
        for (int b = 1; b < a; ++b)
            if (s.BGDOrig[a][b] > 0 && s.revers[a][b])
                out.push_back({a, b, s.BGDOrig[a][b]});
    return out;
}

} // namespace stratigraphy::uastats
