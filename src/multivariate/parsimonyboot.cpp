// The parsimony bootstrap: the reduced characters resampled with
// replacement, one search per replicate, and the groups of each replicate's
// majority consensus counted.

#include "base/messages.h"
#include "base/platformrandom.h"
#include "multivariate/parsimony.h"

#include <cmath>
#include <functional>
#include <unordered_map>
#include <unordered_set>

namespace multivariate::parsimony {

namespace {

// Mixes both halves of the taxa set into the hash, as groups that differ only in the second half
// are different groups. The factor 31 makes the order of the halves count.
struct TaxaHash {
    std::size_t operator()(const numlib::setofbyte2& s) const
    {
        const std::hash<std::bitset<256>> h;
        return h(s.sets[0]) * 31u + h(s.sets[1]);
    }
};

using GroupCounts = std::unordered_map<numlib::setofbyte2, std::int32_t, TaxaHash>;
using GroupSet = std::unordered_set<numlib::setofbyte2, TaxaHash>;

void innerGroups(const numlib::nodeT& node, std::vector<const numlib::setofbyte2*>& out)
{
    // A node without a left child is a leaf and adds nothing. The pointers stored below lead into
    // the tree, so they hold only while its nodes live.
    if (!node.left)
        return;
    out.push_back(&node.taxa);
    innerGroups(*node.left, out);
    innerGroups(*node.right, out);
}

// Pre-order over the inner nodes below a stored tree's root: a group held by
// more than half of the n trees joins the replicate's list when first met.
void boottraverse(const numlib::nodeT& node, std::int32_t n, const GroupCounts& count, GroupSet& listed,
                  std::vector<numlib::setofbyte2>& groups)
{
    if (!node.left)
        return;
    // Integer division still gives a strict majority: 4 trees and 5 trees both need a count of 3.
    // The at() call relies on bootconsensus having counted every inner node of these same trees.
    if (!listed.contains(node.taxa) && count.at(node.taxa) > n / 2) {
        listed.insert(node.taxa);
        groups.push_back(node.taxa);
    }
    boottraverse(*node.left, n, count, listed, groups);
    boottraverse(*node.right, n, count, listed, groups);
}

} // namespace

void Engine::bootstrap(Search search, std::int32_t reorderings)
{
    // Emptied ahead of the size checks, so a refused run leaves no support values from an earlier
    // one.
    allbootlist.clear();
    // a search refused for its size would refuse every replicate: say so once
    if (search == Search::Exhaustive && M > kMaxExhaustive) {
        base::showError(kExhaustiveLimit);
        err = 1;
        return;
    }
    if (search == Search::BranchBound && M > kMaxBranchBound) {
        base::showError(kBranchBoundLimit);
        err = 1;
        return;
    }
    // Each replicate draws from this copy, not from the sample before it, which would drift
    // further from the data each time.
    const auto saved = redarr;
    const auto savedStates = allstates;
    // Puts the real characters back however the function is left, by an exception too. The search
    // that follows the bootstrap depends on it.
    struct Restore {
        Engine& e;
        const std::vector<std::vector<std::int32_t>>& arr;
        const std::vector<std::uint32_t>& states;
        ~Restore()
        {
            e.redarr = arr;
            e.allstates = states;
            e.computeNabsent();
        }
    } restore{*this, saved, savedStates};
    std::vector<numlib::setofbyte2> groups;
    for (std::int32_t j = 1; j <= numbootrep; ++j) {
        label(Label::Bootstrap, j);
        base::step(progress, j - 1, numbootrep);
        randomsample(saved);
        clearforest();
        const base::ProgressCallback outer = progress;
        // the replicate's own progress stays within its share of the bar
        progress =
            base::progressShare(outer, static_cast<double>(j - 1) / numbootrep, static_cast<double>(j) / numbootrep);
        // Declared after outer, so it is destroyed first and can still read it.
        struct Back {
            base::ProgressCallback& p;
            const base::ProgressCallback& o;
            ~Back() { p = o; }
        } back{progress, outer};
        runsearch(search, reorderings);
        groups.clear();
        bootconsensus(groups);
        update_allbootlist(groups);
        clearforest();
    }
}

void Engine::randomsample(const std::vector<std::vector<std::int32_t>>& saved)
{
    auto& random = base::platformRandom();
    std::vector<std::uint32_t> sampled(allstates.size(), 0);
    for (std::int32_t r = 1; r <= Nred; ++r) {
        // One draw picks a whole column for all taxa, so a resampled character keeps its states
        // together. The + 1 moves the draw onto the 1-based columns.
        const std::int32_t k = random.random(Nred) + 1;
        for (std::int32_t i = 1; i <= M; ++i)
            redarr[static_cast<std::size_t>(i)][static_cast<std::size_t>(r)] =
                saved[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)];
        // Rebuilds the state mask of the new column: states 0 and 2 give binary 101, which is 5. A
        // missing entry sets no bit.
        for (std::int32_t i = 1; i <= M; ++i) {
            const std::int32_t s = saved[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)];
            if (s != kMissingState)
                sampled[static_cast<std::size_t>(r)] |= 1u << s;
        }
    }
    // Both arrays must describe the sample before computeNabsent runs.
    allstates = sampled;
    computeNabsent();
}

void Engine::bootconsensus(std::vector<numlib::setofbyte2>& groups) const
{
    const auto n = static_cast<std::int32_t>(forest.size());
    // how many of the replicate's trees hold each group (a tree holds a group once)
    GroupCounts count;
    for (const numlib::treeP t : forest) {
        // Groups are taken from the root's right child down, and set_taxasets must fill their sets
        // before they are counted.
        numlib::nodeT& top = *t->root->right;
        set_taxasets(top);
        std::vector<const numlib::setofbyte2*> inner;
        innerGroups(top, inner);
        for (const auto* g : inner)
            ++count[*g];
    }
    // The second pass starts when all trees are counted, since a majority is not known earlier.
    // The shared set keeps a group from being listed once per tree.
    GroupSet listed;
    for (const numlib::treeP t : forest)
        boottraverse(*t->root->right, n, count, listed, groups);
}

void Engine::update_allbootlist(const std::vector<numlib::setofbyte2>& groups)
{
    for (const auto& g : groups) {
        bool found = false;
        for (auto& rec : allbootlist)
            if (rec.taxa == g) {
                // A replicate lists a group at most once, so this counts replicates and not trees.
                ++rec.count;
                found = true;
                break;
            }
        if (!found)
            allbootlist.push_back({g, 1});
    }
}

std::int32_t Engine::bootval(const numlib::nodeT& node) const
{
    if (numbootrep <= 0)
        return 0;
    // Gives the share of replicates as a rounded percentage: 2 of 3 is 66.67, plus 0.5 is 67.17,
    // cut to 67. A group that no replicate's consensus held gives 0. The node's taxa set must be
    // filled in beforehand.
    for (const auto& rec : allbootlist)
        if (rec.taxa == node.taxa)
            return static_cast<std::int32_t>(std::trunc(rec.count * 100.0 / numbootrep + 0.5));
    return 0;
}

} // namespace multivariate::parsimony
