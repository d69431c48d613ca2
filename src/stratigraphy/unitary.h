#pragma once
// Unitary associations: the data model shared by every stage (levels, marker
// beds, hard superpositions, the matrices with their codes), the taxon-set
// operations, and the first stages of the computation: levels of the selected
// sections, marker links, endemic taxa, range completion, maximal horizons and
// the taxon superposition matrix. Qt-free; messages go to the message sink.

#include "base/arrays.h"
#include "base/progress.h"
#include "numlib/records.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace stratigraphy::unitary {

using numlib::setofbyte16;

// Codes of the taxon superposition matrices BGD and BGDOrig.
inline constexpr std::int32_t kHardSuperposition = 2147483647;
inline constexpr std::int32_t kCooccurrence = -1;
// Codes of the graph of cliques BGF (antisymmetric).
inline constexpr std::int32_t kCliqueHardBelow = 2147483647;
inline constexpr std::int32_t kCliqueHardAbove = -2147483647;
inline constexpr std::int32_t kCliqueSimpleBelow = 2147483646;
inline constexpr std::int32_t kCliqueSimpleAbove = -2147483646;
// Codes of the reproducible-superposition graph Bp.
inline constexpr std::int32_t kBpBelow = 1;
inline constexpr std::int32_t kBpAbove = -1;
inline constexpr std::int32_t kBpMerge = 10;
inline constexpr std::int32_t kBpMergeBelow = 11;
inline constexpr std::int32_t kBpMergeAbove = -11;
// Codes of the association contents uar2.
inline constexpr std::int32_t kUaAbsent = 0;
inline constexpr std::int32_t kUaPossible = 1;
inline constexpr std::int32_t kUaPresent = 2;
inline constexpr std::int32_t kUaCompleted = 3;
// ua1 / ua2 of a level that correlates with no association.
inline constexpr std::int32_t kNoFirstUa = 2147483647;
inline constexpr std::int32_t kNoLastUa = 0;
// Marker positions when there is no level above / below the bed.
inline constexpr std::int32_t kNoLevelAbove = -1;
inline constexpr std::int32_t kNoLevelBelow = 99999;
// The largest number of taxa a set holds (element 0 is never a taxon).
inline constexpr int kMaxTaxa = 4095;

// One level, horizon, clique or sequence row.
struct levelT {
    std::int32_t section = 0;
    std::int32_t level = 0;
    std::int32_t orglevel = 0;
    std::int32_t gridrow = 0;
    std::int32_t cardinality = 0;
    std::int32_t ua1 = 0;
    std::int32_t ua2 = 0;
    std::int32_t levetag = 0;
    setofbyte16 taxa;
    setofbyte16 origtaxa;
    std::vector<std::int32_t> taxlist;
    bool notmax = false;
    bool deleted = false;
    bool cherry = false;
    bool island = false;
    bool notmerged = false;
    bool visited = false;
    std::string levelabel;
};

levelT newlevel(std::int32_t section, std::int32_t level, std::int32_t gridrow);

// One hard marker bed as entered in the marker table.
struct markerT {
    std::string abovesample;
    std::string belowsample;
    std::string markername;
    std::int32_t abovelevel = kNoLevelAbove;
    std::int32_t belowlevel = kNoLevelBelow;
};

// One hard taxon superposition from its table.
struct hardsupertaxT {
    std::string abovetaxon;
    std::string belowtaxon;
};

// The level just above a marker bed in one section lies above the level just
// below the bed of the same name in another section (positions in BGA).
struct markerlinkT {
    std::int32_t abovelevel = 0;
    std::int32_t belowlevel = 0;
};

// One superposed taxon pair of a contradiction between cliques.
struct contraarcT {
    std::int32_t taxon1 = 0;
    std::int32_t taxon2 = 0;
    std::int32_t weight = 0;
};

using contraT = numlib::contraT;
using LevelList = std::vector<levelT>;
using IntMatrix = ::TarrayII;
using BoolMatrix = ::Matrix<std::uint8_t>;

// Everything one computation builds; every list, matrix and count of the
// window's model.
struct UaState {
    std::int32_t MMM = 0;          // maximal cliques after cycle removal
    std::int32_t numsections = 0;  // selected sections S
    std::int32_t numspecies = 0;   // taxa N once associations are complete
    std::int32_t bghM = 0;         // cliques on the longest path
    std::int32_t uaM = 0, uaN = 0; // dimensions of uar2 and uaarray
    LevelList BGA;                 // levels of the selected sections, row order
    LevelList BGB;                 // local maximal horizons
    LevelList BGC;                 // residual maximal horizons
    LevelList BGE;                 // maximal cliques
    LevelList BG1, BGM, BGI;       // sequence rows, after virtual edges, associations
    std::vector<contraT> contralist;
    std::vector<std::int32_t> pathmax;
    std::optional<std::vector<markerT>> markerlist;         // absent without markers
    std::optional<std::vector<markerlinkT>> markerlinklist; // absent without markers
    std::vector<hardsupertaxT> hardsupertaxlist;
    IntMatrix BGD, BGDOrig; // [1..N][1..N]
    BoolMatrix revers;      // [1..N][1..N]
    IntMatrix BGF, BGG, BGH, BGL, Bp, uar2, uaarray;
    std::vector<std::int32_t> seclist; // seclist[k-1]: list position of selected section k
    bool computed = false;
};

