// The Arlequin reader on any bytes.
#include "exchange_fuzz.h"
#include "fuzztarget.h"
#include "shell/formats/arlequintnt.h"

ORVO_FUZZ_TARGET(arlequin)
{
    // The temporary lives to the end of the statement, so its message sink covers the read.
    orvofuzz::Reading("fuzz.arp")
        .read(&shell::arlequintnt::isarlequinFile, &shell::arlequintnt::readarlequinFile,
              orvofuzz::bytesOf(data, size));
    return 0;
}
