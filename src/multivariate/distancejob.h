#pragma once
// A run of a distance-based analysis as its window prepares it on the GUI
// thread: the selection, the computation's input (with the choices of a
// "Mixed" index) and options, and the refusal of the selection; or the
// selection alone, as a run's input that the window keeps with its results.

#include "numlib/records.h"

#include <memory>
#include <string>

namespace multivariate {

template <typename Input, typename Options>
struct DistanceJob {
    std::shared_ptr<numlib::Tmyarray> record;
    Input input;
    Options options;
    std::string error; // empty: the selection is accepted
};

// A selection as a run's input; `error` refuses it.
struct SelectedRecord {
    std::shared_ptr<numlib::Tmyarray> record;
    std::string error;
};

} // namespace multivariate
