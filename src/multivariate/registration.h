#pragma once
// Registers the windows of the multivariate analyses with the command
// registry, so that the main menu can open them by class name.

namespace multivariate {

void registerWindows();

} // namespace multivariate
