#pragma once
// Shared body of the exchange-format fuzz targets: run a reader on the bytes
// in a fresh draft; when it succeeds, write the sheet in the format (where
// there is a writer) and read that back.

#include "base/messages.h"
#include "shell/filereaders.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace orvofuzz {

inline std::string_view bytesOf(const std::uint8_t* data, std::size_t size)
{
    return std::string_view(reinterpret_cast<const char*>(data), size);
}

// Runs sniff and read; returns true when the read succeeded (draft filled).
inline bool readInto(shell::Sniffer sniff, shell::Reader read, std::string_view bytes, shell::DocumentDraft& draft,
    const shell::ReadContext& context)
{
    if (sniff)
        sniff(bytes);
    return shell::runReader(read, bytes, draft, context).ok();
}

} // namespace orvofuzz
