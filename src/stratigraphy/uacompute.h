#pragma once
// One complete unitary-associations computation from copies of its inputs:
// the selection, the sections chosen, the options and the rows of the two
// user tables. Runs every stage in order and returns a fresh computation
// state with the counts the window shows, the reason of an early end, and
// the Z4 cycles. Qt-free; messages go to the sink, stage texts to slot 0.

#include "base/options.h"
#include "numlib/records.h"
#include "stratigraphy/uaz4.h"
#include "stratigraphy/unitary.h"

#include <array>
#include <climits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace stratigraphy::uacompute {

// Z4 cycles listed before the window asks whether to list the rest.
inline constexpr std::int64_t kZ4ListLimit = 10000;

// The percentage of shared taxa above which cliques merge; a negative one
// merges as 0.
inline constexpr base::WholeOption kMergeThreshold{
    .name = "Gk merge threshold", .min = INT_MIN, .max = INT_MAX, .initial = 0};

struct Input {
    std::shared_ptr<const numlib::Tmyarray> arr;
    std::vector<bool> selected;                         // per section of the first group column, in order
    bool endemic = false;                               // remove taxa found in one section only
    bool skipmax = false;                               // the residual horizons serve as the cliques
    int threshold = 0;                                  // percent of shared taxa above which a clique merges
    std::vector<std::array<std::string, 2>> hardRows;   // taxon above, taxon below
    std::vector<std::array<std::string, 3>> markerRows; // sample below, sample above, marker name
};

struct Result {
    std::unique_ptr<unitary::UaState> state;
    // The six counts of the Run page, as far as the computation got.
    std::optional<int> residualHorizons, maximalCliques, contradictions, cliquesInCycles, virtualEdges, associations;
    bool complete = false; // false: ended early (its message shown)
    unitary::Z4Result z4;
    // An early end is the computation's own answer (its message shown, the
    // counts reached kept), not a failed run.
    static constexpr bool infallible = true;
};

Result compute(const Input& in, const base::StatusCallback& status = {}, const unitary::CancelQuery& cancel = {});

} // namespace stratigraphy::uacompute
