#pragma once
// The univariate window tests' set-up: the shared one, columns from the R
// data sets, and menu items chosen after univariate's registration.

#include "common/windowtest.h"
#include "datasets.h"

#include "univariate/registration.h"

#include <vector>

namespace unitest {

class WindowTest : public testutil::WindowTest {
protected:
    // Columns 1 .. count of the data set's listed columns.
    void columns(const Dataset& d, const std::vector<int>& which)
    {
        for (std::size_t k = 0; k < which.size(); ++k)
            column(static_cast<int>(k) + 1, d.names[static_cast<std::size_t>(which[k])],
                   d.columns[static_cast<std::size_t>(which[k])]);
    }
    template <typename T>
    T* choose()
    {
        return testutil::WindowTest::choose<T>(univariate::registerWindows);
    }
};

} // namespace unitest
