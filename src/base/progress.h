#pragma once
// Callbacks that long numerical routines take.

#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>

namespace base {

// Reports that `done` of `total` steps are finished. Returns false when the
// user asked to cancel; the routine then stops as soon as it safely can.
using ProgressCallback = std::function<bool(std::int64_t done, std::int64_t total)>;

// Lets the event loop process pending events once per outer step; empty means off.
// Only callers on the user-interface thread pass one, guarded by their own
// `processing` flag against re-entry.
using PumpCallback = std::function<void()>;

// Reports a stage's text in a numbered slot (0, 1, ...); the window shows the
// latest text of each slot in a label it chose for that slot.
using StatusCallback = std::function<void(int slot, const std::string& text)>;

inline void reportStatus(const StatusCallback& status, int slot, const std::string& text)
{
    if (status)
        status(slot, text);
}

inline bool reportProgress(const ProgressCallback& progress, std::int64_t done, std::int64_t total)
{
    return !progress || progress(done, total);
}

inline void pumpEvents(const PumpCallback& pump)
{
    if (pump)
        pump();
}

// Thrown out of a computation whose progress callback asked to cancel; the
// window kit catches it at the task's boundary and shows nothing.
struct Cancelled : std::exception {
    const char* what() const noexcept override { return "Cancelled"; }
};

// Reports done of total; throws Cancelled when the callback asks to stop.
inline void step(const ProgressCallback& progress, std::int64_t done, std::int64_t total)
{
    if (progress && !progress(done, total))
        throw Cancelled();
}

// Progress of several computations on one bar is reported in millionths.
inline constexpr std::int64_t kProgressWhole = 1'000'000;

// The fraction done/total of a share [from, to] of the whole bar, in millionths.
inline std::int64_t progressScaled(double from, double to, std::int64_t done, std::int64_t total)
{
    const double f = total > 0 ? std::clamp(static_cast<double>(done) / static_cast<double>(total), 0.0, 1.0) : 1.0;
    return static_cast<std::int64_t>((from + (to - from) * f) * static_cast<double>(kProgressWhole));
}

// The callback for one share [from, to] of a task's progress: a computation's
// own 0 .. total steps are passed on as that share of the whole. Empty when
// `progress` is.
inline ProgressCallback progressShare(ProgressCallback progress, double from, double to)
{
    if (!progress)
        return {};
    return [progress = std::move(progress), from, to](std::int64_t done, std::int64_t total) {
        return progress(progressScaled(from, to, done, total), kProgressWhole);
    };
}

// A share [from, to] of a computation's progress, for code that steps itself
// (step throws Cancelled) and for routines that take a callback and stop by
// themselves when it returns false (callback, then check throws).
class Portion {
public:
    static constexpr std::int64_t kWhole = kProgressWhole;

    Portion(const ProgressCallback& progress, double from, double to) : m_progress(progress), m_from(from), m_to(to) {}

    void step(std::int64_t done, std::int64_t total) const
    {
        if (m_progress && !m_progress(progressScaled(m_from, m_to, done, total), kWhole))
            throw Cancelled();
    }
    // The callback lives as long as this Portion.
    ProgressCallback callback()
    {
        if (!m_progress)
            return {};
        return [this](std::int64_t done, std::int64_t total) {
            const bool go = m_progress(progressScaled(m_from, m_to, done, total), kWhole);
            m_cancelled = m_cancelled || !go;
            return go;
        };
    }
    void check() const
    {
        if (m_cancelled)
            throw Cancelled();
    }

private:
    const ProgressCallback& m_progress;
    double m_from, m_to;
    bool m_cancelled = false;
};

} // namespace base
