#pragma once
// Maximum parsimony on a taxa-by-characters matrix of integer states 0..31:
// the reduced matrix, the two cost models ("Unordered": Fitch sets;
// "Ordered": Wagner intervals), tree evaluation, the tree searches, the
// reconstruction of a stored tree's states and branch lengths, consistency and
// retention indices and the bootstrap. The consensus is in
// parsimonyconsensus.h.
//
// Trees come in two forms. In search form the root carries the root taxon
// (taxon 1) as a third neighbour and has two children; in stored form a new
// root (taxon 0) has the root taxon's leaf as left child and the former
// search-form root (taxon 0) as right child. Every tree the engine hands out
// is in stored form and owns its nodes and their arrays.
//
// The searches build trees in a pool of nodes with contiguous per-character
// data, compressed to distinct character patterns with weights; lengths are
// whole numbers, so the result equals an evaluation over every character.

#include "base/arrays.h"
#include "base/options.h"
#include "base/progress.h"
#include "numlib/records.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace multivariate::parsimony {

inline constexpr const char* kTooFewTaxa = "At least four rows (taxa) required";
inline constexpr const char* kTooManyTaxa = "Too many taxa (max 250)";
inline constexpr const char* kStateRange = "Character states must be in the range 0-31";
// The refusal of a negative or fractional state, naming its cell.
std::string stateNotWhole(double value, const std::string& row, const std::string& column);
inline constexpr const char* kExhaustiveLimit = "Can not do exhaustive search for more than 12 taxa";
inline constexpr const char* kBranchBoundLimit = "Can not do branch&bound search for more than 30 taxa";
inline constexpr const char* kInvalidNumber = "Invalid numerical value";

inline constexpr std::int32_t kMissingState = 2147483647;
inline constexpr std::int32_t kNoLength = 2147483647;
inline constexpr std::int32_t kMaxTaxa = 250;
inline constexpr std::int32_t kMaxExhaustive = 12;
inline constexpr std::int32_t kMaxBranchBound = 30;
inline constexpr std::int32_t kMaxStored = 10000;
inline constexpr std::int32_t kMaxCountedLength = 1000000;
inline constexpr std::int64_t kLabelEvery = 10000;

// The counters a search shows while it runs.
enum class Label {
    Evaluated, // trees evaluated so far (every 10000 evaluations and at the end)
    Shortest,  // a shorter tree was found
    Stored,    // a tree was stored
    Bootstrap  // a bootstrap replicate starts
};
using LabelCallback = std::function<void(Label, std::int64_t)>;

enum class Search { Exhaustive, BranchBound, Nni, Spr, Tbr };

// The counts of a search, each a whole number from 0 to kMaxCount.
inline constexpr std::int32_t kMaxCount = 100000;
struct SearchOptions {
    std::int32_t boot = 0;    // bootstrap replicates, 0 for none
    std::int32_t bremer = 0;  // the longest tree kept (0: the shortest only)
    std::int32_t reorder = 9; // heuristic searches' random reorderings of the taxa
    std::int32_t seed = 0;    // the generator's seed of a heuristic search
};
inline constexpr base::WholeOption kBootReplicates{
    .name = "Bootstrap replicates", .min = 0, .max = kMaxCount, .initial = 0};
inline constexpr base::WholeOption kLongestKept{.name = "Longest tree kept", .min = 0, .max = kMaxCount, .initial = 0};
inline constexpr base::WholeOption kReorderings{.name = "No. of reorderings", .min = 0, .max = kMaxCount, .initial = 9};
inline constexpr base::WholeOption kSeed{.name = "Random seed", .min = 0, .max = kMaxCount, .initial = 0};

// Consistency and retention indices, as texts with 4 significant digits or "NA".
struct Indices {
    std::string ci;
    std::string ri;
};

