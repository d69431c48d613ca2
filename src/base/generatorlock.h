#pragma once
// Exclusive use of one process-wide random generator. Each draw takes the lock
// for its own length; a lease takes it for a whole stretch of draws, during
// which draws on the holding thread pass without locking again.

#include <atomic>
#include <mutex>
#include <thread>

namespace base {

// What a computation that cannot wait tells the user when a lease on the
// generators is held elsewhere.
inline constexpr const char* kGeneratorBusyText =
    "Another computation is using the random number generator; try again when it has finished";

class GeneratorLock {
public:
    // Runs one draw atomically with respect to other threads' draws.
    template <typename F>
    auto draw(F&& f)
    {
        if (m_owner.load(std::memory_order_relaxed) == std::this_thread::get_id())
            return f();
        std::lock_guard<std::mutex> guard(m_mutex);
        return f();
    }

    // Leases: acquire blocks, tryAcquire does not. A thread that already holds
    // the lease nests (counted) and is never blocked by itself.
    void acquire();
    bool tryAcquire();
    void release();
    bool heldByThisThread() const { return m_owner.load(std::memory_order_relaxed) == std::this_thread::get_id(); }

private:
    std::mutex m_mutex;
    std::atomic<std::thread::id> m_owner{};
    int m_depth = 0;
};

inline void GeneratorLock::acquire()
{
    if (heldByThisThread()) {
        ++m_depth;
        return;
    }
    m_mutex.lock();
    m_owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
    m_depth = 1;
}

inline bool GeneratorLock::tryAcquire()
{
    if (heldByThisThread()) {
        ++m_depth;
        return true;
    }
    if (!m_mutex.try_lock())
        return false;
    m_owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
    m_depth = 1;
    return true;
}

inline void GeneratorLock::release()
{
    if (--m_depth > 0)
        return;
    m_owner.store(std::thread::id(), std::memory_order_relaxed);
    m_mutex.unlock();
}

} // namespace base
