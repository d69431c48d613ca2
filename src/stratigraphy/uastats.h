#pragma once
// Statistics of a unitary-associations computation that help judge its
// quality: co-occurrences and superpositions of taxon pairs section by
// section, the sections holding each taxon, the diachronism of first and last
// appearances, the load of each clique (four-cycles, discontinuities, virtual
// edges, contradictions), the virtual edges, and the contradictions in ratio
// order. Qt-free.

#include "stratigraphy/unitary.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace stratigraphy::uastats {

using unitary::UaState;

// One co-occurring pair t1 > t2 of the horizons BGB, sections taken as runs.
struct Cooccurrence {
    int taxon1 = 0, taxon2 = 0;
    int cooccurrences = 0;
    // Sections in which the pair is superposed; only for pairs BGDOrig joins.
    std::optional<int> superpositions;
    // With a single co-occurrence: the BGB position of taxon 1's lowest
    // horizon in that section.
    std::optional<int> firstAppearance;
};

// The pairs t1 = 1..N, t2 < t1 in that order with at least one co-occurrence.
std::vector<Cooccurrence> cooccurrences(const UaState& s, int N);

// [1..N]: the number of sections of BGA in which each taxon occurs.
std::vector<int> localities(const UaState& s, int N);

// A first- or last-appearance pair of associations with its section.
struct UaPair {
    std::int32_t ua1 = 0, ua2 = 0, section = 0;
};

struct Diachronism {
    bool present = false; // false: the taxon is in no correlated level
    UaPair fadMin, fadMax, ladMin, ladMax;
    std::int32_t da = 0, dd = 0; // first- and last-appearance spread, at least 0
};

// [1..N]: each taxon's extreme first and last appearances over the sections
// of BGA; levels correlated with no association take no part.
std::vector<Diachronism> diachronism(const UaState& s, int N);

struct CliqueLoad {
    int taxa = 0;       // n, the clique's taxa
    std::int64_t z = 0; // four-cycles of its taxa, summed
    std::int64_t d = 0; // discontinuities
    std::int64_t v = 0; // virtual edges
    double c = 0.0;     // contradiction load
};

// [0..M-1]: the load of every clique of BGE. zPerTaxon[1..N] are the
// four-cycles each taxon belongs to.
std::vector<CliqueLoad> cliqueLoads(const UaState& s, int N, const std::vector<std::int64_t>& zPerTaxon);

// Sets every contradiction's ratio min/max (1 when a count is 0) and sorts
// the list by ratio, highest first; equal ratios keep their order.
void sortContradictions(std::vector<unitary::contraT>& list);

struct VirtualEdge {
    int taxon1 = 0, taxon2 = 0;
    std::int32_t frequency = 0;
};

// Pairs a > b, in that order, seen superposed and reversed elsewhere.
std::vector<VirtualEdge> virtualEdges(const UaState& s, int N);

} // namespace stratigraphy::uastats
