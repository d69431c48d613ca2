// The TNT reader on any bytes.
#include "exchange_fuzz.h"
#include "fuzztarget.h"
#include "shell/arlequintnt.h"

ORVO_FUZZ_TARGET(tnt)
{
    base::RecordingSink sink;
    base::ScopedMessageSink scope{sink};
    shell::ReadContext context;
    context.path = "fuzz.tnt";
    shell::DocumentDraft draft;
    orvofuzz::readInto(&shell::arlequintnt::istntfile, &shell::arlequintnt::readtntfile, orvofuzz::bytesOf(data, size),
        draft, context);
    return 0;
}
