#pragma once
// The graph objects of the unitary associations plots: the graph of cliques,
// the biostratigraphic graph of the taxa and the reproducibility graph of the
// associations as circular drawings, and the cumulated first and last
// appearances of the associations. Each adds its objects to an emptied graph;
// the caller sets the scale and draws. Qt-free.

#include "graph/core/grcontext.h"
#include "stratigraphy/unitary.h"

#include <string>
#include <vector>

namespace stratigraphy::uaplots {

using unitary::UaState;

inline constexpr std::uint32_t kBlack = 0xFF000000;
inline constexpr std::uint32_t kBlue = 0xFF0000FF;
inline constexpr std::uint32_t kRed = 0xFFFF0000;
inline constexpr std::uint32_t kGreen = 0xFF008000;
inline constexpr std::uint32_t kPurple = 0xFF800080;

// Object n of K on the unit circle, object 1 at (1, 0), counter-clockwise.
struct Point {
    double x = 0, y = 0;
};
Point circlePoint(int n, int K);

// [1..K]: for every vertex, the vertices on a cycle with it (itself
// included) through the arcs a -> b with adjacency[a][b] > 0: its strongly
// connected component, numbered by component.
std::vector<int> cycleComponents(const unitary::IntMatrix& adjacency, int K);

struct CliqueOptions {
    bool hard = true;          // "Hard superpositions"
    bool simple = true;        // "Simple superpositions"
    bool contradictory = true; // "Contradictory superpos."
    bool cycles = false;       // "Cycles"
    int only = 0;              // "Show cliques": 0 all, else arcs at this clique
};
void graphcliqplot(graph::grcontext& g, const UaState& s, const CliqueOptions& o);

struct BioOptions {
    bool names = false;          // "Taxon names"
    bool cooccurrences = true;   // "Co-occurrences"
    bool superpositions = false; // "Superpositions"
    bool cycles = false;         // "Cn cycles"
    bool s3 = false;             // "S3 cycles"
    int only = 0;                // "Show taxa": 0 all, else pairs with this taxon
};
// names[t - 1] is taxon t's name.
void graphbioplot(graph::grcontext& g, const UaState& s, int N, const std::vector<std::string>& names,
                  const BioOptions& o);

struct ReproOptions {
    bool superpositions = true; // "Superpositions"
    bool merges = false;        // "Suggested merges"
};
void graphreproplot(graph::grcontext& g, const UaState& s, const ReproOptions& o);

// The dots (cumulated first appearances, cumulated last appearances) of the
// associations with the axis titles; the caller autoscales.
void cumulplot(graph::grcontext& g, const UaState& s, int N);

} // namespace stratigraphy::uaplots
