#pragma once
// Phylogenetic trees built by hand in tests: leaves, inner nodes joining two
// subtrees, and a holder that releases the nodes.

#include "numlib/records.h"

#include <string>

namespace testutil::trees {

inline numlib::nodeP leaf(int taxon, double length, const std::string& name = {})
{
    auto* n = new numlib::nodeT;
    n->taxon = taxon;
    n->branchlength = length;
    n->leafname = name;
    return n;
}

inline numlib::nodeP join(numlib::nodeP a, numlib::nodeP b, double length)
{
    auto* n = new numlib::nodeT;
    n->left = a;
    n->right = b;
    a->parent = n;
    b->parent = n;
    n->branchlength = length;
    return n;
}

// A tree record around `root`, for a collection that takes it over.
inline numlib::treeP tree(numlib::nodeP root)
{
    auto* t = new numlib::treeT;
    t->root = root;
    return t;
}

// Owns a tree and releases it at the end of its scope.
struct Owned {
    numlib::treeP tree = new numlib::treeT;
    explicit Owned(numlib::nodeP root = nullptr) { tree->root = root; }
    ~Owned() { numlib::disposetree(tree); }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    const numlib::nodeT& root() const { return *tree->root; }
};

} // namespace testutil::trees
