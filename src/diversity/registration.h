#pragma once
// Registers the windows of the diversity analyses with the command registry,
// so that the main menu can open them by class name.

namespace diversity {

void registerWindows();

} // namespace diversity
