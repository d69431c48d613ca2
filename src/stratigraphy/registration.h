#pragma once
// Registers the stratigraphy windows with the command registry, so that the
// main menu can open them by class name.
// Each window is declared once in registration.cpp: its menu place, caption,
// component and class.

#include "ui/commandregistry.h"

#include <vector>

namespace stratigraphy {

// The folder's windows as the main menu offers them, in menu order.
std::vector<ui::WindowDeclaration> windowDeclarations();
// Registers their openers.
void registerWindows();

} // namespace stratigraphy
