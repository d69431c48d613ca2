#pragma once
// Group overlays of grouped scatter plots: each group's convex hull,
// concentration ellipse and name at its centroid, and the minimum spanning
// tree of the whole point set, appended as ordinary objects.
//
// Inputs as for the point builders (builders.h): 1-based x and y vectors with
// MISSING, a row valid when both coordinates are present, flip placing a row
// at (y, x), 1-based colour vectors and 0-based name lists. Groups come as a
// 1-based vector of group numbers from 1; a group's colour is the colour of
// its first valid row.

#include "graph/core/grcontext.h"
#include "numlib/symdist.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace graph {

// The hull of each group 1..groups with at least three distinct points, by
// gift wrapping from the lowest point (the first kept among equal y),
// counter-clockwise: an unfilled Polygon in layer 0 in the group colour.
// Candidates are tried in the order their points were first met; collinear
// boundary points may stay vertices. Groups whose points all lie on one line
// get none.
void addconvexhulls(grcontext& g, const TarrayE& x, const TarrayE& y, const TarrayI& groups, std::int32_t ngroups,
                    const TarrayCol& colours, bool flip);

// The concentration ellipse of each group 1..L-1 (L = groups.size()) with at
// least three valid rows not all at one point: centred at the group mean, its
// axes along the eigenvectors of the covariance matrix (divisor n - 1) with
// the eigenvalues as variances, sized at draw time by the graph's
// ellipselevel; transparent, layer 0, in the group colour. A group whose
// eigenanalysis fails gets none; its message is shown once per call.
void addellipses(grcontext& g, const TarrayE& x, const TarrayE& y, const TarrayI& groups, const TarrayCol& colours,
                 bool flip);

// The name names[g - 1] of each group 1..L-1 with a valid row: a movable red
// centred text in layer 3 at the group mean.
void addgrouplabels(grcontext& g, const TarrayE& x, const TarrayE& y, const TarrayI& groups, const StringList& names,
                    bool flip);

// The distance between the points at two positions.
using PointDistance = std::function<double(std::int32_t, std::int32_t)>;

// The minimum spanning tree of the valid rows among rows 1..n: grey Lines in
// layer 1, width -1, in the order Kruskal's method takes the edges. Distances
// are Euclidean, or with usematrix read from distance[a][b] at the positions
// a, b = 1..m of the points among the valid rows; a matrix that does not
// cover m points adds nothing. Fewer than two points add nothing. Built by
// spanningtreemst at every size.
void addmst(grcontext& g, const TarrayE& x, const TarrayE& y, std::int32_t n, const TarrayDD& distance, bool usematrix,
            bool flip);
// The same with distance(a, b) between the points at positions a, b = 1..m
// among the valid rows: the tree the matrix of those distances gives,
// without building it.
void addmst(grcontext& g, const TarrayE& x, const TarrayE& y, std::int32_t n, const PointDistance& distance, bool flip);
// The same with the distances held as one half, read as with usematrix.
void addmst(grcontext& g, const TarrayE& x, const TarrayE& y, std::int32_t n,
            const numlib::SymmetricDistances& distance, bool flip);

// One pair of points 0..m-1 and their distance.
struct Tmstpair {
    std::int32_t a = 0;
    std::int32_t b = 0;
    double distance = 0;
};
static_assert(sizeof(Tmstpair) == 16);

// Kruskal's minimum spanning tree of m points whose distances `distance(a, b)`
// gives for a < b: every pair (a, b), a ascending then b, sorted by distance
// with a heapsort (whose order of equal distances decides among equal
// edges), then taken in that order when it joins two trees (union by the
// smaller root, no path compression). edges receives the m - 1 edges in the
// order taken. When the rows up to the one completing the tree have distinct
// distances only those are sorted, by a faster sort with the same outcome.
void kruskalmst(std::int32_t m, const PointDistance& distance, std::vector<Tmstpair>& edges);
// The same, always through the heapsort of the whole pair list.
void kruskalmstheap(std::int32_t m, const PointDistance& distance, std::vector<Tmstpair>& edges);

// Sorts rows 1..P of the list (entry 0 unused) ascending by distance by the
// heapsort of kruskalmst.
void mstheapsort(std::vector<Tmstpair>& rows);

// Prim's minimum spanning tree of m points from point 0, O(m^2) time and O(m)
// memory: edges (tree point, new point) in the order the points join. Edges
// compare by distance (NaN after every number), then by their smaller point,
// then by their larger one, so the tree is unique.
void primmst(std::int32_t m, const PointDistance& distance, std::vector<Tmstpair>& edges);

// The tree of primmst, each edge as (a, b) with a < b, in Kruskal's order:
// ascending in that edge order. Without ties in distance these are the edges
// and the order of kruskalmst; no list of all pairs is built.
void spanningtreemst(std::int32_t m, const PointDistance& distance, std::vector<Tmstpair>& edges);

} // namespace graph
