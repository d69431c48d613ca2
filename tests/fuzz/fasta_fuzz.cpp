// The FASTA reader on any bytes; a file read is written again and read back.
#include "exchange_fuzz.h"
#include "fuzztarget.h"
#include "shell/matrixfiles.h"

ORVO_FUZZ_TARGET(fasta)
{
    base::RecordingSink sink;
    base::ScopedMessageSink scope{sink};
    shell::ReadContext context;
    context.path = "fuzz.fas";
    shell::DocumentDraft draft;
    if (orvofuzz::readInto(&shell::matrixfiles::isfastafile, &shell::matrixfiles::readfastafile,
            orvofuzz::bytesOf(data, size), draft, context)) {
        const std::string text = shell::matrixfiles::fastaText(draft.sheet);
        shell::DocumentDraft again;
        shell::runReader(&shell::matrixfiles::readfastafile, text, again, context);
    }
    return 0;
}
