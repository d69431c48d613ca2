// The PHYLIP reader on any bytes.
#include "exchange_fuzz.h"
#include "fuzztarget.h"
#include "shell/formats/matrixfiles.h"

ORVO_FUZZ_TARGET(phylip)
{
    orvofuzz::Reading("fuzz.phy").read(nullptr, &shell::matrixfiles::readphylipfile, orvofuzz::bytesOf(data, size));
    return 0;
}
