// The TNT reader on any bytes.
#include "exchange_fuzz.h"
#include "fuzztarget.h"
#include "shell/formats/arlequintnt.h"

ORVO_FUZZ_TARGET(tnt)
{
    orvofuzz::Reading("fuzz.tnt")
        .read(&shell::arlequintnt::istntfile, &shell::arlequintnt::readtntfile, orvofuzz::bytesOf(data, size));
    return 0;
}
