/*
 * Runs the subsystems' registration functions one after another, with nothing passed between them
 * and no result checked. A new subsystem takes part only once its header is included and its call
 * added to this list.
 */
#include "app/registerall.h"

#include "diversity/registration.h"
#include "geometry/registration.h"
#include "graph/ui/graphprefform.h"
#include "model/registration.h"
#include "multivariate/registration.h"
#include "plots/registration.h"
#include "shell/mainwindow/filecommands.h"
#include "shell/mainwindow/registration.h"
#include "shell/mainwindow/sheetcommands.h"
#include "stratigraphy/registration.h"
#include "timeseries/registration.h"
#include "univariate/registration.h"

namespace app {

void registerAllWindows()
{
    univariate::registerWindows();
    multivariate::registerWindows();
    diversity::registerWindows();
    geometry::registerWindows();
    model::registerWindows();
    plots::registerWindows();
    timeseries::registerWindows();
    stratigraphy::registerWindows();
    shell::registerSheetCommands();
    shell::registerWindows();
    shell::registerFileCommands();
    // Declared through the graph preferences header, not a registration.h as for most subsystems.
    graph::registerGraphWindows();
}

} // namespace app
