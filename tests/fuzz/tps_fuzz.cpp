// The TPS reader on any bytes.
#include "exchange_fuzz.h"
#include "fuzztarget.h"
#include "shell/tpsfile.h"

ORVO_FUZZ_TARGET(tps)
{
    base::RecordingSink sink;
    base::ScopedMessageSink scope{sink};
    shell::ReadContext context;
    context.path = "fuzz.tps";
    shell::DocumentDraft draft;
    orvofuzz::readInto(&shell::tps::isTpsFile, &shell::tps::ReadTpsFile, orvofuzz::bytesOf(data, size), draft, context);
    return 0;
}
