#pragma once
// Unitary associations, second stages: the maximal cliques of co-occurring
// taxa grown from the residual horizons, the graph of cliques with its
// contradictions, cycle removal, the longest path through the cliques and the
// merging of the other cliques into it. Qt-free; messages go to the sink.

#include "stratigraphy/unitary.h"

#include <cstdint>
#include <vector>

namespace stratigraphy::unitary {

// The status slot of the running clique count.
inline constexpr int kCliqueCountSlot = 1;

// Grows every residual horizon (BGC), largest first, into a clique of taxa
// co-occurring in BGD, and reduces the list (BGE).
void maximal_cliques(UaState& s, int N, const base::StatusCallback& status = {}, const CancelQuery& cancel = {});
// The residual horizons as the cliques, unchanged.
void copyBGCtoBGE(UaState& s);
// The graph of cliques BGF, the contradictions and every clique's taxlist;
// returns the number of contradictory clique pairs.
int makematrix_h(UaState& s, int N, const CancelQuery& cancel = {});

// Adds to `set` the vertex and every clique reachable from it through arcs
// down (entries below 0) or up (above 0) of BGG, or of `adjacency`.
void findpredecessorsfast(const UaState& s, int vertex, std::vector<bool>& pred, int M);
void findsuccessorsfast(const UaState& s, int vertex, std::vector<bool>& succ, int M);
void findpredecessors(int vertex, std::vector<bool>& set, int M, const IntMatrix& adjacency);
void findsuccessors(int vertex, std::vector<bool>& set, int M, const IntMatrix& adjacency);
// Through arcs into the vertex (entry [other][vertex] > 0) and out of it
// (entry [vertex][other] > 0).
void findpredecessors_rev(int vertex, std::vector<bool>& set, int M, const IntMatrix& adjacency);
void findsuccessors_rev(int vertex, std::vector<bool>& set, int M, const IntMatrix& adjacency);

// The first vertex 1..M whose row has no negative entry; 0 when none.
int vertex_wo_incoming(const IntMatrix& adjacency, int M);
// The vertices lowest first: repeatedly the first without a vertex below it.
std::vector<int> topologicalOrder(const IntMatrix& adjacency, int M);
// Longest distances from s along arcs u -> w (adjacency[u][w] >= 1), in the
// topological order; -1 where s does not reach. lengths is 1-based.
void setlengths(int s, int M, const IntMatrix& adjacency, const std::vector<int>& ordering, std::vector<int>& lengths);

// The longest path along arcs u -> w (adjacency[u][w] >= 1), lowest first:
// the first start with the strictly longest distance and the first vertex
// reaching it, traced back each time through the last vertex one step
// shorter below. Empty when no vertex lies above another.
std::vector<int> longestpath(const IntMatrix& adjacency, int M, const CancelQuery& cancel = {});

// Cycle removal on BGG; returns the number of cliques that were in a cycle.
int connexe(UaState& s, int N, const base::StatusCallback& status = {}, const CancelQuery& cancel = {});
// The longest path (pathmax, BGH) and the merging of the other cliques with
// the threshold in percent (negative counts as 0); 1 when no clique lies
// above another, else 0.
int maximumpath(UaState& s, int N, int threshold, const CancelQuery& cancel = {});

} // namespace stratigraphy::unitary
