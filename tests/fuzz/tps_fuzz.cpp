// The TPS reader on any bytes.
#include "exchange_fuzz.h"
#include "fuzztarget.h"
#include "shell/formats/tpsfile.h"

ORVO_FUZZ_TARGET(tps)
{
    orvofuzz::Reading("fuzz.tps").read(&shell::tps::isTpsFile, &shell::tps::ReadTpsFile, orvofuzz::bytesOf(data, size));
    return 0;
}
