/*
 * Computes the length of trees over a matrix of character states, unordered by state sets or
 * ordered by intervals, and reconstructs states, branch lengths and fit indices. readmatrix comes
 * first: it drops constant columns and columns with one deviating taxon, whose steps are kept
 * aside and added back to each length. The Pool holds a tree as indexed slots for quick lengths
 * and rearrangement, while linked nodes serve reconstruct, which leaves each node's chosen state
 * in lostate. The indices read those states, so they need a reconstructed tree.
 */
#include "multivariate/parsimony.h"

#include "base/format.h"
#include "base/messages.h"
#include "multivariate/parsimonypool.h"
#include "numlib/descstat.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace multivariate::parsimony {

namespace {

// The set of a missing cell: it meets every non-empty set, so it costs no step.
constexpr std::uint32_t kAllStates = 0xFFFFFFFFu;

// The set 10100 in binary gives state 2. The empty set is caught because its count of trailing
// zeros is 32, which is no valid state or shift.
std::uint32_t lowestState(std::uint32_t set)
{
    return set == 0 ? 0u : static_cast<std::uint32_t>(std::countr_zero(set));
}

// The arrays of every node below `node` sized for characters 1..n.
void sizeArrays(numlib::nodeT& node, std::int32_t n)
{
    // Entry 0 is unused. The size of states stands for all four arrays, which are replaced
    // together; arrays that already fit keep their contents.
    const auto want = static_cast<std::size_t>(n) + 1;
    if (node.states.size() != want) {
        node.states = numlib::SharedArray<std::uint32_t>(want);
        node.lostate = numlib::SharedArray<std::uint8_t>(want);
        node.histate = numlib::SharedArray<std::uint8_t>(want);
        node.misschar = numlib::SharedArray<std::uint8_t>(want);
    }
    if (node.left)
        sizeArrays(*node.left, n);
    if (node.right)
        sizeArrays(*node.right, n);
}

// Copies entry by entry, so that later writes to the clone's states do not reach the source.
template <typename T>
numlib::SharedArray<T> cloneArray(const numlib::SharedArray<T>& a)
{
    numlib::SharedArray<T> out(a.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        out[i] = a[i];
    return out;
}

// A deep copy of a node and all below it. The parent of the returned node is left for the caller
// to set; the nodes below are linked here.
numlib::nodeP cloneSubtree(const numlib::nodeT& src)
{
    auto* node = new numlib::nodeT;
    node->taxon = src.taxon;
    node->deltasteps = src.deltasteps;
    node->taxa = src.taxa;
    node->states = cloneArray(src.states);
    node->lostate = cloneArray(src.lostate);
    node->histate = cloneArray(src.histate);
    node->misschar = cloneArray(src.misschar);
    node->x = src.x;
    node->y = src.y;
    node->evaluated = src.evaluated;
    node->branchlength = src.branchlength;
    node->leafname = src.leafname;
    if (src.left) {
        node->left = cloneSubtree(*src.left);
        node->left->parent = node;
    }
    if (src.right) {
        node->right = cloneSubtree(*src.right);
        node->right->parent = node;
    }
    return node;
}

std::string indexText(double v)
{
    return base::formatGeneral(v, 4);
}

} // namespace

// ---------------------------------------------------------------- the pool

std::int32_t Engine::Pool::alloc(std::int32_t taxon)
{
    // The free list must hold a slot. Only the node record is reset: the slot's state sets keep
    // old values until firstpass writes them.
    const std::int32_t v = freelist.back();
    freelist.pop_back();
    Node& n = at(v);
    n = Node{};
    n.taxon = taxon;
    return v;
}

// Only hands the slot back; links that point to it must already have been changed by the caller.
void Engine::Pool::release(std::int32_t v)
{
    freelist.push_back(v);
}

// Marks v and all its ancestors for recomputation. firstpass stops at an evaluated node, so a
// stale node below an evaluated one would not be reached; after a change the whole path to the
// root must be cleared, while untouched side branches keep their results.
void Engine::Pool::clearup(std::int32_t v)
{
    while (v >= 0) {
        Node& n = at(v);
        n.evaluated = false;
        v = n.parent;
    }
}

namespace {

// Fitch's combination of two bit-sliced sets, one word of characters.
inline void combine(const std::uint64_t* x, const std::uint64_t* y, std::uint64_t* out, std::size_t planes)
{
    // A word holds 64 characters and each plane one state, so 64 set operations run at once. Where
    // the sets share a state the result is the intersection, elsewhere the union: {0,1} with {1,2}
    // gives {1}, and {0} with {2} gives {0,2}.
    std::uint64_t any = 0;
    for (std::size_t s = 0; s < planes; ++s)
        any |= x[s] & y[s];
    const std::uint64_t none = ~any;
    for (std::size_t s = 0; s < planes; ++s)
        out[s] = (x[s] & y[s]) | (none & (x[s] | y[s]));
}

// Characters of one word in which the two sets share no state.
inline std::uint64_t disjoint(const std::uint64_t* x, const std::uint64_t* y, std::size_t planes)
{
    // Bits past the last character come out as ones here, so callers mask the result with valid
    // before counting.
    std::uint64_t any = 0;
    for (std::size_t s = 0; s < planes; ++s)
        any |= x[s] & y[s];
    return ~any;
}

} // namespace

// The down pass: sets the states of every inner node not yet evaluated from its children and sums
// the steps. Leaves return at once, since rebuildpool filled their states.
void Engine::Pool::firstpass(std::int32_t v)
{
    Node& n = at(v);
    if (n.left < 0 || n.evaluated)
        return;
    firstpass(n.left);
    firstpass(n.right);
    const std::int32_t l = n.left;
    const std::int32_t r = n.right;
    std::int32_t steps = 0;
    if (ordered) {
        const std::uint8_t* al = los(l);
        const std::uint8_t* ah = his(l);
        const std::uint8_t* bl = los(r);
        const std::uint8_t* bh = his(r);
        std::uint8_t* cl = los(v);
        std::uint8_t* ch = his(v);
        // Rows are padded to whole blocks of 16, and the padding is the interval [0,0] in every
        // slot, so it adds no steps.
        for (std::size_t block = 0; block < stride; block += 16) {
            std::int32_t part = 0;
            for (std::size_t i = block; i < block + 16; ++i) {
                // The larger low end and the smaller high end give overlap or gap at once. [1,4]
                // and [3,6] give top 3 and bottom 4, the overlap [3,4] at no cost; [1,2] and [5,6]
                // give top 5 and bottom 2, the gap [2,5] at 3 steps.
                const std::uint8_t top = std::max(al[i], bl[i]);
                const std::uint8_t bottom = std::min(ah[i], bh[i]);
                const std::uint8_t a = std::min(top, bottom);
                const std::uint8_t b = std::max(top, bottom);
                cl[i] = a;
                ch[i] = b;
                part += top > bottom ? top - bottom : 0;
            }
            steps += part;
        }
    } else {
        const auto P = static_cast<std::size_t>(planes);
        const std::uint64_t* a = bs(l);
        const std::uint64_t* b = bs(r);
        std::uint64_t* c = bs(v);
        for (std::size_t w = 0; w < words; ++w) {
            std::uint64_t any = 0;
            for (std::size_t s = 0; s < P; ++s)
                any |= a[s] & b[s];
            // Each character whose children share no state costs one step; the mask keeps the
            // unused bits of the last word out of the count.
            const std::uint64_t none = ~any & valid[w];
            for (std::size_t s = 0; s < P; ++s)
                c[s] = (a[s] & b[s]) | (none & (a[s] | b[s]));
            steps += std::popcount(none);
            a += P;
            b += P;
            c += P;
        }
    }
    Node& m = at(v);
    // deltasteps covers the whole subtree, not just this node.
    m.deltasteps = at(l).deltasteps + at(r).deltasteps + steps;
    m.evaluated = true;
}

// The root slot stands for the branching next to a taxon, so the steps from that taxon to the
// root's states are added to the down pass. The result leaves out the singletons, which poollength
// adds.
std::int32_t Engine::Pool::rootlength()
{
    firstpass(root);
    std::int32_t length = at(root).deltasteps;
    const std::int32_t t = at(root).taxon;
    if (ordered) {
        const std::uint8_t* al = los(t);
        const std::uint8_t* ah = his(t);
        const std::uint8_t* bl = los(root);
        const std::uint8_t* bh = his(root);
        for (std::size_t i = 0; i < stride; ++i) {
            // Only a gap costs steps; a missing taxon has the interval 0 to 255 and overlaps
            // whatever lies below.
            const std::int32_t top = std::max(al[i], bl[i]);
            const std::int32_t bottom = std::min(ah[i], bh[i]);
            length += std::max(top - bottom, 0);
        }
    } else {
        const auto P = static_cast<std::size_t>(planes);
        const std::uint64_t* a = bs(t);
        const std::uint64_t* b = bs(root);
        for (std::size_t w = 0; w < words; ++w)
            length += std::popcount(disjoint(a + w * P, b + w * P, P) & valid[w]);
    }
    return length;
}

// Gives each node below the root the states of the rest of the tree as seen across the branch
// above it. It reads the down sets, so firstpass must have run on the current tree, and it serves
// unordered characters only.
void Engine::Pool::uppass()
{
    const auto P = static_cast<std::size_t>(planes);
    const Node& r = at(root);
    const std::uint64_t* t1 = bs(r.taxon);
    for (std::size_t w = 0; w < words; ++w) {
        // The root's children have the root taxon on their far side, in place of an up set.
        combine(t1 + w * P, bs(r.right) + w * P, ups(r.left) + w * P, P);
        combine(t1 + w * P, bs(r.left) + w * P, ups(r.right) + w * P, P);
    }
    std::vector<std::int32_t> stack{r.left, r.right};
    while (!stack.empty()) {
        const std::int32_t p = stack.back();
        stack.pop_back();
        const Node& n = at(p);
        if (n.left < 0)
            continue;
        // A child's outside set joins its parent's outside set with its sibling's down set, so a
        // parent must be done before its children; the stack keeps to that.
        const std::uint64_t* u = ups(p);
        for (std::size_t w = 0; w < words; ++w) {
            combine(u + w * P, bs(n.right) + w * P, ups(n.left) + w * P, P);
            combine(u + w * P, bs(n.left) + w * P, ups(n.right) + w * P, P);
        }
        stack.push_back(n.left);
        stack.push_back(n.right);
    }
}

// The extra steps of attaching subtree p to the branch above v, without changing the tree. The
// sets at both ends of the branch give the states of a node placed there, and each character p
// does not share with them costs one step. Needs current results of firstpass and uppass; p's own
// inner steps are not included.
std::int32_t Engine::Pool::joincost(std::int32_t p, std::int32_t v)
{
    const auto P = static_cast<std::size_t>(planes);
    // The branch above the root runs between the root's taxon and the root's own states.
    const std::uint64_t* x = v == root ? bs(at(root).taxon) : bs(v);
    const std::uint64_t* y = v == root ? bs(root) : ups(v);
    const std::uint64_t* q = bs(p);
    // One entry per plane, and there are at most 32 states.
    std::uint64_t set[32];
    std::int32_t cost = 0;
    for (std::size_t w = 0; w < words; ++w) {
        combine(x + w * P, y + w * P, set, P);
        cost += std::popcount(disjoint(q + w * P, set, P) & valid[w]);
    }
    return cost;
}

// Puts leaf t on the branch above v through a new inner node, whose index is returned for the
// matching remove.
std::int32_t Engine::Pool::insert(std::int32_t t, std::int32_t v)
{
    const std::int32_t u = alloc(0);
    Node& leaf = at(t);
    leaf.left = leaf.right = -1;
    // The root slot stays the root: its children move down to the new node, and the root takes t
    // and that node instead. The branch split is the one between the root's taxon and the rest.
    if (v == root) {
        Node& rt = at(root);
        Node& un = at(u);
        un.left = rt.left;
        un.right = rt.right;
        at(un.left).parent = u;
        at(un.right).parent = u;
        un.parent = root;
        rt.left = t;
        rt.right = u;
        leaf.parent = root;
        rt.evaluated = false;
    } else {
        const std::int32_t g = at(v).parent;
        Node& gn = at(g);
        if (gn.left == v)
            gn.left = u;
        else
            gn.right = u;
        Node& un = at(u);
        un.parent = g;
        un.left = v;
        un.right = t;
        at(v).parent = u;
        leaf.parent = u;
        // Clears from the new node upwards, so the next firstpass recomputes only this path.
        clearup(u);
    }
    return u;
}

// Takes back insert(t, v), given the node u it returned. The parent of t tells the two cases
// apart: it is the root only when the branch above the root was split.
void Engine::Pool::remove(std::int32_t t, std::int32_t u)
{
    if (at(t).parent == root) {
        Node& rt = at(root);
        const Node& un = at(u);
        rt.left = un.left;
        rt.right = un.right;
        at(rt.left).parent = root;
        at(rt.right).parent = root;
        rt.evaluated = false;
    } else {
        const Node un = at(u);
        Node& gn = at(un.parent);
        // insert put the old node on the left and t on the right, so the left child is the one
        // that moves back up.
        if (gn.left == u)
            gn.left = un.left;
        else
            gn.right = un.left;
        at(un.left).parent = un.parent;
        clearup(un.parent);
    }
    at(t).parent = -1;
    // The slot of t belongs to its taxon and is only detached; u alone returns to the free list.
    release(u);
}

// Attaches a whole subtree p to the branch above w, which must have a parent and so cannot be the
// root. w keeps its left or right side under the new node, and that node takes w's former place.
std::int32_t Engine::Pool::join(std::int32_t p, std::int32_t w)
{
    const std::int32_t par = at(w).parent;
    const bool wleft = at(par).left == w;
    const std::int32_t u = alloc(0);
    Node& un = at(u);
    un.parent = par;
    un.left = wleft ? w : p;
    un.right = wleft ? p : w;
    if (wleft)
        at(par).left = u;
    else
        at(par).right = u;
    at(w).parent = u;
    at(p).parent = u;
    clearup(u);
    return u;
}

// Reverses join: whichever child of u is not p moves up into the place of u. The node is copied
// first, so its links can still be read after the slot is released.
void Engine::Pool::unjoin(std::int32_t u, std::int32_t p)
{
    const Node un = at(u);
    const std::int32_t w = un.left == p ? un.right : un.left;
    Node& par = at(un.parent);
    if (par.left == u)
        par.left = w;
    else
        par.right = w;
    at(w).parent = un.parent;
    release(u);
    clearup(un.parent);
}

// The smallest tree: taxon 1 at the root with leaves a and b. The root gets a slot of its own, and
// the states of taxon 1 are read from slot 1.
void Engine::Pool::starttree(std::int32_t a, std::int32_t b)
{
    root = alloc(1);
    Node& rt = at(root);
    rt.left = a;
    rt.right = b;
    at(a) = Node{-1, -1, root, a, 0, false};
    at(b) = Node{-1, -1, root, b, 0, false};
}

// Returns the inner slots to the free list and detaches the taxa. Slots 1 to M are fixed to their
// taxa and must not enter the list, or alloc would overwrite a leaf. With no tree in the pool this
// does nothing.
void Engine::Pool::releasetree()
{
    std::vector<std::int32_t> order;
    if (root >= 0)
        postorder(root, order);
    for (const std::int32_t v : order) {
        if (v > M)
            release(v);
        else
            at(v).parent = -1;
    }
    root = -1;
}

// Appends children before their parent, with v itself last.
void Engine::Pool::postorder(std::int32_t v, std::vector<std::int32_t>& out) const
{
    const Node& n = nodes[static_cast<std::size_t>(v)];
    if (n.left >= 0) {
        postorder(n.left, out);
        postorder(n.right, out);
    }
    out.push_back(v);
}

// ---------------------------------------------------------------- the matrix

Engine::Engine() : m_pool(std::make_unique<Pool>())
{
    // The number of set bits of each byte value, such as 2 for 5 and 8 for 255; computeNabsent
    // adds it over the four bytes of a state set.
    for (std::int32_t v = 0; v < 256; ++v)
        bitsinbyte[static_cast<std::size_t>(v)] = std::popcount(static_cast<unsigned>(v));
}

// The engine owns the trees in its forest.
Engine::~Engine()
{
    disposetrees(forest);
}

std::string stateNotWhole(double value, const std::string& row, const std::string& column)
{
    return "Character state " + base::formatDefault(value) + " in row " + row + " column " + column +
           " is not a whole number from 0 to 31";
}

// Checks and stores the matrix, sorts its columns into constant, singleton and retained, and
// resets the search state. A wrong row count is refused before anything is stored, so the earlier
// matrix stays; a bad cell is found midway and leaves M at 0.
bool Engine::readmatrix(const TarrayDD& arr, std::int32_t rows, std::int32_t cols, const StringList& rownames,
                        const StringList& colnames)
{
    err = 0;
    if (rows < 4) {
        base::showError(kTooFewTaxa);
        err = 1;
        return false;
    }
    if (rows > kMaxTaxa) {
        base::showError(kTooManyTaxa);
        err = 1;
        return false;
    }
    M = rows;
    Norg = cols;
    orgarr = arr;
    Nred = 0;
    Nsingletons = 0;
    Nsingletons_wagner = 0;
    Nsingletons_pertaxon.assign(static_cast<std::size_t>(M) + 1, 0);
    Nsingletons_pertaxon_wagner.assign(static_cast<std::size_t>(M) + 1, 0);
    // A column that keeps -1 was dropped; the others get their number among the retained
    // characters.
    fulltored.assign(static_cast<std::size_t>(Norg) + 1, -1);
    std::vector<std::vector<std::int32_t>> columns; // retained characters, states by taxon
    for (std::int32_t j = 1; j <= Norg; ++j) {
        std::vector<std::int32_t> state(static_cast<std::size_t>(M) + 1, kMissingState);
        // Entries run from 1, so state s is counted at s + 1. Missing cells enter neither these
        // counts nor n.
        TarrayE counts(33, 0.0);
        TarrayE which(33, 0.0);
        std::int32_t n = 0;
        for (std::int32_t i = 1; i <= M; ++i) {
            const double x = arr[i][j];
            if (x == MISSING)
                continue;
            // A fractional or negative state is no state at all: refused by
            // its cell rather than cut to a whole number.
            if (!(x >= 0) || x != std::trunc(x)) {
                const auto name = [](const StringList& names, std::int32_t k) {
                    const bool named =
                        k <= static_cast<std::int32_t>(names.size()) && !names[static_cast<std::size_t>(k - 1)].empty();
                    return named ? names[static_cast<std::size_t>(k - 1)] : std::to_string(k);
                };
                base::showError(stateNotWhole(x, name(rownames, i), name(colnames, j)));
                err = 1;
                M = 0;
                return false;
            }
            // State sets are 32-bit words with one bit per state, which makes 31 the highest.
            if (x > 31) {
                base::showError(kStateRange);
                err = 1;
                M = 0;
                return false;
            }
            state[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(x);
            counts[static_cast<std::size_t>(x) + 1] += 1;
            ++n;
        }
        for (std::int32_t s = 0; s < 32; ++s)
            which[static_cast<std::size_t>(s) + 1] = s;
        // Sorts the counts upwards and carries the states along, so entry 32 is the commonest
        // state and entry 31 the next.
        numlib::heapsortpair(32, counts, which);
        const auto c32 = static_cast<std::int32_t>(counts[32]);
        const auto s32 = static_cast<std::int32_t>(which[32]);
        const auto s31 = static_cast<std::int32_t>(which[31]);
        // One taxon alone deviates, which costs the same on any tree. States 0, 0, 0, 2 give n = 4
        // and a top count of 3: one step unordered, two steps ordered, both charged to the fourth
        // taxon.
        if (c32 == n - 1) {
            std::int32_t odd = 0;
            for (std::int32_t i = 1; i <= M && odd == 0; ++i)
                if (state[static_cast<std::size_t>(i)] == s31)
                    odd = i;
            const std::int32_t diff = std::abs(s32 - s31);
            ++Nsingletons;
            Nsingletons_wagner += diff;
            Nsingletons_pertaxon[static_cast<std::size_t>(odd)] += 1;
            Nsingletons_pertaxon_wagner[static_cast<std::size_t>(odd)] += diff;
        }
        // At least two taxa differ from the commonest state, so the column is kept. A constant
        // column has a top count of n and an empty one has n = 0; both fail this test and the one
        // above.
        if (c32 < n - 1) {
            ++Nred;
            fulltored[static_cast<std::size_t>(j)] = Nred;
            columns.push_back(std::move(state));
        }
    }
    // Turned round to taxon by character, both from 1, as the passes read it.
    redarr.assign(static_cast<std::size_t>(M) + 1, std::vector<std::int32_t>(static_cast<std::size_t>(Nred) + 1, 0));
    for (std::int32_t r = 1; r <= Nred; ++r)
        for (std::int32_t i = 1; i <= M; ++i)
            redarr[static_cast<std::size_t>(i)][static_cast<std::size_t>(r)] =
                columns[static_cast<std::size_t>(r) - 1][static_cast<std::size_t>(i)];
    // The states that occur in each retained character, one bit per state.
    allstates.assign(static_cast<std::size_t>(Nred) + 1, 0);
    for (std::int32_t r = 1; r <= Nred; ++r)
        for (std::int32_t i = 1; i <= M; ++i) {
            const std::int32_t s = redarr[static_cast<std::size_t>(i)][static_cast<std::size_t>(r)];
            if (s != kMissingState)
                allstates[static_cast<std::size_t>(r)] |= 1u << s;
        }
    computeNabsent();
    startcompute();
    return true;
}

// For each i, the number of states over all retained characters that occur in the matrix but not
// yet among taxa 1 to i. A column 0, 1, 0, 2 contributes 2, 1, 1 and 0. The sets in w grow from
// row to row, so the taxa must be taken in order, and the last entry is 0.
void Engine::computeNabsent()
{
    Nabsent.assign(static_cast<std::size_t>(M) + 1, 0);
    std::vector<std::uint32_t> w(static_cast<std::size_t>(Nred) + 1, 0);
    for (std::int32_t i = 1; i <= M; ++i) {
        std::int32_t sum = 0;
        for (std::int32_t r = 1; r <= Nred; ++r) {
            const std::int32_t s = redarr[static_cast<std::size_t>(i)][static_cast<std::size_t>(r)];
            if (s != kMissingState)
                w[static_cast<std::size_t>(r)] |= 1u << s;
            const std::uint32_t absent = ~w[static_cast<std::size_t>(r)] & allstates[static_cast<std::size_t>(r)];
            for (int b = 0; b < 4; ++b)
                sum += bitsinbyte[(absent >> (8 * b)) & 0xFFu];
        }
        Nabsent[static_cast<std::size_t>(i)] = sum;
    }
}

// Lays out the pool for the current matrix and the current setting of ordered, and discards the
// tree it held. Both the bit planes and the byte intervals of the taxa are filled.
void Engine::rebuildpool()
{
    Pool& p = *m_pool;
    p.M = M;
    p.ordered = ordered;
    p.nchar = Nred;
    // Slot 0 is unused, 1 to M are the taxa and the rest serve inner nodes. With 10 taxa that
    // leaves slots 11 to 21, and a full tree takes 8 of them.
    const auto slots = static_cast<std::size_t>(2 * M + 2);
    p.nodes.assign(slots, Pool::Node{});
    // unordered: one plane per state that occurs
    std::uint32_t used = 0;
    for (std::int32_t r = 1; r <= Nred; ++r)
        used |= allstates[static_cast<std::size_t>(r)];
    // Numbers the occurring states without gaps: if only 0, 3 and 7 occur they take planes 0, 1
    // and 2, so no room goes to the others.
    std::array<std::int32_t, 32> plane{};
    p.planes = 0;
    for (std::int32_t s = 0; s < 32; ++s)
        if ((used >> s) & 1u)
            plane[static_cast<std::size_t>(s)] = p.planes++;
    p.words = (static_cast<std::size_t>(Nred) + 63) / 64;
    const auto P = static_cast<std::size_t>(p.planes);
    p.bitstride = p.words * P;
    p.bits.assign(slots * p.bitstride, 0);
    p.up.assign(slots * p.bitstride, 0);
    p.valid.assign(p.words, ~std::uint64_t{0});
    // With 70 characters there are two words and the last uses 6 bits, mask 63. A multiple of 64
    // fills its last word, and with no characters there is no last word to touch.
    if (Nred % 64 != 0)
        p.valid.back() = (std::uint64_t{1} << (Nred % 64)) - 1;
    // ordered: bytes, missing as the whole range
    p.stride = (static_cast<std::size_t>(Nred) + 15) / 16 * 16;
    p.lo.assign(slots * p.stride, 0);
    p.hi.assign(slots * p.stride, 0);
    for (std::int32_t t = 1; t <= M; ++t) {
        p.at(t).taxon = t;
        const auto& row = redarr[static_cast<std::size_t>(t)];
        std::uint64_t* b = p.bs(t);
        for (std::int32_t r = 0; r < Nred; ++r) {
            const std::int32_t s = row[static_cast<std::size_t>(r) + 1];
            const auto w = static_cast<std::size_t>(r) / 64;
            const std::uint64_t bit = std::uint64_t{1} << (r % 64);
            if (s == kMissingState) {
                // A missing cell has every plane set, so combining it with another set returns
                // that other set at no cost.
                for (std::size_t k = 0; k < P; ++k)
                    b[w * P + k] |= bit;
                p.los(t)[r] = 0;
                p.his(t)[r] = 255;
            } else {
                b[w * P + static_cast<std::size_t>(plane[static_cast<std::size_t>(s)])] |= bit;
                p.los(t)[r] = p.his(t)[r] = static_cast<std::uint8_t>(s);
            }
        }
    }
    p.freelist.clear();
    // Filled from the top down, so the first slot handed out is M + 1.
    for (auto v = static_cast<std::int32_t>(slots) - 1; v > M; --v)
        p.freelist.push_back(v);
    p.root = -1;
}

// Restores the order of taxa to 1, 2, 3 and so on and forgets all results; the matrix stays.
void Engine::startcompute()
{
    permorder.assign(static_cast<std::size_t>(M) + 1, 0);
    for (std::int32_t i = 1; i <= M; ++i)
        permorder[static_cast<std::size_t>(i)] = i;
    err = 0;
    clearforest();
    allbootlist.clear();
}

// The trees are freed and the record length goes back to its starting value together, so the two
// agree.
void Engine::clearforest()
{
    disposetrees(forest);
    shortest = kNoLength;
    numshortest = 0;
}

void Engine::label(Label which, std::int64_t value) const
{
    if (labels)
        labels(which, value);
}

void Engine::pending()
{
    base::step(progress, m_progressDone, m_progressTotal);
}

// Counts one evaluated tree and reports at each multiple of kLabelEvery, beginning with the first
// tree. The count goes up before pending runs, so the progress step finds this tree already
// counted.
void Engine::countevaluation()
{
    if (numtrees % kLabelEvery == 0) {
        label(Label::Evaluated, numtrees + 1);
        ++numtrees;
        pending();
        return;
    }
    ++numtrees;
}

// Copies a linked tree into a freshly built pool. The tree must be in search form: its root
// carries a taxon and has two children.
void Engine::loadpool(const numlib::treeT& tree)
{
    rebuildpool();
    Pool& p = *m_pool;
    p.root = p.alloc(tree.root->taxon);
    // copy the links of the search-form tree into the pool
    std::function<std::int32_t(const numlib::nodeT&, std::int32_t)> place = [&](const numlib::nodeT& n,
                                                                                std::int32_t parent) {
        std::int32_t v = 0;
        if (!n.left) {
            // A leaf goes into the slot of its own taxon number, where rebuildpool has already put
            // its states.
            v = n.taxon;
            p.at(v) = Pool::Node{-1, -1, parent, n.taxon, 0, false};
            return v;
        }
        v = p.alloc(0);
        p.at(v).parent = parent;
        const std::int32_t l = place(*n.left, v);
        const std::int32_t r = place(*n.right, v);
        p.at(v).left = l;
        p.at(v).right = r;
        return v;
    };
    // The root is placed by hand because it has two children and a taxon, while place gives inner
    // nodes taxon 0.
    const std::int32_t l = place(*tree.root->left, p.root);
    const std::int32_t r = place(*tree.root->right, p.root);
    p.at(p.root).left = l;
    p.at(p.root).right = r;
}

// The length of a search-form tree by the pool, with the dropped singletons added back. The linked
// tree is not changed.
std::int32_t Engine::poollength(const numlib::treeT& tree)
{
    loadpool(tree);
    Pool& p = *m_pool;
    const std::int32_t length = p.rootlength() + (ordered ? Nsingletons_wagner : Nsingletons);
    p.releasetree();
    return length;
}

// ---------------------------------------------------------------- the reference trees

numlib::nodeP Engine::newnode(std::int32_t taxon, std::int32_t numchar) const
{
    return numlib::allocnode(taxon, numchar);
}

// Fills both forms of the states, so the node serves ordered and unordered passes alike. State 3
// becomes the set with value 8 and the interval [3,3]; a missing cell becomes all states and
// [0,255].
void Engine::terminalstate(numlib::nodeT& node) const
{
    sizeArrays(node, Nred);
    const auto& row = redarr[static_cast<std::size_t>(node.taxon)];
    for (std::int32_t r = 1; r <= Nred; ++r) {
        const auto k = static_cast<std::size_t>(r);
        const std::int32_t s = row[k];
        if (s != kMissingState) {
            node.states[k] = 1u << s;
            node.lostate[k] = node.histate[k] = static_cast<std::uint8_t>(s);
            node.misschar[k] = 0;
        } else {
            node.states[k] = kAllStates;
            node.lostate[k] = 0;
            node.histate[k] = 255;
            node.misschar[k] = 1;
        }
    }
}

// Sets the leaves only; a root that carries a taxon needs terminalstate of its own.
void Engine::terminalstates(numlib::nodeT& node) const
{
    if (!node.left) {
        terminalstate(node);
        return;
    }
    terminalstates(*node.left);
    terminalstates(*node.right);
}

namespace {

// The down pass below p where not evaluated yet: the children first, then
// step(p, L, R, k) sets character k's states at p from its children's and
// gives the steps it costs.
template <typename Step>
void downpass(numlib::nodeT& p, std::int32_t Nred, const Step& step)
{
    // An evaluated node ends the descent, so reset_tree must come first when states below have
    // changed. Leaves keep their deltasteps, which must be 0.
    if (!p.left || p.evaluated)
        return;
    numlib::nodeT& L = *p.left;
    numlib::nodeT& R = *p.right;
    downpass(L, Nred, step);
    downpass(R, Nred, step);
    std::int32_t steps = 0;
    for (std::int32_t r = 1; r <= Nred; ++r)
        steps += step(p, L, R, static_cast<std::size_t>(r));
    p.deltasteps = L.deltasteps + R.deltasteps + steps;
    p.evaluated = true;
}

// Unordered characters: the common states, or the union at one step.
std::int32_t fitchstep(numlib::nodeT& p, const numlib::nodeT& L, const numlib::nodeT& R, std::size_t k)
{
    // Sets 0011 and 0110 in binary share 0010, so state 1 is kept at no cost.
    const std::uint32_t both = L.states[k] & R.states[k];
    if (both != 0) {
        p.states[k] = both;
        return 0;
    }
    p.states[k] = L.states[k] | R.states[k];
    return 1;
}

// Ordered characters: the overlap of the children's intervals, or the gap
// between them at its width in steps.
std::int32_t wagnerstep(numlib::nodeT& p, const numlib::nodeT& L, const numlib::nodeT& R, std::size_t k)
{
    const std::int32_t a = L.lostate[k], b = L.histate[k], c = R.lostate[k], d = R.histate[k];
    // The ends belong to the intervals: [1,3] and [3,5] meet in [3,3] without a step.
    if (std::max(a, c) <= std::min(b, d)) {
        p.lostate[k] = static_cast<std::uint8_t>(std::max(a, c));
        p.histate[k] = static_cast<std::uint8_t>(std::min(b, d));
        return 0;
    }
    // The left interval lies wholly below the right one: [0,1] and [4,6] give [1,4] at 3 steps.
    // The case after this is its mirror image.
    if (b < c) {
        p.lostate[k] = static_cast<std::uint8_t>(b);
        p.histate[k] = static_cast<std::uint8_t>(c);
        return c - b;
    }
    p.lostate[k] = static_cast<std::uint8_t>(d);
    p.histate[k] = static_cast<std::uint8_t>(a);
    return a - d;
}

} // namespace

void Engine::fitch(numlib::nodeT& p) const
{
    downpass(p, Nred, fitchstep);
}

void Engine::wagner(numlib::nodeT& p) const
{
    downpass(p, Nred, wagnerstep);
}

// Sets the length of a search-form tree whose leaf states are filled: the steps of the down pass,
// the steps to the root's own taxon and the singletons. Each call also counts as one evaluated
// tree.
void Engine::evaluatetree(numlib::treeT& tree)
{
    numlib::nodeT& p = *tree.root;
    sizeArrays(p, Nred);
    const auto& row = redarr[static_cast<std::size_t>(p.taxon)];
    std::int32_t length = 0;
    if (ordered) {
        wagner(p);
        length = p.deltasteps;
        for (std::int32_t r = 1; r <= Nred; ++r) {
            const auto k = static_cast<std::size_t>(r);
            const std::int32_t a = row[k];
            if (a == kMissingState)
                continue;
            // The distance from the taxon's state to the nearer end of the interval: against
            // [2,4], state 0 adds 2 and state 5 adds 1.
            if (a < p.lostate[k])
                length += p.lostate[k] - a;
            else if (a > p.histate[k])
                length += a - p.histate[k];
        }
        length += Nsingletons_wagner;
    } else {
        fitch(p);
        length = p.deltasteps;
        for (std::int32_t r = 1; r <= Nred; ++r) {
            const auto k = static_cast<std::size_t>(r);
            const std::int32_t a = row[k];
            // A known state of the root taxon that is missing from the root's set costs one more
            // step.
            if (a != kMissingState && (p.states[k] & (1u << a)) == 0)
                ++length;
        }
        length += Nsingletons;
    }
    tree.length = length;
    countevaluation();
}

// Branch lengths go to 0 as well as the evaluation marks, because countsteps adds to what it finds
// there.
void Engine::reset_tree(numlib::nodeT& node)
{
    node.evaluated = false;
    node.deltasteps = 0;
    node.branchlength = 0;
    if (node.left)
        reset_tree(*node.left);
    if (node.right)
        reset_tree(*node.right);
}

// Gives each node the set of taxa below it, built from the leaves upwards. sametree relies on
// these sets.
void Engine::set_taxasets(numlib::nodeT& node)
{
    node.taxa.clear();
    if (!node.left) {
        node.taxa.include(node.taxon);
        return;
    }
    set_taxasets(*node.left);
    set_taxasets(*node.right);
    for (std::size_t s = 0; s < node.taxa.sets.size(); ++s)
        node.taxa.sets[s] = node.left->taxa.sets[s] | node.right->taxa.sets[s];
}

// Taxa count from 1 and names from 0; a taxon beyond the list gets an empty name.
void Engine::setnames(numlib::nodeT& node, const StringList& rownames) const
{
    if (!node.left) {
        const auto i = static_cast<std::size_t>(node.taxon) - 1;
        node.leafname = i < rownames.size() ? rownames[i] : std::string();
        return;
    }
    setnames(*node.left, rownames);
    setnames(*node.right, rownames);
}

// Turns the stored form, a root with a leaf on the left and the rest on the right, into the search
// form, where the root itself carries that leaf's taxon. The right child must be an inner node,
// since its two children move up to the root.
void Engine::tosearchform(numlib::treeT& tree)
{
    numlib::nodeT& root = *tree.root;
    numlib::nodeP leaf = root.left;
    numlib::nodeP top = root.right;
    root.taxon = leaf->taxon;
    root.left = top->left;
    root.right = top->right;
    root.left->parent = &root;
    root.right->parent = &root;
    delete leaf;
    delete top;
}

// Reverses tosearchform: the root's taxon becomes a new leaf on the left, and the former root, now
// without a taxon, hangs on the right of a new root.
void Engine::tostoredform(numlib::treeT& tree) const
{
    numlib::nodeP old = tree.root;
    numlib::nodeP leaf = newnode(old->taxon, Nred);
    terminalstate(*leaf);
    numlib::nodeP root = newnode(0, Nred);
    root->left = leaf;
    root->right = old;
    leaf->parent = root;
    old->parent = root;
    old->taxon = 0;
    // The new root starts with the states of its taxon, from which the second pass assigns states
    // downwards.
    for (std::size_t k = 0; k < leaf->states.size(); ++k) {
        root->states[k] = leaf->states[k];
        root->lostate[k] = leaf->lostate[k];
        root->histate[k] = leaf->histate[k];
        root->misschar[k] = leaf->misschar[k];
    }
    tree.root = root;
}

// Takes a stored-form tree and gives it a length, one state per node and character, taxon sets and
// branch lengths, returning it to stored form. The down pass needs the search form and the second
// pass the stored one, so the conversions must frame evaluatetree.
void Engine::reconstruct(numlib::treeT& tree)
{
    sizeArrays(*tree.root, Nred);
    tosearchform(tree);
    numlib::nodeT& top = *tree.root;
    terminalstate(top);
    terminalstates(top);
    // Without this, nodes still marked as evaluated would keep their former states and steps.
    reset_tree(top);
    evaluatetree(tree);
    tostoredform(tree);
    numlib::nodeT& root = *tree.root;
    set_taxasets(root);
    const auto& row = redarr[static_cast<std::size_t>(root.left->taxon)];
    for (std::int32_t c = 1; c <= Nred; ++c) {
        const auto k = static_cast<std::size_t>(c);
        // a missing root-taxon state: the root takes the state below it, so
        // its branches carry no step for this character
        if (row[k] == kMissingState) {
            root.states[k] = 1u << lowestState(root.right->states[k]);
            root.lostate[k] = root.right->lostate[k];
        }
        if (ordered)
            secondwagner(root, c);
        else
            secondfitch(root, c);
    }
    // Runs once after the loop, since it sums over all characters.
    countsteps(root, root);
}

// Settles character c from p downwards; p must already hold a single state. A child takes its
// parent's state if its set allows it and otherwise its own lowest: below state 1, {1,2} becomes
// {1} and {0,2} becomes {0}. The choice is left in lostate.
void Engine::secondfitch(numlib::nodeT& p, std::int32_t c) const
{
    const auto k = static_cast<std::size_t>(c);
    p.lostate[k] = static_cast<std::uint8_t>(lowestState(p.states[k]));
    for (numlib::nodeP q : {p.left, p.right}) {
        if (!q)
            continue;
        if ((q->states[k] & p.states[k]) != 0)
            q->states[k] = p.states[k];
        else
            q->states[k] = 1u << lowestState(q->states[k]);
    }
    if (p.left)
        secondfitch(*p.left, c);
    if (p.right)
        secondfitch(*p.right, c);
}

// Settles an ordered character by moving each child to the value in its interval nearest its
// parent's, kept in lostate. For the child [2,5], a parent at 4 gives 4, at 7 gives 5 and at 1
// gives 2. A missing leaf, [0,255], takes its parent's value.
void Engine::secondwagner(numlib::nodeT& p, std::int32_t c) const
{
    const auto k = static_cast<std::size_t>(c);
    const std::uint8_t f = p.lostate[k];
    for (numlib::nodeP q : {p.left, p.right})
        if (q && q->lostate[k] < f)
            q->lostate[k] = std::min(q->histate[k], f);
    if (p.left)
        secondwagner(*p.left, c);
    if (p.right)
        secondwagner(*p.right, c);
}

// Adds to each branch the steps between the settled states at its ends, then the taxon's
// singletons. Branch lengths must start at 0 and all characters must be settled.
void Engine::countsteps(numlib::nodeT& p, const numlib::nodeT& root) const
{
    if (&p == &root) {
        // The root shares the states of the taxon on its left, so that taxon's singletons are put
        // on the right-hand branch.
        if (p.right && p.left)
            p.right->branchlength += ordered ? Nsingletons_pertaxon_wagner[static_cast<std::size_t>(p.left->taxon)]
                                             : Nsingletons_pertaxon[static_cast<std::size_t>(p.left->taxon)];
    } else {
        const numlib::nodeT& q = *p.parent;
        double steps = 0;
        for (std::int32_t c = 1; c <= Nred; ++c) {
            const auto k = static_cast<std::size_t>(c);
            // A missing cell adds no step to its leaf's branch. An ordered change counts its
            // width, an unordered one counts 1.
            if (q.lostate[k] != p.lostate[k] && p.misschar[k] == 0)
                steps += ordered ? std::abs(static_cast<int>(q.lostate[k]) - static_cast<int>(p.lostate[k])) : 1;
        }
        p.branchlength += steps;
        // The leaf directly below the root is left out, as its singletons were added at the root.
        if (!p.left && &q != &root)
            p.branchlength += ordered ? Nsingletons_pertaxon_wagner[static_cast<std::size_t>(p.taxon)]
                                      : Nsingletons_pertaxon[static_cast<std::size_t>(p.taxon)];
    }
    if (p.left)
        countsteps(*p.left, root);
    if (p.right)
        countsteps(*p.right, root);
}

// The caller owns the copy, which shares no nodes with the source; a tree without a root gives a
// copy without one.
numlib::treeP Engine::copystored(const numlib::treeT& tree)
{
    auto* copy = new numlib::treeT;
    copy->length = tree.length;
    copy->root = tree.root ? cloneSubtree(*tree.root) : nullptr;
    return copy;
}

// ---------------------------------------------------------------- indices

namespace {

// Gathers, for one character, the states used at p and below, the number of branches that change
// state and the summed size of those changes. Reads the settled states in lostate, so reconstruct
// must have run.
void collectStates(const numlib::nodeT& p, std::size_t k, std::uint32_t& set, std::int64_t& changes,
                   std::int64_t& distance)
{
    set |= 1u << p.lostate[k];
    for (const numlib::nodeP q : {p.left, p.right}) {
        if (!q)
            continue;
        if (q->lostate[k] != p.lostate[k]) {
            ++changes;
            distance += std::abs(static_cast<int>(q->lostate[k]) - static_cast<int>(p.lostate[k]));
        }
        collectStates(*q, k, set, changes, distance);
    }
}

} // namespace

// For retained character r: the steps s on this tree, the fewest possible m and the most g. States
// 0, 0, 0, 1, 1, 2 give g = 6 - 3 = 3 and m = 2, both unordered and ordered.
CharCounts Engine::compute_s(const numlib::treeT& tree, std::int32_t r) const
{
    const auto k = static_cast<std::size_t>(r);
    std::uint32_t set = 0;
    std::int64_t changes = 0;
    std::int64_t distance = 0;
    collectStates(*tree.root, k, set, changes, distance);
    CharCounts out;
    std::array<std::int64_t, 32> counts{};
    std::int64_t present = 0;
    std::int32_t lo = 31, hi = 0;
    for (std::int32_t i = 1; i <= M; ++i) {
        const std::int32_t s = redarr[static_cast<std::size_t>(i)][k];
        if (s == kMissingState)
            continue;
        ++counts[static_cast<std::size_t>(s)];
        ++present;
        lo = std::min(lo, s);
        hi = std::max(hi, s);
    }
    std::int64_t most = 0;
    for (std::int32_t s = 0; s < 32; ++s)
        if ((set >> s) & 1u)
            most = std::max(most, counts[static_cast<std::size_t>(s)]);
    // The steps needed when each taxon joins one central node holding the commonest state.
    out.g = present - most;
    if (ordered) {
        out.s = distance;
        // Without a known state, lo and hi keep their starting values and the difference would be
        // negative, hence the test.
        out.m = present > 0 ? hi - lo : 0;
    } else {
        out.s = changes;
        out.m = std::popcount(set) - 1;
    }
    return out;
}

// Sums m, s and g over the retained characters before dividing, so characters with many steps
// weigh more. With sums of 10, 14 and 20 and two singletons, ci is 12/16 = 0.75 and ri is 6/10 =
// 0.6.
Indices Engine::ensembleindices(const numlib::treeT& tree) const
{
    std::int64_t sm = 0, ss = 0, sg = 0;
    for (std::int32_t r = 1; r <= Nred; ++r) {
        const CharCounts c = compute_s(tree, r);
        sm += c.m;
        ss += c.s;
        sg += c.g;
    }
    const std::int64_t single = ordered ? Nsingletons_wagner : Nsingletons;
    Indices out;
    out.ci = ss == 0 ? "NA" : indexText(static_cast<double>(sm + single) / static_cast<double>(ss + single));
    // Singletons need no term here: unordered, each has g, s and m of 1, which cancel in both
    // differences. Equal sums would divide by zero.
    out.ri = (!ordered && sg != sm) ? indexText(static_cast<double>(sg - ss) / static_cast<double>(sg - sm)) : "NA";
    return out;
}

// The indices of matrix column j, counted from 1 before any column was dropped; a number out of
// range gives the empty result. The tree must be reconstructed.
Indices Engine::characterindices(const numlib::treeT& tree, std::int32_t j) const
{
    if (j <= 0 || j > Norg)
        return {};
    const std::int32_t r = fulltored[static_cast<std::size_t>(j)];
    // A dropped column takes the fewest possible steps on any tree, so it fits perfectly.
    if (r < 0)
        return {"1", "1"};
    const CharCounts c = compute_s(tree, r);
    Indices out;
    out.ci = c.s == 0 ? "NA" : indexText(static_cast<double>(c.m) / static_cast<double>(c.s));
    if (ordered)
        out.ri = "NA";
    else if (c.g == c.m)
        out.ri = c.s == c.g ? "1" : "NA";
    else
        out.ri = indexText(static_cast<double>(c.g - c.s) / static_cast<double>(c.g - c.m));
    return out;
}

// ---------------------------------------------------------------- trees

bool sametree(const numlib::nodeT& a, const numlib::nodeT& b)
{
    // Compares shape regardless of left and right, and expects both trees to cover the same taxa
    // with the sets from set_taxasets. Two leaves count as equal here because the sets one level
    // up have already matched them.
    if (!a.left || !b.left)
        return !a.left && !b.left;
    // When one pair of children has equal sets, the other pair must as well, since both parents
    // cover the same taxa.
    if (a.left->taxa == b.left->taxa)
        return sametree(*a.left, *b.left) && sametree(*a.right, *b.right);
    if (a.left->taxa == b.right->taxa)
        return sametree(*a.left, *b.right) && sametree(*a.right, *b.left);
    return false;
}

// Frees each tree and then empties the list, so that no pointer to a freed tree remains and a
// second call does nothing.
void disposetrees(numlib::Forest& forest)
{
    for (numlib::treeP& t : forest)
        numlib::disposetree(t);
    forest.clear();
}

} // namespace multivariate::parsimony
