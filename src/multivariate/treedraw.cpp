/*
 * Computes node positions for two kinds of tree drawing and adds the lines to a graph. Both
 * layouts store their result in the x and y of the nodes, so the one run last counts: plotree
 * needs set_node_xy to have run before it, while plot_phylo does its own layout first. A node
 * without a left child is taken as a leaf, and an inner node must have both children.
 */
#include "multivariate/treedraw.h"

#include "graph/core/lines.h"

namespace multivariate::treedraw {

namespace {

void layoutDepths(numlib::nodeT& node, double depth, std::int32_t& leaf)
{
    node.y = depth;
    if (!node.left) {
        node.x = ++leaf;
        return;
    }
    layoutDepths(*node.left, depth + node.left->branchlength, leaf);
    layoutDepths(*node.right, depth + node.right->branchlength, leaf);
    node.x = (node.left->x + node.right->x) / 2;
}

void phyloObjects(graph::grcontext& g, const numlib::nodeT& node, const NodeHook& hook, const NodeHook& leafHook)
{
    if (node.left) {
        graph::addline(g, node.left->x, node.y, node.right->x, node.y, 1, kTreeBlue, graph::DashStyle::Solid, -1);
        for (const numlib::nodeT* c : {node.left, node.right})
            graph::addline(g, c->x, node.y, c->x, c->y, 1, kTreeBlue, graph::DashStyle::Solid, -1);
    }
    // The root has no parent; it counts as not right and gets no hook call.
    const bool right = node.parent && node.parent->right == &node;
    if (node.parent && hook)
        hook(g, node, right);
    if (!node.left && leafHook)
        leafHook(g, node, right);
    if (node.left) {
        phyloObjects(g, *node.left, hook, leafHook);
        phyloObjects(g, *node.right, hook, leafHook);
    }
}

} // namespace

std::int32_t countleaves(const numlib::nodeT& node)
{
    return node.left ? countleaves(*node.left) + countleaves(*node.right) : 1;
}

void set_node_xy(numlib::nodeT& node, std::int32_t& clevel)
{
    if (!node.left) {
        node.x = ++clevel;
        node.y = 0;
        return;
    }
    set_node_xy(*node.left, clevel);
    set_node_xy(*node.right, clevel);
    // The node keeps x + y of its left child and x - y of its right child, which makes both lines
    // run at 45 degrees. Leaves at 1 and 2 meet at (1.5, -0.5); joined with leaf 3 that gives lsum
    // 1, rdiff 3 and the node (2, -1).
    const double lsum = node.left->x + node.left->y;
    const double rdiff = node.right->x - node.right->y;
    node.x = (lsum + rdiff) / 2;
    node.y = (lsum - rdiff) / 2;
}

void plotree(graph::grcontext& g, const numlib::nodeT& node, const NodeHook& hook)
{
    if (node.parent && hook)
        hook(g, node, node.parent->right == &node);
    if (!node.left)
        return;
    for (const numlib::nodeT* c : {node.left, node.right})
        graph::addline(g, node.x, node.y, c->x, c->y, 1, kTreeBlue, graph::DashStyle::Solid, -1);
    plotree(g, *node.left, hook);
    plotree(g, *node.right, hook);
}

void plot_phylo(graph::grcontext& g, numlib::nodeT& root, const NodeHook& hook, const NodeHook& leafHook)
{
    std::int32_t leaf = 0;
    layoutDepths(root, 0, leaf);
    phyloObjects(g, root, hook, leafHook);
}

void leavesInOrder(const numlib::nodeT& node, std::vector<const numlib::nodeT*>& out)
{
    if (!node.left) {
        out.push_back(&node);
        return;
    }
    leavesInOrder(*node.left, out);
    leavesInOrder(*node.right, out);
}

} // namespace multivariate::treedraw
