#pragma once
// The search trees of the parsimony engine: nodes linked by index, with the
// per-pattern state sets and intervals of every node in contiguous arrays.
// Slots 1..M are the leaves of taxa 1..M (their data the terminal coding);
// the others are inner nodes taken from a free list.

#include "multivariate/parsimony.h"

#include <cstdint>
#include <vector>

namespace multivariate::parsimony {

struct Engine::Pool {
    struct Node {
        std::int32_t left = -1;
        std::int32_t right = -1;
        std::int32_t parent = -1;
        std::int32_t taxon = 0;
        std::int32_t deltasteps = 0;
        bool evaluated = false;
    };
    std::vector<Node> nodes;
    std::vector<std::int32_t> freelist;
    std::int32_t M = 0;
    std::int32_t npat = 0;            // distinct reduced characters
    std::size_t stride = 0;           // per-node entries, npat rounded up
    std::vector<std::uint32_t> states;
    std::vector<std::uint8_t> lo, hi;
    std::vector<std::int32_t> weight; // [npat]: reduced characters of each pattern
    std::int32_t root = -1;           // search-form root of the working tree
    bool ordered = false;

    std::uint32_t* st(std::int32_t v) { return states.data() + static_cast<std::size_t>(v) * stride; }
    std::uint8_t* los(std::int32_t v) { return lo.data() + static_cast<std::size_t>(v) * stride; }
    std::uint8_t* his(std::int32_t v) { return hi.data() + static_cast<std::size_t>(v) * stride; }
    Node& at(std::int32_t v) { return nodes[static_cast<std::size_t>(v)]; }
    bool isleaf(std::int32_t v) const { return nodes[static_cast<std::size_t>(v)].left < 0; }

    std::int32_t alloc(std::int32_t taxon);
    void release(std::int32_t v);
    // Clears evaluated on v and its ancestors.
    void clearup(std::int32_t v);
    // First pass below v, reusing evaluated subtrees.
    void firstpass(std::int32_t v);
    // The length of the working tree without the singleton total.
    std::int32_t rootlength();

    // Inserting the leaf of taxon t at v and undoing it; returns the new inner node.
    std::int32_t insert(std::int32_t t, std::int32_t v);
    void remove(std::int32_t t, std::int32_t u);
    // A working tree: root of taxon 1 with leaves a and b.
    void starttree(std::int32_t a, std::int32_t b);
    void releasetree();
    // Nodes of the subtree below v in post-order, v included.
    void postorder(std::int32_t v, std::vector<std::int32_t>& out) const;
};

} // namespace multivariate::parsimony
