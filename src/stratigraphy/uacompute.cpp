/*
 * Runs the whole calculation from the data array to the finished associations, passing one UaState
 * through the stages. Each stage reads what earlier ones stored there, so their order is fixed.
 * Counts are copied into the result as they become known, and an early return leaves a partial
 * result without the completion mark, while cancelling throws instead.
 */
#include "stratigraphy/uacompute.h"

#include "base/messages.h"
#include "stratigraphy/uacliques.h"
#include "stratigraphy/uasequence.h"

#include <algorithm>

namespace stratigraphy::uacompute {

namespace ua = unitary;

// The array pointer in the input must be set, as it is used without a test.
Result compute(const Input& in, const base::StatusCallback& status, const unitary::CancelQuery& cancel)
{
    Result r;
    r.state = std::make_unique<ua::UaState>();
    ua::UaState& s = *r.state;
    const numlib::Tmyarray& arr = *in.arr;
    const int N = arr.numcolumns;
    const auto stage = [&](const std::string& text) { base::reportStatus(status, ua::kStageSlot, text); };
    const auto check = [&] {
        if (cancel && cancel())
            throw base::Cancelled();
    };

    // Only the first duplicated name is reported.
    const auto& names = arr.colnames;
    // A duplicate is reported but does not stop the run: for names A, B, A, B only A is named. The
    // size test allows fewer names than columns.
    for (int i = 2; i <= N && i - 1 < static_cast<int>(names.size()); ++i) {
        const std::string& name = names[ua::ix(i - 1)];
        if (std::find(names.begin(), names.begin() + (i - 1), name) != names.begin() + (i - 1)) {
            base::showError("Taxon " + name + " duplicated");
            break;
        }
    }
    stage("Setting up data ...");
    ua::buildlevels(s, arr, in.selected);
    ua::setupmarkers(s, in.markerRows);
    ua::makemarkerlinklist(s);
    if (in.endemic)
        ua::removeendemic(s, N);
    ua::origtaxa(s);
    check();
    if (!ua::completeranges(s, N, cancel))
        return r;
    ua::local_maximal_horizons(s, static_cast<int>(s.BGA.size()), N);
    stage("Residual horizons ...");
    ua::residual_maximal_horizons(s, N);
    r.residualHorizons = static_cast<int>(s.BGC.size());
    // An order needs at least two horizons to compare.
    if (s.BGC.size() < 2) {
        base::showError("Only one residual horizon - no stratigraphic information");
        return r;
    }
    ua::setuphardsuperpositions(s, in.hardRows);
    if (s.markerlinklist)
        ua::makematrix_A(s, N, names, status, cancel);
    else
        ua::makematrix_A_fast(s, N, names, status, cancel);
    stage("Maximal cliques ...");
    // Either branch fills BGE, which makematrix_h needs next.
    if (in.skipmax)
        ua::copyBGCtoBGE(s);
    else
        ua::maximal_cliques(s, N, status, cancel);
    r.maximalCliques = static_cast<int>(s.BGE.size());
    stage("");
    r.contradictions = ua::makematrix_h(s, N, cancel);
    r.cliquesInCycles = ua::connexe(s, N, status, cancel);
    // Stops when no clique lies above another, since there is then no path to build on.
    if (ua::maximumpath(s, N, std::max(in.threshold, 0), cancel) != 0)
        return r;
    stage("Generating UAs ...");
    ua::continuity(s, N);
    r.virtualEdges = ua::insertedge(s, N, cancel);
    ua::residualarcs(s, N);
    r.associations = static_cast<int>(s.BGI.size());
    ua::correlate(s);
    ua::reproducibility(s);
    ua::computeBp(s);
    ua::reducebiozones(s);
    s.numspecies = N;
    s.computed = true;
    stage("Z4 cycles ...");
    r.z4 = ua::computeZ4(s.BGD, N, kZ4ListLimit, cancel);
    stage("Postprocessing ...");
    ua::prepareUA(s, N);
    // Reached only when no stage has returned early, so callers can tell a full result from a
    // partial one.
    r.complete = true;
    return r;
}

} // namespace stratigraphy::uacompute
