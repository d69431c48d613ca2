#pragma once
// Registers the windows of the univariate statistics with the command
// registry, so that the main menu can open them by class name.

namespace univariate {

void registerWindows();

} // namespace univariate
