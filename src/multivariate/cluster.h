#pragma once
// Hierarchical clustering of the rows (and in two-way mode also of the
// columns) of a matrix by paired-group average linkage, single linkage or
// Ward's method, optionally constrained to stratigraphic neighbours or to
// rows of the same group; the stratigraphic ordering of the tree, its
// cophenetic correlation and bootstrap support for its clusters.
//
// All clustering works on similarities (larger is closer): distance indices
// are negated. Matrices are 1-based.

#include "base/arrays.h"
#include "base/options.h"
#include "base/progress.h"
#include "numlib/mixeddist.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace multivariate::cluster {

inline constexpr const char* kTooFewRows = "At least 2 rows required";
inline constexpr const char* kTooManyRows = "Can not cluster more than 8000 rows";
inline constexpr const char* kCompressed =
    "Showing compressed dendrogram (N>800), export as SVG or PDF for full resolution";
inline constexpr const char* kIllConditioned = "Ill conditioned data, cannot cluster";
inline constexpr const char* kTwowayColumns = "At least 2 columns required in two-way mode";
inline constexpr const char* kBootRows = "Maximum 4095 rows in bootstrap mode";
inline constexpr const char* kBootUser = "Can not bootstrap a user-defined distance matrix";
inline constexpr const char* kBootTwoway = "Bootstrapping not supported in two-way mode";
inline constexpr const char* kGroupsTwoway = "Group-constrained clustering not supported in two-way mode";
// Asked before "Save Nexus" and "Save matrix" pass on the trees of the run
// before, shown under the note of a failed run.
inline constexpr const char* kStaleSave =
    "The last run failed, so the tree shown is the one from the run before. Save that tree?";
inline constexpr const char* kStaleMatrix =
    "The last run failed, so the trees shown are the ones from the run before. Save the matrix in their order?";
inline constexpr const char* kBootMixed = "Bootstrapping not supported for mixed data";
inline constexpr const char* kMixedTwoway = "Mixed data not supported in two-way mode";

inline constexpr std::int32_t kMaxRows = 8000;
inline constexpr std::int32_t kBigRows = 800;
inline constexpr std::int32_t kMaxBootRows = 4095;
inline constexpr std::int32_t kMaxBoot = 100000;

enum class Method { Upgma, SingleLinkage, Ward };
enum class Constraint { None, Stratigraphic, Groups };

// One node of a tree. Leaves come first in a tree's node list (node i - 1
// is row i), inner nodes follow in the order they were formed.
struct Node {
    std::string name;        // a leaf's label
    std::uint32_t color = 0; // a leaf's colour; an inner node takes its left child's
    double level = 0;        // similarity at which the node formed (leaves: the leaf level)
    double leftx = 0;        // drawing positions, set by setTreeXpos
    double rightx = 0;
    double ordpos = 0;      // stratigraphic order position
    std::int32_t left = -1; // children (node list positions), -1 for a leaf
    std::int32_t right = -1;
    std::int32_t parent = -1;    // -1 for the root and nodes not yet joined
    std::int32_t indx = 0;       // a leaf's row (or column) number, 1-based
    std::int32_t numrep = 0;     // bootstrap count of the node's cluster
    std::int32_t nodesabove = 1; // leaves below the node
    std::int32_t group = 0;      // label number while the node's group is incomplete, else 0
    std::int32_t groupn = 0;     // rows carrying that label
};

struct Tree {
    std::vector<Node> nodes;
    std::int32_t root = -1;
    bool isLeaf(std::int32_t v) const { return nodes[static_cast<std::size_t>(v)].left < 0; }
    const Node& at(std::int32_t v) const { return nodes[static_cast<std::size_t>(v)]; }
    Node& at(std::int32_t v) { return nodes[static_cast<std::size_t>(v)]; }
};

// M leaves at `level`. groups[1..M] holds each row's label number (empty:
// every row carries one label); a label carried by one row gives group 0.
Tree makeLeaves(std::int32_t M, double level, const TarrayI& groups = {});

// Appends the node joining a (initiator, left child) and b (partner, right
// child) at `level`: group, groupn and colour from a, group 0 once the group
// is complete; both children's parent set. Returns its position.
std::int32_t joinNodes(Tree& tree, std::int32_t a, std::int32_t b, double level);

// True when a exceeds b by more than 1e-12 relative: ties in exact arithmetic stay
// ties whatever the order of summation.
bool clearlyGreater(double a, double b);

// The pairing passes with average (Upgma) or single linkage on the
// similarities cmat[1..M][1..M] of the tree's leaves; false when a pass
// forms no pair. The tree's root is set on success.
bool pairGroup(const TarrayDD& cmat, Tree& tree, Method method, Constraint constraint);
// The same tree; a symmetric cmat of more than 3000 rows (or any with
// forceInPlace) is worked on in place, without a second matrix, and left as
// it was given; other matrices are copied.
bool pairGroupInPlace(TarrayDD& cmat, Tree& tree, Method method, Constraint constraint, bool forceInPlace = false);

