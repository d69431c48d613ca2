#pragma once

namespace shell {

// Registers the shell's data-tool windows and commands with the main menu.
void registerWindows();

} // namespace shell
