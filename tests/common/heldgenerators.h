#pragma once
// The random generators held by another thread for the lifetime of the
// object: a run that needs them meanwhile is refused or waits, as a busy
// program would make it.

#include "numlib/random.h"

#include <future>
#include <thread>

namespace testutil {

class HeldGenerators {
public:
    explicit HeldGenerators(numlib::RandomLease::Which which = numlib::RandomLease::Both)
        : m_holder([this, which] {
              numlib::RandomLease lease(which);
              m_held.set_value();
              m_release.get_future().wait();
          })
    {
        m_held.get_future().wait();
    }
    ~HeldGenerators()
    {
        m_release.set_value();
        m_holder.join();
    }
    HeldGenerators(const HeldGenerators&) = delete;
    HeldGenerators& operator=(const HeldGenerators&) = delete;

private:
    std::promise<void> m_held, m_release;
    std::thread m_holder;
};

} // namespace testutil
