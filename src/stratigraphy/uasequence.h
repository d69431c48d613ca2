#pragma once
// Unitary associations, last stages: the rows along the longest path with
// completed ranges, virtual edges and residual arcs giving the associations,
// the correlation of every level with them, their reproducibility in the
// sections, the reproducible superpositions with suggested merges, and the
// content table of the associations. Qt-free; messages go to the sink.

#include "stratigraphy/unitary.h"

#include <vector>

namespace stratigraphy::unitary {

// BG1: a row per path position, every taxon's range completed.
void continuity(UaState& s, int N);
// Removes rows contained in another (of equal rows the later stays); the
// clique ranges are renumbered.
void compactlist(UaState& s, LevelList& list);
// BGM: BG1 with the ranges extended where the sequence contradicts an
// observed superposition; returns the number of virtual edges.
int insertedge(UaState& s, int N, const CancelQuery& cancel = {});
// BGI: BGM with a row split where a taxon ending there was seen below one
// starting there.
void residualarcs(UaState& s, int N);
// ua1, ua2 of every level of BGA.
void correlate(UaState& s);

void reproducibility(UaState& s);
void computeBp(UaState& s);
void reducebiozones(UaState& s);
// uaM, uaN, uar2 and uaarray (allocated) from BGI, BGE and BGA.
void prepareUA(UaState& s, int N);

// Sorts the taxon columns 1..N of `uaarray` ([1..U][1..N]) by the first and
// last association holding them (value above 1); returns the permutation:
// entry c (1-based, entry 0 unused) is the taxon column now at column c.
std::vector<int> uasort(IntMatrix& uaarray, int U, int N);

} // namespace stratigraphy::unitary
