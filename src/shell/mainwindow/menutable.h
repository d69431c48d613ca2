#pragma once
// The main menu as one table, one row per item in menu order: the main
// window's own items and the window declarations (ui::WindowDeclaration) the
// folders registered with the command registry, each put at its menu place. The menu bar is built
// from it, and running a command by its component name (the menu, the script
// window) goes through it.

#include "shell/mainwindow/startup.h"

#include <vector>

class TmainForm;

namespace shell {

enum class MenuKind {
    Submenu,  // holds the rows whose parent is its component
    Opener,   // showform on windowClass, then its execute (with argument when not 0)
    Command,  // in-place command registered under its component name
    Builtin,  // a command of the main window itself, always available
    Startup,  // works on the start-up window in slot; available while the slot is filled
    Disabled, // shown greyed out, no handler
};

struct MenuRow {
    const char* top;       // top menu caption
    const char* parent;    // component of the submenu holding the item; "" directly under the top menu
    const char* caption;   // literal, blanks included
    const char* component; // objectName of the item's QAction
    const char* shortcut;  // "Ctrl+O", several as "Ctrl+Y; Ctrl+Shift+Z", or null
    MenuKind kind;
    const char* windowClass;      // openers (and "Evaluate expression"): the window's class name
    int argument;                 // passed to execute by the landmark-link openers; 0 otherwise
    StartupSlot slot;             // start-up items: the window they work on
    void (TmainForm::*handler)(); // the TmainForm method component + "Click"; null for openers, submenus, Disabled
};

// The menu's rows in order, with the windows declared so far; rows and
// references stay valid until the declarations change.
const std::vector<MenuRow>& menuTable();
// Rows appended after the table, for windows that exist only in tests; set
// before the main window is created.
std::vector<MenuRow>& extraMenuRows();
// The row of a component (table first, then the extra rows); null if none.
const MenuRow* findMenuRow(const char* component);

} // namespace shell
