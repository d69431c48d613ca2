/*
 * Builds a neighbour-joining tree from a distance matrix, counts how often resampled columns
 * reproduce its splits, and lays the tree out as lines and texts. compute() drives the work:
 * distances, leaves, neighjoin(), which may call reroot(), and then the same again for each
 * replicate, compared through splits(). A tree is a flat node list whose links are positions in
 * that list; branch lengths sit in the parent node, and nodesabove 0 marks a leaf. neighjoin()
 * overwrites its distance matrix, so each run needs its own. plotnj() and copytree_nj() work on
 * the finished tree.
 */
#include "multivariate/neighjoin.h"

#include "base/messages.h"
#include "graph/core/lines.h"
#include "graph/core/scaling.h"
#include "graph/core/texts.h"
#include "multivariate/leafset.h"
#include "numlib/distances.h"
#include "numlib/indexdist.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <unordered_set>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace multivariate::neighjoin {

namespace {

using multivariate::leafset::LeafSet;
using multivariate::leafset::LeafSetHash;

std::size_t ix(std::int32_t i)
{
    return static_cast<std::size_t>(i);
}

// Q of row i against the rows j < i: D[i][j] - (r(i) + r(j)) / (k - 2), each
// division exact, two at a time where the processor offers it.
void qrow(const double* row, const double* rs, double ri, double km2, std::int32_t n, double* out)
{
    // Only out[0..n-1] is written. The caller passes n = i, so a row is scanned just up to its
    // diagonal and each pair is met once.
    std::int32_t j = 0;
#if defined(__SSE2__)
    const __m128d vri = _mm_set1_pd(ri);
    const __m128d vk = _mm_set1_pd(km2);
    for (; j + 2 <= n; j += 2) {
        const __m128d sum = _mm_add_pd(vri, _mm_loadu_pd(rs + j));
        _mm_storeu_pd(out + j, _mm_sub_pd(_mm_loadu_pd(row + j), _mm_div_pd(sum, vk)));
    }
#endif
    // Takes the odd element left over, j = 4 for n = 5, and the whole row where SSE2 is not
    // available.
    for (; j < n; ++j)
        out[j] = row[j] - (ri + rs[j]) / km2;
}

// A leaf stores nodesabove 0 but counts as one leaf when a parent's total is formed.
std::int32_t leafCount(const Tree& t, std::int32_t v)
{
    return t.at(v).nodesabove == 0 ? 1 : t.at(v).nodesabove;
}

// Leaf sets of the inner nodes below v (children before parents), each as
// the side of its split without row 1.
void splitsBelow(const Tree& t, std::int32_t v, std::int32_t M, std::vector<std::pair<std::int32_t, LeafSet>>& out,
                 LeafSet& set)
{
    const nodetype& n = t.at(v);
    if (n.nodesabove == 0) {
        // The bit comes from the row number, not from the node position, because reroot() reorders
        // the nodes and sets from different trees must be comparable.
        set = LeafSet::single(ix(M), ix(n.index - 1));
        return;
    }
    LeafSet a, b;
    splitsBelow(t, n.left, M, out, a);
    splitsBelow(t, n.right, M, out, b);
    // The caller gets the true union in set, which it needs for its own; only the copy put in out
    // is turned to the side without row 1.
    set = a | b;
    if (!set.contains(0)) {
        out.emplace_back(v, set);
        return;
    }
    // With M = 5 and rows 1, 2 and 4 below v, set holds bits 0, 1 and 3 and other gets bits 2 and
    // 4. Two nodes on either side of the same branch thus give equal sets. The root gives the
    // empty set, which every replicate's root gives too, so its support is always full.
    LeafSet other(ix(M));
    for (std::int32_t e = 1; e < M; ++e)
        if (!set.contains(ix(e)))
            other.insert(ix(e));
    out.emplace_back(v, other);
}

std::vector<std::pair<std::int32_t, LeafSet>> splits(const Tree& t, std::int32_t M)
{
    std::vector<std::pair<std::int32_t, LeafSet>> out;
    LeafSet all;
    if (t.root >= 0)
        splitsBelow(t, t.root, M, out, all);
    return out;
}

// Node i stands for row i + 1, the order in which neighjoin() turns an outgroup row into a node
// position. Short or empty lists leave the remaining names empty and the colours 0.
Tree leaves(std::int32_t M, const StringList& names, const TarrayCol& colors)
{
    Tree t;
    t.nodes.resize(ix(M));
    for (std::int32_t i = 0; i < M; ++i) {
        nodetype& n = t.nodes[ix(i)];
        n.index = i + 1;
        if (ix(i) < names.size())
            n.name = names[ix(i)];
        if (ix(i) < colors.size())
            n.color = colors[ix(i)];
    }
    return t;
}

} // namespace

