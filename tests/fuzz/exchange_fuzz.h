#pragma once
// Shared body of the exchange-format fuzz targets: a reading with its own
// message sink, context and draft; a file read can be written in its format
// again and read back into a fresh draft.

#include "base/messages.h"
#include "shell/formats/exchangetext.h"
#include "shell/formats/filereaders.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace orvofuzz {

inline std::string_view bytesOf(const std::uint8_t* data, std::size_t size)
{
    return std::string_view(reinterpret_cast<const char*>(data), size);
}

struct Reading {
    explicit Reading(const char* path, const shell::FileAccess* files = nullptr) : scope(sink)
    {
        context.path = path;
        context.files = files;
    }
    // Runs the sniffer (when there is one) and the reader; true when the draft was filled.
    bool read(shell::Sniffer sniff, shell::Reader reader, std::string_view bytes)
    {
        if (sniff)
            sniff(bytes);
        return shell::runReader(reader, bytes, draft, context).ok();
    }
    // Reads text written from the draft into a fresh draft.
    void readBack(shell::Reader reader, std::string_view text) const
    {
        shell::DocumentDraft again;
        shell::runReader(reader, text, again, context);
    }

    base::RecordingSink sink;
    base::ScopedMessageSink scope;
    shell::ReadContext context;
    shell::DocumentDraft draft;
};

} // namespace orvofuzz
