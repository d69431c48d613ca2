#pragma once
// Registers the stratigraphy windows with the command registry, so that the
// main menu can open them by class name.

namespace stratigraphy {

void registerWindows();

} // namespace stratigraphy