// Each pass joins one pair and shortens the matrix by one row, so M = 5 leaves gain 3 inner nodes
// and then the root, 9 nodes in all. list gives the node number for each matrix position.
void neighjoin(Tree& tree, TarrayDD& cmat, std::int32_t M, std::int32_t outgroup)
{
    tree.nodes.resize(ix(M));
    tree.root = -1;
    std::vector<std::int32_t> list(ix(M));
    for (std::int32_t i = 0; i < M; ++i)
        list[ix(i)] = i;
    // the matrix of the listed nodes, in list order, compacted in place
    const auto stride = static_cast<std::size_t>(cmat.rowlength());
    double* D = &cmat[1][1];
    // Positions are 0-based here although cmat is 1-based. The stride stays the full row length
    // while k shrinks, so the rows must lie one after another in memory.
    auto at = [&](std::int32_t p, std::int32_t q) -> double& { return D[ix(p) * stride + ix(q)]; };
    std::vector<double> rs(ix(M)), dnew(ix(M)), qs(ix(M));
    std::int32_t k = M;
    // Two remaining nodes are left for the root: there is no choice of pair any more, and k - 2
    // would be a zero divisor.
    while (k > 2) {
        // row sums, four rows at a time, each summed in column order
        std::int32_t p = 0;
        for (; p + 4 <= k; p += 4) {
            double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
            const double* r0 = &at(p, 0);
            const double* r1 = &at(p + 1, 0);
            const double* r2 = &at(p + 2, 0);
            const double* r3 = &at(p + 3, 0);
            for (std::int32_t q = 0; q < k; ++q) {
                s0 += r0[q];
                s1 += r1[q];
                s2 += r2[q];
                s3 += r3[q];
            }
            rs[ix(p)] = s0;
            rs[ix(p + 1)] = s1;
            rs[ix(p + 2)] = s2;
            rs[ix(p + 3)] = s3;
        }
        for (; p < k; ++p) {
            double s = 0;
            const double* r0 = &at(p, 0);
            for (std::int32_t q = 0; q < k; ++q)
                s += r0[q];
            rs[ix(p)] = s;
        }
        for (std::int32_t q = 0; q < k; ++q)
            tree.at(list[ix(q)]).r = rs[ix(q)];
        // the pair: the first strict minimum of Q in scan order
        double best = 2147483647.0;
        // Used as they stand when no Q is below the start value, as with NaN distances. bj < bi
        // must hold in any case, since the compaction below depends on it.
        std::int32_t bi = 1, bj = 0;
        const double km2 = k - 2;
        for (std::int32_t i = 1; i < k; ++i) {
            qrow(&at(i, 0), rs.data(), rs[ix(i)], km2, i, qs.data());
            for (std::int32_t j = 0; j < i; ++j) {
                if (qs[ix(j)] < best) {
                    best = qs[ix(j)];
                    bi = i;
                    bj = j;
                }
            }
        }
        const double dij = at(bi, bj);
        nodetype joined;
        joined.name = "internal";
        joined.left = list[ix(bi)];
        joined.right = list[ix(bj)];
        joined.nodesabove = leafCount(tree, joined.left) + leafCount(tree, joined.right);
        // The node with the larger row sum gets the longer branch. With k = 5, dij = 6 and sums 30
        // and 24, lb = 3 + 6 / 6 = 4 and rb = 2.
        double lb = dij / 2 + (rs[ix(bi)] - rs[ix(bj)]) / (2.0 * k - 4);
        double rb = dij - lb;
        // A negative branch is set to 0 and its amount taken from the other, keeping the total at
        // dij: dij = 2 with lb = -0.5 and rb = 2.5 becomes 0 and 2. The max calls below catch a
        // dij that is itself negative, where the other branch ends below 0 as well.
        if (lb < 0) {
            rb += lb;
            lb = 0;
        } else if (rb < 0) {
            lb += rb;
            rb = 0;
        }
        joined.lbranchlength = std::max(lb, 0.0);
        joined.rbranchlength = std::max(rb, 0.0);
        // The size before the push is the position the new node will get. The children are linked
        // first because the push moves joined away.
        const auto u = static_cast<std::int32_t>(tree.nodes.size());
        tree.at(joined.left).parent = u;
        tree.at(joined.right).parent = u;
        tree.nodes.push_back(std::move(joined));
        // Distances from the new node to all the others. They must be taken before the compaction,
        // which overwrites rows bi and bj.
        for (std::int32_t m = 0; m < k; ++m)
            dnew[ix(m)] = (at(bi, m) + at(bj, m) - dij) / 2;
        // drop rows and columns bi and bj (bj < bi), keeping the order, then append the new node
        std::int32_t to = 0;
        // to never runs ahead of from, so a row, its dnew entry and its list entry are read before
        // anything is written over them.
        for (std::int32_t from = 0; from < k; ++from) {
            if (from == bi || from == bj)
                continue;
            double* dst = &at(to, 0);
            const double* src = &at(from, 0);
            // Three pieces skip the two columns: with k = 5, bi = 3 and bj = 1, column 0 stays
            // first, column 2 moves to 1 and column 4 to 2. Up to row bj source and destination
            // are the same row and may overlap, hence memmove.
            std::memmove(dst, src, ix(bj) * sizeof(double));
            std::memmove(dst + bj, src + bj + 1, ix(bi - bj - 1) * sizeof(double));
            std::memmove(dst + bi - 1, src + bi + 1, ix(k - bi - 1) * sizeof(double));
            dnew[ix(to)] = dnew[ix(from)];
            list[ix(to)] = list[ix(from)];
            ++to;
        }
        // k - 2 rows are left, so the new node takes position k - 2, filled as both row and column
        // because later passes read the matrix by rows and expect it symmetric.
        const std::int32_t last = k - 2;
        for (std::int32_t m = 0; m < last; ++m) {
            at(last, m) = dnew[ix(m)];
            at(m, last) = dnew[ix(m)];
        }
        at(last, last) = 0;
        list[ix(last)] = u;
        k -= 1;
    }
    // The last two nodes share one branch, and the root sits in its middle with equal halves;
    // reroot() relies on them being equal. With M = 1 the root has a left child only and the leaf
    // keeps parent -1.
    nodetype root;
    root.name = "root";
    root.left = list[0];
    root.right = M > 1 ? list[1] : -1;
    root.nodesabove = M;
    if (M > 1) {
        root.lbranchlength = root.rbranchlength = at(0, 1) / 2;
        const auto r = static_cast<std::int32_t>(tree.nodes.size());
        tree.at(root.left).parent = r;
        tree.at(root.right).parent = r;
    }
    tree.nodes.push_back(std::move(root));
    tree.root = static_cast<std::int32_t>(tree.nodes.size()) - 1;
    // The leaves are still the first M nodes, so row number less 1 is the node position. Any other
    // outgroup value keeps the root on the final branch.
    if (outgroup > 0 && outgroup <= M)
        reroot(tree, outgroup - 1);
}

