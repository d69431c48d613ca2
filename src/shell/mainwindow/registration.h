#pragma once

#include "ui/commandregistry.h"

#include <vector>

namespace shell {

// The shell's data-tool windows as the main menu offers them.
std::vector<ui::WindowDeclaration> windowDeclarations();
// Registers the shell's data-tool windows and commands with the main menu.
void registerWindows();

} // namespace shell
