#pragma once
// The search trees of the parsimony engine: nodes linked by index, with the
// per-character data of every node in contiguous arrays. Slots 1..M are the
// leaves of taxa 1..M (their data the terminal coding); the others are inner
// nodes taken from a free list.
//
// "Unordered" state sets are bit-sliced: for each word of 64 characters one
// 64-bit plane per state that occurs in the matrix. "Ordered" intervals are
// bytes per character.
//
// Besides the first pass (sets of the subtree below each node), the
// unordered model keeps the sets of the rest of the tree seen from each node
// (`up`). A subtree P joined on the branch above v then costs the two
// lengths plus one step for every character whose set of P misses the set
// of the tree rooted on that branch; Fitch's root set holds exactly the
// states of least cost, so this equals the length of the joined tree.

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
    std::int32_t nchar = 0;
    bool ordered = false;
    std::int32_t root = -1; // search-form root of the working tree

    // unordered
    std::int32_t planes = 0;          // states that occur
    std::size_t words = 0;            // words of 64 characters
    std::size_t bitstride = 0;        // words x planes per node
    std::vector<std::uint64_t> bits;  // [slot][word][plane]
    std::vector<std::uint64_t> up;    // the same layout
    std::vector<std::uint64_t> valid; // [word]: characters in use

    // ordered
    std::size_t stride = 0; // characters rounded up to 16
    std::vector<std::uint8_t> lo, hi;

    std::uint64_t* bs(std::int32_t v) { return bits.data() + static_cast<std::size_t>(v) * bitstride; }
    std::uint64_t* ups(std::int32_t v) { return up.data() + static_cast<std::size_t>(v) * bitstride; }
    std::uint8_t* los(std::int32_t v) { return lo.data() + static_cast<std::size_t>(v) * stride; }
    std::uint8_t* his(std::int32_t v) { return hi.data() + static_cast<std::size_t>(v) * stride; }
    Node& at(std::int32_t v) { return nodes[static_cast<std::size_t>(v)]; }
    bool isleaf(std::int32_t v) const { return nodes[static_cast<std::size_t>(v)].left < 0; }
    // Puts node into the left or right slot of parent.
    void setchild(std::int32_t parent, bool left, std::int32_t node)
    {
        if (left)
            at(parent).left = node;
        else
            at(parent).right = node;
        at(node).parent = parent;
    }

    std::int32_t alloc(std::int32_t taxon);
    void release(std::int32_t v);
    // Clears evaluated on v and its ancestors.
    void clearup(std::int32_t v);
    // First pass below v, reusing evaluated subtrees.
    void firstpass(std::int32_t v);
    // The length of the working tree without the singleton total.
    std::int32_t rootlength();

    // Unordered only, on an evaluated tree (firstpass of the root done): the
    // sets seen from every node, then the extra steps of joining the subtree
    // below p (or leaf p) on the branch above v (v the root: between the
    // root taxon and the rest).
    void uppass();
    std::int32_t joincost(std::int32_t p, std::int32_t v);

    // Inserting the leaf of taxon t at v and undoing it; returns the new inner node.
    std::int32_t insert(std::int32_t t, std::int32_t v);
    void remove(std::int32_t t, std::int32_t u);
    // Joining the subtree p on the branch above the inner node w (p right of w
    // when w is a left child, else left of it) and undoing it.
    std::int32_t join(std::int32_t p, std::int32_t w);
    void unjoin(std::int32_t u, std::int32_t p);
    // A working tree: root of taxon 1 with leaves a and b.
    void starttree(std::int32_t a, std::int32_t b);
    void releasetree();
    // Nodes of the subtree below v in post-order, v included.
    void postorder(std::int32_t v, std::vector<std::int32_t>& out) const;
};

} // namespace multivariate::parsimony
