#pragma once
// Every folder's windows in the main menu for the length of a scope, none of
// their openers registered (tests that build the menu or look up its rows;
// the program registers them through app::registerAllWindows). Tests that use
// it link every window library (appwindows).

#include "common/processstate.h"

#include "diversity/registration.h"
#include "geometry/registration.h"
#include "model/registration.h"
#include "multivariate/registration.h"
#include "plots/registration.h"
#include "shell/mainwindow/registration.h"
#include "stratigraphy/registration.h"
#include "timeseries/registration.h"
#include "ui/commandregistry.h"
#include "univariate/registration.h"

#include <vector>

namespace testutil {

// Every folder's window declarations, in the order the program registers them.
inline std::vector<std::vector<ui::WindowDeclaration>> allWindowDeclarations()
{
    return {univariate::windowDeclarations(), multivariate::windowDeclarations(), diversity::windowDeclarations(),
            geometry::windowDeclarations(),   model::windowDeclarations(),        plots::windowDeclarations(),
            timeseries::windowDeclarations(), stratigraphy::windowDeclarations(), shell::windowDeclarations()};
}

class DeclaredWindows {
public:
    DeclaredWindows()
    {
        for (const auto& declarations : allWindowDeclarations())
            ui::CommandRegistry::instance().declareWindows(declarations);
    }

private:
    const RegistryScope m_registered; // saved before the declarations, put back after
};

} // namespace testutil
