#pragma once
// Standardized independent contrasts of every selected column along one tree:
// sister leaves are paired one pair at a time, each pair giving one contrast
// and merging into a leaf on its parent.

#include "numlib/records.h"

#include <string>
#include <vector>

namespace multivariate::contrasts {

inline constexpr const char* kTaxaOutside = "The tree has taxa that are not among the selected rows";

struct Result {
    std::vector<std::string> headers;            // one per data column
    std::vector<std::vector<std::string>> cells; // [column][contrast - 1], 5 significant digits or "NA"
    std::string error;                           // nothing computed when set
};

// Number of leaves below `node` (the node itself when it is a leaf).
int numtaxa(const numlib::nodeT* node);

// The parent of the next pair of sister leaves: the search descends from the
// root into both children only while no pair is taken, and a later pair
// replaces an earlier one. Null when the tree is a single leaf.
numlib::nodeT* findadjacent(numlib::nodeT* root);

// One contrast per merged pair for every data column of `arr`; leaf taxon t
// is row t. A column with a missing value at a leaf gives "NA" throughout; a
// pair of two zero-length branches gives "NA" (merging to their mean).
Result compute(const numlib::Tmyarray& arr, const numlib::treeT& tree);

} // namespace multivariate::contrasts
