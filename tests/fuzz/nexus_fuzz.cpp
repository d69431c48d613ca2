// The NEXUS reader on any bytes; a file read is written again and read back.
#include "exchange_fuzz.h"
#include "fuzztarget.h"
#include "shell/formats/nexusfile.h"

ORVO_FUZZ_TARGET(nexus)
{
    orvofuzz::Reading r("fuzz.nex");
    if (r.read(&shell::nexus::isnexusFile, &shell::nexus::ReadNexusFile, orvofuzz::bytesOf(data, size)))
        r.readBack(&shell::nexus::ReadNexusFile, shell::nexus::nexusText(r.draft.sheet, &r.draft.trees));
    return 0;
}
