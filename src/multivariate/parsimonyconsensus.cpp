/*
 * Reduces a forest of stored trees to one strict or majority consensus tree and draws it.
 * strictconsensus normally copies the first tree and lets constraverse collapse the groups with
 * too little backing. When a majority group is missing from the first tree, collapsing cannot
 * produce it, and buildFromGroups assembles a new tree from the group list instead. Both ways
 * yield nodes with coordinates and a left-to-right leaf order, which is what ctreeplot needs.
 * Groups are matched by their taxa sets alone, so these must be set on the trees beforehand.
 */
#include "multivariate/parsimonyconsensus.h"

#include "graph/core/lines.h"
#include "graph/core/scaling.h"
#include "graph/core/texts.h"
#include "multivariate/treedraw.h"

#include <algorithm>
#include <map>

namespace multivariate::parsimony {

namespace {

constexpr std::uint32_t kConsensusBlue = 0xff0000ffu;

bool holds(const numlib::nodeT& node, const numlib::setofbyte2& group)
{
    // Leaves are turned away before the comparison, so a set of one taxon is never found.
    if (!node.left)
        return false;
    return node.taxa == group || holds(*node.left, group) || holds(*node.right, group);
}

void leavesInOrder(const numlib::nodeT& node, std::vector<std::int32_t>& out)
{
    std::vector<const numlib::nodeT*> leaves;
    treedraw::leavesInOrder(node, leaves);
    for (const numlib::nodeT* n : leaves)
        out.push_back(n->taxon);
}

void innerSets(const numlib::nodeT& node, std::vector<numlib::setofbyte2>& out)
{
    if (!node.left)
        return;
    out.push_back(node.taxa);
    innerSets(*node.left, out);
    innerSets(*node.right, out);
}

bool isSubset(const numlib::setofbyte2& a, const numlib::setofbyte2& b)
{
    // A single bit of a outside b settles it. Equal sets pass as subsets.
    for (std::size_t s = 0; s < a.sets.size(); ++s)
        if ((a.sets[s] & ~b.sets[s]).any())
            return false;
    return true;
}

// Leaves in order and every node placed over its leaf span.
void placeBySpan(pnodeT& node, std::vector<std::int32_t>& order, std::int32_t& a, std::int32_t& b)
{
    if (node.children.empty()) {
        order.push_back(node.taxon);
        // The size after the push is the leaf's 1-based position, so the third leaf gets a = b = 3
        // and lands at (3, 0).
        a = b = static_cast<std::int32_t>(order.size());
    } else {
        std::int32_t first = 0, last = 0;
        for (std::size_t i = 0; i < node.children.size(); ++i) {
            std::int32_t ca = 0, cb = 0;
            placeBySpan(*node.children[i], order, ca, cb);
            if (i == 0)
                first = ca;
            last = cb;
        }
        a = first;
        b = last;
    }
    // A node over leaves 2 to 5 lands at x = 3.5 and y = -1.5, so wider groups lie further from
    // the leaf line.
    node.x = (a + b) / 2.0;
    node.y = (a - b) / 2.0;
}

// The majority consensus built from its groups, for the case where some of
// them are not groups of the first tree.
Consensus buildFromGroups(const numlib::Forest& forest, const std::vector<numlib::setofbyte2>& groups)
{
    const numlib::nodeT& root = *forest.front()->root;
    std::vector<std::int32_t> firstorder;
    leavesInOrder(root, firstorder);
    std::map<std::int32_t, std::int32_t> position;
    for (std::size_t i = 0; i < firstorder.size(); ++i)
        position[firstorder[i]] = static_cast<std::int32_t>(i);
    // The lowest position in the first tree of any taxon in the set. It orders siblings, so the
    // new tree stays close to the first one's leaf order.
    auto firstLeaf = [&](const numlib::setofbyte2& set) {
        std::int32_t best = static_cast<std::int32_t>(firstorder.size());
        for (const auto& [taxon, pos] : position)
            if (set.contains(taxon))
                best = std::min(best, pos);
        return best;
    };
    // nodes: the groups, largest first, then the leaves below the stored root's right child
    std::vector<pnodeP> nodes;
    std::vector<numlib::setofbyte2> sorted = groups;
    // Larger groups first means that a group's parent has a lower index than the group itself. The
    // set below the stored root's right child is the largest and in every tree, so it becomes node
    // 0.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        return a.sets[0].count() + a.sets[1].count() > b.sets[0].count() + b.sets[1].count();
    });
    for (const auto& g : sorted) {
        auto n = std::make_unique<pnodeT>();
        n->taxa = g;
        nodes.push_back(std::move(n));
    }
    const std::size_t ngroups = nodes.size();
    for (const std::int32_t t : firstorder) {
        // This taxon hangs directly from the result's root and is added at the end.
        if (t == root.left->taxon)
            continue;
        auto n = std::make_unique<pnodeT>();
        // A leaf carries a one-taxon set, so the subset test below serves leaves and groups alike.
        n->taxa.include(t);
        n->taxon = static_cast<std::uint8_t>(t);
        nodes.push_back(std::move(n));
    }
    // each node's parent: the smallest group holding it (groups are nested or disjoint)
    std::vector<std::int32_t> parentOf(nodes.size(), -1);
    // Walking j downwards meets the smaller groups first, so the first holder is the parent. With
    // groups of 6, 4 and 2 taxa, a leaf tries 2, then 4, then 6. Two groups that each sit in more
    // than half of the trees share at least one tree, which is why they cannot overlap in part.
    for (std::size_t i = 1; i < nodes.size(); ++i)
        for (std::size_t j = std::min(i, ngroups); j-- > 0;)
            if (j != i && isSubset(nodes[i]->taxa, nodes[j]->taxa)) {
                parentOf[i] = static_cast<std::int32_t>(j);
                break;
            }
    std::vector<std::vector<std::size_t>> kids(nodes.size());
    // Node 0 holds all the other sets, so each parentOf read here is a valid index.
    for (std::size_t i = 1; i < nodes.size(); ++i)
        kids[static_cast<std::size_t>(parentOf[i])].push_back(i);
    for (auto& list : kids)
        std::stable_sort(list.begin(), list.end(), [&](std::size_t a, std::size_t b) {
            return firstLeaf(nodes[a]->taxa) < firstLeaf(nodes[b]->taxa);
        });
    // attach from the last node back, so every child is complete when moved
    std::vector<pnodeP> built(nodes.size());
    for (std::size_t i = nodes.size(); i-- > 0;) {
        pnodeP n = std::move(nodes[i]);
        for (const std::size_t k : kids[i]) {
            // The raw pointer stays good when n is moved into built, because the node itself does
            // not move.
            built[k]->parent = n.get();
            n->children.push_back(std::move(built[k]));
        }
        built[i] = std::move(n);
    }
    Consensus out;
    out.root = std::make_unique<pnodeT>();
    // The single leaf goes in first and the rest second, the same shape that copycnode gives a
    // stored root.
    auto leaf = std::make_unique<pnodeT>();
    leaf->taxon = static_cast<std::uint8_t>(root.left->taxon);
    leaf->taxa.include(root.left->taxon);
    leaf->parent = out.root.get();
    out.root->taxa = root.taxa;
    out.root->children.push_back(std::move(leaf));
    built[0]->parent = out.root.get();
    out.root->children.push_back(std::move(built[0]));
    std::int32_t a = 0, b = 0;
    placeBySpan(*out.root, out.leaforder, a, b);
    return out;
}

} // namespace

