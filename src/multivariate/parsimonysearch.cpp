// The tree searches of the parsimony engine: exhaustive, branch and bound and
// the heuristics (stepwise addition, one pass of NNI or SPR rearrangements),
// and the rule that decides which complete trees are kept.

#include "base/messages.h"
#include "base/platformrandom.h"
#include "multivariate/parsimony.h"
#include "multivariate/parsimonypool.h"
#include "numlib/descstat.h"

#include <algorithm>

namespace multivariate::parsimony {

namespace {

using ParsimonyPool = Engine::Pool;

// Number of unrooted binary trees of m taxa, (2m - 5)!!.
std::int64_t treeCount(std::int32_t m)
{
    // The product runs over the odd numbers up to 2m - 5: three taxa give 1 (the loop does not
    // run), four give 3, and five give 3 * 5 = 15.
    std::int64_t n = 1;
    for (std::int32_t k = 3; k <= 2 * m - 5; k += 2)
        n *= k;
    return n;
}

// Copies depth first and links the children to their new parent. The parent of the returned node
// is left for the caller to set, as storedcopy does for the two subtrees of the root.
numlib::nodeP copyPoolSubtree(ParsimonyPool& p, std::int32_t v)
{
    const ParsimonyPool::Node& n = p.at(v);
    numlib::nodeP node = numlib::allocnode(n.left < 0 ? n.taxon : 0, 0);
    if (n.left >= 0) {
        node->left = copyPoolSubtree(p, n.left);
        node->right = copyPoolSubtree(p, n.right);
        node->left->parent = node;
        node->right->parent = node;
    }
    return node;
}

// Fills taxa, indexed by pool slot, for v and every node below it. The children come first because
// the set of an inner node is the union of theirs.
void poolTaxa(ParsimonyPool& p, std::int32_t v, std::vector<numlib::setofbyte2>& taxa)
{
    const ParsimonyPool::Node& n = p.at(v);
    auto& set = taxa[static_cast<std::size_t>(v)];
    set.clear();
    if (n.left < 0) {
        set.include(n.taxon);
        return;
    }
    poolTaxa(p, n.left, taxa);
    poolTaxa(p, n.right, taxa);
    const auto& a = taxa[static_cast<std::size_t>(n.left)];
    const auto& b = taxa[static_cast<std::size_t>(n.right)];
    for (std::size_t s = 0; s < set.sets.size(); ++s)
        set.sets[s] = a.sets[s] | b.sets[s];
}

// Compares two rooted trees without regard to left and right: (2,(3,4)) equals ((4,3),2). The
// caller must have made sure that both nodes cover the same taxa, so matching the left set against
// one child of b settles the right one too.
bool samePoolTree(ParsimonyPool& p, std::int32_t v, const std::vector<numlib::setofbyte2>& taxa, const numlib::nodeT& b)
{
    const ParsimonyPool::Node& n = p.at(v);
    if (n.left < 0 || !b.left)
        return n.left < 0 && !b.left;
    const auto& lt = taxa[static_cast<std::size_t>(n.left)];
    if (lt == b.left->taxa)
        return samePoolTree(p, n.left, taxa, *b.left) && samePoolTree(p, n.right, taxa, *b.right);
    if (lt == b.right->taxa)
        return samePoolTree(p, n.left, taxa, *b.right) && samePoolTree(p, n.right, taxa, *b.left);
    return false;
}

} // namespace

// Sets m_length as well as returning it. The singleton total is added here because rootlength
// leaves it out, so the result compares directly with shortest and bremer.
std::int32_t Engine::evaluate()
{
    m_length = m_pool->rootlength() + (ordered ? Nsingletons_wagner : Nsingletons);
    countevaluation();
    return m_length;
}

void Engine::runsearch(Search search, std::int32_t reorderings)
{
    switch (search) {
    case Search::Exhaustive:
        exhaustive(false);
        break;
    case Search::BranchBound:
        exhaustive(true);
        break;
    case Search::Nni:
        heuristic(1, reorderings);
        break;
    case Search::Spr:
        heuristic(2, reorderings);
        break;
    case Search::Tbr:
        heuristic(3, reorderings);
        break;
    }
}

// Starts from the one tree of taxa 1, 2 and 3 and lets tryall add the others in number order. A
// refused size sets err and returns before the pool is rebuilt.
void Engine::exhaustive(bool bb)
{
    branchbound = bb;
    heurist = false;
    if (!bb) {
        if (M > kMaxExhaustive) {
            base::showError(kExhaustiveLimit);
            err = 1;
            return;
        }
        // One counter for each length from 0 to kMaxCountedLength. Branch and bound skips trees,
        // so it fills no histogram.
        lengthcounts.assign(static_cast<std::size_t>(kMaxCountedLength) + 1, 0.0);
    } else if (M > kMaxBranchBound) {
        base::showError(kBranchBoundLimit);
        err = 1;
        return;
    }
    rebuildpool();
    ParsimonyPool& p = *m_pool;
    p.starttree(2, 3);
    numtrees = 0;
    m_progressDone = 0;
    m_progressTotal = bb ? 0 : treeCount(M);
    // Each entry stands for the branch above that node, a place where the next taxon can go. With
    // k taxa placed there are 2k - 3 entries: 3 here, 5 after the fourth taxon.
    nodestack = {p.root, 2, 3};
    tryall(3);
    p.releasetree();
    nodestack.clear();
    label(Label::Evaluated, numtrees);
}

// Gives the length of joining what on the branch above each node of where, in the same order,
// without changing the tree's links. With 10 steps in the rest, 2 inside the subtree, a join cost
// of 3 and 1 singleton step the result is 16. Only the unordered singleton total is used, as
// joincost exists only for that model.
void Engine::joinlengths(std::int32_t what, const std::vector<std::int32_t>& where, std::vector<std::int32_t>& out)
{
    ParsimonyPool& p = *m_pool;
    // This must precede uppass, which needs an evaluated tree. The subtree what is not linked into
    // that tree, so it gets its own first pass next.
    const std::int32_t rest = p.rootlength();
    p.firstpass(what);
    const std::int32_t below = p.isleaf(what) ? 0 : p.at(what).deltasteps;
    p.uppass();
    out.clear();
    for (const std::int32_t v : where)
        out.push_back(rest + below + p.joincost(what, v) + Nsingletons);
}

// Builds the tree that m_pending describes, so a candidate whose length is already known costs no
// pool change unless it is to be copied or compared. With neither flag set, the pool already holds
// the complete tree.
void Engine::materialize()
{
    ParsimonyPool& p = *m_pool;
    Pending& m = m_pending;
    if (m.leaf)
        m.made = p.insert(m.what, m.where);
    else if (m.graft)
        m.made = p.join(m.what, m.where);
}

// Undoes materialize exactly. Clearing made turns a second call into a no-op.
void Engine::dematerialize()
{
    ParsimonyPool& p = *m_pool;
    Pending& m = m_pending;
    if (m.made < 0)
        return;
    if (m.leaf)
        p.remove(m.what, m.made);
    else
        p.unjoin(m.made, m.what);
    m.made = -1;
}

// Adds taxon k + 1 at every branch in nodestack and recurses. Each level removes what it inserted
// and pops its two entries, so the caller finds both the tree and the stack as it left them.
void Engine::tryall(std::int32_t k)
{
    if (k == M) {
        // An exhaustive search that inserts taxa one by one arrives here without having evaluated
        // the tree. Finishtree then ignores the length passed and computes it.
        finishtree(m_length);
        return;
    }
    ParsimonyPool& p = *m_pool;
    const std::int32_t t = k + 1;
    const auto n = static_cast<std::int32_t>(nodestack.size());
    if (!branchbound) {
        if (t == M && fastjoin()) {
            // the last taxon: every complete tree's length from the branch sets
            std::vector<std::int32_t> lengths;
            joinlengths(t, nodestack, lengths);
            m_precomputed = true;
            for (std::int32_t pos = 0; pos < n; ++pos) {
                // Only describes the insertion; finishtree carries it out if the tree is to be
                // stored.
                m_pending = Pending{true, false, t, nodestack[static_cast<std::size_t>(pos)], -1};
                m_length = lengths[static_cast<std::size_t>(pos)];
                finishtree(m_length);
            }
            m_pending = Pending{};
            m_precomputed = false;
            if (k == 3)
                m_progressDone = numtrees;
            return;
        }
        for (std::int32_t pos = 0; pos < n; ++pos) {
            const std::int32_t u = p.insert(t, nodestack[static_cast<std::size_t>(pos)]);
            nodestack.push_back(t);
            nodestack.push_back(u);
            tryall(t);
            nodestack.resize(nodestack.size() - 2);
            p.remove(t, u);
        }
        if (k == 3)
            m_progressDone = numtrees;
        return;
    }
    // Added to a partial length before the comparison with the bounds. It must not exceed the
    // steps that the taxa after t are bound to add, or shortest trees would be cut off.
    const std::int32_t b = ordered ? 0 : Nabsent[static_cast<std::size_t>(t)];
    // Both arrays are used from index 1. Positions carries each branch's index through the sort,
    // so the length can be traced back to its nodestack entry.
    TarrayE lengths(static_cast<std::size_t>(n) + 1, 0.0);
    TarrayE positions(static_cast<std::size_t>(n) + 1, 0.0);
    if (fastjoin()) {
        std::vector<std::int32_t> found;
        joinlengths(t, nodestack, found);
        for (std::int32_t pos = 0; pos < n; ++pos) {
            lengths[static_cast<std::size_t>(pos) + 1] = found[static_cast<std::size_t>(pos)];
            positions[static_cast<std::size_t>(pos) + 1] = pos;
            countevaluation();
        }
    } else {
        for (std::int32_t pos = 0; pos < n; ++pos) {
            const std::int32_t u = p.insert(t, nodestack[static_cast<std::size_t>(pos)]);
            lengths[static_cast<std::size_t>(pos) + 1] = evaluate();
            positions[static_cast<std::size_t>(pos) + 1] = pos;
            p.remove(t, u);
        }
    }
    // Ascending order lets the loop below stop at the first length over the limit, since all later
    // ones are at least as long. It also tries the most promising branches first, which can lower
    // shortest early.
    numlib::heapsortpair(n, lengths, positions);
    for (std::int32_t i = 1; i <= n; ++i) {
        const auto length = static_cast<std::int32_t>(lengths[static_cast<std::size_t>(i)]);
        // The bounds are read afresh each time because the recursion may have lowered shortest.
        // With shortest 20, bremer 0 and b 2, a partial length of 18 goes on and 19 ends the loop.
        if (!(length + b <= shortest || length + b <= bremer))
            break;
        const auto pos = static_cast<std::size_t>(positions[static_cast<std::size_t>(i)]);
        m_length = length;
        if (t == M) {
            m_pending = Pending{true, false, t, nodestack[pos], -1};
            finishtree(length);
            m_pending = Pending{};
            continue;
        }
        const std::int32_t u = p.insert(t, nodestack[pos]);
        nodestack.push_back(t);
        nodestack.push_back(u);
        tryall(t);
        nodestack.resize(nodestack.size() - 2);
        p.remove(t, u);
    }
}

// Every complete tree passes through here. Bremer is an absolute length, not a surplus over the
// shortest. With shortest 20 and bremer 0, a tree of 20 is added, 21 is dropped, and 19 empties
// the forest first. With bremer 22, trees of 21 and 22 are kept too, and a 19 leaves them in
// place.
void Engine::finishtree(std::int32_t length)
{
    // While rearrangements is collecting, each tree is copied whatever its length, with no check
    // for duplicates and no change to shortest or the forest.
    if (m_offered) {
        materialize();
        m_length = length;
        m_offered->push_back(storedcopy());
        dematerialize();
        return;
    }
    if (!branchbound && !heurist) {
        if (m_precomputed)
            countevaluation();
        else
            length = evaluate();
        if (length >= 0 && length <= kMaxCountedLength)
            lengthcounts[static_cast<std::size_t>(length)] += 1;
    }
    if (length > shortest && length > bremer)
        return;
    if (length < shortest) {
        // With bremer set, the longer trees stay, as they may still lie within that limit.
        if (bremer == 0) {
            disposetrees(forest);
            numshortest = 0;
        }
        shortest = length;
        label(Label::Shortest, length);
    }
    if ((bremer == 0 || length <= bremer) && numshortest < kMaxStored) {
        // The duplicate check and the copy both read the pool, so the pending join has to be made
        // first. Only the heuristics check, because they can reach one tree by several routes,
        // while the full enumeration builds each tree once.
        materialize();
        const bool seen = heurist && alreadyinforest();
        if (!seen) {
            // Storedcopy takes the length from m_length, which the joins in regraft do not set.
            m_length = length;
            store();
        }
        dematerialize();
    } else if (bremer > 0 && length <= bremer) {
        // The store is full: a tree shorter than the longest kept takes its
        // place, so that the trees left out are never the shortest ones.
        if (m_longestStored >= forest.size())
            m_longestStored = static_cast<std::size_t>(
                std::max_element(forest.begin(), forest.end(),
                                 [](const numlib::treeP a, const numlib::treeP b) { return a->length < b->length; }) -
                forest.begin());
        // Strictly shorter: if the longest kept has 22 steps, a tree of 21 replaces it and another
        // of 22 is dropped. The number stored stays the same.
        if (m_longestStored < forest.size() && length < forest[m_longestStored]->length) {
            materialize();
            if (!(heurist && alreadyinforest())) {
                m_length = length;
                numlib::treeP replaced = forest[m_longestStored];
                forest[m_longestStored] = storedcopy();
                numlib::disposetree(replaced);
                m_longestStored = static_cast<std::size_t>(-1); // look it up again
            }
            dematerialize();
        }
    }
}

// The taxon sets of the pool tree are computed once and compared with every stored tree. The pool
// root's own taxon is not in its set, so its counterpart is the right child of the stored root,
// not the root itself.
bool Engine::alreadyinforest()
{
    if (forest.empty())
        return false;
    ParsimonyPool& p = *m_pool;
    std::vector<numlib::setofbyte2> taxa(p.nodes.size());
    poolTaxa(p, p.root, taxa);
    for (const numlib::treeP t : forest)
        if (samePoolTree(p, p.root, taxa, *t->root->right))
            return true;
    return false;
}

void Engine::store()
{
    // The new tree may be the longest, so the remembered index is dropped. The largest size_t
    // value fails the range test in finishtree and forces a new search.
    m_longestStored = static_cast<std::size_t>(-1);
    ++numshortest;
    label(Label::Stored, numshortest);
    forest.push_back(storedcopy());
}

// The pool root is one node that carries a taxon and two subtrees. The copy splits it into a root
// with that taxon as its left leaf and the two subtrees under a right node. The caller owns the
// result.
numlib::treeP Engine::storedcopy()
{
    ParsimonyPool& p = *m_pool;
    auto* tree = new numlib::treeT;
    tree->length = m_length;
    numlib::nodeP root = numlib::allocnode(0, 0);
    numlib::nodeP leaf = numlib::allocnode(p.at(p.root).taxon, 0);
    numlib::nodeP top = numlib::allocnode(0, 0);
    const ParsimonyPool::Node& r = p.at(p.root);
    top->left = copyPoolSubtree(p, r.left);
    top->right = copyPoolSubtree(p, r.right);
    top->left->parent = top;
    top->right->parent = top;
    root->left = leaf;
    root->right = top;
    leaf->parent = root;
    top->parent = root;
    // Needs the finished links, and must be done before alreadyinforest compares against this
    // tree.
    set_taxasets(*root);
    tree->root = root;
    return tree;
}

// Each round builds a tree by stepwise addition, offers it, rearranges it once and then shuffles
// the taxon order for the next. The forest and shortest carry over between rounds. A negative
// number of reorderings shows an error and still runs one round.
void Engine::heuristic(std::int32_t swapm, std::int32_t reorderings)
{
    swapmethod = swapm;
    branchbound = false;
    heurist = true;
    std::int32_t R = reorderings;
    if (R < 0) {
        base::showError(kInvalidNumber);
        R = 0;
    }
    numtrees = 0;
    rebuildpool();
    ParsimonyPool& p = *m_pool;
    m_progressTotal = static_cast<std::int64_t>(R) + 1;
    for (std::int32_t rep = 0; rep <= R; ++rep) {
        m_progressDone = rep;
        p.starttree(permorder[2], permorder[3]);
        nodelist = {p.root, permorder[2], permorder[3]};
        // With three taxa heutryall has nothing to add, so this call supplies the length that
        // finishtree reads.
        evaluate();
        heutryall();
        finishtree(m_length);
        rearrange();
        p.releasetree();
        nodelist.clear();
        permutate();
    }
    label(Label::Evaluated, numtrees);
}

// Runs one pass on the given tree and returns every tree produced, which the caller then owns.
// M_offered points to a local forest, so it must be reset on every way out, including an
// exception.
numlib::Forest Engine::rearrangements(const numlib::treeT& tree, std::int32_t swapm)
{
    swapmethod = swapm;
    branchbound = false;
    heurist = true;
    numlib::Forest offered;
    loadpool(tree);
    evaluate();
    m_offered = &offered;
    try {
        rearrange();
    } catch (...) {
        m_offered = nullptr;
        disposetrees(offered);
        m_pool->releasetree();
        throw;
    }
    m_offered = nullptr;
    m_pool->releasetree();
    return offered;
}

// Adds the remaining taxa in permorder, each at the branch where it makes the tree shortest.
// Earlier placements are never reconsidered here.
void Engine::heutryall()
{
    ParsimonyPool& p = *m_pool;
    for (std::int32_t k = 3; k <= M - 1; ++k) {
        const std::int32_t t = permorder[static_cast<std::size_t>(k) + 1];
        std::int32_t best = kNoLength;
        std::size_t at = 0;
        std::vector<std::int32_t> lengths;
        if (fastjoin())
            joinlengths(t, nodelist, lengths);
        for (std::size_t i = 0; i < nodelist.size(); ++i) {
            std::int32_t length = 0;
            if (fastjoin()) {
                length = lengths[i];
                countevaluation();
            } else {
                const std::int32_t u = p.insert(t, nodelist[i]);
                length = evaluate();
                p.remove(t, u);
            }
            // On a tie the later branch wins: lengths 12, 10, 11, 10 select index 3.
            if (length <= best) {
                best = length;
                at = i;
            }
        }
        const std::int32_t u = p.insert(t, nodelist[at]);
        nodelist.push_back(t);
        nodelist.push_back(u);
        // Brings m_length up to date with the chosen placement; after the last taxon it is the
        // length the caller hands to finishtree.
        evaluate();
    }
}

// Makes one pass over the nodes of the starting tree. Each change is undone before the next, so
// the order taken at the start stays valid, and a better tree is stored but does not become the
// new starting point.
void Engine::rearrange()
{
    ParsimonyPool& p = *m_pool;
    std::vector<std::int32_t> order;
    p.postorder(p.root, order);
    order.pop_back(); // the root
    for (const std::int32_t v : order) {
        const std::int32_t q = p.at(v).parent;
        const bool vleft = p.at(q).left == v;
        const std::int32_t s = vleft ? p.at(q).right : p.at(q).left;
        if (swapmethod == 1) {
            if (p.isleaf(v))
                continue;
            // Gives the two neighbours across the branch above v: with v = (a,b) and sibling s,
            // ((a,b),s) becomes ((s,b),a) and then ((a,s),b). Swapping the arguments of exchange
            // restores the tree.
            for (const bool first : {true, false}) {
                // exchange one of v's children with its sibling s
                const std::int32_t a = first ? p.at(v).left : p.at(v).right;
                auto exchange = [&](std::int32_t child, std::int32_t other) {
                    p.setchild(v, first, other);
                    p.setchild(q, !vleft, child);
                    p.clearup(v);
                };
                exchange(a, s);
                finishtree(evaluate());
                exchange(s, a);
            }
            continue;
        }
        // SPR (TBR runs the same rearrangements): prune v with its parent q
        if (q != p.root) {
            const std::int32_t g = p.at(q).parent;
            const bool qleft = p.at(g).left == q;
            // Sibling s moves up into q's place. Node q keeps its own links to s and v, so undoing
            // this needs only the parent links and g's child slot.
            p.setchild(g, qleft, s);
            p.clearup(g);
            regraft(v);
            p.setchild(g, qleft, q);
            p.at(s).parent = q;
            p.at(v).parent = q;
            p.clearup(q);
        } else {
            // The root node carries a taxon and cannot be cut out, so it takes over the children
            // of s instead. If s is a leaf, no inner branch is left to join on and regraft is
            // skipped.
            ParsimonyPool::Node& root = p.at(p.root);
            const std::int32_t sl = p.at(s).left;
            const std::int32_t sr = p.at(s).right;
            root.left = sl;
            root.right = sr;
            if (sl >= 0) {
                p.at(sl).parent = p.root;
                p.at(sr).parent = p.root;
            }
            root.evaluated = false;
            if (sl >= 0)
                regraft(v);
            // Looked up again because joins made in regraft may take new slots and move the node
            // array, which would leave the earlier reference dangling.
            ParsimonyPool::Node& back = p.at(p.root);
            back.left = vleft ? v : s;
            back.right = vleft ? s : v;
            if (sl >= 0) {
                p.at(sl).parent = s;
                p.at(sr).parent = s;
            }
            p.at(s).parent = p.root;
            p.at(v).parent = p.root;
            back.evaluated = false;
        }
    }
}

// Joins v on the branch above each inner node other than the root. When v was cut from below the
// root's children, its old sibling can be among them, which gives the starting tree again; the
// duplicate check keeps it from being stored twice.
void Engine::regraft(std::int32_t v)
{
    ParsimonyPool& p = *m_pool;
    std::vector<std::int32_t> order;
    p.postorder(p.root, order);
    if (fastjoin()) {
        std::vector<std::int32_t> where;
        for (const std::int32_t w : order)
            if (w != p.root && !p.isleaf(w))
                where.push_back(w);
        std::vector<std::int32_t> lengths;
        joinlengths(v, where, lengths);
        // The lengths are known already, so the pool is changed only for trees that finishtree
        // copies or checks for duplicates.
        for (std::size_t i = 0; i < where.size(); ++i) {
            countevaluation();
            m_pending = Pending{false, true, v, where[i], -1};
            finishtree(lengths[i]);
        }
        m_pending = Pending{};
        return;
    }
    for (const std::int32_t w : order) {
        if (w == p.root || p.isleaf(w))
            continue;
        const std::int32_t u = p.join(v, w);
        finishtree(evaluate());
        p.unjoin(u, v);
    }
}

// Swaps positions 2 to M only. Entry 1 stays put because the working tree is rooted at taxon 1;
// with M = 5, j runs from 2 to 5.
void Engine::permutate()
{
    auto& random = base::platformRandom();
    for (std::int32_t i = 2; i <= M; ++i) {
        const std::int32_t j = 2 + random.random(M - 1);
        std::swap(permorder[static_cast<std::size_t>(i)], permorder[static_cast<std::size_t>(j)]);
    }
}

} // namespace multivariate::parsimony
