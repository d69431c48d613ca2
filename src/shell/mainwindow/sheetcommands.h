#pragma once
// The main window's sheet commands of the Edit, Rearrange and Transform
// menus: each asks its question through ui::Dialogs, then runs the Qt-free
// command (shell/commands/editcommands, sortfind, rearrange, transforms) on the main
// window's document. Registering them enables their menu items.

namespace shell {

void registerSheetCommands();

} // namespace shell
