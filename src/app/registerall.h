#pragma once
// Every subsystem's windows and menu commands, registered before the main
// window builds its menu (an item is enabled once registered): the program's
// main() and the tests and demos that run the whole program call it.

namespace app {

void registerAllWindows();

} // namespace app
