// The FASTA reader on any bytes; a file read is written again and read back.
#include "exchange_fuzz.h"
#include "fuzztarget.h"
#include "shell/formats/matrixfiles.h"

ORVO_FUZZ_TARGET(fasta)
{
    orvofuzz::Reading r("fuzz.fas");
    if (r.read(&shell::matrixfiles::isfastafile, &shell::matrixfiles::readfastafile, orvofuzz::bytesOf(data, size)))
        r.readBack(&shell::matrixfiles::readfastafile, shell::matrixfiles::fastaText(r.draft.sheet));
    return 0;
}
