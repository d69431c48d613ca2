/*
 * Connects the sheet's menu commands to the functions that carry them out. registerSheetCommands
 * stores one callable per menu component in the command registry, and running it goes through
 * onSheet, which finds the main window, ends any cell edit and passes on the form and its
 * document. Commands that need a value ask for it inside that call, so the edit has ended before
 * the dialog opens. A cancelled or empty answer leaves the document untouched.
 */
#include "shell/mainwindow/sheetcommands.h"

#include "base/messages.h"
#include "shell/commands/editcommands.h"
#include "shell/mainwindow/findreplace.h"
#include "shell/mainwindow/mainform.h"
#include "shell/commands/rearrange.h"
#include "shell/mainwindow/sheetview.h"
#include "shell/commands/sortfind.h"
#include "shell/commands/transforms.h"
#include "ui/commandregistry.h"
#include "ui/dialogs.h"

#include <functional>
#include <optional>
#include <string>

namespace shell {

namespace {

// Runs a command on the main window's document, after ending any cell edit.
void onSheet(const std::function<void(TmainForm&, Document&)>& run)
{
    // Without a main window the command quietly does nothing.
    TmainForm* form = mainForm();
    if (!form)
        return;
    form->MainGrid->endEdit();
    run(*form, form->document());
}

// The answer of an input dialog: only OK with a non-empty value continues.
std::optional<std::string> ask(const char* caption, const char* prompt, const char* value)
{
    // Cancel and an empty answer give the same nullopt, so callers cannot tell them apart. Text is
    // UTF-8 on both sides of the dialog.
    const auto answer =
        ui::Dialogs::inputText(QString::fromUtf8(caption), QString::fromUtf8(prompt), QString::fromUtf8(value));
    if (!answer || answer->isEmpty())
        return std::nullopt;
    return answer->toUtf8().toStdString();
}

// Insert rows or columns: the count is read strictly.
void insertCommand(bool rows)
{
    onSheet([rows](TmainForm&, Document& doc) {
        const auto text = rows ? ask("Insert more rows", "Number of rows:", "1")
                               : ask("Insert more columns", "Number of columns:", "1");
        if (!text)
            return;
        std::string message;
        // readCount supplies the message for a count it refuses, and that text is shown to the
        // user as it is.
        const auto n = readCount(*text, message);
        if (!n) {
            base::showError(message);
            return;
        }
        if (rows)
            insertRows(doc, *n);
        else
            insertColumns(doc, *n);
    });
}

// Grouped columns or rows: a group size read leniently; anything but a
// positive whole number ends the command silently.
void groupCommand(bool columns)
{
    onSheet([columns](TmainForm&, Document& doc) {
        // Tested before asking, so that a sheet without data brings up no question.
        if (!hasData(doc))
            return;
        const auto text = columns ? ask("Enter number of columns per group", "Cols/group:", "")
                                  : ask("Enter number of rows per group", "Rows/group:", "");
        // A cancelled dialog and an unreadable size both end up as an empty k, so the single test
        // below covers them together with zero and negative sizes.
        const auto k = text ? readGroupSize(*text) : std::nullopt;
        if (!k || *k < 1)
            return;
        if (columns)
            groupColumnsToMultivar(doc, *k);
        else
            groupRowsToMultivar(doc, *k);
    });
}

// The dialog is not modal: show returns at once and the sheet stays usable. raise and
// activateWindow bring forward a dialog that is already open behind another window, which show
// alone would not do.
void showDialog(QDialog* d)
{
    d->show();
    d->raise();
    d->activateWindow();
}

} // namespace

void registerSheetCommands()
{
    auto& r = ui::CommandRegistry::instance();
    // The stored callable holds its own copy of run, because it is called long after this function
    // has returned. The reference to r is used only while registering.
    auto add = [&r](const char* component, std::function<void(TmainForm&, Document&)> run) {
        r.registerCommand(QString::fromLatin1(component), [run] { onSheet(run); });
    };
    r.registerCommand("MenuItemFill", [] {
        onSheet([](TmainForm&, Document& doc) {
            if (const auto value = ask("Fill selected area", "Value:", ""))
                fillSelection(doc, *value);
        });
    });
    // insertCommand and groupCommand call onSheet themselves, so they are registered directly and
    // not through add, which would wrap them a second time.
    r.registerCommand("MenuItemInsertrows", [] { insertCommand(true); });
    r.registerCommand("MenuItemInsertcols", [] { insertCommand(false); });
    add("MenuItemRemove", [](TmainForm&, Document& doc) { removeSelected(doc); });
    // The view moves back to the origin only when transposeSheet reports success; otherwise the
    // user's scroll position is kept.
    add("MenuItemTranspose", [](TmainForm& form, Document& doc) {
        if (transposeSheet(doc))
            form.MainGrid->scrollToOrigin(1, 1);
    });
    add("sortascMenuItem", [](TmainForm&, Document& doc) { sortRows(doc, false); });
    add("MenuItemSortdesc", [](TmainForm&, Document& doc) { sortRows(doc, true); });
    r.registerCommand("MenuItemGroupcolMulti", [] { groupCommand(true); });
    r.registerCommand("MenuItemGrouprowMultivar", [] { groupCommand(false); });
    add("MenuItemStackGroups", [](TmainForm&, Document& doc) { stackGroups(doc); });
    add("MenuItemNomtoConting", [](TmainForm&, Document& doc) { observationsToContingency(doc); });
    add("MenuItemValuePairs", [](TmainForm&, Document& doc) { valuePairsToMatrix(doc); });
    add("MenuItemLogtrans", [](TmainForm&, Document& doc) { logTransform(doc); });
    add("MenuItemSubtractmean", [](TmainForm&, Document& doc) { subtractMean(doc); });
    add("MenuItemRemovetrend", [](TmainForm&, Document& doc) { removeTrend(doc); });
    add("MenuItemRank", [](TmainForm&, Document& doc) { convertToRanks(doc); });
    add("MenuItemRowperc", [](TmainForm&, Document& doc) { rowPercentage(doc); });
    add("MenuItemRownormalize", [](TmainForm&, Document& doc) { rowNormalize(doc); });
    add("MenuItemFind", [](TmainForm& form, Document&) { showDialog(findDialog(&form)); });
    add("MenuItemReplace", [](TmainForm& form, Document&) { showDialog(replaceDialog(&form)); });
}

} // namespace shell