// Builds a new tree by walking the old one outward from the outgroup leaf, turning parent links
// into child links on the way. outgroup is a node position; afterwards the nodes are in a new
// order, so a leaf's row must be read from index. Support counts are not carried over, so they
// have to be set later.
void reroot(Tree& tree, std::int32_t outgroup)
{
    const Tree& old = tree;
    const std::int32_t oldroot = old.root;
    const std::int32_t P = old.at(outgroup).parent;
    if (P < 0)
        return;
    const double a = old.at(P).left == outgroup ? old.at(P).lbranchlength : old.at(P).rbranchlength;
    Tree out;
    auto copyLeaf = [&](std::int32_t x) {
        nodetype n;
        n.name = old.at(x).name;
        n.color = old.at(x).color;
        n.index = old.at(x).index;
        out.nodes.push_back(n);
        return static_cast<std::int32_t>(out.nodes.size()) - 1;
    };
    // the length of the branch between x and its parent, the old root's halves as one
    auto up = [&](std::int32_t x) {
        const std::int32_t p = old.at(x).parent;
        // The old root disappears, so the two halves it split the branch into are added up again:
        // halves of 1.5 give a branch of 3.
        if (p == oldroot)
            return 2 * old.at(oldroot).rbranchlength;
        return old.at(p).left == x ? old.at(p).lbranchlength : old.at(p).rbranchlength;
    };
    // Copies the part of the tree seen from x when arriving from the neighbour from, and returns
    // the position of the copy in out. The two neighbours other than from become the children.
    std::function<std::int32_t(std::int32_t, std::int32_t)> rerootnode = [&](std::int32_t x,
                                                                             std::int32_t from) -> std::int32_t {
        if (x < 0)
            return -1;
        // The old root is not copied; the walk goes straight on to its other child, as if that
        // child were entered from its parent.
        if (x == oldroot)
            return rerootnode(old.at(oldroot).left == from ? old.at(oldroot).right : old.at(oldroot).left, oldroot);
        const nodetype& n = old.at(x);
        if (n.nodesabove == 0)
            return copyLeaf(x);
        nodetype c;
        c.name = n.name;
        std::int32_t l = -1, r = -1;
        if (from == n.parent) {
            l = rerootnode(n.left, x);
            r = rerootnode(n.right, x);
            c.lbranchlength = n.lbranchlength;
            // Arriving from a child means the path leads towards the old root: the other child
            // keeps its length, and the old parent becomes the right child at the length of x's
            // own upper branch.
            c.rbranchlength = n.rbranchlength;
        } else if (from == n.left) {
            l = rerootnode(n.right, x);
            c.lbranchlength = n.rbranchlength;
            r = rerootnode(n.parent, x);
            c.rbranchlength = up(x);
        } else {
            l = rerootnode(n.left, x);
            c.lbranchlength = n.lbranchlength;
            r = rerootnode(n.parent, x);
            c.rbranchlength = up(x);
        }
        c.left = l;
        c.right = r;
        out.nodes.push_back(c);
        const auto id = static_cast<std::int32_t>(out.nodes.size()) - 1;
        if (l >= 0)
            out.at(l).parent = id;
        if (r >= 0)
            out.at(r).parent = id;
        return id;
    };
    const std::int32_t leaf = copyLeaf(outgroup);
    const std::int32_t rest = rerootnode(P, outgroup);
    nodetype root;
    root.name = "root";
    root.left = leaf;
    root.right = rest;
    // An outgroup directly under the old root already has half a branch, so a is kept; elsewhere a
    // branch of 6 is divided into 3 and 3.
    root.lbranchlength = root.rbranchlength = P == oldroot ? a : a / 2;
    out.nodes.push_back(root);
    out.root = static_cast<std::int32_t>(out.nodes.size()) - 1;
    out.at(leaf).parent = out.root;
    if (rest >= 0)
        out.at(rest).parent = out.root;
    // Copies start with nodesabove 0, which would read as leaves, so the counts must be rebuilt
    // before anyone uses the tree.
    setnodesabove(out, out.root);
    tree = std::move(out);
}