// The stages report their texts in this status slot; a worker's cancel query.
inline constexpr int kStageSlot = 0;
using CancelQuery = std::function<bool()>;

// Taxon-set operations.
bool setsetin(const setofbyte16& set1, const setofbyte16& set2);
bool emptydiff(const setofbyte16& set1, const setofbyte16& set2);
bool equalset(const setofbyte16& set1, const setofbyte16& set2);
bool empty(const setofbyte16& sett);
void addtoset(setofbyte16& sett, const setofbyte16& addset);
void addsets(setofbyte16& sett, const setofbyte16& set1, const setofbyte16& set2);
void subtractsets(setofbyte16& sett, const setofbyte16& set1, const setofbyte16& set2);
void intersect(setofbyte16& sett, const setofbyte16& set1, const setofbyte16& set2);
void subtractfrom(setofbyte16& sett, int el);
// The number of elements of a set.
int setsize(const setofbyte16& sett);
void setcardinality(LevelList& list, int N);
std::int32_t min(std::int32_t a, std::int32_t b);
// The sift-down heapsort of items 1..n into ascending order of `less`:
// less(i, j) compares the items at positions i and j, swap(i, j) exchanges
// them. Not stable; ties fall as the heap leaves them.
template <typename Less, typename Swap>
void heapsortBy(int n, Less less, Swap swap)
{
    const auto siftDown = [&](int root, int end) {
        for (int child = 2 * root; child <= end; child = 2 * root) {
            if (child < end && less(child, child + 1))
                ++child;
            if (!less(root, child))
                break;
            swap(root, child);
            root = child;
        }
    };
    for (int root = n / 2; root >= 1; --root)
        siftDown(root, n);
    for (int end = n; end >= 2; --end) {
        swap(1, end);
        siftDown(1, end - 1);
    }
}

// A 1-based number as an index of the lists' vectors.
inline std::size_t ix(int i)
{
    return static_cast<std::size_t>(i);
}
std::int32_t maxx(std::int32_t a, std::int32_t b);

// A cell's value counts as a presence: greater than 0 and not missing.
bool isPresence(double value);

// The labels of the first group column's runs, in row order, and the run of
// every row (1-based runs; runs[r - 1] for row r).
struct SectionRuns {
    std::vector<std::string> labels;
    std::vector<int> runs;
};
SectionRuns sectionRuns(const numlib::Tmyarray& arr);

// The first label whose rows do not follow each other, or empty.
std::string nonConsecutiveSection(const numlib::Tmyarray& arr);

// Builds BGA, seclist and numsections from the rows of the runs marked in
// `selected` (selected[k - 1] for run k).
void buildlevels(UaState& s, const numlib::Tmyarray& arr, const std::vector<bool>& selected);

// Reads the marker table rows (sample below, sample above, marker name) into
// markerlist: absent when no row names a sample.
void setupmarkers(UaState& s, const std::vector<std::array<std::string, 3>>& rows);
// Reads the hard-superposition rows (taxon above, taxon below).
void setuphardsuperpositions(UaState& s, const std::vector<std::array<std::string, 2>>& rows);

void makemarkerlinklist(UaState& s);
void removeendemic(UaState& s, int N);
void origtaxa(UaState& s);

// True when taxon tax occurs at BGA position level or above it (below it),
// through the section and the marker links; err is set on a cycle.
bool foundabove(UaState& s, int tax, int level, bool& err);
bool foundbelow(UaState& s, int tax, int level, bool& err);

// Completes every taxon's range; false after "Cycle in section superpositions".
bool completeranges(UaState& s, int N, const CancelQuery& cancel = {});

void local_maximal_horizons(UaState& s, int M, int N);
void residual_maximal_horizons(UaState& s, int N);
void compactlist2(LevelList& list);

// Hard pairs into a fresh BGD and revers of size (N + 1) x (N + 1).
void hardsuperpositions(UaState& s, int N, const std::vector<std::string>& taxonNames);

// Fills BGD, BGDOrig and revers within sections only.
void makematrix_A_fast(UaState& s, int N, const std::vector<std::string>& taxonNames,
                       const base::StatusCallback& status = {}, const CancelQuery& cancel = {});
// Fills them also across sections linked by marker beds.
void makematrix_A(UaState& s, int N, const std::vector<std::string>& taxonNames,
                  const base::StatusCallback& status = {}, const CancelQuery& cancel = {});

// The highest (lad) and lowest (fad) BGA positions of a taxon among the local
// horizons of a section; fad -1 and lad 99999 when absent.
void findfadlad(const UaState& s, int taxon, int section, std::int32_t& fad, std::int32_t& lad);

// True when BGA position blevel lies at or below alevel through the section
// and the marker links.
bool superpos_level(const UaState& s, int alevel, int blevel);

// The taxon's name in a datum dictionary when one is given and holds the
// code, else the code unchanged.
using Dictionary = std::function<std::optional<std::string>(const std::string& code)>;
std::string finddict(const std::string& code, const Dictionary& dictionary);

} // namespace stratigraphy::unitary
