// The NEXUS reader on any bytes; a file read is written again and read back.
#include "exchange_fuzz.h"
#include "fuzztarget.h"
#include "shell/nexusfile.h"

ORVO_FUZZ_TARGET(nexus)
{
    base::RecordingSink sink;
    base::ScopedMessageSink scope{sink};
    shell::ReadContext context;
    context.path = "fuzz.nex";
    shell::DocumentDraft draft;
    if (orvofuzz::readInto(&shell::nexus::isnexusFile, &shell::nexus::ReadNexusFile, orvofuzz::bytesOf(data, size),
            draft, context)) {
        const std::string text = shell::nexus::nexusText(draft.sheet, &draft.trees);
        shell::DocumentDraft again;
        shell::runReader(&shell::nexus::ReadNexusFile, text, again, context);
    }
    return 0;
}