// Returns the leaves at or below node for the parent's sum: a leaf reports 1 although it stores 0.
std::int32_t setnodesabove(Tree& tree, std::int32_t node)
{
    nodetype& n = tree.at(node);
    if (n.left < 0 && n.right < 0) {
        n.nodesabove = 0;
        return 1;
    }
    std::int32_t count = 0;
    if (n.left >= 0)
        count += setnodesabove(tree, n.left);
    if (n.right >= 0)
        count += setnodesabove(tree, n.right);
    tree.at(node).nodesabove = count;
    return count;
}

namespace {

// The length moves from the parent's field to the node itself, so the caller passes it down. Both
// children of an inner node must exist, since their parent links are set without a check.
numlib::nodeP copynode_nj(const Tree& t, std::int32_t v, double length)
{
    const nodetype& n = t.at(v);
    auto* node = new numlib::nodeT;
    node->taxon = n.nodesabove == 0 ? n.index : 0;
    node->leafname = n.name;
    node->branchlength = length;
    if (n.nodesabove != 0) {
        node->left = copynode_nj(t, n.left, n.lbranchlength);
        node->right = copynode_nj(t, n.right, n.rbranchlength);
        node->left->parent = node;
        node->right->parent = node;
    }
    return node;
}

} // namespace

// The tree and its nodes are allocated here and pass to the caller; a tree without a root gives
// null.
numlib::treeP copytree_nj(const Tree& tree)
{
    if (tree.root < 0)
        return nullptr;
    auto* t = new numlib::treeT;
    t->length = 0;
    t->root = copynode_nj(tree, tree.root, 0);
    return t;
}

