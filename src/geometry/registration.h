#pragma once
// Registers the windows of the directional, spatial and landmark analyses
// with the command registry, so that the main menu can open them by class name.

namespace geometry {

void registerWindows();

} // namespace geometry
