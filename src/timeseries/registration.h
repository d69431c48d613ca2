#pragma once
// Registers the windows of the time-series analyses with the command
// registry, so that the main menu can open them by class name.

namespace timeseries {

void registerWindows();

} // namespace timeseries
