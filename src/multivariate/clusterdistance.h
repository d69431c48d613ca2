#pragma once
// The distance matrix of a clustering or classification window's selection
// under the index of its combo, computed inside the window's task.

#include "base/arrays.h"
#include "numlib/distances.h"
#include "numlib/records.h"
#include "ui/tasks.h"

namespace multivariate::clusterdistance {

inline constexpr const char* kDistanceFailed = numlib::kDistanceFailed;

// The options of a task that computes `index`: the generators held for
// "Raup-Crick", the choices asked before it starts for "Mixed" (the task reads
// them through ui::mixedAnswer), progress shown.
ui::RunOptions runoptions(int index, const numlib::Tmyarray& record);

// The record's distance matrix [1..m][1..m] under `index` (a position of the
// 25-entry list, "Mixed" by `mixed`); false after the routine's message and
// kDistanceFailed.
bool matrix(const numlib::Tmyarray& record, int index, const numlib::MixedChoices& mixed, TarrayDD& cmat);

} // namespace multivariate::clusterdistance
