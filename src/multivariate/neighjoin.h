#pragma once
// Neighbour joining of the rows of a matrix under one of the shared distance
// indices, rooted on the final branch or on an outgroup row, with bootstrap
// support of its clusters from resampled columns.

#include "base/arrays.h"
#include "base/options.h"
#include "base/progress.h"
#include "graph/core/grcontext.h"
#include "multivariate/cluster.h"
#include "numlib/records.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace multivariate::neighjoin {

inline constexpr const char* kTooFewRows = "At least 2 rows required";
inline constexpr const char* kTooManyRows = "Can not cluster more than 8000 rows";
inline constexpr const char* kCompressed = "Showing compressed plot (N>800), export as SVG or PDF for full resolution";
inline constexpr const char* kBootRows = "Maximum 4095 rows in bootstrap mode";
inline constexpr const char* kBootUser = "Cannot bootstrap a user-defined distance matrix";
inline constexpr const char* kBootMixed = "Cannot bootstrap in mixed-distance mode";
inline constexpr const char* kIllConditioned = "Ill conditioned data, cannot cluster";
inline constexpr const char* kIllReplicate = "Ill conditioned replicate, cannot cluster";
// Asked before the tree of the run before, shown under the note of a failed
// run, is saved or added to the collection.
inline constexpr const char* kStaleSave =
    "The last run failed, so the tree shown is the one from the run before. Save that tree?";
inline constexpr const char* kStaleCollect =
    "The last run failed, so the tree shown is the one from the run before. Add that tree to the collection?";

inline constexpr std::int32_t kMaxRows = 8000;
inline constexpr std::int32_t kBigRows = 800;
inline constexpr std::int32_t kMaxBootRows = 4095;

// One node; a leaf is recognised by nodesabove 0.
struct nodetype {
    std::string name;        // a leaf's row name, "internal" or "root"
    std::uint32_t color = 0; // a leaf's row colour
    std::int32_t left = -1;  // children (positions in the tree's node list)
    std::int32_t right = -1;
    std::int32_t parent = -1;
    double r = 0; // row sum while joining
    double lbranchlength = 0;
    double rbranchlength = 0;
    double xpos = 0;
    double numrep = 0;           // bootstrap count of the node's cluster
    std::int32_t nodesabove = 0; // leaves below; 0 for a leaf
    std::int32_t index = 0;      // a leaf's row number, 1-based
};

struct Tree {
    std::vector<nodetype> nodes;
    std::int32_t root = -1;
    const nodetype& at(std::int32_t v) const { return nodes[static_cast<std::size_t>(v)]; }
    nodetype& at(std::int32_t v) { return nodes[static_cast<std::size_t>(v)]; }
};

// Joins the leaves nodes[0..M-1] of `tree` (which holds only them) under the
// distances cmat[1..M][1..M] (compacted in place). outgroup 0 roots on the
// final branch, else on the leaf of that row.
void neighjoin(Tree& tree, TarrayDD& cmat, std::int32_t M, std::int32_t outgroup);
// Roots the tree on the given leaf: half-way along its branch.
void reroot(Tree& tree, std::int32_t outgroup);
// Leaves 0, every other node the number of leaves below it.
std::int32_t setnodesabove(Tree& tree, std::int32_t node);

// A fresh collection tree of the tree: leaves carry their row number and
// name, inner nodes "internal", the root "root"; branch lengths from the
// parents' fields, the root's 0; length 0.
numlib::treeP copytree_nj(const Tree& tree);

// The phylogram's objects (replot's steps 2 and 3): leaves numbered from the
// left as drawn, larger subtrees first; upright points are (position,
// distance from the root), rotated ones (distance, M + 1 - position); names,
// three lines per inner node and, with bootn > 0, the support percentages;
// the ranges widened around the tree. Sets every node's xpos.
void plotnj(graph::grcontext& g, Tree& tree, std::int32_t M, std::int32_t bootn, bool rotated);

struct Options {
    std::int32_t index = 0;    // position in numlib::kDistanceNames
    std::int32_t outgroup = 0; // 0: "Final branch", else the row
    std::int32_t bootn = 0;    // replicates, 0 for none
};
// The range of bootn ("Boot N").
inline constexpr base::WholeOption kBootstrap{
    .name = "Boot N", .min = 0, .max = std::numeric_limits<std::int32_t>::max(), .initial = 0};

// The first bootstrap check that applies (empty: none); bootn is then 0.
std::string checkOptions(Options& options, std::int32_t M);

struct Input {
    TarrayDD arr; // [1..M][1..N]
    std::int32_t M = 0;
    std::int32_t N = 0;
    StringList rownames;  // [0..M-1]
    TarrayCol rowcolors;  // [0..M-1]
    StringList datatypes; // for "Mixed"
    // Each kind's index for "Mixed", asked before the run.
    numlib::MixedChoices mixed;
};

struct Result {
    std::string error; // kIllConditioned when the distances failed, kIllReplicate when a replicate's did;
                       // kBootstrap's refusal of a count out of its range
    Tree tree;
    std::int32_t bootn = 0;   // replicates asked for
    bool bootStopped = false; // a replicate failed: counts of the replicates before it
};

// One run: distances, joining, rooting and the bootstrap (columns drawn by
// `sampler`, by default numlib::randomuniform as the clustering does).
// Messages go to the message sink.
Result compute(const Input& in, const Options& options, const base::ProgressCallback& progress = {},
               const cluster::ColumnSampler& sampler = {});

} // namespace multivariate::neighjoin
