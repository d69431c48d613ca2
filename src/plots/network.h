#pragma once
// The network plot: rows as nodes joined where their similarity, rescaled to
// 0..100 over the whole matrix, reaches the cutoff; nodes on a circle with
// arcs orthogonal to it, or placed by a force-directed layout with straight
// edges.

#include "base/options.h"
#include "base/platformrandom.h"
#include "graph/core/grcontext.h"
#include "numlib/mixeddist.h"
#include "numlib/records.h"

#include <string>
#include <vector>

namespace plots::network {

enum class Layout { Circular, ForceDirected };

// Similarities, degrees and node positions of one computation.
struct Net {
    TarrayDD carr;                // rescaled similarities [1..M][1..M]
    std::vector<int> cardinality; // edges of each node [1..M]
    int maxcard = 1;              // the largest degree, at least 1
    TarrayE x, y;                 // node positions [1..M]
    int M = 0;
};

struct Options {
    bool labels = false;    // row names beside the nodes
    bool scaleNodes = true; // node radius by degree
    bool scaleEdges = true; // edge width by similarity
    int size = 100;         // node size 1..200 %
    double cutoff = 50;     // edge cutoff, % of the similarity range
};

// The edge cutoff: edges join rows whose rescaled similarity reaches it.
inline constexpr base::RealOption kCutoff{.name = "Edge cutoff (%)", .initial = 50};

// The similarity matrix of index 0..24 ("Mixed" by `mixed`; messages shown);
// false when the routine failed.
bool similarities(int index, const numlib::Tmyarray& arr, TarrayDD& carr, const numlib::MixedChoices& mixed = {});

// Rescales the whole matrix (diagonal included) to 0..100; all equal gives 100.
void rescale(TarrayDD& carr, int M);

// Degrees at the cutoff, and the largest degree (at least 1).
void degrees(Net& net, double cutoff);

// Node 1 at (1, 0), the others counterclockwise at equal angles.
void circular(Net& net);

// The force-directed layout from a random start drawn from `random` (x then y
// per node), 200 iterations, each axis rescaled to -1..1.
void forceDirected(Net& net, double cutoff, base::PlatformRandom& random);
// The same from the start positions x[1..M], y[1..M] given in `net`.
void forceLayout(Net& net, double cutoff);

// The forces: attraction d^2 / (2k); repulsion k^2 / (2d), 0 beyond 10 / sqrt(M).
double fa(double d, double k);
double fr(double d, double k, int M);

// The whole computation: false (nothing changed in `net`) when the similarity fails.
bool compute(Net& net, const numlib::Tmyarray& arr, int index, Layout layout, double cutoff,
             const numlib::MixedChoices& mixed = {});

// The arc through (xi, yi) and (xj, yj) meeting the unit circle at right
// angles, its angles in radians, the one inside the circle.
struct Arc {
    double cx = 0, cy = 0, r = 0, a1 = 0, a2 = 0;
};
Arc orthogonalArc(double xi, double yi, double xj, double yj);

// Edge width at similarity s: 0.1 at the cutoff to 2.1 at 100 (2.1 with a cutoff of 100).
double edgeWidth(double s, double cutoff);

// A node's radius for the layout, node count M, size v, degree and scaling.
double nodeRadius(Layout layout, int M, int size, bool scale, int degree, int maxcard);

void build(graph::grcontext& g, const numlib::Tmyarray& arr, const Net& net, Layout layout, double cutoff,
           const Options& options);

} // namespace plots::network
