/*
 * Builds a clustering tree by rounds of joining, then measures how well it fits the matrix.
 * plainPairGroup and plainWard expect a Tree that already holds the leaf nodes, join mutually best
 * pairs through joinNodes and set t.root once one cluster remains; after a round without a pair
 * they return false and leave the root alone. plainCophenetic needs such a finished tree, because
 * it follows parent links and levels. Matrix rows count from 1 and nodes from 0, so row r belongs
 * to node r - 1.
 */
#pragma once
// The clustering passes recomputed plainly, as the reference of the fast
// paths: linkages from the full matrix and member lists every time, Ward's
// error sums of squares from the members' values.

#include "multivariate/cluster.h"

#include <cmath>
#include <vector>

namespace mvtest {

using multivariate::cluster::clearlyGreater;
using multivariate::cluster::Constraint;
using multivariate::cluster::Method;
using multivariate::cluster::Tree;

// cmat is read as similarities, a larger value meaning closer. Pairs are chosen against the list
// as it stood at the start of the round and joined afterwards, so a round can form several pairs
// without a later choice seeing a new cluster. t must hold at least one leaf node.
inline bool plainPairGroup(const TarrayDD& cmat, Tree& t, Method method, Constraint constraint)
{
    struct Cl {
        std::int32_t node;
        std::vector<std::int32_t> leaves;
    };
    std::vector<Cl> list;
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(t.nodes.size()); ++i)
        list.push_back({i, {i + 1}});
    // The mean over the leaf pairs for UPGMA, otherwise the largest similarity, which is single
    // linkage. Similarities 0.4 and 0.6 between {1, 2} and {3} give 0.5 or 0.6.
    auto L = [&](const Cl& a, const Cl& b) {
        double s = method == Method::Upgma ? 0.0 : -1e20;
        for (const auto r : a.leaves)
            for (const auto q : b.leaves)
                s = method == Method::Upgma ? s + cmat[r][q] : std::max(s, cmat[r][q]);
        return method == Method::Upgma ? s / (static_cast<double>(a.leaves.size()) * b.leaves.size()) : s;
    };
    auto adm = [&](std::size_t a, std::size_t b) {
        if (a == b)
            return false;
        // List positions stand for the stratigraphic order, so the rebuild at the end of a round
        // has to keep that order.
        if (constraint == Constraint::Stratigraphic)
            return (a > b ? a - b : b - a) == 1;
        if (constraint == Constraint::Groups)
            return t.at(list[a].node).group == t.at(list[b].node).group;
        return true;
    };
    while (list.size() > 1) {
        const std::size_t k = list.size();
        std::vector<char> paired(k, 0);
        std::vector<long> partner(k, -1);
        bool any = false;
        // Starting at 1 loses no pair: index 0 is still searched as a partner q.
        for (std::size_t i = 1; i < k; ++i) {
            if (paired[i])
                continue;
            long j = -1;
            double bv = -1e20;
            for (std::size_t q = 0; q < k; ++q)
                if (adm(i, q) && clearlyGreater(L(list[i], list[q]), bv)) {
                    bv = L(list[i], list[q]);
                    j = static_cast<long>(q);
                }
            if (j < 0)
                continue;
            const auto ju = static_cast<std::size_t>(j);
            // i waits for a later round when j has a clearly closer partner, beyond the 1e-10
            // margin, or was already paired in this round.
            bool beaten = false;
            for (std::size_t m = 0; m < k; ++m)
                if (m != i && m != ju && adm(ju, m) && clearlyGreater(L(list[m], list[ju]), bv + 1e-10))
                    beaten = true;
            if (beaten || paired[ju])
                continue;
            paired[i] = paired[ju] = 1;
            partner[i] = j;
            any = true;
        }
        if (!any)
            return false;
        std::vector<Cl> next;
        for (std::size_t p = 0; p < k; ++p) {
            if (!paired[p]) {
                next.push_back(list[p]);
            } else if (partner[p] >= 0) {
                // partner is set on the searching side alone, so the joined cluster takes that
                // side's place and the absorbed one drops out.
                const Cl& b = list[static_cast<std::size_t>(partner[p])];
                Cl c{multivariate::cluster::joinNodes(t, list[p].node, b.node, L(list[p], b)), list[p].leaves};
                c.leaves.insert(c.leaves.end(), b.leaves.begin(), b.leaves.end());
                next.push_back(c);
            }
        }
        list.swap(next);
    }
    t.root = list.front().node;
    return true;
}

