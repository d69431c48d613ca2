#pragma once
// The script routines that reach the main window: the run's selection
// snapshot, whole columns and single cells of the sheet, and menu commands
// by name.

#include "scripting/engine.h"

#include <array>
#include <string_view>

class TscriptForm;

namespace scripting {

// A key of clickmenu and the component name of the menu command it runs.
struct MenuKey {
    std::string_view key;
    std::string_view component;
};
inline constexpr int kMenuKeyCount = 174;
extern const std::array<MenuKey, kMenuKeyCount> kMenuKeys;
// The component of the first key equal to the upper-cased name (ASCII
// letters only, blanks kept), or empty.
std::string_view menuComponent(std::string_view name);

void spreadsheet_arrayProc(TscriptForm& form, CallContext& call);
void spreadsheet_groupsProc(TscriptForm& form, CallContext& call);
void spreadsheet_symbolsProc(TscriptForm& form, CallContext& call);
void spreadsheet_rowlabelsProc(TscriptForm& form, CallContext& call);
void spreadsheet_columnlabelsProc(TscriptForm& form, CallContext& call);
void spreadsheet_columnProc(TscriptForm& form, CallContext& call);
// Writes a cell: row 0 is the names row, column 0 the row names; the sheet
// grows within its limits; anything else is "Cell outside the sheet".
void spreadsheet_setProc(TscriptForm& form, CallContext& call);
// Runs a menu command by its key; "EXIT" waits for the end of the run.
void clickmenuProc(TscriptForm& form, CallContext& call);

} // namespace scripting