// Reconstruction counts of one reduced character on a reconstructed tree.
struct CharCounts {
    std::int64_t s = 0; // steps on the tree
    std::int64_t m = 0; // least possible steps
    std::int64_t g = 0; // most possible steps on a bush
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Where a search reports its counters and asks whether to go on (the
    // progress callback throws base::Cancelled through `step`).
    LabelCallback labels;
    base::ProgressCallback progress;

    // ---- the matrix ----
    // Reads arr[1..rows][1..cols] (missing cells numlib::MISSING), checks it and
    // reduces it. On a failed check shows the message, sets err and returns false.
    // A refused state's cell is named by rownames[i - 1] and colnames[j - 1]
    // (by its numbers where a name is empty or not given).
    bool readmatrix(const TarrayDD& arr, std::int32_t rows, std::int32_t cols, const StringList& rownames = {},
                    const StringList& colnames = {});

    TarrayDD orgarr;                               // the input matrix
    std::int32_t M = 0;                            // taxa
    std::int32_t Norg = 0;                         // input characters
    std::int32_t Nred = 0;                         // reduced characters
    std::vector<std::vector<std::int32_t>> redarr; // [1..M][1..Nred], kMissingState for missing
    TarrayI fulltored;                             // [1..Norg]: reduced index or -1
    std::vector<std::uint32_t> allstates;          // [1..Nred]
    TarrayI Nabsent;                               // [1..M]: branch-and-bound lower bound
    std::int32_t Nsingletons = 0;
    std::int32_t Nsingletons_wagner = 0;
    TarrayI Nsingletons_pertaxon;        // [1..M]
    TarrayI Nsingletons_pertaxon_wagner; // [1..M]
    std::array<std::int32_t, 256> bitsinbyte{};

    // The cost model of the next search, evaluation or reconstruction.
    bool ordered = false;
    // "Unordered" searches find the length of a tree with one taxon or
    // subtree joined from the sets of the branches, without building it;
    // false builds and evaluates every tree (the same lengths, for checking).
    bool joinbybranch = true;

    // ---- searches ----
    numlib::Forest forest; // stored trees, in the order found
    std::int32_t shortest = kNoLength;
    std::int32_t bremer = 0; // longest tree kept; 0: only the shortest
    std::int32_t numshortest = 0;
    std::int64_t numtrees = 0;
    bool branchbound = false;
    bool heurist = false;
    std::int32_t swapmethod = 0;         // 1 NNI, 2 SPR, 3 TBR
    TarrayI permorder;                   // [1..M] addition order; entry 1 is taxon 1
    std::vector<std::int32_t> nodestack; // exhaustive, branch and bound: nodes of the growing tree, in order added
    std::vector<std::int32_t> nodelist;  // heuristics: the same
    std::vector<double> lengthcounts;    // [0..1000000], exhaustive search only
    std::int32_t err = 0;

    // Starts a Compute: permorder 1..M, err 0, results discarded.
    void startcompute();
    // Empties the stored trees and sets shortest and numshortest back.
    void clearforest();
    // Runs one search on the current matrix: exhaustive(bb) or heuristic(swap).
    void runsearch(Search search, std::int32_t reorderings);
    void exhaustive(bool bb);
    void heuristic(std::int32_t swapm, std::int32_t reorderings);

    // ---- bootstrap ----
    std::int32_t numbootrep = 0;
    struct BootGroup {
        numlib::setofbyte2 taxa;
        std::int32_t count = 0;
    };
    std::vector<BootGroup> allbootlist;
    // numbootrep replicates of the search; redarr and Nabsent restored after.
    void bootstrap(Search search, std::int32_t reorderings);
    // The support percentage of a node's group (its taxa set).
    std::int32_t bootval(const numlib::nodeT& node) const;

    // ---- trees of the reference form (numlib records) ----
    // A node with arrays for characters 1..numchar.
    numlib::nodeP newnode(std::int32_t taxon, std::int32_t numchar) const;
    void terminalstate(numlib::nodeT& node) const;
    void terminalstates(numlib::nodeT& node) const;
    void fitch(numlib::nodeT& node) const;
    void wagner(numlib::nodeT& node) const;
    // Length of a search-form tree into tree.length; counts the evaluation.
    void evaluatetree(numlib::treeT& tree);
    static void reset_tree(numlib::nodeT& node);
    static void set_taxasets(numlib::nodeT& node);
    void setnames(numlib::nodeT& node, const StringList& rownames) const;
    static void tosearchform(numlib::treeT& tree);
    void tostoredform(numlib::treeT& tree) const;
    // Evaluates a stored tree again and gives it final states (lostate) and
    // branch lengths in steps.
    void reconstruct(numlib::treeT& tree);
    void secondfitch(numlib::nodeT& node, std::int32_t c) const;
    void secondwagner(numlib::nodeT& node, std::int32_t c) const;
    void countsteps(numlib::nodeT& node, const numlib::nodeT& root) const;
    // A deep copy of a tree: nodes and arrays of its own.
    static numlib::treeP copystored(const numlib::treeT& tree);

    // ---- indices, on a reconstructed stored tree ----
    CharCounts compute_s(const numlib::treeT& tree, std::int32_t r) const;
    Indices ensembleindices(const numlib::treeT& tree) const;
    // Input character j (1..Norg); j = 0 ("None") gives empty texts.
    Indices characterindices(const numlib::treeT& tree, std::int32_t j) const;

    // The pool's length of a search-form tree, for checking the fast path.
    std::int32_t poollength(const numlib::treeT& tree);
    // Every tree one pass of rearrangements (swapm 1 NNI, 2 SPR, 3 TBR) of a
    // search-form tree offers to the keeping rule, in stored form and in the
    // order offered; nothing is kept. The caller owns the trees.
    numlib::Forest rearrangements(const numlib::treeT& tree, std::int32_t swapm);

    // The search trees (parsimonypool.h).
    struct Pool;

private:
    std::unique_ptr<Pool> m_pool;
    std::int64_t m_progressDone = 0;
    std::int64_t m_progressTotal = 1;
    std::int32_t m_length = 0; // length of the working tree at its last evaluation
    // A complete tree whose length was found without building it: the leaf
    // (or pruned subtree) `what` joined above node `where`. It is built only
    // when the keeping rule needs the tree.
    struct Pending {
        bool leaf = false;
        bool graft = false;
        std::int32_t what = 0;
        std::int32_t where = 0;
        std::int32_t made = -1;
    } m_pending;
    bool m_precomputed = false;          // exhaustive: the complete tree's length is m_length
    numlib::Forest* m_offered = nullptr; // rearrangements: every offered tree goes here instead
    // Once the store is full: the index of a longest stored tree (past the
    // end when it must be looked up again).
    std::size_t m_longestStored = static_cast<std::size_t>(-1);
    bool fastjoin() const { return !ordered && joinbybranch; }
    void materialize();
    void dematerialize();
    void joinlengths(std::int32_t what, const std::vector<std::int32_t>& where, std::vector<std::int32_t>& out);
    std::int32_t evaluate();
    void publishlength();

    void computeNabsent();
    void rebuildpool();
    void loadpool(const numlib::treeT& tree);
    void countevaluation();
    void pending();
    void finishtree(std::int32_t length);
    bool alreadyinforest();
    void store();
    numlib::treeP storedcopy();
    void tryall(std::int32_t k);
    void heutryall();
    void rearrange();
    void regraft(std::int32_t p);
    void permutate();
    void randomsample(const std::vector<std::vector<std::int32_t>>& saved);
    void bootconsensus(std::vector<numlib::setofbyte2>& groups) const;
    void update_allbootlist(const std::vector<numlib::setofbyte2>& groups);
    void label(Label which, std::int64_t value) const;
};

// Whether the two trees' search-form parts carry the same groups; both need
// their taxa sets (set_taxasets).
bool sametree(const numlib::nodeT& a, const numlib::nodeT& b);
// Releases every tree of a forest and empties it.
void disposetrees(numlib::Forest& forest);

} // namespace multivariate::parsimony
