/*
 * The constructor returns only after its thread has taken the shared lease and set m_held, so a
 * test can count on the lease being held from the next statement on. The destructor sets m_done,
 * wakes the thread and joins it, which ends the lease.
 */
#pragma once
// Holds the shared random generator on another thread, as a running task
// does, for the life of the object.

#include "numlib/random.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace scriptingtest {

class SharedGeneratorHolder {
public:
    SharedGeneratorHolder()
        : m_thread([this] {
              numlib::RandomLease lease(numlib::RandomLease::Shared);
              std::unique_lock lock(m_mutex);
              m_held = true;
              m_changed.notify_all();
              m_changed.wait(lock, [this] { return m_done; });
          })
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_held; });
    }
    ~SharedGeneratorHolder()
    {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    SharedGeneratorHolder(const SharedGeneratorHolder&) = delete;
    SharedGeneratorHolder& operator=(const SharedGeneratorHolder&) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_held = false;
    bool m_done = false;
    // Declared last, so the mutex, condition variable and flags are initialised before the thread
    // starts using them.
    std::thread m_thread;
};

} // namespace scriptingtest