// Ward's method with every cluster searched as a partner and the pair
// formed only when i is its partner's best.
inline bool plainWard(const TarrayDD& data, std::int32_t M, std::int32_t N, Tree& t)
{
    std::vector<double> means(static_cast<std::size_t>(N + 1));
    for (std::int32_t j = 1; j <= N; ++j) {
        double s = 0;
        int n = 0;
        for (std::int32_t i = 1; i <= M; ++i)
            if (data[i][j] != MISSING) {
                s += data[i][j];
                ++n;
            }
        // Stands in for the column's missing cells: 1, missing and 3 are read as 1, 2 and 3.
        means[static_cast<std::size_t>(j)] = s / n;
    }
    auto value = [&](std::int32_t r, std::int32_t j) {
        return data[r][j] == MISSING ? means[static_cast<std::size_t>(j)] : data[r][j];
    };
    std::vector<std::vector<std::int32_t>> members;
    for (std::int32_t i = 1; i <= M; ++i)
        members.push_back({i});
    std::vector<std::int32_t> list;
    for (std::int32_t i = 0; i < M; ++i)
        list.push_back(i);
    // The sum of squares about the centroid of both clusters' rows, or of one cluster when p
    // equals q. Values 1 and 3 in a single column have centroid 2 and give 1 + 1 = 2.
    auto wgss = [&](std::int32_t p, std::int32_t q) {
        std::vector<std::int32_t> all = members[static_cast<std::size_t>(p)];
        if (q != p)
            all.insert(all.end(), members[static_cast<std::size_t>(q)].begin(),
                       members[static_cast<std::size_t>(q)].end());
        double e = 0;
        for (std::int32_t j = 1; j <= N; ++j) {
            double c = 0;
            for (const auto r : all)
                c += value(r, j);
            c /= static_cast<double>(all.size());
            for (const auto r : all)
                e += (value(r, j) - c) * (value(r, j) - c);
        }
        return e;
    };
    while (list.size() > 1) {
        const std::size_t k = list.size();
        std::vector<double> ess(k);
        for (std::size_t c = 0; c < k; ++c)
            ess[c] = wgss(list[c], list[c]);
        // The growth in the sum of squares if a and b were joined. Smaller is better, so the
        // comparisons below run the other way round from plainPairGroup.
        auto inc = [&](std::size_t a, std::size_t b) { return wgss(list[a], list[b]) - ess[a] - ess[b]; };
        std::vector<char> joined(k, 0);
        std::vector<std::int32_t> fresh;
        for (std::size_t i = 0; i < k; ++i) {
            if (joined[i])
                continue;
            long j = -1;
            double bv = 1e50;
            for (std::size_t q = 0; q < k; ++q)
                if (q != i && clearlyGreater(bv, inc(i, q))) {
                    bv = inc(i, q);
                    j = static_cast<long>(q);
                }
            if (j < 0 || joined[static_cast<std::size_t>(j)])
                continue;
            const auto ju = static_cast<std::size_t>(j);
            bool beaten = false;
            for (std::size_t m = 0; m < k; ++m)
                if (m != i && m != ju && clearlyGreater(bv - 1e-30, inc(ju, m)))
                    beaten = true;
            if (beaten)
                continue;
            // The level is negated so that tighter joins stand higher, as with similarities: a sum
            // of 2 gives about -1.414.
            const std::int32_t v =
                multivariate::cluster::joinNodes(t, list[i], list[ju], -std::sqrt(wgss(list[i], list[ju])));
            auto mem = members[static_cast<std::size_t>(list[i])];
            mem.insert(mem.end(), members[static_cast<std::size_t>(list[ju])].begin(),
                       members[static_cast<std::size_t>(list[ju])].end());
            members.resize(static_cast<std::size_t>(v) + 1);
            members[static_cast<std::size_t>(v)] = mem;
            joined[i] = joined[ju] = 1;
            fresh.push_back(v);
        }
        if (fresh.empty())
            return false;
        std::vector<std::int32_t> next;
        for (std::size_t c = 0; c < k; ++c)
            if (!joined[c])
                next.push_back(list[c]);
        next.insert(next.end(), fresh.begin(), fresh.end());
        list.swap(next);
    }
    t.root = list.front();
    return true;
}

// The cophenetic correlation by walking up from each leaf.
inline double plainCophenetic(const TarrayDD& cmat, const Tree& t, std::int32_t M, bool& defined)
{
    std::vector<double> x, y;
    for (std::int32_t r = 1; r <= M; ++r)
        for (std::int32_t s = 1; s < r; ++s) {
            // The ancestors of leaf s up to the root, whose parent is negative. Climbing from leaf
            // r to the first node on this path finds where the two leaves meet. The climb has no
            // other stop, so both must hang from one root.
            std::vector<std::int32_t> path;
            for (std::int32_t v = s - 1; v >= 0; v = t.at(v).parent)
                path.push_back(v);
            std::int32_t a = r - 1;
            while (std::find(path.begin(), path.end(), a) == path.end())
                a = t.at(a).parent;
            x.push_back(cmat[r][s]);
            // With leaves 1 and 2 joined at 0.9 and leaf 3 added at 0.4, the pairs (2, 1), (3, 1)
            // and (3, 2) get 0.9, 0.4 and 0.4.
            y.push_back(t.at(a).level);
        }
    double mx = 0, my = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        mx += x[i];
        my += y[i];
    }
    mx /= static_cast<double>(x.size());
    my /= static_cast<double>(x.size());
    double sxy = 0, sxx = 0, syy = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        sxy += (x[i] - mx) * (y[i] - my);
        sxx += (x[i] - mx) * (x[i] - mx);
        syy += (y[i] - my) * (y[i] - my);
    }
    // Constant similarities or constant levels leave the correlation undefined, and so does M
    // below 2, which gives no pairs; the result is then 0.
    defined = sxx * syy != 0;
    return defined ? sxy / std::sqrt(sxx * syy) : 0.0;
}

} // namespace mvtest
