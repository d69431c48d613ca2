#pragma once
// Drawings of a binary tree of the collection's records (numlib::nodeT): the
// cladogram with every inner node where 45-degree lines from its children
// meet, and the phylogram with depths from the branch lengths. Windows add
// their own labels through the hooks.

#include "graph/core/grcontext.h"
#include "numlib/records.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace multivariate::treedraw {

inline constexpr std::uint32_t kTreeBlue = 0xff0000ffu;

std::int32_t countleaves(const numlib::nodeT& node);

// Cladogram layout, post-order: a leaf at x = the next leaf number (clevel
// counts them), y = 0; an inner node at ((lx + ly) + (rx - ry)) / 2,
// ((lx + ly) - (rx - ry)) / 2.
void set_node_xy(numlib::nodeT& node, std::int32_t& clevel);

// Called for every non-root node in pre-order, with whether it is its
// parent's right child, before its lines are added.
using NodeHook = std::function<void(graph::grcontext& g, const numlib::nodeT& node, bool rightChild)>;

// Cladogram lines from every inner node to each child (layer 1, blue).
void plotree(graph::grcontext& g, const numlib::nodeT& root, const NodeHook& hook = {});

// Phylogram: y := depth from the root (its own branch not counted), leaves
// numbered from the left, inner nodes at the mean of their children; a
// horizontal line at each inner node's depth and a vertical line to each
// child. `hook` runs for every non-root node after the lines, `leafHook` for
// every leaf.
void plot_phylo(graph::grcontext& g, numlib::nodeT& root, const NodeHook& hook = {}, const NodeHook& leafHook = {});

// The leaves from left to right.
void leavesInOrder(const numlib::nodeT& node, std::vector<const numlib::nodeT*>& out);

} // namespace multivariate::treedraw