void plotnj(graph::grcontext& g, Tree& tree, std::int32_t M, std::int32_t bootn, bool rotated)
{
    if (tree.root < 0)
        return;
    const double width = M > kBigRows ? (g.penwidth == 2 ? 1.0 : 0.5) : -1.0;
    // Layout works in leaf position and distance from the root for both orientations. Rotated, the
    // position is flipped: with M = 5 the first leaf lands at y = 5 and the last at y = 1.
    auto point = [&](double pos, double dist) { return rotated ? std::pair{dist, M + 1 - pos} : std::pair{pos, dist}; };
    auto line = [&](double p1, double d1, double p2, double d2) {
        const auto [x1, y1] = point(p1, d1);
        const auto [x2, y2] = point(p2, d2);
        graph::addline(g, x1, y1, x2, y2, 1, 0xff0000ffu, graph::DashStyle::Solid, width);
    };
    std::int32_t index = 0;
    std::function<void(std::int32_t, double)> plot_tree = [&](std::int32_t v, double ypos) {
        nodetype& n = tree.at(v);
        if (n.nodesabove == 0) {
            n.xpos = ++index;
            if (rotated)
                graph::addtext(g, ypos, M + 1 - n.xpos, 1, n.color, " " + n.name, true);
            else
                graph::addtextrot(g, n.xpos, ypos, 1, 0, n.color, n.name);
            return;
        }
        // Leaves count as 0 here, so an inner node is drawn before a leaf; on a tie the right
        // child comes first.
        const bool leftFirst = tree.at(n.left).nodesabove > tree.at(n.right).nodesabove;
        const std::int32_t l = n.left, r = n.right;
        const double lb = n.lbranchlength, rb = n.rbranchlength;
        if (leftFirst) {
            plot_tree(l, ypos + lb);
            plot_tree(r, ypos + rb);
        } else {
            plot_tree(r, ypos + rb);
            plot_tree(l, ypos + lb);
        }
        nodetype& m = tree.at(v);
        const double lx = tree.at(l).xpos, rx = tree.at(r).xpos;
        // Both children must be placed before this point. Leaves at 1 and 2 put their parent at
        // 1.5, and joining that with leaf 3 gives 2.25.
        m.xpos = (lx + rx) / 2;
        line(lx, ypos, rx, ypos);
        line(lx, ypos, lx, ypos + lb);
        line(rx, ypos, rx, ypos + rb);
        if (bootn > 0) {
            const auto [x, y] = point(m.xpos, ypos);
            // The percentage is cut, not rounded: 2 of 3 replicates show as 66.
            graph::addtext(g, x, y, 1, 0xff000000u, std::to_string(static_cast<std::int64_t>(m.numrep * 100 / bootn)),
                           true);
        }
    };
    plot_tree(tree.root, 0);
    graph::autoscale(g, false, false);
    // Room below the root: 0.2, or a fifth of the tree's depth when that is
    // less, so that short distances (a few per cent) still fill the plot.
    const double depth = rotated ? g.xscaleend : g.yscaleend;
    // A depth of 0.5 gives 0.1 and a depth of 3 gives 0.2. The depth has to be read before the
    // scale ends are widened below.
    const double below = depth > 0 ? std::min(0.2, 0.2 * depth) : 0.2;
    if (!rotated) {
        g.yscalestart = -below;
        g.xscaleend += 1;
        g.yscaleend *= 1.2;
    } else {
        g.xscalestart = -below;
        g.yscalestart -= 1;
        g.xscaleend *= 1.2;
        g.yscaleend += 1;
    }
    graph::setscale(g);
}

