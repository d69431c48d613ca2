// The older native variant's reader on any bytes.
#include "fuzztarget.h"

#include "shell/formats/filereaders.h"
#include "shell/formats/nativefile.h"

#include <string_view>

ORVO_FUZZ_TARGET(oldnative)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The sniffer's answer is ignored, so the reader also gets bytes the sniffer would refuse.
    shell::isoldorvofile(bytes);
    shell::DocumentDraft draft;
    shell::ReadContext context;
    shell::runReader(&shell::readoldorvofile, bytes, draft, context);
    return 0;
}
