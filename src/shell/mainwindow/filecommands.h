#pragma once
// The File menu's commands New, Open ..., Save and Save as ..., registered
// with the command registry (the program's main and the window tests call this).

namespace shell {

void registerFileCommands();

} // namespace shell