std::string checkOptions(Options& o, std::int32_t M)
{
    if (o.bootn <= 0)
        return {};
    const char* text = nullptr;
    if (M > kMaxBootRows)
        text = kBootRows;
    else if (o.index == numlib::kUserSimilarity || o.index == numlib::kUserDistance)
        text = kBootUser;
    else if (o.index == numlib::kMixed)
        text = kBootMixed;
    if (!text)
        return {};
    // With the count cleared, the options describe a valid run without bootstrap, should the
    // caller go on.
    o.bootn = 0;
    return text;
}

Result compute(const Input& in, const Options& o, const base::ProgressCallback& progress,
               const cluster::ColumnSampler& sampler)
{
    Result res;
    res.error = kBootstrap.refusal(o.bootn);
    if (!res.error.empty())
        return res;
    res.bootn = o.bootn;
    const std::int32_t M = in.M;
    const std::int32_t N = in.N;
    int err = 0;
    TarrayDD dist;
    numlib::distbyindex(o.index, in.arr, dist, M, N, err, false, in.datatypes, in.mixed);
    if (err != 0) {
        res.error = kIllConditioned;
        return res;
    }
    res.tree = leaves(M, in.rownames, in.rowcolors);
    neighjoin(res.tree, dist, M, o.outgroup);
    if (res.bootn <= 0)
        return res;
    // the main tree's splits; a replicate counts once for each split it holds
    const auto groups = splits(res.tree, M);
    for (const auto& g : groups)
        res.tree.at(g.first).numrep = 0;
    // One extra row and column because the arrays are indexed from 1. The buffer is refilled in
    // full for each replicate.
    TarrayDD x(M + 1, N + 1);
    for (std::int32_t rep = 1; rep <= res.bootn; ++rep) {
        base::step(progress, rep - 1, res.bootn);
        const std::vector<std::int32_t> cols = sampler ? sampler(N) : cluster::drawColumns(N);
        for (std::int32_t i = 1; i <= M; ++i)
            for (std::int32_t j = 1; j <= N; ++j)
                x[i][j] = in.arr[i][cols[ix(j - 1)]];
        int rerr = 0;
        TarrayDD rdist;
        numlib::distbyindex(o.index, x, rdist, M, N, rerr, false, in.datatypes, in.mixed);
        if (rerr != 0) {
            // Supports counted on part of the replicates would read as low
            // support: the run fails and the window keeps what it showed.
            res.error = kIllReplicate;
            res.bootStopped = true;
            return res;
        }
        // Names and colours are left out since only the splits of this tree are used.
        Tree rt = leaves(M, {}, {});
        neighjoin(rt, rdist, M, o.outgroup);
        std::unordered_set<LeafSet, LeafSetHash> held;
        for (auto& g : splits(rt, M))
            held.insert(std::move(g.second));
        // The lookup is by set, so a split that occurs at two nodes of the replicate still adds
        // one.
        for (const auto& g : groups)
            if (held.contains(g.second))
                res.tree.at(g.first).numrep += 1;
    }
    base::step(progress, res.bootn, res.bootn);
    return res;
}

} // namespace multivariate::neighjoin
