#pragma once
// Callbacks that long numerical routines take.

#include <cstdint>
#include <functional>

namespace base {

// Reports that `done` of `total` steps are finished. Returns false when the
// user asked to cancel; the routine then stops as soon as it safely can.
using ProgressCallback = std::function<bool(std::int64_t done, std::int64_t total)>;

// Lets the event loop process pending events once per outer step; empty means off.
// Only callers on the user-interface thread pass one, guarded by their own
// `processing` flag against re-entry.
using PumpCallback = std::function<void()>;

inline bool reportProgress(const ProgressCallback& progress, std::int64_t done, std::int64_t total)
{
    return !progress || progress(done, total);
}

inline void pumpEvents(const PumpCallback& pump)
{
    if (pump)
        pump();
}

} // namespace base
