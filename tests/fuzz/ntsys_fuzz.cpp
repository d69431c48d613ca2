// The NTSYS reader on any bytes.
#include "exchange_fuzz.h"
#include "fuzztarget.h"
#include "shell/matrixfiles.h"

ORVO_FUZZ_TARGET(ntsys)
{
    base::RecordingSink sink;
    base::ScopedMessageSink scope{sink};
    shell::ReadContext context;
    context.path = "fuzz.nts";
    shell::DocumentDraft draft;
    orvofuzz::readInto(nullptr, &shell::matrixfiles::readntsysfile, orvofuzz::bytesOf(data, size), draft, context);
    return 0;
}
