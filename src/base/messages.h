#pragma once
// The message sink: where computations send the messages that the original
// program showed in message boxes. The window kit installs a sink that shows a
// modal box; tests install one that records. Computation never opens a dialog.

#include "base/refusals.h"

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace base {

enum class MessageKind { Error, Warning, Information };

class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void message(MessageKind kind, const std::string& text) = 0;
};

// Sends a message to the current thread's sink, else the process default,
// else standard error.
void showMessage(MessageKind kind, std::string_view text);
inline void showError(std::string_view text)
{
    showMessage(MessageKind::Error, text);
}
inline void showWarning(std::string_view text)
{
    showMessage(MessageKind::Warning, text);
}
inline void showInformation(std::string_view text)
{
    showMessage(MessageKind::Information, text);
}

// The sink used by threads that have none of their own (the GUI installs one).
// Returns the previous default.
MessageSink* setDefaultMessageSink(MessageSink* sink);

// Replaces the current thread's sink for the length of a scope.
class ScopedMessageSink {
public:
    explicit ScopedMessageSink(MessageSink& sink);
    ~ScopedMessageSink();
    ScopedMessageSink(const ScopedMessageSink&) = delete;
    ScopedMessageSink& operator=(const ScopedMessageSink&) = delete;

private:
    MessageSink* m_previous;
};

// Keeps every message in order.
class RecordingSink : public MessageSink {
public:
    void message(MessageKind kind, const std::string& text) override { messages.emplace_back(kind, text); }
    bool contains(std::string_view text) const;
    std::vector<std::string> texts() const;
    std::vector<std::pair<MessageKind, std::string>> messages;
};

// A numerical routine that tells its failure as a message rather than a text
// of its own: runs `routine` with its messages passed on to the current sink
// in order and returns the text of its first error (empty when it sent none),
// which becomes the caller's Result error. With FirstError::kept that error
// is not passed on: the window that shows the Result shows it once.
enum class FirstError { passed, kept };
std::string firstError(const std::function<void()>& routine, FirstError first = FirstError::passed);

} // namespace base
