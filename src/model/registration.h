#pragma once
// Registers the windows of the regression models with the command registry,
// so that the main menu can open them by class name.

namespace model {

void registerWindows();

} // namespace model
