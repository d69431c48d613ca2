#pragma once
// The files of the clustering and neighbour-joining windows: the one-tree
// Nexus file (Newick text with branch lengths, bootstrap percentages of the
// clustering as inner-node labels) and the two-way clustering's reordered
// data matrix as a native data file.

#include "base/arrays.h"
#include "multivariate/cluster.h"
#include "multivariate/neighjoin.h"
#include "numlib/records.h"

#include <cstdint>
#include <string>
#include <vector>

namespace multivariate::treefiles {

// A branch length: 15 significant digits, an exponent of at least two
// digits, always a point.
std::string lengthText(double x);

// Newick texts with ";". The clustering's lengths are level differences; a
// run with bootstrap labels every inner node with its percentage.
std::string clusterTreeText(const cluster::Tree& tree, std::int32_t bootn);
std::string njTreeText(const neighjoin::Tree& tree);

// The seven lines of the one-tree file (LF line ends).
std::string nexusFile(const std::string& treeText);

// The two-way clustering's matrix, transposed: file rows the columns in the
// reverse of rpermut, file columns the rows in qpermut order (both 1-based,
// element 0 unused); missing values as 2147483647.
std::string twowayMatrixText(const TarrayDD& data, std::int32_t M, std::int32_t N, const StringList& rownames,
                             const StringList& colnames, const std::vector<std::int32_t>& qpermut,
                             const std::vector<std::int32_t>& rpermut);

// The parsimony window's file (LF line ends): the data block of the input
// matrix orgarr[1..M][1..Norg] (MISSING written "?"), then, when `trees` is
// given (a Compute passed its checks, possibly storing none), the translate
// table and one Newick tree per entry with taxon numbers as leaves and the
// nodes' branch lengths in steps. States are written run together with a
// blank after every fifth character, or blank-separated in the continuous
// format when a state above 9 occurs.
std::string parsimonyNexusText(const TarrayDD& orgarr, std::int32_t M, std::int32_t Norg, const StringList& names,
                               const numlib::Forest* trees);

// Writes a Nexus file for other programs (UTF-8 without a byte-order mark);
// 0, or 1 after "Could not write ...".
int writeFile(const std::string& path, const std::string& text);
// Writes a native data file by the program's file rule (Windows-1252 when
// every character fits, else UTF-8 with a byte-order mark); the same result.
int writeNativeFile(const std::string& path, const std::string& text);

} // namespace multivariate::treefiles
