// The main window's menu bar, built from the menu table, and the commands
// that the main window runs itself.

#include "shell/mainwindow/mainform.h"
#include "shell/mainwindow/menutable.h"
#include "shell/mainwindow/sheetview.h"

#include "ui/aboutform.h"
#include "ui/commandregistry.h"
#include "ui/helpform.h"
#include "ui/printing.h"
#include "ui/programinfo.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include <map>

using shell::MenuKind;
using shell::MenuRow;

// Table rows go in before the extra rows, so an extra row may hang under one of the table's
// submenus. The closing refreshMenu needs the finished m_menuActions, as it greys out only items
// listed there.
void TmainForm::buildMainMenu()
{
    // The shell's own windows.
    ui::registerWindowClass<ui::TaboutForm>();

    QMenuBar* bar = menuBar();
    std::map<QString, QMenu*> tops;
    // Each top menu's mnemonic: the first of its letters no menu before it took.
    QString taken;
    // Fed in menu order, "Multivariate" takes m, so "Model" falls to o and becomes "M&odel";
    // "Script" finds s used by "Stratigraphy" and becomes "S&cript". A title whose letters are all
    // taken comes back without a mnemonic.
    auto withMnemonic = [&taken](QString title) {
        for (qsizetype k = 0; k < title.size(); ++k) {
            const QChar c = title[k].toLower();
            if (c.isLetter() && !taken.contains(c)) {
                taken += c;
                title.insert(k, '&');
                break;
            }
        }
        return title;
    };
    std::map<QString, QMenu*> submenus;
    auto add = [&](const MenuRow& row) {
        QMenu* holder = nullptr;
        // The parent submenu must already have been added: at() throws std::out_of_range for a
        // component that is not in the map.
        if (*row.parent) {
            holder = submenus.at(QString::fromLatin1(row.parent));
        } else {
            // The reference is to the map's own slot, so the assignment below stores the new menu.
            // A top menu appears only once some row names it.
            QMenu*& top = tops[QString::fromUtf8(row.top)];
            if (!top) {
                top = bar->addMenu(withMnemonic(QString::fromUtf8(row.top)));
                // Availability is worked out again at each opening, so a command registered after
                // the menu was built still becomes enabled.
                connect(top, &QMenu::aboutToShow, this, &TmainForm::refreshMenu);
            }
            holder = top;
        }
        const QString component = QString::fromLatin1(row.component);
        // Submenus are not put in m_menuActions, so refreshMenu never touches them.
        if (row.kind == MenuKind::Submenu) {
            QMenu* sub = holder->addMenu(QString::fromUtf8(row.caption));
            sub->setObjectName(component);
            sub->menuAction()->setObjectName(component);
            submenus[component] = sub;
            return;
        }
        QAction* action = holder->addAction(QString::fromUtf8(row.caption));
        action->setObjectName(component);
        // One string can hold several shortcuts: "Ctrl+Y; Ctrl+Shift+Z" gives Redo two.
        if (row.shortcut)
            action->setShortcuts(QKeySequence::listFromString(QString::fromLatin1(row.shortcut)));
        // Only the name is captured and the row is looked up again on each trigger, because a
        // rebuilt table would leave a kept row pointer dangling.
        connect(action, &QAction::triggered, this, [this, component] { runCommand(component); });
        m_menuActions.emplace_back(row, action);
    };
    for (const MenuRow& row : shell::menuTable())
        add(row);
    for (const MenuRow& row : shell::extraMenuRows())
        add(row);
    refreshMenu();
}

bool TmainForm::menuItemAvailable(const MenuRow& row) const
{
    const auto& registry = ui::CommandRegistry::instance();
    switch (row.kind) {
    case MenuKind::Submenu:
    case MenuKind::Builtin:
        return true;
    // Windows are looked up by their class, but in-place commands by the menu component.
    case MenuKind::Opener:
        return registry.opener(QString::fromLatin1(row.windowClass)) != nullptr;
    case MenuKind::Command:
        return registry.command(QString::fromLatin1(row.component)) != nullptr;
    case MenuKind::Startup:
        return startupWindow(row.slot) != nullptr;
    case MenuKind::Disabled:
        return false;
    }
    return false;
}

// A disabled QAction ignores its shortcut too, so this also decides which keys work.
void TmainForm::refreshMenu()
{
    for (const auto& [row, action] : m_menuActions)
        action->setEnabled(menuItemAvailable(row));
}

bool TmainForm::runCommand(const QString& component)
{
    const QByteArray name = component.toLatin1();
    const MenuRow* row = shell::findMenuRow(name.constData());
    if (!row || row->kind == MenuKind::Submenu || !menuItemAvailable(*row))
        return false;
    // A cell being edited is committed first: every command sees the sheet as typed.
    MainGrid->endEdit();
    // A Command row's handler, such as MenuItemRankClick, itself calls runMenuRow with its
    // component; opener rows have no handler and go there directly.
    if (row->handler)
        (this->*row->handler)();
    else
        runMenuRow(row->component);
    showModified();
    return true;
}

// Kinds other than Opener and Command do nothing here, and so does a row whose opener or command
// is not registered. Calling a routed Click method directly arrives here without runCommand's
// endEdit and showModified.
void TmainForm::runMenuRow(const char* component)
{
    const MenuRow* row = shell::findMenuRow(component);
    if (!row)
        return;
    const auto& registry = ui::CommandRegistry::instance();
    if (row->kind == MenuKind::Opener) {
        if (const ui::Opener* open = registry.opener(QString::fromLatin1(row->windowClass)))
            (*open)(this, row->argument);
    } else if (row->kind == MenuKind::Command) {
        if (const ui::Command* run = registry.command(QString::fromLatin1(row->component)))
            (*run)();
    }
}

void TmainForm::MenuItemHelp2Click()
{
    auto* help = new ui::ThelpForm(this);
    help->execute(QString::fromLatin1(ui::kHelpIndexPage));
}

void TmainForm::MenuItemBasketClick()
{
    if (QWidget* basket = startupWindow(StartupSlot::basketForm))
        basket->show();
}

// A start-up window's class is not known here: its execute is called through
// the meta-object system (declared Q_INVOKABLE by the window).
void TmainForm::runStartupExecute(StartupSlot slot)
{
    // The direct connection runs execute inside this call, so it has returned before the menu
    // command ends.
    if (QWidget* window = startupWindow(slot))
        QMetaObject::invokeMethod(window, "execute", Qt::DirectConnection);
}

void TmainForm::MenuItemStratchartClick()
{
    runStartupExecute(StartupSlot::stratchartForm);
}

void TmainForm::MenuItemScript2Click()
{
    runStartupExecute(StartupSlot::scriptForm);
}

void TmainForm::MenuItemExprClick()
{
    // As showform would: the one expression window, brought to the front.
    if (QWidget* window = startupWindow(StartupSlot::expressionForm)) {
        // Only a window already on screen is activated; execute runs in either case.
        window->raise();
        if (window->isVisible())
            window->activateWindow();
        runStartupExecute(StartupSlot::expressionForm);
    }
}

void TmainForm::printform(QWidget* layout)
{
    ui::printLayout(layout);
}
