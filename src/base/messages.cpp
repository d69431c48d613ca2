/*
 * Routes messages to a receiver chosen at the time of sending: the thread's own sink, then the
 * process default, then stderr. Scopes swap the thread's sink and put it back, which firstError
 * uses to capture what a routine sends before passing it on.
 */
#include "base/messages.h"

#include <atomic>
#include <cstdio>

namespace base {

namespace {

thread_local MessageSink* t_sink = nullptr;
std::atomic<MessageSink*> g_defaultSink{nullptr};

const char* kindName(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Error:
        return "Error";
    case MessageKind::Warning:
        return "Warning";
    case MessageKind::Information:
        break;
    }
    return "Information";
}

} // namespace

void showMessage(MessageKind kind, std::string_view text)
{
    MessageSink* sink = t_sink ? t_sink : g_defaultSink.load();
    if (sink) {
        sink->message(kind, std::string(text));
        return;
    }
    std::fprintf(stderr, "%s: %.*s\n", kindName(kind), static_cast<int>(text.size()), text.data());
}

// The sink is held by bare pointer, so it must outlive its installation.
MessageSink* setDefaultMessageSink(MessageSink* sink)
{
    return g_defaultSink.exchange(sink);
}

ScopedMessageSink::ScopedMessageSink(MessageSink& sink) : m_previous(t_sink)
{
    t_sink = &sink;
}

// Nested scopes must end in reverse order, on the thread that opened them, for the right sink to
// return.
ScopedMessageSink::~ScopedMessageSink()
{
    t_sink = m_previous;
}

bool RecordingSink::contains(std::string_view text) const
{
    for (const auto& m : messages)
        if (m.second == text)
            return true;
    return false;
}

std::vector<std::string> RecordingSink::texts() const
{
    std::vector<std::string> out;
    out.reserve(messages.size());
    for (const auto& m : messages)
        out.push_back(m.second);
    return out;
}

std::string firstError(const std::function<void()>& routine, FirstError first)
{
    RecordingSink sink;
    {
        // This scope must close before the loop below, or showMessage would append to the very
        // list being walked. Messages that the routine sends from other threads are not recorded
        // here.
        ScopedMessageSink scope(sink);
        routine();
    }
    std::string error;
    for (const auto& [kind, text] : sink.messages) {
        // With a warning A and errors B and C, B is returned; A and C are passed on, and B too
        // only under FirstError::passed.
        const bool isFirst = error.empty() && kind == MessageKind::Error;
        if (isFirst)
            error = text;
        if (!isFirst || first == FirstError::passed)
            showMessage(kind, text);
    }
    return error;
}

} // namespace base
