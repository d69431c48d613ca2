// The NTSYS reader on any bytes.
#include "exchange_fuzz.h"
#include "fuzztarget.h"
#include "shell/formats/matrixfiles.h"

ORVO_FUZZ_TARGET(ntsys)
{
    orvofuzz::Reading("fuzz.nts").read(nullptr, &shell::matrixfiles::readntsysfile, orvofuzz::bytesOf(data, size));
    return 0;
}
