/*
 * Lays out the main menu as one flat list of rows and finds a row by its component name. The
 * window's own rows and one opener row per declared window are sorted by place, then written out
 * depth first, top menu by top menu. The result is kept and rebuilt when the registry's
 * declarations change, while a second list holds extra rows that callers add themselves. Lookups
 * go through the kept table first and the extra rows after it. A pointer to a row therefore holds
 * only until the table is rebuilt or the extra list changes.
 */
#include "shell/mainwindow/menutable.h"

#include "shell/mainwindow/mainform.h"
#include "ui/commandregistry.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace shell {

namespace {

// The top menus, left to right.
const char* const kTopMenus[] = {"File",         "Edit",   "Transform", "Plot",       "Univariate",
                                 "Multivariate", "Model",  "Diversity", "Timeseries", "Geometry",
                                 "Stratigraphy", "Script", "Help"};

// Orders matter only between rows with the same top menu and parent, so 10 can start File, Edit
// and each submenu alike. The gaps leave room for declared windows: in Transform, a window at 70
// lands between "Row normalize length" (60) and "Landmarks" (100). The number is used for sorting
// only and is not carried into the finished table.
struct PlacedRow {
    int order; // place among the items of its menu or submenu, as in ui::MenuPlace
    MenuRow row;
};

// The main window's own items: its commands, the submenus, the other
// subsystems' in-place commands, the start-up windows and About. The analysis
// windows come from their folders' declarations.
// Order, then top menu, parent submenu, caption, component, shortcut, kind,
// window class, execute's argument, start-up slot, handler.
// clang-format off
const PlacedRow kOwnRows[] = {
    {10, {"File", "", "New", "MenuNew", nullptr,
     MenuKind::Command, "", 0, StartupSlot::mainForm, &TmainForm::MenuNewClick}},
    {20, {"File", "", "Open ...", "MenuOpen", "Ctrl+O",
     MenuKind::Command, "", 0, StartupSlot::mainForm, &TmainForm::MenuOpenClick}},
    {30, {"File", "", "Save", "MenuSave", "Ctrl+S",
     MenuKind::Command, "", 0, StartupSlot::mainForm, &TmainForm::MenuSaveClick}},
    {40, {"File", "", "Save as ...", "MenuSaveAs", nullptr,
     MenuKind::Command, "", 0, StartupSlot::mainForm, &TmainForm::MenuSaveAsClick}},
    {50, {"File", "", "Exit", "MenuExit", "Ctrl+Q",
     MenuKind::Builtin, "", 0, StartupSlot::mainForm, &TmainForm::MenuExitClick}},
    {10, {"Edit", "", "Undo", "MenuItemUndo", "Ctrl+Z",
     MenuKind::Builtin, "", 0, StartupSlot::mainForm, &TmainForm::MenuItemUndoClick}},
    {20, {"Edit", "", "Redo", "MenuItemRedo", "Ctrl+Y; Ctrl+Shift+Z",
     MenuKind::Builtin, "", 0, StartupSlot::mainForm, &TmainForm::MenuItemRedoClick}},
    {30, {"Edit", "", "Cut", "MenuItemCut", "Ctrl+X",
     MenuKind::Builtin, "", 0, StartupSlot::mainForm, &TmainForm::MenuItemCutClick}},
    {40, {"Edit", "", "Copy", "MenuItemCopy", "Ctrl+C",
     MenuKind::Builtin, "", 0, StartupSlot::mainForm, &TmainForm::MenuItemCopyClick}},
    {50, {"Edit", "", "Paste", "MenuItemPaste", "Ctrl+V",
     MenuKind::Builtin, "", 0, StartupSlot::mainForm, &TmainForm::MenuItemPasteClick}},
    {60, {"Edit", "", "Select all", "MenuItemSelall", "Ctrl+A",
     MenuKind::Builtin, "", 0, StartupSlot::mainForm, &TmainForm::MenuItemSelallClick}},
    {70, {"Edit", "", "Insert more rows ...", "MenuItemInsertrows", nullptr,
     MenuKind::Command, "", 0, StartupSlot::mainForm, &TmainForm::MenuItemInsertrowsClick}},
    {80, {"Edit", "", "Insert more columns ...", "MenuItemInsertcols", nullptr,
     MenuKind::Command, "", 0, StartupSlot::mainForm, &TmainForm::MenuItemInsertcolsClick}},
    {90, {"Edit", "", "Remove", "MenuItemRemove", nullptr,
     MenuKind::Command, "", 0, StartupSlot::mainForm, &TmainForm::MenuItemRemoveClick}},
    {120, {"Edit", "", "Find ...", "MenuItemFind", nullptr,
     MenuKind::Command, "", 0, StartupSlot::mainForm, &TmainForm::MenuItemFindClick}},
    {130, {"Edit", "", "Replace ...", "MenuItemReplace", nullptr,
     MenuKind::Command, "", 0, StartupSlot::mainForm, &TmainForm::MenuItemReplaceClick}},
    {140, {"Edit", "", "Fill ...", "MenuItemFill", nullptr,
     MenuKind::Command, "", 0, StartupSlot::mainForm, &TmainForm::MenuItemFillClick}},
    {160, {"Edit", "", "Rearrange", "MenuItemRearrange", nullptr,
     MenuKind::Submenu, "", 0, StartupSlot::mainForm, nullptr}},
    {10, {"Edit", "MenuItemRearrange", "Transpose", "MenuItemTranspose", nullptr,
     MenuKind::Command, "", 0, StartupSlot::mainForm, &TmainForm::MenuItemTransposeClick}},
    {20, {"Edit", "MenuItemRearrange", "Grouped columns to multivar ...", "MenuItemGroupcolMulti", nullptr,
     MenuKind::Command, "", 0, StartupSlot::mainForm, &TmainForm::MenuItemGroupcolMultiClick}},
    {30, {"Edit", "MenuItemRearrange", "Grouped rows to multivar ...", "MenuItemGrouprowMultivar", nullptr,
     MenuKind::Command, "", 0, StartupSlot::mainForm, &TmainForm::MenuItemGrouprowMultivarClick}},
    {40, {"Edit", "MenuItemRearrange", "Observations to contingency table", "MenuItemNomtoConting", nullptr,
     MenuKind::Command, "", 0, StartupSlot::mainForm, &TmainForm::MenuItemNomtoContingClick}},
    {50, {"Edit", "MenuItemRearrange", "Stack grouped rows into columns", "MenuItemStackGroups", nullptr,
     MenuKind::Command, "", 0, StartupSlot::mainForm, &TmainForm::MenuItemStackGroupsClick}},
    {60, {"Edit", "MenuItemRearrange", "Value pairs to matrix", "MenuItemValuePairs", nullptr,
     MenuKind::Command, "", 0, StartupSlot::mainForm, &TmainForm::MenuItemValuePairsClick}},
    {70, {"Edit", "MenuItemRearrange", "Sort ascending", "sortascMenuItem", nullptr,
     MenuKind::Command, "", 0, StartupSlot::mainForm, &TmainForm::sortascMenuItemClick}},
    {80, {"Edit", "MenuItemRearrange", "Sort descending", "MenuItemSortdesc", nullptr,
     MenuKind::Command, "", 0, StartupSlot::mainForm, &TmainForm::MenuItemSortdescClick}},
    {10, {"Transform", "", "Log", "MenuItemLogtrans", nullptr,
     MenuKind::Command, "", 0, StartupSlot::mainForm, &TmainForm::MenuItemLogtransClick}},
    {20, {"Transform", "", "Subtract mean", "MenuItemSubtractmean", nullptr,
     MenuKind::Command, "", 0, StartupSlot::mainForm, &TmainForm::MenuItemSubtractmeanClick}},
    {30, {"Transform", "", "Remove trend", "MenuItemRemovetrend", nullptr,
     MenuKind::Command, "", 0, StartupSlot::mainForm, &TmainForm::MenuItemRemovetrendClick}},
    {40, {"Transform", "", "Convert to ranks", "MenuItemRank", nullptr,
     MenuKind::Command, "", 0, StartupSlot::mainForm, &TmainForm::MenuItemRankClick}},
    {50, {"Transform", "", "Row percentage", "MenuItemRowperc", nullptr,
     MenuKind::Command, "", 0, StartupSlot::mainForm, &TmainForm::MenuItemRowpercClick}},
    {60, {"Transform", "", "Row normalize length", "MenuItemRownormalize", nullptr,
     MenuKind::Command, "", 0, StartupSlot::mainForm, &TmainForm::MenuItemRownormalizeClick}},
    {100, {"Transform", "", "Landmarks", "MenuItemLandmarks", nullptr,
     MenuKind::Submenu, "", 0, StartupSlot::mainForm, nullptr}},
    {20, {"Transform", "MenuItemLandmarks", "Bookstein fitting (2D)", "MenuItemBookstein", nullptr,
     MenuKind::Command, "", 0, StartupSlot::mainForm, &TmainForm::MenuItemBooksteinClick}},
    {120, {"Transform", "", "Evaluate expression", "MenuItemExpr", nullptr,
     MenuKind::Startup, "TexpressionForm", 0, StartupSlot::expressionForm, &TmainForm::MenuItemExprClick}},
    {190, {"Plot", "", "3D plots", "MenuItem3D", nullptr, MenuKind::Submenu, "", 0, StartupSlot::mainForm, nullptr}},
    {200, {"Plot", "", "Graphics basket", "MenuItemBasket", nullptr,
     MenuKind::Startup, "", 0, StartupSlot::basketForm, &TmainForm::MenuItemBasketClick}},
    {30, {"Univariate", "", "Two-sample tests", "MenuItemTwosample", nullptr,
     MenuKind::Submenu, "", 0, StartupSlot::mainForm, nullptr}},
    {40, {"Univariate", "", "ANOVA etc. (several samples)", "MenuItemANOVA", nullptr,
     MenuKind::Submenu, "", 0, StartupSlot::mainForm, nullptr}},
    {10, {"Multivariate", "", "Ordination", "MenuItemOrdination", nullptr,
     MenuKind::Submenu, "", 0, StartupSlot::mainForm, nullptr}},
    {20, {"Multivariate", "", "Clustering", "MenuItemCluster", nullptr,
     MenuKind::Submenu, "", 0, StartupSlot::mainForm, nullptr}},
    {30, {"Multivariate", "", "Classifiers", "MenuItemClassifiers", nullptr,
     MenuKind::Submenu, "", 0, StartupSlot::mainForm, nullptr}},
    {40, {"Multivariate", "", "Tests", "MenuItemMultitests", nullptr,
     MenuKind::Submenu, "", 0, StartupSlot::mainForm, nullptr}},
    {50, {"Multivariate", "", "Calibration", "MenuItemCal", nullptr,
     MenuKind::Submenu, "", 0, StartupSlot::mainForm, nullptr}},
    {60, {"Multivariate", "", "Phylogenetic", "MenuItemPhylo", nullptr,
     MenuKind::Submenu, "", 0, StartupSlot::mainForm, nullptr}},
    {10, {"Model", "", "Linear", "MenuItemLinear", nullptr, MenuKind::Submenu, "", 0, StartupSlot::mainForm, nullptr}},
    {10, {"Timeseries", "", "Spectral analysis", "MenuItemSpectral", nullptr,
     MenuKind::Submenu, "", 0, StartupSlot::mainForm, nullptr}},
    {20, {"Timeseries", "", "Correlation", "MenuItemCorrel", nullptr,
     MenuKind::Submenu, "", 0, StartupSlot::mainForm, nullptr}},
    {10, {"Geometry", "", "Directional analysis", "MenuItemDirections", nullptr,
     MenuKind::Submenu, "", 0, StartupSlot::mainForm, nullptr}},
    {20, {"Geometry", "", "Point pattern analysis (2D)", "MenuItemPointpat", nullptr,
     MenuKind::Submenu, "", 0, StartupSlot::mainForm, nullptr}},
    {30, {"Geometry", "", "Points with z values (2D+z)", "MenuItemMarkedpoints", nullptr,
     MenuKind::Submenu, "", 0, StartupSlot::mainForm, nullptr}},
    {40, {"Geometry", "", "Landmarks (2D)", "MenuItemLand2D", nullptr,
     MenuKind::Submenu, "", 0, StartupSlot::mainForm, nullptr}},
    {50, {"Geometry", "", "Landmarks (3D)", "MenuItemLandmarks3D", nullptr,
     MenuKind::Submenu, "", 0, StartupSlot::mainForm, nullptr}},
    {60, {"Geometry", "", "Outlines (2D)", "MenuItemOutlines", nullptr,
     MenuKind::Submenu, "", 0, StartupSlot::mainForm, nullptr}},
    {10, {"Geometry", "MenuItemOutlines", "Elliptic Fourier", "MenuItemEFA", nullptr,
     MenuKind::Submenu, "", 0, StartupSlot::mainForm, nullptr}},
    {30, {"Geometry", "MenuItemEFA", "EFA linear regression, 1 indep.", "MenuItemEFAlinmod", nullptr,
     MenuKind::Disabled, "", 0, StartupSlot::mainForm, nullptr}},
    {20, {"Geometry", "MenuItemOutlines", "Hangle Fourier", "MenuItemHangle", nullptr,
     MenuKind::Submenu, "", 0, StartupSlot::mainForm, nullptr}},
    {60, {"Stratigraphy", "", "Stratigraphic chart", "MenuItemStratchart", nullptr,
     MenuKind::Startup, "", 0, StartupSlot::stratchartForm, &TmainForm::MenuItemStratchartClick}},
    {10, {"Script", "", "Open scripting", "MenuItemScript2", nullptr,
     MenuKind::Startup, "", 0, StartupSlot::scriptForm, &TmainForm::MenuItemScript2Click}},
    {10, {"Help", "", "Open Help", "MenuItemHelp2", nullptr,
     MenuKind::Builtin, "", 0, StartupSlot::mainForm, &TmainForm::MenuItemHelp2Click}},
    {20, {"Help", "", "About Orvo", "MenuItemAbout1", nullptr,
     MenuKind::Opener, "TaboutForm", 0, StartupSlot::mainForm, nullptr}},
};
// clang-format on

std::vector<MenuRow> assembleMenu(const std::vector<ui::WindowDeclaration>& declarations)
{
    // The own rows must stand in front of the declared ones before the sort: the stable sort keeps
    // that sequence for equal orders, which is what puts the main window's item first at a shared
    // place.
    std::vector<PlacedRow> rows(std::begin(kOwnRows), std::end(kOwnRows));
    // A declared window gets neither shortcut nor handler, so runCommand passes it to runMenuRow,
    // which finds the opener by className and hands it the argument. The slot is just a filler
    // here, as only Startup rows have theirs read. The row takes over the declaration's string
    // pointers, not copies of the text, so those strings must live as long as the table and the
    // menu.
    for (const ui::WindowDeclaration& w : declarations)
        rows.push_back({w.place.order,
                        {w.place.top, w.place.parent, w.caption, w.component, nullptr, MenuKind::Opener, w.className,
                         w.argument, StartupSlot::mainForm, nullptr}});
    // Declared windows have places of their own, so the order the folders
    // registered in does not matter; the main window's item comes first at a
    // place it shares.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const PlacedRow& a, const PlacedRow& b) { return a.order < b.order; });
    // Each menu's items in order, a submenu's items right after it.
    std::vector<MenuRow> table;
    // The lambda receives itself as self because it cannot name itself inside its own initializer.
    // For Geometry it writes "Outlines (2D)", then "Elliptic Fourier" with "EFA linear regression,
    // 1 indep." under it, and only then "Hangle Fourier". This parent-before-child order is what
    // buildMainMenu relies on when it looks up a row's submenu.
    auto putItems = [&](auto&& self, const char* top, const char* parent) -> void {
        // The rows are already sorted by order, so filtering them keeps each menu's items in
        // place. strcmp compares the text, since equal strings from different sources need not
        // share an address.
        for (const PlacedRow& r : rows)
            if (std::strcmp(r.row.top, top) == 0 && std::strcmp(r.row.parent, parent) == 0) {
                table.push_back(r.row);
                // A child must match both the top menu and the submenu's component. A row under
                // "Plot" that names MenuItemOutlines, a Geometry submenu, would be reached by no
                // call and silently stay out of the table.
                if (r.row.kind == MenuKind::Submenu)
                    self(self, top, r.row.component);
            }
    };
    // An empty parent marks the items directly in a top menu. A declaration whose top is not among
    // kTopMenus gets no place at all.
    for (const char* top : kTopMenus)
        putItems(putItems, top, "");
    return table;
}

} // namespace

