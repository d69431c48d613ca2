// clang-format off: a table laid out by hand
#pragma once
// The main-menu commands that TmainForm runs through the command registry:
// the in-place commands of the other subsystems. Each becomes a TmainForm
// method component + "Click" that runs its menu row. The windows' items need
// no handler: they open through their folders' declarations.

#define ORVO_ROUTED_MENU_HANDLERS(X)                                                                                   \
    X(MenuNew)                                                                                                         \
    X(MenuOpen)                                                                                                        \
    X(MenuSave)                                                                                                        \
    X(MenuSaveAs)                                                                                                      \
    X(MenuItemInsertrows)                                                                                              \
    X(MenuItemInsertcols)                                                                                              \
    X(MenuItemRemove)                                                                                                  \
    X(MenuItemFind)                                                                                                    \
    X(MenuItemReplace)                                                                                                 \
    X(MenuItemFill)                                                                                                    \
    X(MenuItemTranspose)                                                                                               \
    X(MenuItemGroupcolMulti)                                                                                           \
    X(MenuItemGrouprowMultivar)                                                                                        \
    X(MenuItemNomtoConting)                                                                                            \
    X(MenuItemStackGroups)                                                                                             \
    X(MenuItemValuePairs)                                                                                              \
    X(sortascMenuItem)                                                                                                 \
    X(MenuItemSortdesc)                                                                                                \
    X(MenuItemLogtrans)                                                                                                \
    X(MenuItemSubtractmean)                                                                                            \
    X(MenuItemRemovetrend)                                                                                             \
    X(MenuItemRank)                                                                                                    \
    X(MenuItemRowperc)                                                                                                 \
    X(MenuItemRownormalize)                                                                                            \
    X(MenuItemBookstein)
// clang-format on
