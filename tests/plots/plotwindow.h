#pragma once
// The set-up of the plot window tests: a window from its menu item after the
// graph and plot registrations, and counts of its graph's objects.

#include "common/heldgenerators.h"
#include "common/windowtest.h"

#include "graph/ui/graphhandle.h"
#include "graph/ui/graphprefform.h"
#include "numlib/random.h"
#include "plots/registration.h"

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

using testutil::HeldGenerators;

} // namespace plotstest
