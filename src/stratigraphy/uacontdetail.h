#pragma once
// One contradiction between two cliques in detail: the taxa of the two
// cliques taking part on two rows with one arc per superposed pair (the
// graph objects), and the table of the pairs. Qt-free.

#include "graph/core/grcontext.h"
#include "numlib/windowtext.h"
#include "stratigraphy/unitary.h"

#include <string>
#include <vector>

namespace stratigraphy::uacontdetail {

// The distinct taxa of the arcs' first (clique i, bottom row) and second
// (clique j, top row) members, ascending.
struct TaxonRows {
    std::vector<int> bottom, top;
};
TaxonRows taxonRows(const unitary::contraT& c);

// The x position of the k-th of p taxa on a row (k = 1..p).
double rowPosition(int k, int p);

// The graph: labels (numbers, or names with `useNames`; names[t - 1] is
// taxon t's), one blue arc per pair with its dotted half ending at the taxon
// below, and with `weights` each pair's count at the arc's midpoint.
void graphplot(graph::grcontext& g, const unitary::contraT& c, const std::vector<std::string>& names, bool useNames,
               bool weights);

// The table: the two cliques, "Over/under", "Reproducibility"; one row per arc.
numlib::TextGrid table(const unitary::contraT& c, const std::vector<std::string>& names);

// "cliq: label" of either clique.
std::string cliqueText(int clique, const std::string& label);
// An arc's reproducibility as shown: the number of observations, or "hard"
// for a hard superposition.
std::string weightText(std::int32_t weight);

} // namespace stratigraphy::uacontdetail
