#include "multivariate/routineerror.h"

#include "base/messages.h"

namespace multivariate {

std::string firstError(const std::function<void()>& routine)
{
    base::RecordingSink sink;
    {
        base::ScopedMessageSink scope(sink);
        routine();
    }
    std::string first;
    for (const auto& [kind, text] : sink.messages) {
        base::showMessage(kind, text);
        if (first.empty() && kind == base::MessageKind::Error)
            first = text;
    }
    return first;
}

} // namespace multivariate
