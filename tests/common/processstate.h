#pragma once
// Scopes that put process-wide state back when they go, so that a test
// leaves nothing behind for the tests that run after it in the same process,
// whatever their order: the command registry's windows and commands, and the
// message sink that turns base::showError into an error box.

#include "base/messages.h"
#include "ui/commandregistry.h"
#include "ui/dialogs.h"

namespace testutil {

class RegistryScope {
public:
    RegistryScope() : m_saved(ui::CommandRegistry::instance()) {}
    ~RegistryScope() { ui::CommandRegistry::instance() = m_saved; }
    RegistryScope(const RegistryScope&) = delete;
    RegistryScope& operator=(const RegistryScope&) = delete;

private:
    ui::CommandRegistry m_saved;
};

// The dialogs as the message sink for the scope's length (as in the program).
class DialogSinkScope {
public:
    DialogSinkScope() : m_previous(base::setDefaultMessageSink(nullptr)) { ui::installDialogSink(); }
    ~DialogSinkScope() { base::setDefaultMessageSink(m_previous); }
    DialogSinkScope(const DialogSinkScope&) = delete;
    DialogSinkScope& operator=(const DialogSinkScope&) = delete;

private:
    base::MessageSink* m_previous;
};

} // namespace testutil
