#include "app/startup.h"

#include "graph/ui/basketform.h"
#include "scripting/scriptform.h"
#include "scripting/scriptoutputform.h"
#include "shell/datatools/expressionform.h"
#include "shell/mainwindow/importsettingsform.h"
#include "shell/mainwindow/mainform.h"
#include "stratigraphy/stratchartform.h"
#include "ui/screenarea.h"
#include "ui/windowregistry.h"

#include <QWidget>

#include <array>

namespace {

using Factory = QWidget* (*)();

template <typename T>
QWidget* create()
{
    return new T;
}

// The slots in creation order; a window's issue puts its class here.
constexpr std::array<Factory, kStartupSlotCount> kFactories = {
    &create<TmainForm>,           // mainForm
    &create<TexpressionForm>,     // expressionForm
    &create<graph::TbasketForm>,  // basketForm
    &create<TimportsettingsForm>, // importsettingsForm
    &create<TstratchartForm>,     // stratchartForm
    &create<TscriptForm>,         // scriptForm
    &create<TscriptoutputForm>,   // scriptoutputForm
};

} // namespace

StartupWindows::StartupWindows(std::function<TmainForm*()> makeMain)
{
    m_windows.resize(kStartupSlotCount);
    for (std::size_t k = 0; k < kFactories.size(); ++k) {
        QWidget* w = nullptr;
        if (k == 0 && makeMain)
            w = makeMain();
        else if (kFactories[k])
            w = kFactories[k]();
        if (!w)
            continue;
        w->hide();
        m_windows[k].reset(w);
        setStartupWindow(static_cast<StartupSlot>(k), w);
        ui::WindowRegistry::instance().add(w, QString::fromLatin1(w->metaObject()->className()));
    }
    if (QWidget* main = m_windows[0].get()) {
        // The main window owns the others, so that they stay above it when
        // the sheet is clicked; it frees them with itself.
        for (std::size_t k = 1; k < m_windows.size(); ++k)
            if (QWidget* w = m_windows[k].release())
                w->setParent(main, w->windowFlags() | Qt::Window);
        // The items on start-up windows are enabled once those exist.
        static_cast<TmainForm*>(main)->refreshMenu();
        ui::fitMainWindow(static_cast<TmainForm*>(main));
        main->show();
    }
}

StartupWindows::~StartupWindows()
{
    for (std::size_t k = m_windows.size(); k-- > 0;) {
        // A window the main window owns goes before it, in the same order.
        const auto slot = static_cast<StartupSlot>(k);
        if (!m_windows[k] && startupWindow(slot))
            delete startupWindow(slot);
        m_windows[k].reset();
        setStartupWindow(slot, nullptr);
    }
}

TmainForm* StartupWindows::mainWindow() const
{
    return static_cast<TmainForm*>(m_windows[0].get());
}

void StartupWindows::openCommandLine(const QStringList& arguments)
{
    if (arguments.size() > 1 && mainWindow())
        mainWindow()->openfile(arguments.at(1));
}
