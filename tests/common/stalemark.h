#pragma once
// The stale mark of an analysis window set and taken off by hand, as a failed
// and a successful run would, for tests of how a window looks while its
// results are the run before's. Windows never do this: the kit marks a
// failed run itself.

#include "ui/analysisform.h"

#include <string>

namespace testutil {

struct StaleMark {
    static void mark(ui::AnalysisForm& form, const std::string& error) { form.markStale(error); }
    static void clear(ui::AnalysisForm& form) { form.clearStale(); }
};

} // namespace testutil
