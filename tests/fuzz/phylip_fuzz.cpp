// The PHYLIP reader on any bytes.
#include "exchange_fuzz.h"
#include "fuzztarget.h"
#include "shell/matrixfiles.h"

ORVO_FUZZ_TARGET(phylip)
{
    base::RecordingSink sink;
    base::ScopedMessageSink scope{sink};
    shell::ReadContext context;
    context.path = "fuzz.phy";
    shell::DocumentDraft draft;
    orvofuzz::readInto(nullptr, &shell::matrixfiles::readphylipfile, orvofuzz::bytesOf(data, size), draft, context);
    return 0;
}