bool groupintree(const numlib::treeT& tree, const numlib::setofbyte2& group)
{
    // The search starts at the right child, so the taxon to the left of the root plays no part.
    return tree.root && tree.root->right && holds(*tree.root->right, group);
}

std::int32_t inalltrees(const numlib::Forest& forest, const numlib::setofbyte2& group)
{
    std::int32_t n = 0;
    for (const numlib::treeP t : forest)
        if (groupintree(*t, group))
            ++n;
    return n;
}

void cset_node_xy(numlib::nodeT& node, std::int32_t& cclevel)
{
    treedraw::set_node_xy(node, cclevel);
}

pnodeP copycnode(const numlib::nodeT& node, pnodeT* parent)
{
    auto c = std::make_unique<pnodeT>();
    c->parent = parent;
    c->taxa = node.taxa;
    c->taxon = static_cast<std::uint8_t>(node.taxon);
    c->x = node.x;
    c->y = node.y;
    if (node.left) {
        // Left goes in before right: strictconsensus relies on children[1] being the copy of the
        // right child.
        c->children.push_back(copycnode(*node.left, c.get()));
        c->children.push_back(copycnode(*node.right, c.get()));
    }
    return c;
}

// Works from the bottom up. A collapsed node's first child takes its slot and the others go to the
// end of the parent's list: collapsing A in [A, B] gives [a1, B, a2]. The appended ones lie beyond
// count and were already handled. The list order no longer follows the leaves, so the leaf order
// is taken from the first tree.
void constraverse(pnodeT& node, const numlib::Forest& forest, bool majority)
{
    if (node.children.empty())
        return;
    // the children present at the start; collapsed ones are replaced in place
    const std::size_t count = node.children.size();
    for (std::size_t i = 0; i < count; ++i)
        constraverse(*node.children[i], forest, majority);
    const auto n = static_cast<std::int32_t>(forest.size());
    const std::int32_t in = inalltrees(forest, node.taxa);
    // With 5 trees a majority needs 3 and the strict form needs all 5.
    if (majority ? in > n / 2 : in == n)
        return;
    pnodeT* parent = node.parent;
    if (!parent)
        return;
    auto& list = parent->children;
    const auto it = std::find_if(list.begin(), list.end(), [&](const pnodeP& c) { return c.get() == &node; });
    // The children must be taken out first, since filling the slot below destroys node. Nothing
    // may touch node after that.
    std::vector<pnodeP> moved = std::move(node.children);
    for (auto& c : moved)
        c->parent = parent;
    const auto at = static_cast<std::size_t>(it - list.begin());
    list[at] = std::move(moved[0]); // releases the node
    for (std::size_t k = 1; k < moved.size(); ++k)
        list.push_back(std::move(moved[k]));
}

