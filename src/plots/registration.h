#pragma once
// Registers the plot windows with the command registry, so that the main
// menu can open them by class name.

namespace plots {

void registerWindows();

} // namespace plots