// Ward's method on the values data[1..M][1..N] (missing cells take the mean
// of their column's known values). "Stratigraphic" joins only neighbours in
// row order (a joined pair standing where its first member stood), "Groups"
// only clusters of one group, as the pairing passes do. False when a pass
// joins nothing (undefined increases).
bool ward(const TarrayDD& data, std::int32_t M, std::int32_t N, Tree& tree, Constraint constraint = Constraint::None);

// Inner nodes' ordpos the mean of their children's, then bottom-up: each
// level lowered to its children's, children swapped when the left one's
// ordpos is larger.
void stratigraphicOrder(Tree& tree);

// Leaves' indx in left-to-right order.
std::vector<std::int32_t> leafOrder(const Tree& tree);

// Pearson's correlation of cmat[r][s] with the cophenetic similarity over
// the pairs r > s; `defined` false when a sum of squares product is 0.
double cophenetic(const TarrayDD& cmat, const Tree& tree, std::int32_t M, bool& defined);

// The columns 1..N of one bootstrap replicate.
using ColumnSampler = std::function<std::vector<std::int32_t>(std::int32_t N)>;
// N draws of numlib::randomuniform, column trunc(u N) + 1 each.
std::vector<std::int32_t> drawColumns(std::int32_t N);

struct Options {
    Method method = Method::Upgma;
    std::int32_t index = 0; // position in numlib::kDistanceNames
    Constraint constraint = Constraint::None;
    bool twoway = false;
    std::int32_t bootn = 0; // bootstrap replicates, 0 for none
};
// The range of bootn ("Boot N").
inline constexpr base::WholeOption kBootstrap{.name = "Boot N", .min = 0, .max = kMaxBoot, .initial = 0};

// The option checks of a run in order; the first that applies.
struct OptionCheck {
    std::string text;   // empty: all passed
    bool reset = false; // "Boot N:" back to 0
    bool stop = false;  // the run ends here
    bool uncheckTwoway = false;
};
// A count outside kBootstrap stops with its refusal. The checks that reset
// change options.bootn to 0.
OptionCheck checkOptions(Options& options, std::int32_t M, std::int32_t N);

// The selection: arr[1..M][1..N] with MISSING cells.
struct Input {
    TarrayDD arr;
    std::int32_t M = 0;
    std::int32_t N = 0;
    StringList rownames;  // [0..M-1]
    TarrayCol rowcolors;  // [0..M-1]
    StringList colnames;  // [0..N-1]
    TarrayI groups;       // [1..M] label numbers of group column 1; empty: none
    StringList datatypes; // for "Mixed"
    // Each kind's index for "Mixed", asked before the run.
    numlib::MixedChoices mixed;
};

struct Result {
    std::string error; // text for an error box (with a row tree when only the column tree failed)
    Tree rows;         // the row tree (root -1 when it failed)
    Tree cols;         // two-way: the column tree (root -1 when it failed)
    double leaflevel = 0;
    std::int32_t bootn = 0;
    bool bootStopped = false; // a replicate failed: counts of the replicates before it
    std::string warning;      // kIllConditioned when the bootstrap stopped (the tree holds)
    double coph = 0;
    bool cophDefined = false;
    double mincolscale = 0; // two-way: smallest and largest known value
    double maxcolscale = 0;
};

// One run after the option checks. The bootstrap reports its progress as
// (value of the bar, 100) every replicate, the value changing at replicates
// 100, 200, ...; the callback may cancel (throws base::Cancelled).
Result compute(const Input& in, const Options& options, const base::ProgressCallback& progress = {},
               const ColumnSampler& sampler = {});

// Bootstrap counts on `tree` (numrep of its nodes); false when a replicate
// failed (the counts so far stay).
bool bootstrap(const Input& in, const Options& options, Tree& tree, double leaflevel,
               const base::ProgressCallback& progress, const ColumnSampler& sampler);

} // namespace multivariate::cluster

namespace graph {
struct grcontext;
}

namespace multivariate::cluster {

// Leaves numbered 1, 2, ... left to right; an inner node's leftx and rightx
// the mid-points of its children's spans.
void setTreeXpos(Tree& tree);

struct DendrogramLook {
    bool rotated = false;       // "Rotate dendrogram": leaves on the right
    bool distanceScale = false; // axis "Distance", signs reversed
    bool collapse = false;      // "Groups" with "Collapse to groups"
    std::int32_t bootn = 0;
    double leaflevel = 0;
};

// The one-way dendrogram: axes, tree lines, bootstrap percentages, collapsed
// groups and leaf labels. Returns qpermut[1..M], the rows in leaf order.
std::vector<std::int32_t> plotpage(graph::grcontext& g, Tree& tree, const DendrogramLook& look);

// The two-way display: the row tree below the matrix, the column tree right
// of it, their labels and the colour-mapped matrix. textWidth gives a
// label's width in pixels. qpermut[1..M] and rpermut[1..N] come back.
void plotpagetwoway(graph::grcontext& g, Tree rows, Tree cols, const TarrayDD& data, std::int32_t M, std::int32_t N,
                    double mincolscale, double maxcolscale, const std::function<double(const std::string&)>& textWidth,
                    std::vector<std::int32_t>& qpermut, std::vector<std::int32_t>& rpermut, double& maxqlabelwidth,
                    double& maxrlabelwidth);

} // namespace multivariate::cluster