Consensus strictconsensus(const numlib::Forest& forest, bool majority)
{
    Consensus out;
    if (forest.empty())
        return out;
    const numlib::nodeT& first = *forest.front()->root;
    if (majority) {
        // the groups held by more than half of the trees, in the order first met
        std::vector<numlib::setofbyte2> all, kept;
        for (const numlib::treeP t : forest)
            innerSets(*t->root->right, all);
        const auto n = static_cast<std::int32_t>(forest.size());
        for (const auto& g : all) {
            // The list repeats a group for each tree that has it. Checking kept first avoids
            // duplicates and a needless count.
            if (std::find(kept.begin(), kept.end(), g) != kept.end())
                continue;
            if (inalltrees(forest, g) > n / 2)
                kept.push_back(g);
        }
        bool allInFirst = true;
        for (const auto& g : kept)
            allInFirst = allInFirst && groupintree(*forest.front(), g);
        if (!allInFirst)
            return buildFromGroups(forest, kept);
    }
    std::int32_t cclevel = 0;
    // Writes the coordinates into the stored first tree, which first also refers to, so the copy
    // on the next line picks them up.
    cset_node_xy(*forest.front()->root, cclevel);
    out.root = copycnode(first, nullptr);
    // Starts below the root, since groupintree looks no higher than the right child.
    constraverse(*out.root->children[1], forest, majority);
    leavesInOrder(first, out.leaforder);
    return out;
}

void cplotree(graph::grcontext& g, const pnodeT& node)
{
    for (const auto& c : node.children) {
        // Nodes keep the places they had before collapsing, so a child that moved up gets one
        // longer line from its new parent.
        graph::addline(g, node.x, node.y, c->x, c->y, 1, kConsensusBlue, graph::DashStyle::Solid, -1);
        cplotree(g, *c);
    }
}

void cplotnames(graph::grcontext& g, const Consensus& tree, std::int32_t M, const StringList& rownames,
                const TarrayCol& rowcolors)
{
    for (std::size_t i = 0; i < tree.leaforder.size(); ++i) {
        const auto t = static_cast<std::size_t>(tree.leaforder[i]);
        const std::uint32_t colour = t < rowcolors.size() ? rowcolors[t] : graph::kBlack;
        // Taxa count from 1, so names need the shift by one and colours do not. A taxon without an
        // entry gets an empty name or black.
        const std::string name = t >= 1 && t - 1 < rownames.size() ? rownames[t - 1] : std::string();
        graph::addtoplabel(g, static_cast<double>(i + 1), M, 10, colour, name);
    }
}

void ctreeplot(graph::grcontext& g, const Consensus& tree, std::int32_t M, const StringList& rownames,
               const TarrayCol& rowcolors)
{
    graph::cleargraph(g);
    g.axes = false;
    g.frame = false;
    g.fixedlabels = true;
    g.vertfontrotation = 45;
    graph::setscale(g);
    if (tree.root)
        cplotree(g, *tree.root);
    graph::autoscale(g, true, false);
    // Set after autoscale so that a fitted range cannot replace it. With leaves at 1 to M this
    // leaves one unit free on either side. The second setscale puts the new range into effect
    // before the names are added.
    g.xscalestart = 0;
    g.xscaleend = M + 1;
    graph::setscale(g);
    cplotnames(g, tree, M, rownames, rowcolors);
}

} // namespace multivariate::parsimony
