#pragma once
// Distances between rows whose columns are of several kinds. The columns are
// split by their type text ("-" continuous or unspecified, "Ordinal",
// "Nominal", "Binary"; any other type takes no part); each kind is measured
// on its own columns with the index chosen for it, and each cell is the mean
// of the kinds' distances weighted by their numbers of columns. The index of
// each kind is the caller's choice (a window asks the user before its run).

#include "base/arrays.h"

#include <array>
#include <string_view>

namespace numlib {

// The option lists of the four kinds, in the settings window's order.
inline constexpr std::array<std::string_view, 18> kMixedContinuousNames = {
    "Gower",  "Chord",     "Bray-Curtis", "Cosine",     "Morisita", "Horn",       "Correlation",        "Rho",
    "Dice",   "Jaccard",   "Ochiai",      "Kulczynski", "Simpson",  "Raup-Crick", "Hamming/p-distance", "Jukes-Cantor",
    "Kimura", "Tajima-Nei"};
inline constexpr std::array<std::string_view, 5> kMixedOrdinalNames = {"Gower", "Correlation", "Rho", "Hamming",
                                                                       "Chord"};
inline constexpr std::array<std::string_view, 4> kMixedNominalNames = {"Hamming/p-distance", "Jukes-Cantor", "Kimura",
                                                                       "Tajima-Nei"};
inline constexpr std::array<std::string_view, 7> kMixedBinaryNames = {
    "Jaccard", "Dice", "Ochiai", "Kulczynski", "Simpson", "Raup-Crick", "Hamming/p-distance"};

inline constexpr const char* kTooManyUnknowns = "Matrix contains too many unknowns";

// Columns of each kind.
struct MixedCounts {
    int numcont = 0;
    int numord = 0;
    int numnom = 0;
    int numbin = 0;
};

// 0-based positions in the four option lists (the first entries by default).
struct MixedChoices {
    int cont = 0;
    int ordinal = 0;
    int nominal = 0;
    int binary = 0;
    bool operator==(const MixedChoices&) const = default;
};

// Counts the columns of each kind among all entries of datatypes.
MixedCounts countmixedtypes(const StringList& datatypes);

// The mixed-type distance of the rows of data (1..n, columns 1..m) into
// result ((n + 1) x (n + 1)). datatypes[c - 1] is the type of column c, and
// `choices` picks the index of each kind. Each kind's index runs silently on
// the kind's columns; a kind whose index fails (or whose choice is out of its
// list) gets weight 0. With no weight left, "Matrix contains too many
// unknowns" goes to the message sink and errflag = 1 (only ever set).
void mixeddist(const TarrayDD& data, TarrayDD& result, int n, int m, const StringList& datatypes,
               const MixedChoices& choices, int& errflag);

// mixeddist, then 1 - d in every cell while errflag is 0.
void mixedsim(const TarrayDD& data, TarrayDD& result, int n, int m, const StringList& datatypes,
              const MixedChoices& choices, int& errflag);

} // namespace numlib
