#pragma once
// The set-up of the plot window tests: a window from its menu item after the
// graph and plot registrations, and counts of its graph's objects.

#include "common/windowtest.h"

#include "graph/ui/graphhandle.h"
#include "graph/ui/graphprefform.h"
#include "numlib/random.h"
#include "plots/registration.h"

#include <future>
#include <thread>

namespace plotstest {

class PlotWindowTest : public testutil::WindowTest {
protected:
    template <typename T>
    T* run()
    {
        graph::registerGraphWindows();
        return choose<T>(plots::registerWindows);
    }
    static int count(const graph::GraphHandle* g, graph::otype kind)
    {
        int n = 0;
        for (const auto& o : g->grobjects)
            n += o.otyp == kind;
        return n;
    }
};

// Holds random generators on another thread, as a running task does, for
// the lifetime of the object.
class HeldGenerators {
public:
    explicit HeldGenerators(numlib::RandomLease::Which which)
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

} // namespace plotstest
