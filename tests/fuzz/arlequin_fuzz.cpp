// The Arlequin reader on any bytes.
#include "exchange_fuzz.h"
#include "fuzztarget.h"
#include "shell/arlequintnt.h"

ORVO_FUZZ_TARGET(arlequin)
{
    base::RecordingSink sink;
    base::ScopedMessageSink scope{sink};
    shell::ReadContext context;
    context.path = "fuzz.arp";
    shell::DocumentDraft draft;
    orvofuzz::readInto(&shell::arlequintnt::isarlequinFile, &shell::arlequintnt::readarlequinFile,
        orvofuzz::bytesOf(data, size), draft, context);
    return 0;
}