// The same vector is returned each time, but a rebuild replaces its contents. Copy a row that must
// outlast later registrations, as buildMainMenu does for m_menuActions.
const std::vector<MenuRow>& menuTable()
{
    // Built again once the registry's declarations change.
    static std::vector<MenuRow> table;
    static std::uint64_t builtFor = 0;
    // The stamp alone cannot tell that nothing has been built yet: with builtFor starting at 0, a
    // registry whose stamp is still 0 would get the empty table.
    static bool built = false;
    const ui::CommandRegistry& registry = ui::CommandRegistry::instance();
    if (!built || builtFor != registry.declarationsStamp()) {
        table = assembleMenu(registry.declarations());
        builtFor = registry.declarationsStamp();
        built = true;
    }
    return table;
}

// Rows added here skip the sorting and the placing: the menu shows them after the table's rows, in
// the order of this vector. A submenu must come before the rows that name it as parent. Rows added
// after buildMainMenu has run can be found and run by name, but have no item in the menu. Being a
// local static, the list is created on first use, so it can be filled at any point of start-up.
std::vector<MenuRow>& extraMenuRows()
{
    static std::vector<MenuRow> rows;
    return rows;
}

// The match is exact and case-sensitive, and component must not be null because strcmp reads it.
// If a name occurs twice, the first row wins, so a table row hides an extra row of the same
// component. An unknown name gives null.
const MenuRow* findMenuRow(const char* component)
{
    // as_const gives both pointers the same type, which the braced list needs to be deduced. Both
    // vectors are statics, so the returned address stays valid after the loop.
    for (const std::vector<MenuRow>* rows : {&menuTable(), &std::as_const(extraMenuRows())})
        for (const MenuRow& row : *rows)
            if (std::strcmp(row.component, component) == 0)
                return &row;
    return nullptr;
}

} // namespace shell
