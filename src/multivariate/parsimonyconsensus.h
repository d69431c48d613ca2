#pragma once
// The consensus of the trees a parsimony search stored, and its drawing.
//
// Strict: the groups of the first stored tree that every stored tree holds.
// Majority: every group held by more than half of the stored trees; when
// they are all groups of the first tree the result is laid out as the strict
// one, otherwise the leaves follow a depth-first walk of the consensus with
// children ordered by their first leaf in the first tree. Every node sits
// where 45-degree lines from the ends of its leaf span a..b meet, at
// ((a + b) / 2, (a - b) / 2). Stored trees need their taxa sets.

#include "base/arrays.h"
#include "graph/core/grcontext.h"
#include "numlib/records.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace multivariate::parsimony {

// A node of the consensus tree, with any number of children.
struct pnodeT {
    pnodeT* parent = nullptr;
    std::vector<std::unique_ptr<pnodeT>> children;
    numlib::setofbyte2 taxa;
    std::uint8_t taxon = 0; // a leaf's taxon, else 0
    double x = 0.0;
    double y = 0.0;
};
using pnodeP = std::unique_ptr<pnodeT>;

struct Consensus {
    pnodeP root;
    std::vector<std::int32_t> leaforder; // taxa from left to right
};

// Whether some inner node of the stored tree's search-form part has exactly
// this taxa set.
bool groupintree(const numlib::treeT& tree, const numlib::setofbyte2& group);
// How many stored trees hold the group.
std::int32_t inalltrees(const numlib::Forest& forest, const numlib::setofbyte2& group);
// Leaves at x = 1, 2, ... and y = 0; inner nodes where 45-degree lines from
// their children meet. cclevel is the running leaf counter.
void cset_node_xy(numlib::nodeT& node, std::int32_t& cclevel);
// A consensus copy of a stored tree's node and its subtree.
pnodeP copycnode(const numlib::nodeT& node, pnodeT* parent);
// Collapses, below and at `node`, the groups that too few stored trees hold.
void constraverse(pnodeT& node, const numlib::Forest& forest, bool majority);
// The strict (or majority) consensus of a non-empty forest.
Consensus strictconsensus(const numlib::Forest& forest, bool majority);

// The consensus drawing: lines to every child, x range 0..M + 1, the taxa's
// names as top labels in their row colours (names [0..M-1], colours [1..M]).
void cplotree(graph::grcontext& g, const pnodeT& node);
void cplotnames(graph::grcontext& g, const Consensus& tree, std::int32_t M, const StringList& rownames,
                const TarrayCol& rowcolors);
void ctreeplot(graph::grcontext& g, const Consensus& tree, std::int32_t M, const StringList& rownames,
               const TarrayCol& rowcolors);

} // namespace multivariate::parsimony
